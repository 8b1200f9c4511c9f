#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Texts in the Chinese Windows code page, for the files other programs read and the tables
// that are indexed by GBK code.
namespace Gbk {

// A character that GBK cannot hold becomes `replacement`, or is left out when it is '\0'. The
// euro sign is one of them: the code page's single byte 0x80 for it is refused by GBK readers.
QByteArray encode(QStringView text, char replacement = '?');

// Writes as many whole characters of text as fit into capacity bytes and returns the number
// of bytes written; a character is never cut in two. `replaced`, when given, tells whether a
// character that GBK cannot hold was met.
qsizetype encode(QStringView text, char *out, qsizetype capacity, char replacement = '?',
                 bool *replaced = nullptr);

// GBK bytes as text; a byte sequence that is not GBK becomes U+FFFD.
QString decode(QByteArrayView gbk);

} // namespace Gbk
