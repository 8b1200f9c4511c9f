#pragma once

#include <QByteArrayView>
#include <QString>

// Mnemonic codes: the first letters of the pinyin of a name's characters, which the lists and
// pickers search by. The rules work on GBK bytes; the QString form converts to GBK first, and a
// character that GBK cannot hold gives nothing.
QString GetPinyinInitials(const QString &text);
QString GetPinyinInitials(QByteArrayView gbk);

// One character's syllable or replacement text, from the 1 or 2 bytes that may be read at bytes.
QString GetCharPinyin(const char *bytes, qsizetype length);
// The first character of GetCharPinyin, or an empty string.
QString GetCharPinyinInitial(const char *bytes, qsizetype length);
