#include "xlsreader.h"

#include "platform/db/valuetext.h"
#include "platform/text/gbk.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <freexl.h>
#include <functional>

namespace {

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return ValueText::number(cell.value.double_value);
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
            text = ValueText::number(value);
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
    XlsSheet sheet;
    const auto setText = [&sheet](int row, int column, const QString &text) {
        sheet.setText(row, column, text);
    };
    if (readPlainStream(file.readAll(), setText))
        return sheet;
    file.close();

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
            sheet.setText(int(r), c, cellText(cell));
        }
    }
    sheet.m_rowCount = int(rows);
    sheet.m_columns = columns;
    return sheet;
}

void XlsSheet::setText(int row, int column, const QString &text)
{
    m_rowCount = std::max(m_rowCount, row + 1);
    m_columns = std::max(m_columns, column + 1);
    const quint64 key = quint64(row) << 32 | quint32(column);
    if (text.isEmpty())
        m_cells.remove(key);
    else
        m_cells.insert(key, text);
}

QString XlsSheet::text(int row, int column) const
{
    if (row < 0 || column < 0)
        return {};
    return m_cells.value(quint64(row) << 32 | quint32(column));
}
