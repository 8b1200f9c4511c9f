#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

// A workbook that cannot be read; the reason is for the operator.
class XlsError : public std::runtime_error
{
public:
    explicit XlsError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// The cells of the first sheet of an .xls workbook, as texts: trimmed, numbers in general
// number format, empty cells empty.
class XlsSheet
{
public:
    // Throws XlsError when the file is missing or not a workbook.
    static XlsSheet readFirstSheet(const QString &fileName);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    QString text(int row, int column) const; // "" outside the sheet

private:
    QVector<QStringList> m_rows;
    int m_columns = 0;
};
