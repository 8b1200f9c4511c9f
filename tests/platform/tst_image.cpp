/*
 * Checks the image helpers on small pictures built pixel by pixel, so each expected value can be
 * traced. It covers histogram adjustment, gray-world and white-patch balance, contrast and
 * brightness offsets, crop and resample, JPEG writing and reading through PictureFile, and the
 * grouping of capture formats into lines. filled() builds an RGB32 image from a function of x and
 * y. means() averages each channel over all pixels. firstQuantValue() reads the first entry of a
 * JPEG's first quantisation table.
 */
#include "platform/image/capturedevice.h"
#include "platform/image/imageprocessing.h"
#include "platform/image/picturefile.h"

#include <QColor>
#include <QtTest>
#include <cmath>

namespace {

QImage filled(int w, int h, std::function<QRgb(int x, int y)> colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

// Sums red, green and blue over every pixel, then divides each by the pixel count.
std::array<double, 3> means(const QImage &image)
{
    std::array<double, 3> m{};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            m[0] += qRed(p);
            m[1] += qGreen(p);
            m[2] += qBlue(p);
        }
    for (double &v : m)
        v /= double(image.width()) * image.height();
    return m;
}

// The first value of the first quantisation table: 2 at quality 95, 3 at 90, 6 at 80 (the
// common JPEG scaling of the standard luminance table, whose first value is 16).
int firstQuantValue(const QByteArray &jpeg)
{
    // 0xFF 0xDB begins a quantisation segment; the two bytes after it hold the segment length and
    // the next gives precision and table number, so the first table value sits five bytes in, and
    // -1 means no such segment.
    const int at = int(jpeg.indexOf(QByteArray("\xFF\xDB", 2)));
    return at < 0 ? -1 : uchar(jpeg.at(at + 5));
}

} // namespace

class TestImage : public QObject
{
    Q_OBJECT

private slots:
    // Strength 1 equalises the value channel; strength 0 maps c to 255 (c + 1) / 256.
    void histogramStrengths()
    {
        // Four grey levels, one pixel each: equalised they become 63, 127, 191, 255.
        QImage grey = filled(4, 1, [](int x, int) { return qRgb(x * 10, x * 10, x * 10); });
        ImageProcessing::histogramAdjust(grey, 1, 1);
        QList<int> values;
        for (int x = 0; x < 4; ++x)
            values << qRed(grey.pixel(x, 0));
        QCOMPARE(values, (QList<int>{63, 127, 191, 255}));

        // Every channel value is at most 240, where 255 (c + 1) / 256 stays within 1 of c, inside
        // the tolerance of 3.
        QImage same = filled(16, 16, [](int x, int y) { return qRgb(x * 16, y * 16, 200); });
        const QImage before = same;
        ImageProcessing::histogramAdjust(same, 0, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb a = before.pixel(x, y), b = same.pixel(x, y);
                QVERIFY(std::abs(qRed(a) - qRed(b)) <= 3);
                QVERIFY(std::abs(qGreen(a) - qGreen(b)) <= 3);
                QVERIFY(std::abs(qBlue(a) - qBlue(b)) <= 3);
            }
        // A lone black pixel, whatever value it is mapped to, must stay grey.
        QImage black = filled(1, 1, [](int, int) { return qRgb(0, 0, 0); });
        ImageProcessing::histogramAdjust(black, 1, 1);
        QCOMPARE(QColor(black.pixel(0, 0)).saturation(), 0);
    }

