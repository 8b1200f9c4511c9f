#pragma once

#include "docsave.h"

#include "core/dbware.h"
#include "core/savetokens.h"
#include "platform/db/dberror.h"
#include "platform/ui/prompt.h"

#include <QString>
#include <QStringList>
#include <optional>

// Runs a window's `save` and tells the operator the truth when it does not come back with what
// it stored. A save that waited past its bound for a partner that another workstation holds
// wrote nothing and says so. When the connection broke before the save heard its outcome, the
// window connects again at once and runs `ask`, which tells what the save stored (nothing when
// nothing was), and `asked` is set; when nothing was stored the operator reads so, `subject`
// naming what was saved ("本单"). When the server cannot be reached again, a break before the
// commit is told as what it is, nothing stored; a break during the commit, or an earlier press
// whose outcome was never heard, leaves it unknown and says so. A save refused because its
// document (or what an earlier press stored) changed elsewhere says so. Nothing comes back when
// the save is not known to be stored. The caller keeps its save tokens (`tokens`, this press's
// last) until a save is known stored, so that a save pressed again never stores twice; a press
// known to have stored nothing (past the bound, or cut before its commit) takes its own token
// back. When this press stored nothing but an earlier one did, the operator reads under which
// number.
template <class Save, class Ask>
auto SaveOrAsk(const QString &subject, QStringList &tokens, Save save, Ask ask, bool *asked)
    -> std::optional<decltype(save())>
{
    const auto stale = [] {
        // The window keeps what it shows.
        Prompt::message(StaleDocument::message());
        return std::nullopt;
    };
    bool commitCut = false;
    try {
        return save();
    } catch (const StaleDocument &) {
        return stale();
    } catch (const DbError &error) {
        if (error.isLockTimeout()) {
            tokens.removeLast();
            Prompt::message(SaveBusyMessage(error));
            return std::nullopt;
        }
        if (!error.connectionLost())
            throw;
        commitCut = error.outcomeUnknown();
    }
    *asked = true;
    std::optional<decltype(save())> committed;
    std::optional<std::pair<QString, QString>> earlier;
    try {
        if (!dbhouse->adoconn->reconnect()) {
            if (!commitCut)
                tokens.removeLast();
            if (commitCut || !tokens.isEmpty())
                throw DbError(dbhouse->adoconn->lastError(), true);
            Prompt::message(QStringLiteral("保存时与服务器的连接中断，且无法重新连接服务器：%1没有"
                                           "保存，请在服务器恢复后再按保存。")
                                .arg(subject));
            return std::nullopt;
        }
        committed = ask();
        if (!committed)
            earlier = SaveTokens::storedUnder(tokens.mid(0, tokens.size() - 1));
    } catch (const StaleDocument &) {
        return stale();
    } catch (const DbError &) {
        Prompt::message(QStringLiteral("保存时与服务器的连接中断，无法确认%1是否已保存：请在连接"
                                       "恢复后再按保存，不会重复保存。")
                            .arg(subject));
        return std::nullopt;
    }
    if (earlier)
        Prompt::message(QStringLiteral("保存时与服务器的连接中断，本次的修改没有保存；%1之前按保存"
                                       "时的内容已保存为%2，请再按保存，将以现在的内容替换，"
                                       "不会重复保存。")
                            .arg(subject, earlier->first));
    else if (!committed)
        Prompt::message(
            QStringLiteral("保存时与服务器的连接中断，%1没有保存，请再按保存。").arg(subject));
    return committed;
}
