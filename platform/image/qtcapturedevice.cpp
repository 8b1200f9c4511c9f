/*
 * Wraps a Qt Multimedia camera as a CaptureDevice. Camera frames pass through the capture session
 * into the video sink, and each one is turned into an image and emitted as frameArrived.
 * deviceNames fills the device list that connectDevice indexes into, so it must be called first.
 * run then picks a format and starts the camera.
 */
#include "qtcapturedevice.h"

#include <QCamera>
#include <QCameraFormat>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

QtCaptureDevice::QtCaptureDevice(QObject *parent)
    : CaptureDevice(parent), m_session(new QMediaCaptureSession(this)), m_sink(new QVideoSink(this))
{
    // Frames reach the sink only once it is attached to the session; without this,
    // videoFrameChanged never fires.
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        const QImage image = frame.toImage();
        // A frame that does not convert to an image is dropped rather than emitted.
        if (!image.isNull())
            emit frameArrived(image);
    });
}

QtCaptureDevice::~QtCaptureDevice()
{
    disconnectDevice();
}

QStringList QtCaptureDevice::deviceNames()
{
    // Refreshes the cached list, so an index given to connectDevice refers to the list returned by
    // the latest call.
    m_devices = QMediaDevices::videoInputs();
    QStringList names;
    for (const QCameraDevice &d : std::as_const(m_devices))
        names << d.description();
    return names;
}

bool QtCaptureDevice::connectDevice(int index)
{
    // While connected this returns true for any index, and the camera stays on the device chosen
    // first.
    if (m_camera)
        return true;
    // Before any deviceNames call the list is empty, so every index fails here.
    if (index < 0 || index >= m_devices.size())
        return false;
    m_camera = std::make_unique<QCamera>(m_devices.at(index));
    m_session->setCamera(m_camera.get());
    return true;
}

void QtCaptureDevice::disconnectDevice()
{
    if (!m_camera)
        return;
    // The camera is stopped and detached from the session before it is destroyed, so the session
    // never keeps a pointer to a deleted camera.
    m_camera->stop();
    m_session->setCamera(nullptr);
    m_camera.reset();
}

bool QtCaptureDevice::isConnected() const
{
    return m_camera != nullptr;
}

QList<CaptureFormat> QtCaptureDevice::formats() const
{
    QList<CaptureFormat> out;
    if (!m_camera)
        return out;
    for (const QCameraFormat &f : m_camera->cameraDevice().videoFormats())
        out.append({QVideoFrameFormat::pixelFormatToString(f.pixelFormat()), f.resolution()});
    return out;
}

bool QtCaptureDevice::run(const QSize &size)
{
    if (!m_camera)
        return false;
    const QList<QCameraFormat> formats = m_camera->cameraDevice().videoFormats();
    // Takes the first format whose resolution equals `size`. When none matches, the camera keeps
    // its current format and is started anyway.
    for (const QCameraFormat &f : formats) {
        if (f.resolution() == size) {
            m_camera->setCameraFormat(f);
            break;
        }
    }
    // The camera reports becoming active later; a refusal shows at once as an error.
    m_camera->start();
    return m_camera->error() == QCamera::NoError;
}

QSize QtCaptureDevice::frameSize() const
{
    // An empty size while no camera is connected.
    return m_camera ? m_camera->cameraFormat().resolution() : QSize();
}
