/*
 * Encodes UTF-16 text into GBK bytes within a byte budget, and decodes GBK through the code-page
 * decoder. The public encode copies a leading run of ASCII directly and hands the rest to a
 * per-thread Encoder that wraps an iconv descriptor. That encoder skips each character iconv
 * refuses, writing the replacement byte in its place or nothing. A final pass then removes the
 * single-byte euro 0x80 the same way. The byte-array overload sizes its buffer at two bytes per
 * UTF-16 unit and truncates it to the count returned.
 */
#include "gbk.h"

#include "codepage.h"

#include <QSysInfo>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace Gbk {
namespace {

// One converter per thread: iconv descriptors must not be shared between threads.
class Encoder
{
public:
    Encoder()
        : m_cd(iconv_open("GBK",
                          QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE"))
    {
        if (m_cd == iconv_t(-1))
            qCritical("The GBK converter of the C library is missing.");
    }
    ~Encoder()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    qsizetype encode(QStringView text, char *out, qsizetype capacity, char replacement,
                     bool *replaced)
    {
        if (m_cd == iconv_t(-1))
            return 0;
        // Resets the conversion state, so a shift state left by an earlier call on this thread
        // cannot carry over into this text.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *in = const_cast<char *>(reinterpret_cast<const char *>(text.utf16()));
        // iconv counts bytes, two per UTF-16 unit: three units give inLeft 6.
        std::size_t inLeft = std::size_t(text.size()) * 2;
        char *outPos = out;
        std::size_t outLeft = std::size_t(capacity);
        // iconv stops with E2BIG before a character that no longer fits whole.
        while (inLeft > 0 && iconv(m_cd, &in, &inLeft, &outPos, &outLeft) == std::size_t(-1) &&
               (errno == EILSEQ || errno == EINVAL) && outLeft > 0) {
            // After EILSEQ or EINVAL, `in` points at the refused unit. A lone unit is skipped as 2
            // bytes, and a high and low surrogate pair as one 4-byte character. The loop ends on
            // success, on E2BIG, or when no output room is left, so a replacement byte never goes
            // past capacity.
            std::size_t skip = 2;
            char16_t unit;
            std::memcpy(&unit, in, 2);
            if (QChar::isHighSurrogate(unit) && inLeft >= 4) {
                char16_t next;
                std::memcpy(&next, in + 2, 2);
                if (QChar::isLowSurrogate(next))
                    skip = 4;
            }
            in += skip;
            inLeft -= skip;
            *replaced = true;
            // A '\0' replacement drops the character, yet *replaced is still set.
            if (replacement != '\0') {
                *outPos++ = replacement;
                --outLeft;
            }
        }
        // The euro pass can only shrink the output, so the count returned stays within capacity.
        return dropEuro(out, outPos - out, replacement, replaced);
    }

private:
    // The converter writes the euro sign as the single byte 0x80; any other byte from 0x80 up
    // begins a two-byte character.
    static qsizetype dropEuro(char *out, qsizetype size, char replacement, bool *replaced)
    {
        qsizetype to = 0;
        for (qsizetype from = 0; from < size;) {
            const auto byte = quint8(out[from]);
            if (byte == 0x80) {
                *replaced = true;
                if (replacement != '\0')
                    out[to++] = replacement;
                ++from;
                continue;
            }
            // Bytes are copied as lead and trail pairs, so a trail byte of 0x80 inside a two-byte
            // character is kept. The inner bound stops at a lone lead byte at the end.
            const qsizetype length = byte < 0x80 ? 1 : 2;
            for (qsizetype i = 0; i < length && from < size; ++i)
                out[to++] = out[from++];
        }
        return to;
    }

    iconv_t m_cd;
};

} // namespace

qsizetype encode(QStringView text, char *out, qsizetype capacity, char replacement, bool *replaced)
{
    bool met = false;
    if (!replaced)
        replaced = &met;
    qsizetype i = 0;
    // The ASCII prefix needs no converter: for "ab中" with capacity 10, i reaches 2 and only "中"
    // goes to iconv.
    const qsizetype plain = std::min(text.size(), capacity);
    for (; i < plain && text.at(i).unicode() < 0x80; ++i)
        out[i] = char(text.at(i).unicode());
    // Done when the text was all plain or the buffer is full; the converter is then not opened on
    // this thread.
    if (i == text.size() || i == capacity)
        return i;
    // Opened on the first non-ASCII text of each thread and closed when that thread ends.
    thread_local Encoder encoder;
    return i + encoder.encode(text.mid(i), out + i, capacity - i, replacement, replaced);
}

QByteArray encode(QStringView text, char replacement)
{
    // Two bytes hold any character of GBK.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    // Shrinks the buffer to the bytes actually written, since refused characters and ASCII take
    // fewer than two bytes each.
    out.truncate(encode(text, out.data(), out.size(), replacement));
    return out;
}

QString decode(QByteArrayView gbk)
{
    return CodePage::Decoder("GBK").decode(gbk);
}

} // namespace Gbk
