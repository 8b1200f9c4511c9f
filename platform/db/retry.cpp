/*
 * Defines the logging category where RunTransaction logs each retry after a conflict.
 */
#include "retry.h"

Q_LOGGING_CATEGORY(lcTransactionRetry, "quorin.db.retry")
