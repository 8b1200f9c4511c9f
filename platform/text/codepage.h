#pragma once

#include <QByteArrayView>
#include <QString>

// Texts in the code pages older files name (936 for GBK, 950 for Big5, 1252 for Western
// Europe, 1255 for Hebrew, 1258 for Vietnamese, 1200 for UTF-16, 65001 for UTF-8), by the C
// library's converter.
namespace CodePage {

class Decoder
{
public:
    // A code page the converter does not know reads as GBK.
    explicit Decoder(int codePage);
    // A character set as the converter names it ("GBK", "CP1252").
    explicit Decoder(const char *charset);
    ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // The bytes as text, every character of them; a byte sequence that is not of the code page
    // becomes U+FFFD, and `whole` (when given) tells whether there was none.
    QString decode(QByteArrayView bytes, bool *whole = nullptr) const;

private:
    void *m_cd;
};

} // namespace CodePage
