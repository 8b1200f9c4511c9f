#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringDecoder>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// What reads keep of a text written to either database: they decode UTF-8 as Qt does, which
// takes a U+FEFF at a text's start for a byte order mark and drops it, one each read; a text
// passed on from read to read (a work line saved to the server) loses every one in the end.
QStringView ReadBackText(QStringView written);

// Compact storage of fetched rows: one 8-byte slot and one type byte per value, texts packed
// into large UTF-16 blocks. A QVariant per value would cost four times the values themselves.
// A text read from the store shares its block rather than copying it: the block lives on while
// any such string does, and the store writes its next rows into blocks of its own.
class RowStore
{
    enum Tag : uint8_t { Null, Int, Double, Text, DateTime, Date, Bool, Bytes, Other };

public:
    explicit RowStore(int columns = 0);

    // Empties the store for rows of another width; the memory is kept for the next rows (up to
    // a limit), as a dataset is opened again and again.
    void reset(int columns);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    int appendRow(); // an all-null row; returns its index
    // The numbers of one row, written one after another as a statement's columns are read.
    class RowWriter
    {
    public:
        void setInteger(int column, qint64 value)
        {
            m_tags[column] = Int;
            std::memcpy(m_slots + column, &value, sizeof value);
        }
        void setDouble(int column, double value)
        {
            m_tags[column] = Double;
            std::memcpy(m_slots + column, &value, sizeof value);
        }

    private:
        friend class RowStore;
        RowWriter(uint8_t *tags, uint64_t *values) : m_tags(tags), m_slots(values) {}
        uint8_t *m_tags;
        uint64_t *m_slots;
    };
    RowWriter rowWriter(int row) { return RowWriter(tags(row), rowData(row) + m_tagWords); }
    void set(int row, int column, const QVariant &value);
    void setText(int row, int column, const char16_t *text, qsizetype length);
    void setUtf8Text(int row, int column, const char *text, qsizetype bytes); // decoded in place
    void setDateTime(int row, int column, const QDate &date, const QTime &time);
    QVariant get(int row, int column) const;
    bool isNull(int row, int column) const;

    // Typed reads that skip the QVariant: false when the value is stored as another kind.
    // An integer, number or boolean:
    bool number(int row, int column, double *value) const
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
    // An integer or boolean:
    bool integer(int row, int column, qint64 *value) const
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
    // A date-time as stored, with no time zone to look up; an invalid date for a null:
    bool dateTime(int row, int column, QDate *date, QTime *time) const;
    bool text(int row, int column, QString *value) const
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

private:
    // Rows per block are a power of two, so finding a row costs a shift, not a division.
    uint64_t *rowData(int row) const
    {
        return m_rowBlocks[static_cast<size_t>(row) >> m_rowShift].get() +
               (static_cast<size_t>(row) & m_rowMask) * static_cast<size_t>(m_rowWords);
    }
    uint8_t *tags(int row) const { return reinterpret_cast<uint8_t *>(rowData(row)); }
    // Room for a text of at most `capacity` chars, written at the pointer returned and then
    // ended with its real length; the slot that finds it again. Inline: a text per value.
    char16_t *beginText(qsizetype capacity)
    {
        if (m_textUsed + capacity + 3 > m_textCapacity)
            startTextBlock(capacity + 3);
        return m_textBlocks[m_textBlocksUsed - 1].ptr + m_textUsed + 2;
    }
    uint64_t endText(qsizetype length)
    {
        char16_t *text = m_textBlocks[m_textBlocksUsed - 1].ptr + m_textUsed;
        const auto size = static_cast<uint32_t>(length);
        text[0] = static_cast<char16_t>(size & 0xffff);
        text[1] = static_cast<char16_t>(size >> 16);
        text[2 + length] = u'\0';
        const uint64_t slot =
            (static_cast<uint64_t>(m_textBlocksUsed - 1) << 32) | static_cast<uint32_t>(m_textUsed);
        m_textUsed += length + 3;
        return slot;
    }
    void startTextBlock(qsizetype needed); // a block with room for `needed` chars
    uint64_t storeText(const char16_t *text, qsizetype length);
    uint64_t &slot(int row, int column) { return rowData(row)[m_tagWords + column]; }
    QString text(uint64_t slot) const
    {
        const QString::DataPointer &block = m_textBlocks[slot >> 32];
        const char16_t *p = block.ptr + (slot & 0xffffffffu);
        QString::DataPointer shared(block);
        shared.ptr = const_cast<char16_t *>(p + 2);
        shared.size = static_cast<qsizetype>(static_cast<uint32_t>(p[0]) |
                                             (static_cast<uint32_t>(p[1]) << 16));
        return QString(std::move(shared));
    }

    // Blocks stay below the allocator's mmap threshold, so a dataset that is opened again and
    // again reuses warm memory instead of faulting in fresh pages each time.
    static constexpr int BlockWords = (1 << 16) / 8 - 4;
    static constexpr int TextBlockChars = (1 << 16) / 2 - 16;
    // The first text blocks of a result are small, so that a string kept from a short result
    // holds little memory.
    static constexpr int FirstTextBlockChars = 512;

    int m_columns = 0;
    int m_rowWords = 0;
    int m_tagWords = 0;
    int m_rows = 0;
    int m_rowShift = 0;
    size_t m_rowMask = 0;
    size_t m_blockWords = 0; // the size of the row blocks kept
    static constexpr size_t KeptBlocks = 256;
    std::vector<std::unique_ptr<uint64_t[]>> m_rowBlocks;
    size_t m_rowBlocksUsed = 0;
    // Each text is its length in two chars, the text and a closing null, as a string expects;
    // a long text has a block of its own.
    std::vector<QString::DataPointer> m_textBlocks;
    size_t m_textBlocksUsed = 0;
    qsizetype m_textUsed = 0;     // chars used in the current text block
    qsizetype m_textCapacity = 0; // and its size
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    std::vector<QVariant> m_others; // blobs and rare types
};
