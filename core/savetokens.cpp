/*
 * Keeps save tokens in dd_savetoken; each row pairs a token with a document number (djbh) and its
 * save time (bcsj). storedUnder looks tokens up in order, and onlyAmong checks a document's
 * recorded tokens against a list. record adds a row, and forgetOld deletes the rows saved before a
 * server-side time. All of them run on the data module's adoconn.
 */
#include "core/savetokens.h"

#include "core/dbware.h"
#include "platform/db/statement.h"

namespace SaveTokens {

std::optional<std::pair<QString, QString>> storedUnder(const QStringList &tokens)
{
    if (tokens.isEmpty())
        return std::nullopt;
    Statement select(*dbhouse->adoconn,
                     QStringLiteral("select djbh from dd_savetoken where savetoken= :token "));
    // One statement is rebound for each token, and the first token with a stored number wins,
    // returned together with that number.
    for (const QString &token : tokens) {
        const QVariant number = select.bind(QStringLiteral("token"), token).scalar();
        if (!number.isNull())
            return std::pair{number.toString(), token};
    }
    return std::nullopt;
}

bool onlyAmong(const QString &number, const QStringList &tokens)
{
    Statement select(*dbhouse->adoconn,
                     QStringLiteral("select savetoken from dd_savetoken where djbh= :number "));
    select.bind(QStringLiteral("number"), number).exec();
    // A number with no recorded tokens counts as only among any list, even an empty one.
    bool only = true;
    while (select.next())
        only = only && tokens.contains(select.text(QStringLiteral("savetoken")));
    return only;
}

void record(const QString &token, const QString &number)
{
    Statement(*dbhouse->adoconn, QStringLiteral("insert into dd_savetoken(savetoken,djbh,bcsj) "
                                                "values(:savetoken,:djbh,current_timestamp)"))
        .bind(QStringLiteral("savetoken"), token)
        .bind(QStringLiteral("djbh"), number)
        .exec();
}

void forgetOld()
{
    Connection &server = *dbhouse->adoconn;
    Statement(server,
              QStringLiteral("delete from dd_savetoken where bcsj< ") + server.serverTimeSql(7))
        .exec();
}

} // namespace SaveTokens
