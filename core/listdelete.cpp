#include "listdelete.h"

#include "dbware.h"

#include "platform/db/connection.h"
#include "platform/db/shownrow.h"
#include "platform/ui/prompt.h"

bool DeleteListedRow(const ShownRow &row, const std::function<void()> &alongWith,
                     const std::function<QString()> &refusal)
{
    Connection &server = *dbhouse->adoconn;
    QString refused;
    {
        Transaction transaction(server);
        // Asked under the row's lock, so that a writer that takes the same lock first cannot
        // change what the refusal read before the row goes.
        if (refusal && row.isStored(server))
            refused = refusal();
        if (refused.isEmpty()) {
            if (row.remove(server)) {
                if (alongWith)
                    alongWith();
                transaction.commit();
            } else {
                refused = ShownRow::staleMessage();
            }
        }
    }
    // Told once the transaction is over, so that no workstation waits on the message.
    if (!refused.isEmpty())
        Prompt::message(refused);
    return refused.isEmpty();
}
