/*
 * Lists a capture device's pixel formats as one line each, with the smallest and largest frame
 * size of that format. It also creates capture devices through a factory that tests can replace;
 * when no factory is set, it creates the Qt Multimedia implementation.
 */
#include "capturedevice.h"

#include "qtcapturedevice.h"

#include <QMap>

namespace {

CaptureDevice::Factory factory;

} // namespace

QList<CaptureFormatLine> captureFormatLines(const QList<CaptureFormat> &formats)
{
    // QMap iterates by key, so this list keeps the order in which pixel formats first appear.
    QStringList order;
    QMap<QString, std::pair<QSize, QSize>> ranges; // smallest, largest by area
    for (const CaptureFormat &f : formats) {
        // Areas are computed in 64 bits so large frame sizes cannot overflow int. When two sizes
        // have equal areas, the one seen first stays.
        const auto area = [](const QSize &s) { return qint64(s.width()) * s.height(); };
        auto it = ranges.find(f.pixelFormat);
        if (it == ranges.end()) {
            order << f.pixelFormat;
            ranges.insert(f.pixelFormat, {f.size, f.size});
            continue;
        }
        if (area(f.size) < area(it->first))
            it->first = f.size;
        if (area(f.size) > area(it->second))
            it->second = f.size;
    }
    QList<CaptureFormatLine> lines;
    for (const QString &name : order) {
        const auto &[small, large] = ranges.value(name);
        // Example: YUYV 640x480, 160x120 and 320x240 give "YUYV 160x120 to 640x480", with largest
        // 640x480.
        lines.append({QStringLiteral("%1 %2x%3 to %4x%5")
                          .arg(name)
                          .arg(small.width())
                          .arg(small.height())
                          .arg(large.width())
                          .arg(large.height()),
                      large});
    }
    return lines;
}

CaptureDevice *CaptureDevice::create(QObject *parent)
{
    if (factory)
        return factory(parent);
    return new QtCaptureDevice(parent);
}

void CaptureDevice::setFactory(Factory f)
{
    factory = std::move(f);
}
