#include "listdelete.h"

#include "dbware.h"

#include "platform/db/connection.h"
#include "platform/db/shownrow.h"
#include "platform/ui/prompt.h"

bool DeleteListedRow(const ShownRow &row, const std::function<void()> &alongWith)
{
    Connection &server = *dbhouse->adoconn;
    bool removed = false;
    {
        Transaction transaction(server);
        removed = row.remove(server);
        if (removed) {
            if (alongWith)
                alongWith();
            transaction.commit();
        }
    }
    // Told once the transaction is over, so that no workstation waits on the message.
    if (!removed)
        Prompt::message(ShownRow::staleMessage());
    return removed;
}
