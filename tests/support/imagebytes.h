#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A picture of one colour as the bytes of a file in `format` ("JPEG", "PNG").
inline QByteArray imageBytes(QSize size, Qt::GlobalColor color, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
