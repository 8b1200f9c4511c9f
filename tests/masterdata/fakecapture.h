/*
 * A camera for tests that records what is asked of it. connectDevice accepts any index inside
 * names and counts connects, disconnectDevice counts only real disconnects, and run stores the
 * requested size and succeeds only while connected. sendFrame emits a frame of that stored size,
 * so run must come before it.
 */
#pragma once

#include "platform/image/capturedevice.h"

#include <QImage>

// A camera of the tests: two formats, frames sent by the test.
class FakeCapture : public CaptureDevice
{
public:
    using CaptureDevice::CaptureDevice;

    QStringList names{QStringLiteral("Fake Cam")};
    bool connected = false;
    int connects = 0;
    int disconnects = 0;
    QSize asked;

    QStringList deviceNames() override { return names; }
    bool connectDevice(int index) override
    {
        // An index outside names, such as 1 with the single default name, fails and leaves
        // connected and connects unchanged.
        if (index < 0 || index >= names.size())
            return false;
        connected = true;
        ++connects;
        return true;
    }
    void disconnectDevice() override
    {
        // Counting only when connected lets a test tell a real disconnect from a repeated one.
        if (connected)
            ++disconnects;
        connected = false;
    }
    bool isConnected() const override { return connected; }
    QList<CaptureFormat> formats() const override
    {
        return {{QStringLiteral("YUYV"), QSize(160, 120)},
                {QStringLiteral("YUYV"), QSize(640, 480)},
                {QStringLiteral("MJPG"), QSize(800, 600)}};
    }
    bool run(const QSize &size) override
    {
        asked = size;
        return connected;
    }
    QSize frameSize() const override { return asked; }

    // A frame whose pixel (x, y) holds (x mod 256, y mod 256, 50).
    void sendFrame()
    {
        // Before any run, asked is the default invalid QSize, so the image is null and the loops
        // do nothing.
        QImage frame(asked, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb(x % 256, y % 256, 50));
        emit frameArrived(frame);
    }
};
