/*
 * Encodes pictures to JPEG bytes, and writes bytes to a file through QSaveFile, which replaces the
 * file only on commit. It decodes pictures from a file or from bytes through one shared reader
 * setup. On failure a function returns an empty or null result and writes the reason to *error, so
 * error must not be null.
 */
#include "picturefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cmath>

namespace PictureFile {

QByteArray jpeg(const QImage &image, int quality, int dpi)
{
    if (image.isNull())
        return {};
    // RGB888 drops alpha and gives three samples per pixel.
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (dpi > 0) {
        // Example: 300 dpi gives 300 / 0.0254 ≈ 11811 dots per metre.
        const int dotsPerMeter = int(std::lround(dpi / 0.0254));
        rgb.setDotsPerMeterX(dotsPerMeter);
        rgb.setDotsPerMeterY(dotsPerMeter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(rgb))
        return {};
    return bytes;
}

bool write(const QString &fileName, const QByteArray &bytes, QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

QImage readFrom(QImageReader &reader, QString *error)
{
    // The format is taken from the bytes themselves, not from the file name's suffix.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    return image;
}

} // namespace

QImage read(const QString &fileName, QString *error)
{
    // This check comes first so that a path that is not a file gets its own message naming it.
    if (!QFileInfo(fileName).isFile()) {
        *error = QStringLiteral("文件不存在：") + fileName;
        return {};
    }
    QImageReader reader(fileName);
    return readFrom(reader, error);
}

QImage fromBytes(const QByteArray &bytes, QString *error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader, error);
}

} // namespace PictureFile
