#pragma once

// The common helpers that the whole program calls directly.
#include "core/capitals.h"
#include "core/pinyin.h"
