#include "xlsreader.h"

#include "biffcells.h"
#include "compoundfile.h"

#include "platform/text/gbk.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <freexl.h>
#include <functional>

namespace {

QString cellText(const FreeXL_CellValue &cell, const QString &format)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return XlsNumberText(cell.value.int_value, format);
    case FREEXL_CELL_DOUBLE:
        return XlsNumberText(cell.value.double_value, format);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value).trimmed();
    default:
        return {};
    }
}

// Closes the workbook however reading ends.
struct Workbook
{
    const void *handle = nullptr;
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

// The oldest single-sheet format (a plain record stream, as the program's own exports are
// written), which FreeXL does not read: labels in GBK, integers and numbers.
bool readPlainStream(const QByteArray &data,
                     const std::function<void(int, int, const QString &)> &setText)
{
    if (data.size() < 4 || qFromLittleEndian<quint16>(data.constData()) != 0x0009)
        return false;
    qsizetype pos = 0;
    while (pos + 4 <= data.size()) {
        const quint16 type = qFromLittleEndian<quint16>(data.constData() + pos);
        const quint16 length = qFromLittleEndian<quint16>(data.constData() + pos + 2);
        const char *body = data.constData() + pos + 4;
        pos += 4 + length;
        if (pos > data.size())
            throw XlsError(QStringLiteral("Excel文件不完整"));
        if (type == 0x000A)
            break;
        if ((type != 0x0002 && type != 0x0003 && type != 0x0004) || length < 7)
            continue;
        const int row = qFromLittleEndian<quint16>(body);
        const int column = qFromLittleEndian<quint16>(body + 2);
        QString text;
        if (type == 0x0002 && length >= 9) {
            text = QString::number(qFromLittleEndian<quint16>(body + 7));
        } else if (type == 0x0003 && length >= 15) {
            quint64 bits = qFromLittleEndian<quint64>(body + 7);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            text = XlsNumberText(value, QString());
        } else if (type == 0x0004 && length >= 8) {
            const int size = std::min<int>(quint8(body[7]), length - 8);
            text = Gbk::decode(QByteArrayView(body + 8, size)).trimmed();
        }
        setText(row, column, text);
    }
    return true;
}

} // namespace

XlsSheet XlsSheet::readFirstSheet(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsError(QStringLiteral("无法读取Excel文件：%1").arg(fileName));
    const QByteArray data = file.readAll();
    file.close();
    XlsSheet sheet;
    const auto setText = [&sheet](int row, int column, const QString &text) {
        sheet.setText(row, column, text);
    };
    if (readPlainStream(data, setText)) {
        sheet.takeResults(ScanBiff2(data));
        return sheet;
    }
    // FreeXL reads formula cells as empty and tells no number formats.
    const BiffCells records =
        ScanBiff8(CompoundStream(data, {QStringLiteral("Workbook"), QStringLiteral("Book")}));

    Workbook book;
    if (freexl_open(QFile::encodeName(fileName).constData(), &book.handle) != FREEXL_OK)
        throw XlsError(QStringLiteral("无法读取Excel文件：%1").arg(fileName));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(book.handle, &rows, &columns) != FREEXL_OK)
        throw XlsError(QStringLiteral("Excel文件没有工作表：%1").arg(fileName));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(book.handle, r, c, &cell) != FREEXL_OK)
                throw XlsError(QStringLiteral("Excel文件第%1行无法读取").arg(r + 1));
            sheet.setText(int(r), c, cellText(cell, records.formats.value(XlsCellKey(r, c))));
        }
    }
    sheet.takeResults(records);
    sheet.m_rowCount = int(rows);
    sheet.m_columns = columns;
    return sheet;
}

void XlsSheet::takeResults(const BiffCells &records)
{
    for (auto it = records.results.cbegin(); it != records.results.cend(); ++it) {
        const int row = int(it.key() >> 32);
        const int column = int(it.key() & 0xFFFFFFFF);
        const BiffCell &cell = it.value();
        switch (cell.kind) {
        case BiffCell::Kind::Number:
            setText(row, column, XlsNumberText(cell.number, records.formats.value(it.key())));
            break;
        case BiffCell::Kind::Text:
            setText(row, column, cell.text.trimmed());
            break;
        case BiffCell::Kind::Error:
            m_faults.insert(it.key(), QStringLiteral("错误值") + cell.text);
            setText(row, column, QString());
            break;
        case BiffCell::Kind::NoResult:
            m_faults.insert(it.key(), QStringLiteral("没有结果的公式"));
            setText(row, column, QString());
            break;
        }
    }
}

QString XlsSheet::fault(int row, int column) const
{
    return m_faults.value(XlsCellKey(row, column));
}

void XlsSheet::setText(int row, int column, const QString &text)
{
    m_rowCount = std::max(m_rowCount, row + 1);
    m_columns = std::max(m_columns, column + 1);
    const quint64 key = XlsCellKey(row, column);
    if (text.isEmpty())
        m_cells.remove(key);
    else
        m_cells.insert(key, text);
}

QString XlsSheet::text(int row, int column) const
{
    if (row < 0 || column < 0)
        return {};
    return m_cells.value(XlsCellKey(row, column));
}
