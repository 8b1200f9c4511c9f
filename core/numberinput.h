#pragma once

#include <QString>

class QLineEdit;

// Reads the number in an entry box before anything is written. A box that does not hold a
// number ("", "-", "1.2.3") gets the message "<label>必须是数字！" and the focus, and the
// read fails; so does a number the program does not store (an infinity, 1e308), with its own
// message. Numbers are read in the program's own form (a point for decimals, no separators).
bool ReadNumberBox(QLineEdit *box, const QString &label, double *value);
