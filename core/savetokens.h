#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The tokens of committed saves, kept on the server with the number each save stored: a save
// pressed again after its commit went unseen asks them whether it is stored already. They are
// dated and cleared by the server's clock alone, so a workstation whose clock is wrong neither
// clears the others' tokens nor loses its own.
namespace SaveTokens {

// The number that one of `tokens` was committed with, and that token; nothing when none was.
std::optional<std::pair<QString, QString>> storedUnder(const QStringList &tokens);

// Whether every save stored under `number` is one of `tokens`: false once another save has
// taken the number (the record was deleted and the number drawn again).
bool onlyAmong(const QString &number, const QStringList &tokens);

// Written in the save's transaction: commits with it, or not at all.
void record(const QString &token, const QString &number);

// Clears the tokens older than a week: no editor presses save again that long after.
void forgetOld();

} // namespace SaveTokens
