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
// nothing was), and `asked` is set; when nothing was stored, or the server cannot be asked, the
// operator reads so, `subject` naming what was saved ("本单"). A save refused because its
// document (or what an earlier press stored) changed elsewhere says so. Nothing comes back when
// the save is not known to be stored. The caller keeps its save tokens (`tokens`, this press's
// last) until a save is known stored, so that a save pressed again never stores twice; when
// this press stored nothing but an earlier one did, the operator reads under which number.
template <class Save, class Ask>
auto SaveOrAsk(const QString &subject, const QStringList &tokens, Save save, Ask ask, bool *asked)
    -> std::optional<decltype(save())>
{
    const auto stale = [] {
        // The window keeps what it shows.
        Prompt::message(StaleDocument::message());
        return std::nullopt;
    };
    try {
        return save();
    } catch (const StaleDocument &) {
        return stale();
    } catch (const DbError &error) {
        if (error.isLockTimeout()) {
            Prompt::message(SaveBusyMessage(error));
            return std::nullopt;
        }
        if (!error.connectionLost())
            throw;
    }
    *asked = true;
    std::optional<decltype(save())> committed;
    std::optional<std::pair<QString, QString>> earlier;
    try {
        if (!dbhouse->adoconn->reconnect())
            throw DbError(dbhouse->adoconn->lastError(), true);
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
