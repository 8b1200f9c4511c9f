#include "rowstore.h"

#include <QDateTime>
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
    m_rows = 0;
    m_rowBlocks.clear();
    m_textBlocks.clear();
    m_textUsed = TextBlockChars;
    m_others.clear();
}

uint64_t *RowStore::rowData(int row) const
{
    return m_rowBlocks[static_cast<size_t>(row / RowsPerBlock)].get() +
           static_cast<size_t>(row % RowsPerBlock) * static_cast<size_t>(m_rowWords);
}

uint8_t *RowStore::tags(int row) const
{
    return reinterpret_cast<uint8_t *>(rowData(row));
}

int RowStore::appendRow()
{
    if (m_rows % RowsPerBlock == 0) {
        const size_t words = static_cast<size_t>(RowsPerBlock) * static_cast<size_t>(m_rowWords);
        m_rowBlocks.emplace_back(new uint64_t[words > 0 ? words : 1]);
    }
    const int row = m_rows++;
    std::memset(rowData(row), 0, static_cast<size_t>(m_rowWords) * sizeof(uint64_t));
    return row;
}

uint64_t RowStore::storeText(const QString &text)
{
    // A block holds the length in two chars followed by the text; a long text gets a block
    // of its own.
    const int needed = static_cast<int>(text.size()) + 2;
    if (m_textUsed + needed > TextBlockChars) {
        const int size = needed > TextBlockChars ? needed : TextBlockChars;
        m_textBlocks.emplace_back(new char16_t[static_cast<size_t>(size)]);
        m_textUsed = 0;
    }
    char16_t *block = m_textBlocks.back().get();
    const auto length = static_cast<uint32_t>(text.size());
    block[m_textUsed] = static_cast<char16_t>(length & 0xffff);
    block[m_textUsed + 1] = static_cast<char16_t>(length >> 16);
    std::memcpy(block + m_textUsed + 2, text.utf16(), sizeof(char16_t) * length);
    const uint64_t slot = (static_cast<uint64_t>(m_textBlocks.size() - 1) << 32) |
                          static_cast<uint32_t>(m_textUsed);
    m_textUsed += needed;
    if (needed > TextBlockChars)
        m_textUsed = TextBlockChars;
    return slot;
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
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: {
        tag = Int;
        const qint64 v = value.toLongLong();
        std::memcpy(&slot, &v, sizeof v);
        return;
    }
    case QMetaType::Double:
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
    case QMetaType::QString:
        tag = Text;
        slot = storeText(value.toString());
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        tag = DateTime;
        slot = (static_cast<uint64_t>(dt.date().toJulianDay()) << MsecsPerDayBits) |
               static_cast<uint64_t>(dt.time().msecsSinceStartOfDay());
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
