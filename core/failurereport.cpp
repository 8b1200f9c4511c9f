/*
 * Turns failures into Chinese messages for the operator. ReportFailure sorts an exception: any
 * other exception shows its own text, while a DbError goes to dbMessage. dbMessage tries the
 * lock-timeout, unknown-outcome and lost-connection cases in that order and otherwise falls back
 * to RefusalMessage. RefusalMessage uses isChinese to decide whether the database's reason reads
 * inline or as a detail line. The two busy texts are fixed, and SaveBusyMessage picks between them
 * by the error's dynamic type.
 */
#include "failurereport.h"

#include "dbware.h"
#include "stockrow.h"

#include "platform/db/dberror.h"
#include "platform/ui/prompt.h"

#include <algorithm>
#include <cstdio>

namespace {

// The program's own reasons are Chinese; a server's is what its locale made it, often English.
bool isChinese(const QString &text)
{
    // Any character from U+4E00 to U+9FFF counts, so "库存不足" is taken as the program's own reason
    // and "deadlock detected" is not.
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// `reconnected`: a lost connection has been opened again.
QString dbMessage(const DbError &error, bool reconnected)
{
    // The cases are tried in this order and the first that holds picks the message; only an error
    // none of them matches reaches RefusalMessage.
    if (error.isLockTimeout())
        return QStringLiteral("另一台电脑正在修改同一记录，本次没有改动任何数据，请稍后再试。");
    if (error.outcomeUnknown())
        return QStringLiteral("提交时与服务器的连接中断，无法确认本次改动是否已保存：请%1重新打开"
                              "窗口查看，没有保存的再做一次。")
            .arg(reconnected ? QString() : QStringLiteral("在连接恢复后"));
    if (error.connectionLost())
        return QStringLiteral("与服务器的连接中断，本次没有改动任何数据：%1")
            .arg(reconnected ? QStringLiteral("已重新连接，请再试一次。")
                             : QStringLiteral("请在连接恢复后再试。"));
    return RefusalMessage(QStringLiteral("操作失败："), error);
}

} // namespace

QString RefusalMessage(const QString &lead, const DbError &error, const QString &advice)
{
    const QString reason = error.headline();
    if (isChinese(reason))
        return lead + reason + (advice.isEmpty() ? QString() : QLatin1Char('\n') + advice);
    return lead + (advice.isEmpty() ? QStringLiteral("数据库拒绝了本次操作。") : advice) +
           QStringLiteral("\n（数据库：%1）").arg(reason);
}

QString PartnerBusyMessage()
{
    return QStringLiteral(
        "另一台电脑正在为同一往来单位保存，本次没有保存任何数据，请稍后再按保存。");
}

QString GoodsBusyMessage()
{
    return QStringLiteral(
        "另一台电脑正在保存含有相同商品的单据，本次没有保存任何数据，请稍后再按保存。");
}

QString SaveBusyMessage(const DbError &error)
{
    // Only a StockRowBusy names goods; every other DbError gets the partner text.
    return dynamic_cast<const StockRowBusy *>(&error) ? GoodsBusyMessage() : PartnerBusyMessage();
}

void ReportFailure(const std::exception &error)
{
    const auto *db = dynamic_cast<const DbError *>(&error);
    if (!db) {
        Prompt::message(QStringLiteral("操作失败：") + QString::fromUtf8(error.what()));
        return;
    }
    // The full reason goes to standard error only when it carries more than the headline the
    // operator reads.
    if (db->reason() != db->headline())
        std::fprintf(stderr, "%s\n", db->reason().toLocal8Bit().constData());
    // A reconnect is only tried for a lost connection, and the short-circuit keeps a null dbhouse
    // from being dereferenced; a failed reconnect tells the operator to wait for the connection.
    const bool reconnected = db->connectionLost() && dbhouse && dbhouse->adoconn->reconnect();
    Prompt::message(dbMessage(*db, reconnected));
}
