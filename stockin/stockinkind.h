#pragma once

#include "documents/dockind.h"

// Stock-in documents: bought goods raise stock and the supplier's payable.
const DocKind &StockInKind();
