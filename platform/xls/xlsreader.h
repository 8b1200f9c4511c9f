#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct BiffCells;

// A workbook that cannot be read; the reason is for the operator.
class XlsError : public std::runtime_error
{
public:
    explicit XlsError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// The cells of the first sheet of an .xls workbook, as texts: trimmed, integral numbers with
// all their digits (zero-padded where their format says so), other numbers in general number
// format, formulas as their stored result, empty cells empty.
class XlsSheet
{
public:
    // Throws XlsError when the file is missing or not a workbook.
    static XlsSheet readFirstSheet(const QString &fileName);

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columns; }
    QString text(int row, int column) const; // "" outside the sheet
    // What makes a cell unreadable as a value (an error, a formula that kept no result), or "".
    QString fault(int row, int column) const;

private:
    // Only the cells that hold something are kept: a sheet that names a far corner costs no
    // more than the cells it holds.
    void setText(int row, int column, const QString &text);
    // The stored results of formulas, and error cells, over what the plain reading gave.
    void takeResults(const BiffCells &records);

    QHash<quint64, QString> m_cells;
    QHash<quint64, QString> m_faults;
    int m_rowCount = 0;
    int m_columns = 0;
};
