/*
 * Declares the Qt Multimedia camera behind the CaptureDevice interface. The camera is held by a
 * unique_ptr, while the session and sink are QObject children of the device.
 */
#pragma once

#include "capturedevice.h"

#include <QCameraDevice>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// A camera through Qt Multimedia.
class QtCaptureDevice : public CaptureDevice
{
    Q_OBJECT
public:
    explicit QtCaptureDevice(QObject *parent = nullptr);
    ~QtCaptureDevice() override;

    QStringList deviceNames() override;
    bool connectDevice(int index) override;
    void disconnectDevice() override;
    bool isConnected() const override;
    QList<CaptureFormat> formats() const override;
    bool run(const QSize &size) override;
    QSize frameSize() const override;

private:
    // Filled by deviceNames; connectDevice's index refers to it.
    QList<QCameraDevice> m_devices;
    // Non-null exactly while a device is connected.
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession *m_session;
    QVideoSink *m_sink;
};
