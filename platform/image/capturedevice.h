#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <functional>

// One frame size a capture device offers in one pixel format.
struct CaptureFormat
{
    QString pixelFormat; // e.g. "YUYV"
    QSize size;
};

// A frame-size range of one pixel format, as the operator picks it: "YUYV 160x120 to 640x480".
struct CaptureFormatLine
{
    QString text;
    QSize largest;
};

// Groups the device's formats by pixel format, in the order they first appear.
QList<CaptureFormatLine> captureFormatLines(const QList<CaptureFormat> &formats);

// A camera as the photo window drives it: choose a device, connect, run at a size, receive
// frames, disconnect. The program uses the Qt Multimedia one; tests drive the window with
// their own.
class CaptureDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QStringList deviceNames() = 0;
    // Connects the device (its formats are known from then on); false when it cannot.
    virtual bool connectDevice(int index) = 0;
    virtual void disconnectDevice() = 0;
    virtual bool isConnected() const = 0;
    virtual QList<CaptureFormat> formats() const = 0;
    // Runs the capture at the size nearest to the one asked; false when it cannot.
    virtual bool run(const QSize &size) = 0;
    virtual QSize frameSize() const = 0;

    // The factory the photo window uses; tests put their own in its place.
    using Factory = std::function<CaptureDevice *(QObject *parent)>;
    static CaptureDevice *create(QObject *parent);
    static void setFactory(Factory factory); // an empty one: Qt Multimedia again

signals:
    void frameArrived(const QImage &frame);
};
