#pragma once

class QLineEdit;
class QString;

// Key filters of entry boxes. Only typed characters are filtered:
// editing keys (arrows, Delete, Backspace, Tab, Enter) reach the box or its window unchanged.
namespace KeyFilter {

// The number boxes: FilterNumericKey drops every other character without a word.
void numeric(QLineEdit *box);

// The password boxes: digits only, at most 7, shown as "*". Another character is dropped and
// answered with a message; pasted text is held to the same rule.
void password(QLineEdit *box);

// Whether a password is one those boxes can take whole, so that it can be typed again.
bool isPassword(const QString &text);

} // namespace KeyFilter
