#pragma once

#include "documents/dockind.h"

// Sales documents: the customer's receivable; stock stays as it is.
const DocKind &SalesKind();
// Requisition documents: an employee takes goods out of stock; no debts.
const DocKind &RequisitionKind();
