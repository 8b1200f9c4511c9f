#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reading and writing pictures: JPEG with a chosen quality and resolution, always as plain
// RGB (three samples per pixel).
namespace PictureFile {

// JPEG bytes of the picture; dpi 0 keeps the picture's own resolution. Empty on failure.
QByteArray jpeg(const QImage &image, int quality, int dpi = 0);

// Writes the bytes whole or not at all (an existing file stays as it was on failure).
bool write(const QString &fileName, const QByteArray &bytes, QString *error);

// A picture file (JPEG, PNG, BMP, by content) or picture bytes; a null picture with the
// reason in error when it cannot be read.
QImage read(const QString &fileName, QString *error);
QImage fromBytes(const QByteArray &bytes, QString *error);

} // namespace PictureFile
