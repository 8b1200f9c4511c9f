#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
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

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columns; }
    QString text(int row, int column) const; // "" outside the sheet

private:
    // Only the cells that hold something are kept: a sheet that names a far corner costs no
    // more than the cells it holds.
    void setText(int row, int column, const QString &text);

    QHash<quint64, QString> m_cells;
    int m_rowCount = 0;
    int m_columns = 0;
};
