#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Texts in the Chinese Windows code page, for the files other programs read and the tables
// that are indexed by GBK code.
namespace Gbk {

// A character that GBK cannot hold becomes `replacement`, or is left out when it is '\0'.
QByteArray encode(QStringView text, char replacement = '?');

// Writes as many whole characters of text as fit into capacity bytes and returns the number
// of bytes written; a character is never cut in two.
qsizetype encode(QStringView text, char *out, qsizetype capacity, char replacement = '?');

// GBK bytes as text; a byte sequence that is not GBK becomes U+FFFD.
QString decode(QByteArrayView gbk);

} // namespace Gbk
