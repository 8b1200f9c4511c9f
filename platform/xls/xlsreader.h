#pragma once

#include "biffcells.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// A workbook that cannot be read; the reason is for the operator.
class XlsError : public std::runtime_error
{
public:
    explicit XlsError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
};

// The cells of the first sheet of an .xls workbook (BIFF2 to BIFF8), as texts: trimmed,
// integral numbers with all their digits (zero-padded where their format says so), other
// numbers in general number format, dates as "yyyy-MM-dd", formulas as their stored result,
// empty cells empty.
class XlsSheet
{
public:
    // The cells of the first `columns` columns. Throws XlsError, naming the file, when it is
    // missing, no workbook or damaged.
    static XlsSheet readFirstSheet(const QString &fileName, int columns);

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columns; }
    QString text(int row, int column) const; // "" outside the sheet and for a fault
    // What makes a cell unreadable as a value (an error, a formula that kept no result, a text
    // not of the workbook's code page, half of a UTF-16 pair among them, a date outside the
    // calendar), or "".
    QString fault(int row, int column) const;

private:
    // Only the cells that hold something are kept: a sheet that names a far corner costs no
    // more than the cells it holds.
    BiffCells m_cells;
    int m_rowCount = 0;
    int m_columns = 0;
};
