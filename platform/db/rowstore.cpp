#include "rowstore.h"

#include <QDateTime>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {
constexpr uint64_t MsecsPerDayBits = 27; // 86,400,000 < 2^27
}

RowStore::RowStore(int columns)
{
    reset(columns);
}

void RowStore::reset(int columns)
{
    m_columns = columns;
    m_tagWords = (columns + 7) / 8;
    m_rowWords = m_tagWords + columns;
    const int fits = std::max(1, BlockWords / std::max(1, m_rowWords));
    m_rowShift = std::bit_width(static_cast<unsigned>(fits)) - 1;
    m_rowMask = (size_t(1) << m_rowShift) - 1;
    const size_t blockWords = (m_rowMask + 1) * static_cast<size_t>(m_rowWords);
    // Blocks hold whole rows only: those kept for rows of another width go.
    if (blockWords != m_blockWords)
        m_rowBlocks.clear();
    m_blockWords = blockWords;
    m_rows = 0;
    m_rowBlocksUsed = 0;
    m_textBlocksUsed = 0;
    m_textUsed = TextBlockChars;
    m_others.clear();
    if (m_rowBlocks.size() > KeptBlocks)
        m_rowBlocks.resize(KeptBlocks);
    if (m_textBlocks.size() > KeptBlocks)
        m_textBlocks.resize(KeptBlocks);
}

int RowStore::appendRow()
{
    if ((static_cast<size_t>(m_rows) & m_rowMask) == 0) {
        if (m_rowBlocksUsed == m_rowBlocks.size())
            m_rowBlocks.emplace_back();
        std::unique_ptr<uint64_t[]> &block = m_rowBlocks[m_rowBlocksUsed++];
        if (!block)
            block.reset(new uint64_t[m_blockWords]);
    }
    const int row = m_rows++;
    std::memset(rowData(row), 0, static_cast<size_t>(m_rowWords) * sizeof(uint64_t));
    return row;
}

// A block holds each text's length in two chars followed by the text; a long text gets a block
// of its own.
char16_t *RowStore::beginText(qsizetype capacity)
{
    const qsizetype needed = capacity + 2;
    m_textAlone = needed > TextBlockChars;
    if (m_textUsed + needed > TextBlockChars) {
        if (m_textBlocksUsed == m_textBlocks.size())
            m_textBlocks.emplace_back();
        std::unique_ptr<char16_t[]> &block = m_textBlocks[m_textBlocksUsed++];
        if (m_textAlone)
            block.reset(new char16_t[static_cast<size_t>(needed)]);
        else if (!block)
            block.reset(new char16_t[TextBlockChars]);
        m_textUsed = 0;
    }
    return m_textBlocks[m_textBlocksUsed - 1].get() + m_textUsed + 2;
}

uint64_t RowStore::endText(qsizetype length)
{
    char16_t *block = m_textBlocks[m_textBlocksUsed - 1].get();
    const auto size = static_cast<uint32_t>(length);
    block[m_textUsed] = static_cast<char16_t>(size & 0xffff);
    block[m_textUsed + 1] = static_cast<char16_t>(size >> 16);
    const uint64_t slot =
        (static_cast<uint64_t>(m_textBlocksUsed - 1) << 32) | static_cast<uint32_t>(m_textUsed);
    m_textUsed = m_textAlone ? TextBlockChars : m_textUsed + static_cast<int>(size) + 2;
    return slot;
}

uint64_t RowStore::storeText(const char16_t *text, qsizetype size)
{
    std::memcpy(beginText(size), text, sizeof(char16_t) * static_cast<size_t>(size));
    return endText(size);
}

QString RowStore::text(uint64_t slot) const
{
    const char16_t *p = m_textBlocks[slot >> 32].get() + (slot & 0xffffffffu);
    const uint32_t length = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 16);
    return QString(reinterpret_cast<const QChar *>(p + 2), static_cast<qsizetype>(length));
}