    void histogramKeepsHue()
    {
        // Hue steps by 11 degrees across x, saturation runs 60 to 200 down y, and value 40 to 226
        // across x.
        QImage image = filled(32, 8, [](int x, int y) {
            return QColor::fromHsv((x * 11) % 360, 60 + y * 20, 40 + x * 6).rgb();
        });
        const QImage before = image;
        ImageProcessing::histogramAdjust(image, 1, 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x) {
                const int h0 = QColor(before.pixel(x, y)).hsvHue();
                const int h1 = QColor(image.pixel(x, y)).hsvHue();
                const QRgb p = image.pixel(x, y);
                const int spread = std::max({qRed(p), qGreen(p), qBlue(p)}) -
                                   std::min({qRed(p), qGreen(p), qBlue(p)});
                if (spread < 40)
                    continue; // too little colour left for a hue to be read closely
                // Hues are compared around the circle, so 359 and 1 differ by 2.
                const int d = std::abs(h0 - h1);
                QVERIFY2(std::min(d, 360 - d) <= 4,
                         qPrintable(QStringLiteral("%1 %2").arg(h0).arg(h1)));
            }
    }

    void grayWorldEqualisesMeans()
    {
        // Channel means start at 99, 149 and 199, since x averages 4.5; the call must bring all
        // three within 1 of each other and of 150.
        QImage image =
            filled(10, 10, [](int x, int) { return qRgb(90 + x * 2, 140 + x * 2, 190 + x * 2); });
        ImageProcessing::grayWorld(image);
        const auto m = means(image);
        QVERIFY(std::abs(m[0] - m[1]) <= 1 && std::abs(m[1] - m[2]) <= 1);
        QVERIFY(std::abs(m[0] - 150) <= 1);
    }

    void whitePatchStretchesToWhite()
    {
        // Column 19 holds each channel's largest value, 190, 95 and 200, so stretching each to 255
        // makes that column white.
        QImage image = filled(20, 10, [](int x, int) { return qRgb(x * 10, x * 5, 200); });
        ImageProcessing::whitePatch(image);
        QCOMPARE(image.pixel(19, 0), qRgb(255, 255, 255));
    }

    // Contrast and brightness at 0 change nothing; brightness is a view, the picture stays.
    void neutralSettings()
    {
        const QImage image = filled(8, 8, [](int x, int y) { return qRgb(x * 30, y * 30, 77); });
        QImage same = image;
        ImageProcessing::contrast(same, 0);
        QCOMPARE(same, image);
        QImage brighter;
        ImageProcessing::applyOffsets(image, brighter, 0, 0, 0);
        QCOMPARE(brighter, image);
        // Offsets add per channel: (0, 0, 77) becomes (40, 40, 117) and (210, 210, 77) becomes
        // (250, 250, 117), while the source is left as it was.
        ImageProcessing::applyOffsets(image, brighter, 40, 40, 40);
        QCOMPARE(brighter.pixel(0, 0), qRgb(40, 40, 117));
        QCOMPARE(brighter.pixel(7, 7), qRgb(250, 250, 117));
        QCOMPARE(image.pixel(7, 7), qRgb(210, 210, 77));
        QImage stronger = image;
        ImageProcessing::contrast(stronger, 1);
        // At (3, 3) the pixel is (90, 90, 77); values below the middle move further down, to 52
        // and 26.
        QCOMPARE(stronger.pixel(3, 3), qRgb(52, 52, 26));
    }

