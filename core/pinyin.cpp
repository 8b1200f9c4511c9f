/*
 * Turns GBK bytes into readings and their first letters. reading takes one character of one or two
 * bytes. Two-byte characters in three symbol rows map through fixed tables, and all other two-byte
 * characters go to the syllable table by lead and trail byte. A single byte passes only as a
 * letter, a digit or one of a set of marks. GetPinyinInitials walks a whole byte string one
 * character at a time and keeps the first letter of each non-empty reading.
 */
#include "core/pinyin.h"

#include "core/pinyintable.h"
#include "platform/text/gbk.h"

#include <QtGlobal>
#include <array>
#include <string_view>

namespace {

// Row 0xA2 from trail 0xA1 on: the number that each numbered symbol stands for.
constexpr std::string_view Numbers[94] = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",             // A1-AA
    "",   "",   "",   "",   "",   "",                                       // AB-B0
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",             // B1-BA
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",             // BB-C4
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",             // C5-CE
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",             // CF-D8
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",             // D9-E2
    "",   "",                                                               // E3-E4
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",             // E5-EE
    "",   "",                                                               // EF-F0
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", // F1-FC
    "",   "",                                                               // FD-FE
};

// Row 0xA6: the Greek alphabet, once for the capitals (A1-B8) and once for the small letters.
constexpr std::string_view Greek[24] = {"a", "b", "g", "d", "e",  "z",  "e",  "th",
                                        "i", "k", "l", "m", "n",  "x",  "o",  "p",
                                        "r", "s", "t", "u", "ph", "kh", "ps", "o"};

// Each ASCII code is stored as a char in static storage, so asciiChar can return a view that
// outlives the call.
constexpr auto Ascii = [] {
    std::array<char, 128> chars{};
    for (int c = 0; c < 128; ++c)
        chars[c] = char(c);
    return chars;
}();

constexpr bool isAlnum(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Single bytes that stand for themselves in a mnemonic code.
constexpr auto PassesAlone = [] {
    std::array<bool, 128> passes{};
    for (int c = 0; c < 128; ++c)
        passes[c] = isAlnum(c);
    // These marks are added to the letters and digits. A string_view built from a literal leaves
    // out its terminating zero, so byte 0 never passes.
    for (char c : std::string_view("!#$%&()*+-.:<>?[]^\"@"))
        passes[uchar(c)] = true;
    return passes;
}();

std::string_view asciiChar(int c)
{
    return {&Ascii[c], 1};
}

std::string_view syllable(int lead, int trail)
{
    // 0xFF is not a GBK byte, so either byte at 0xFF gives no reading.
    if (lead > 0xFE || trail > 0xFE)
        return {};
    // The index table is flat, with Trails entries per lead row, counted from FirstLead and
    // FirstTrail. For example, lead FirstLead+1 with trail FirstTrail+2 reads entry Trails+2.
    const int number =
        PinyinTable::ReadingIndex[(lead - PinyinTable::FirstLead) * PinyinTable::Trails + trail -
                                  PinyinTable::FirstTrail];
    const char *slot = PinyinTable::Syllables[number];
    // Each slot is length-prefixed: its first byte holds the count and the text follows, so no
    // terminator is read.
    return {slot + 1, std::size_t(uchar(slot[0]))};
}

std::string_view reading(const uchar *bytes, qsizetype length)
{
    if (!bytes || length < 1)
        return {};
    const int lead = bytes[0];
    // A two-byte reading needs a lead of 0x81 or more and a trail of 0x40 or more. Anything else
    // falls through to the single-byte rule below, where a lead of 0x80 or more gives nothing.
    if (length >= 2 && lead >= 0x81 && bytes[1] >= 0x40) {
        const int trail = bytes[1];
        switch (lead) {
        case 0xA2:
            // Numbers holds 94 entries, one for each trail from 0xA1 to 0xFE.
            return trail > 0xA0 && trail < 0xFF ? Numbers[trail - 0xA1] : std::string_view();
        case 0xA3: {
            // Trail 0xC1 gives 0x41, 'A'; only letters, digits and the four brackets pass.
            const int c = trail - 0x80;
            const bool passes =
                c >= 0 && (isAlnum(c) || c == '(' || c == ')' || c == '[' || c == ']');
            return passes ? asciiChar(c) : std::string_view();
        }
        case 0xA6:
            // A capital and its small letter share one entry, so both give the same reading.
            if (trail >= 0xA1 && trail <= 0xB8)
                return Greek[trail - 0xA1];
            if (trail >= 0xC1 && trail <= 0xD8)
                return Greek[trail - 0xC1];
            return {};
        default:
            return syllable(lead, trail);
        }
    }
    // The check lead < 0x80 keeps the index inside the 128-entry table.
    return lead < 0x80 && PassesAlone[lead] ? asciiChar(lead) : std::string_view();
}

} // namespace

QString GetPinyinInitials(const QString &text)
{
    // Characters that GBK cannot hold come out as the '\0' byte given here, and reading drops it
    // because byte 0 does not pass alone.
    return GetPinyinInitials(QByteArrayView(Gbk::encode(text, '\0')));
}

QString GetPinyinInitials(QByteArrayView gbk)
{
    const auto *bytes = reinterpret_cast<const uchar *>(gbk.data());
    const qsizetype size = gbk.size();
    // The byte count is an upper bound, since each character yields at most one letter; the string
    // is cut to the letters written.
    QString initials(size, Qt::Uninitialized);
    QChar *out = initials.data();
    for (qsizetype pos = 0; pos < size;) {
        // A lead byte in the last position is read alone, and then gives nothing.
        const qsizetype unit = bytes[pos] >= 0x81 && pos + 1 < size ? 2 : 1;
        const std::string_view text = reading(bytes + pos, unit);
        if (!text.empty())
            *out++ = QLatin1Char(text.front());
        pos += unit;
    }
    initials.truncate(out - initials.constData());
    return initials;
}

QString GetCharPinyin(const char *bytes, qsizetype length)
{
    const std::string_view text = reading(reinterpret_cast<const uchar *>(bytes), length);
    // Every reading is ASCII, so Latin-1 decoding keeps it as is.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString GetCharPinyinInitial(const char *bytes, qsizetype length)
{
    const std::string_view text = reading(reinterpret_cast<const uchar *>(bytes), length);
    return text.empty() ? QString() : QString(QLatin1Char(text.front()));
}
