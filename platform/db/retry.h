#pragma once

#include "connection.h"
#include "dberror.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTransactionRetry)

// Runs `work` as one transaction and commits it. When the database gives the transaction up
// because another workstation got in its way (DbError::isConflict), all of it is rolled back
// and `work` runs again from the start, at most MaxTransactionAttempts times in all; the last
// error goes to the caller. Inside a transaction already open it runs once: only the outermost
// transaction can start again.
constexpr int MaxTransactionAttempts = 5;

template <class Work> auto RunTransaction(Connection &connection, Work work) -> decltype(work())
{
    const bool outermost = !connection.inTransaction();
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(connection);
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                transaction.commit();
                return;
            } else {
                auto result = work();
                transaction.commit();
                return result;
            }
        } catch (const DbError &error) {
            if (!outermost || !error.isConflict() || attempt >= MaxTransactionAttempts)
                throw;
            qCInfo(lcTransactionRetry, "conflict %s, attempt %d", qPrintable(error.code()),
                   attempt + 1);
        }
    }
}
