#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

// The records of a BIFF stream, one after another from `pos`.
class BiffRecords
{
public:
    BiffRecords(const QByteArray &stream, qsizetype pos) : m_stream(stream), m_next(pos) {}

    // Moves to the next record: false at the stream's end. Throws XlsDamaged for a record
    // that claims more bytes than the stream has left.
    bool next();
    int type() const { return m_type; }
    const char *body() const { return m_stream.constData() + m_body; }
    int length() const { return m_length; }
    // The type of the record after this one, or -1.
    int nextType() const;

private:
    const QByteArray &m_stream;
    qsizetype m_next;
    qsizetype m_body = 0;
    int m_type = -1;
    int m_length = 0;
};

// A cell's text without the blanks and control characters (codes 1 to 32) at either end;
// other spaces, such as the full-width one, and the null character are part of the text.
QString BiffTrimmed(const QString &text);

// A BIFF8 string at `at`: its character count in `countBytes` (1 or 2), option flags, then
// 8- or 16-bit characters. A string cut short by the record gives the characters there are.
QString BiffUnicodeString(const char *at, qsizetype available, int countBytes);

// The shared strings of a BIFF8 workbook, kept end to end: a table of many short strings
// costs little more than its record.
class BiffSharedStrings
{
public:
    BiffSharedStrings() = default;
    // From the bodies of the SST record and the CONTINUE records after it, across which a
    // string may be split.
    explicit BiffSharedStrings(const QList<QByteArrayView> &parts);

    qsizetype size() const { return m_ends.size(); }
    // A string trimmed as cells show it: the same one each time, shared by every cell.
    QString at(qsizetype index);

private:
    QString m_text;
    QList<qsizetype> m_ends;
    QHash<qsizetype, QString> m_taken;
};
