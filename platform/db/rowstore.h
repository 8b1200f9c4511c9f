#pragma once

#include <QByteArray>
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

    void reset(int columns);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    int appendRow();                              // an all-null row; returns its index
    void set(int row, int column, const QVariant &value);
    QVariant get(int row, int column) const;
    bool isNull(int row, int column) const;

private:
    enum Tag : uint8_t { Null, Int, Double, Text, DateTime, Date, Bool, Bytes, Other };

    uint64_t *rowData(int row) const;
    uint8_t *tags(int row) const;
    uint64_t storeText(const QString &text);
    QString text(uint64_t slot) const;

    static constexpr int RowsPerBlock = 4096;
    static constexpr int TextBlockChars = 1 << 19;

    int m_columns = 0;
    int m_rowWords = 0;
    int m_tagWords = 0;
    int m_rows = 0;
    std::vector<std::unique_ptr<uint64_t[]>> m_rowBlocks;
    std::vector<std::unique_ptr<char16_t[]>> m_textBlocks;
    int m_textUsed = TextBlockChars; // chars used in the last text block
    std::vector<QVariant> m_others; // blobs and rare types
};