    // The shown picture is written over for the next offsets, but never while a copy of it is
    // held (a picture being saved), and it keeps the picture's resolution either way.
    void offsetsReuseTheShownPicture()
    {
        QImage image = filled(8, 8, [](int x, int y) { return qRgb(x * 30, y * 30, 77); });
        // 5906 dots per metre comes to about 150 dpi.
        image.setDotsPerMeterX(5906);
        image.setDotsPerMeterY(5906);
        QImage shown;
        ImageProcessing::applyOffsets(image, shown, 40, 40, 40);
        const QImage held = shown;
        // held shares the first result, which must survive this call: it still shows +40, while
        // shown gets (210 − 20, 210, 77 + 10).
        ImageProcessing::applyOffsets(image, shown, -20, 0, 10);
        QCOMPARE(held.pixel(7, 7), qRgb(250, 250, 117));
        QCOMPARE(shown.pixel(7, 7), qRgb(190, 210, 87));
        const uchar *pixels = shown.constBits();
        // Nothing else shares shown's pixels now, so they are written in place at the same
        // address; offsets of 255 and −255 clamp to 255 and 0.
        ImageProcessing::applyOffsets(image, shown, 255, -255, 0);
        QCOMPARE(shown.constBits(), pixels);
        QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 77));
        QCOMPARE(shown.pixel(7, 7), qRgb(255, 0, 77));
        QCOMPARE(shown.dotsPerMeterX(), 5906);
        QCOMPARE(shown.dotsPerMeterY(), 5906);
        QCOMPARE(image.pixel(7, 7), qRgb(210, 210, 77));
    }

    void cropAndResample()
    {
        const QImage image = filled(10, 8, [](int x, int y) { return qRgb(x, y, 0); });
        // The rectangle runs past the 8-row image, so the crop is clipped: columns 2 to 5 and rows
        // 3 to 7 give 4 × 5, with the source pixel (2, 3) at its origin.
        const QImage part = ImageProcessing::crop(image, QRect(QPoint(2, 3), QPoint(5, 20)));
        QCOMPARE(part.size(), QSize(4, 5));
        QCOMPARE(part.pixel(0, 0), qRgb(2, 3, 0));
        // Resampling to the same size with filter 0 must return the picture unchanged.
        QCOMPARE(ImageProcessing::resample(image, image.size(), 0), image);
        QCOMPARE(ImageProcessing::resampleFilters().size(), 12);
        QCOMPARE(ImageProcessing::resampleFilters().first(), QStringLiteral("None"));
    }

    void jpegQualityAndDensity_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("quant");
        QTest::newRow("chosen file") << 95 << 150 << 2;
        QTest::newRow("snapshot") << 90 << 0 << 3;
        QTest::newRow("editor") << 80 << 0 << 6;
    }

    void jpegQualityAndDensity()
    {
        QFETCH(int, quality);
        QFETCH(int, dpi);
        QFETCH(int, quant);
        QImage image = filled(33, 17, [](int x, int y) { return qRgb(x * 7, y * 9, 100); });
        // 2835 dots per metre comes to 72 dpi, the value expected back when dpi is 0.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        const QByteArray jpeg = PictureFile::jpeg(image, quality, dpi);
        // A JPEG stream begins with the marker 0xFF 0xD8.
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QCOMPARE(firstQuantValue(jpeg), quant);
        QString error;
        const QImage back = PictureFile::fromBytes(jpeg, &error);
        QCOMPARE(back.size(), image.size());
        QVERIFY(!back.hasAlphaChannel());
        // Dots per metre times 0.0254 gives dots per inch.
        QCOMPARE(int(std::lround(back.dotsPerMeterX() * 0.0254)), dpi ? dpi : 72);
    }

    void unreadableFiles()
    {
        QString error;
        QVERIFY(PictureFile::read(QStringLiteral("/nonexistent/a.jpg"), &error).isNull());
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(PictureFile::fromBytes("not a picture", &error).isNull());
        QVERIFY(!error.isEmpty());
    }

    void formatLines()
    {
        // Sizes of one format collapse into one line, in the order the formats first appear, read
        // from smallest to largest whatever their input order, with largest holding the biggest.
        const QList<CaptureFormatLine> lines =
            captureFormatLines({{QStringLiteral("YUYV"), QSize(320, 240)},
                                {QStringLiteral("YUYV"), QSize(160, 120)},
                                {QStringLiteral("MJPG"), QSize(1280, 720)},
                                {QStringLiteral("YUYV"), QSize(640, 480)}});
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).text, QStringLiteral("YUYV 160x120 to 640x480"));
        QCOMPARE(lines.at(0).largest, QSize(640, 480));
        QCOMPARE(lines.at(1).text, QStringLiteral("MJPG 1280x720 to 1280x720"));
    }
};

QTEST_MAIN(TestImage)
#include "tst_image.moc"
