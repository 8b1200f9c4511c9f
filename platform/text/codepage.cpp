#include "codepage.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace CodePage {
namespace {

QByteArray charsetOf(int codePage)
{
    switch (codePage) {
    case 367:
        return "ASCII";
    case 936:
        return "GBK";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 10000:
    case 32768: // Macintosh Roman as early workbooks number it
        return "MACINTOSH";
    case 32769: // Windows Western as early workbooks number it
        return "CP1252";
    case 65001:
        return "UTF-8";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

iconv_t descriptor(void *cd)
{
    return static_cast<iconv_t>(cd);
}

} // namespace

Decoder::Decoder(int codePage) : m_cd(iconv_open("UTF-8", charsetOf(codePage).constData()))
{
    if (descriptor(m_cd) == iconv_t(-1))
        m_cd = iconv_open("UTF-8", "GBK");
}

Decoder::Decoder(const char *charset) : m_cd(iconv_open("UTF-8", charset)) {}

Decoder::~Decoder()
{
    if (descriptor(m_cd) != iconv_t(-1))
        iconv_close(descriptor(m_cd));
}

QString Decoder::decode(QByteArrayView bytes, bool *whole) const
{
    if (whole)
        *whole = true;
    if (bytes.isEmpty())
        return {};
    const iconv_t cd = descriptor(m_cd);
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes.data(), bytes.size());
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Four bytes of UTF-8 at most for each byte read, three for U+FFFD in its place, and what
    // the flush at the end gives.
    QByteArray utf8(bytes.size() * 4 + 16, '\0');
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    char *out = utf8.data();
    std::size_t outLeft = std::size_t(utf8.size());
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &out, &outLeft) == std::size_t(-1) &&
           (errno == EILSEQ || errno == EINVAL) && outLeft >= 3) {
        if (whole)
            *whole = false;
        ++in; // U+FFFD in place of a byte that starts no character of the code page
        --inLeft;
        std::memcpy(out, "\xEF\xBF\xBD", 3);
        out += 3;
        outLeft -= 3;
    }
    // Code pages that combine a letter with the marks after it (1255, 1258) hold the last
    // letter back until told that the text has ended.
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    utf8.truncate(out - utf8.data());
    return QString::fromUtf8(utf8);
}

} // namespace CodePage