void RowStore::set(int row, int column, const QVariant &value)
{
    uint8_t &tag = tags(row)[column];
    uint64_t &slot = rowData(row)[m_tagWords + column];
    if (value.isNull()) {
        tag = Null;
        slot = 0;
        return;
    }
    const void *data = value.constData();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        tag = Int;
        std::memcpy(&slot, data, sizeof slot);
        return;
    case QMetaType::Double:
        tag = Double;
        std::memcpy(&slot, data, sizeof slot);
        return;
    case QMetaType::QString: {
        const auto *text = static_cast<const QString *>(data);
        tag = Text;
        slot = storeText(reinterpret_cast<const char16_t *>(text->constData()), text->size());
        return;
    }
    case QMetaType::Int: {
        tag = Int;
        const qint64 v = *static_cast<const int *>(data);
        std::memcpy(&slot, &v, sizeof v);
        return;
    }
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: {
        tag = Int;
        const qint64 v = value.toLongLong();
        std::memcpy(&slot, &v, sizeof v);
        return;
    }
    case QMetaType::Float: {
        tag = Double;
        const double v = value.toDouble();
        std::memcpy(&slot, &v, sizeof v);
        return;
    }
    case QMetaType::Bool:
        tag = Bool;
        slot = value.toBool() ? 1 : 0;
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        setDateTime(row, column, dt.date(), dt.time());
        return;
    }
    case QMetaType::QDate:
        tag = Date;
        slot = static_cast<uint64_t>(value.toDate().toJulianDay());
        return;
    default:
        tag = value.typeId() == QMetaType::QByteArray ? Bytes : Other;
        slot = m_others.size();
        m_others.push_back(value);
        return;
    }
}

void RowStore::setInteger(int row, int column, qint64 value)
{
    tags(row)[column] = Int;
    std::memcpy(&slot(row, column), &value, sizeof value);
}

void RowStore::setDouble(int row, int column, double value)
{
    tags(row)[column] = Double;
    std::memcpy(&slot(row, column), &value, sizeof value);
}

void RowStore::setText(int row, int column, const char16_t *text, qsizetype length)
{
    tags(row)[column] = Text;
    slot(row, column) = storeText(text, length);
}

void RowStore::setUtf8Text(int row, int column, const char *text, qsizetype bytes)
{
    // A UTF-8 text never has more UTF-16 chars than bytes.
    auto *to = reinterpret_cast<QChar *>(beginText(bytes));
    const QChar *end = m_utf8.appendToBuffer(to, QByteArrayView(text, bytes));
    tags(row)[column] = Text;
    slot(row, column) = endText(end - to);
}

void RowStore::setDateTime(int row, int column, const QDate &date, const QTime &time)
{
    tags(row)[column] = DateTime;
    slot(row, column) = (static_cast<uint64_t>(date.toJulianDay()) << MsecsPerDayBits) |
                        static_cast<uint64_t>(time.msecsSinceStartOfDay());
}

bool RowStore::isNull(int row, int column) const
{
    return tags(row)[column] == Null;
}

QVariant RowStore::get(int row, int column) const
{
    const uint64_t slot = rowData(row)[m_tagWords + column];
    switch (tags(row)[column]) {
    case Null:
        return {};
    case Int: {
        qint64 v;
        std::memcpy(&v, &slot, sizeof v);
        return v;
    }
    case Double: {
        double v;
        std::memcpy(&v, &slot, sizeof v);
        return v;
    }
    case Bool:
        return slot != 0;
    case Text:
        return text(slot);
    case DateTime:
        return QDateTime(QDate::fromJulianDay(static_cast<qint64>(slot >> MsecsPerDayBits)),
                         QTime::fromMSecsSinceStartOfDay(
                             static_cast<int>(slot & ((1u << MsecsPerDayBits) - 1))));
    case Date:
        return QDate::fromJulianDay(static_cast<qint64>(slot));
    default:
        return m_others[slot];
    }
}

bool RowStore::number(int row, int column, double *value) const
{
    if (tags(row)[column] == Double) {
        std::memcpy(value, &rowData(row)[m_tagWords + column], sizeof *value);
        return true;
    }
    qint64 n;
    if (!integer(row, column, &n))
        return false;
    *value = static_cast<double>(n);
    return true;
}

bool RowStore::integer(int row, int column, qint64 *value) const
{
    const uint64_t slot = rowData(row)[m_tagWords + column];
    switch (tags(row)[column]) {
    case Null:
        *value = 0;
        return true;
    case Int:
        std::memcpy(value, &slot, sizeof *value);
        return true;
    case Bool:
        *value = slot != 0 ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool RowStore::text(int row, int column, QString *value) const
{
    const uint8_t tag = tags(row)[column];
    if (tag == Null)
        *value = QString();
    else if (tag == Text)
        *value = text(rowData(row)[m_tagWords + column]);
    else
        return false;
    return true;
}
