#pragma once

#include <QByteArray>
#include <QStringDecoder>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

// Compact storage of fetched rows: one 8-byte slot and one type byte per value, texts packed
// into large UTF-16 blocks. A QVariant per value would cost four times the values themselves.
class RowStore
{
public:
    explicit RowStore(int columns = 0);

    // Empties the store for rows of another width; the memory is kept for the next rows (up to
    // a limit), as a dataset is opened again and again.
    void reset(int columns);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    int appendRow(); // an all-null row; returns its index
    void set(int row, int column, const QVariant &value);
    void setInteger(int row, int column, qint64 value);
    void setDouble(int row, int column, double value);
    void setText(int row, int column, const char16_t *text, qsizetype length);
    void setUtf8Text(int row, int column, const char *text, qsizetype bytes); // decoded in place
    void setDateTime(int row, int column, const QDate &date, const QTime &time);
    QVariant get(int row, int column) const;
    bool isNull(int row, int column) const;

    // Typed reads that skip the QVariant: false when the value is stored as another kind.
    bool number(int row, int column, double *value) const;  // an integer, number or boolean
    bool integer(int row, int column, qint64 *value) const; // an integer or boolean
    bool text(int row, int column, QString *value) const;

private:
    enum Tag : uint8_t { Null, Int, Double, Text, DateTime, Date, Bool, Bytes, Other };

    // Rows per block are a power of two, so finding a row costs a shift, not a division.
    uint64_t *rowData(int row) const
    {
        return m_rowBlocks[static_cast<size_t>(row) >> m_rowShift].get() +
               (static_cast<size_t>(row) & m_rowMask) * static_cast<size_t>(m_rowWords);
    }
    uint8_t *tags(int row) const { return reinterpret_cast<uint8_t *>(rowData(row)); }
    // Room for a text of at most `capacity` chars, written at the pointer returned and then
    // ended with its real length; the slot that finds it again.
    char16_t *beginText(qsizetype capacity);
    uint64_t endText(qsizetype length);
    uint64_t storeText(const char16_t *text, qsizetype length);
    uint64_t &slot(int row, int column) { return rowData(row)[m_tagWords + column]; }
    QString text(uint64_t slot) const;

    // Blocks stay below the allocator's mmap threshold, so a dataset that is opened again and
    // again reuses warm memory instead of faulting in fresh pages each time.
    static constexpr int BlockWords = (1 << 16) / 8 - 4;
    static constexpr int TextBlockChars = (1 << 16) / 2 - 8;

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
    std::vector<std::unique_ptr<char16_t[]>> m_textBlocks; // a long text has a block of its own
    size_t m_textBlocksUsed = 0;
    int m_textUsed = TextBlockChars; // chars used in the current text block
    bool m_textAlone = false;        // the current text has a block of its own
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    std::vector<QVariant> m_others; // blobs and rare types
};
