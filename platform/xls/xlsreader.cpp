#include "xlsreader.h"

#include "biffcells.h"
#include "compoundfile.h"

#include <QFile>
#include <QtEndian>

namespace {

// The oldest single-sheet formats (BIFF2, as the program's own exports are written, BIFF3
// and BIFF4) are a bare record stream; later ones keep their records in a compound file.
bool isBareStream(const QByteArray &data)
{
    if (data.size() < 4)
        return false;
    const quint16 bof = qFromLittleEndian<quint16>(data.constData());
    return bof == 0x0009 || bof == 0x0209 || bof == 0x0409;
}

std::optional<BiffCells> readCells(const QByteArray &data, const QString &fileName, int columns)
{
    const QString unreadable = QStringLiteral("无法读取Excel文件：%1").arg(fileName);
    try {
        if (isBareStream(data))
            return ReadBiffSheet(data, columns);
        if (!IsCompoundFile(data))
            throw XlsError(unreadable);
        const QByteArray workbook =
            CompoundStream(data, {QStringLiteral("Workbook"), QStringLiteral("Book")});
        if (workbook.isEmpty())
            throw XlsError(unreadable);
        return ReadBiffSheet(workbook, columns);
    } catch (const XlsDamaged &) {
        throw XlsError(QStringLiteral("Excel文件已损坏：%1").arg(fileName));
    }
}

} // namespace

XlsSheet XlsSheet::readFirstSheet(const QString &fileName, int columns)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("无法读取Excel文件：%1").arg(fileName));
    const QByteArray data = file.readAll();
    file.close();
    std::optional<BiffCells> cells = readCells(data, fileName, columns);
    if (!cells)
        throw XlsError(QStringLiteral("Excel文件没有工作表：%1").arg(fileName));
    XlsSheet sheet;
    sheet.m_cells = std::move(*cells);
    for (auto it = sheet.m_cells.keyBegin(); it != sheet.m_cells.keyEnd(); ++it) {
        sheet.m_rowCount = std::max(sheet.m_rowCount, int(*it >> 32) + 1);
        sheet.m_columns = std::max(sheet.m_columns, int(*it & 0xFFFFFFFF) + 1);
    }
    return sheet;
}

QString XlsSheet::fault(int row, int column) const
{
    const auto cell = m_cells.constFind(XlsCellKey(row, column));
    if (cell == m_cells.cend())
        return {};
    const QString undecodable = QStringLiteral("无法按文件的代码页识别的文字");
    switch (cell->kind) {
    case BiffCell::Kind::Error:
        return QStringLiteral("错误值") + cell->text;
    case BiffCell::Kind::NoResult:
        return QStringLiteral("没有结果的公式");
    case BiffCell::Kind::Undecodable:
        return undecodable;
    case BiffCell::Kind::Number:
        if (!XlsInCalendar(cell->number, cell->format))
            return QStringLiteral("日历以外的日期");
        break;
    case BiffCell::Kind::Value:
        // A UTF-16 text with half of a character pair is not of its code page either; it
        // is looked at only where it is read, as a shared string may fill many cells.
        if (!QStringView(cell->text).isValidUtf16())
            return undecodable;
        break;
    }
    return {};
}

QString XlsSheet::text(int row, int column) const
{
    if (row < 0 || column < 0 || !fault(row, column).isEmpty())
        return {};
    const auto cell = m_cells.constFind(XlsCellKey(row, column));
    return cell == m_cells.cend() ? QString() : cell->valueText();
}
