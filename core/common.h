#pragma once

// The common helpers that the whole program calls directly.
#include "core/capitals.h"
#include "core/pinyin.h"
#include "core/docnumbers.h"
#include "core/pickdate.h"
#include "core/treeutils.h"
