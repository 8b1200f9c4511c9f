/*
 * Colour corrections that build a 256-entry lookup table per channel, from the picture's
 * histograms or from fixed formulas, and then map every pixel through those tables. The file also
 * holds the offset preview, cropping and resampling. Each in-place step first converts the picture
 * to a 32-bit layout, so that scan lines can be read as QRgb arrays, and it passes alpha through
 * unchanged. eachRow drives every per-pixel pass and reports progress to the caller.
 */
#include "imageprocessing.h"

#include <QColorSpace>
#include <algorithm>
#include <array>
#include <cmath>

namespace ImageProcessing {

namespace {

void toRgb32(QImage &image)
{
    // ARGB32 is kept as it is: it has the same QRgb layout, and converting it would lose alpha.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
}

inline int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Calls rowFn(source row, target row, width) for each row, reporting progress in steps of about
// a tenth. The target row is taken first, so with one picture as both the two rows are the same.
template <class F>
void eachRow(const QImage &source, QImage &target, const Progress &progress, F rowFn)
{
    const int h = source.height();
    const int w = source.width();
    // Example: 100 rows report 0, 10, …, 90 and then 100. Fewer than 20 rows report at every row,
    // and an empty picture reports only 100.
    const int step = std::max(1, h / 10);
    for (int y = 0; y < h; ++y) {
        auto *to = reinterpret_cast<QRgb *>(target.scanLine(y));
        rowFn(reinterpret_cast<const QRgb *>(source.constScanLine(y)), to, w);
        if (progress && (y % step == 0))
            progress(y * 100 / h);
    }
    if (progress)
        progress(100);
}

using Tables = std::array<std::array<uchar, 256>, 3>;

// Maps each channel of source through its lookup table into target (of the same size and
// format, or source itself).
void applyTables(const QImage &source, QImage &target, const Tables &t, const Progress &progress)
{
    eachRow(source, target, progress, [&t](const QRgb *from, QRgb *to, int w) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = from[x];
            to[x] = qRgba(t[0][qRed(p)], t[1][qGreen(p)], t[2][qBlue(p)], qAlpha(p));
        }
    });
}

// A target buffer is reused only when it holds a picture like source that nobody else
// shares; otherwise it becomes a new picture. Either way it takes source's resolution and
// colour space, as a copy of source would.
void prepareTarget(const QImage &source, QImage &target)
{
    // A target that was assigned from source shares its pixels and so is not detached. It is
    // therefore replaced rather than written over, which keeps source intact.
    if (!target.isDetached() || target.size() != source.size() ||
        target.format() != source.format() || target.text() != source.text()) {
        target = QImage(source.size(), source.format());
        for (const QString &key : source.textKeys())
            target.setText(key, source.text(key));
    }
    target.setDotsPerMeterX(source.dotsPerMeterX());
    target.setDotsPerMeterY(source.dotsPerMeterY());
    target.setOffset(source.offset());
    target.setDevicePixelRatio(source.devicePixelRatio());
    target.setColorSpace(source.colorSpace());
}

std::array<std::array<uint64_t, 256>, 3> channelHistograms(const QImage &image)
{
    std::array<std::array<uint64_t, 256>, 3> h{};
    for (int y = 0; y < image.height(); ++y) {
        const auto *px = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            ++h[0][qRed(px[x])];
            ++h[1][qGreen(px[x])];
            ++h[2][qBlue(px[x])];
        }
    }
    return h;
}

std::array<uchar, 256> scaleTable(double factor)
{
    std::array<uchar, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = uchar(clamp255(int(std::lround(c * factor))));
    return t;
}

// The mapping of one HSV channel: 255 × running sum of (bin count ^ strength) / total.
std::array<uchar, 256> histogramTable(const std::array<uint64_t, 256> &h, double strength)
{
    std::array<double, 256> cum{};
    double sum = 0;
    for (int i = 0; i < 256; ++i) {
        // With strength 0 every bin counts 1, empty bins included, since std::pow(0, 0) is 1.
        sum += std::pow(double(h[i]), strength);
        cum[i] = sum;
    }
    std::array<uchar, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = sum > 0 ? uchar(clamp255(int(255.0 * cum[i] / sum))) : uchar(i);
    return t;
}

} // namespace

void grayWorld(QImage &image, const Progress &progress)
{
    toRgb32(image);
    if (image.isNull())
        return;
    const auto h = channelHistograms(image);
    std::array<double, 3> mean{};
    const double n = double(image.width()) * image.height();
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 256; ++i)
            mean[c] += double(i) * double(h[c][i]);
        mean[c] /= n;
    }
    const double gray = (mean[0] + mean[1] + mean[2]) / 3;
    Tables t;
    for (int c = 0; c < 3; ++c)
        t[c] = scaleTable(mean[c] > 0 ? gray / mean[c] : 1.0);
    applyTables(image, image, t, progress);
}

void whitePatch(QImage &image, const Progress &progress)
{
    toRgb32(image);
    if (image.isNull())
        return;
    const auto h = channelHistograms(image);
    const double n = double(image.width()) * image.height();
    Tables t;
    for (int c = 0; c < 3; ++c) {
        uint64_t seen = 0;
        int white = 255;
        for (int i = 0; i < 256; ++i) {
            seen += h[c][i];
            // white becomes the first level at or below which at least 99.5 % of the pixels lie.
            if (double(seen) >= 0.995 * n) {
                white = i;
                break;
            }
        }
        // Example: white 200 gives factor 1.275, so 200 becomes 255 and brighter levels clip. If
        // white is 0, the channel stays as it is.
        t[c] = scaleTable(white > 0 ? 255.0 / white : 1.0);
    }
    applyTables(image, image, t, progress);
}

void histogramAdjust(QImage &image, double valueStrength, double saturationStrength,
                     const Progress &progress)
{
    toRgb32(image);
    if (image.isNull())
        return;
    std::array<uint64_t, 256> hv{}, hs{};
    for (int y = 0; y < image.height(); ++y) {
        const auto *px = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(px[x]), g = qGreen(px[x]), b = qBlue(px[x]);
            const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
            ++hv[mx];
            // Black pixels get saturation 0, which avoids a division by zero.
            ++hs[mx == 0 ? 0 : (mx - mn) * 255 / mx];
        }
    }
    const auto tv = histogramTable(hv, valueStrength);
    const auto ts = histogramTable(hs, saturationStrength);
    eachRow(image, image, progress, [&](const QRgb *from, QRgb *px, int w) {
        for (int x = 0; x < w; ++x) {
            // The channels are copied before writing, because from and px point to the same row
            // here.
            int c[3] = {qRed(from[x]), qGreen(from[x]), qBlue(from[x])};
            const int mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
            const int v = tv[mx];
            if (mx == mn) {
                px[x] = qRgba(v, v, v, qAlpha(from[x]));
                continue;
            }
            const int s = ts[(mx - mn) * 255 / mx];
            // The new smallest channel sets the new saturation: newMin is about v × (1 − s / 255).
            const int newMin = v - s * v / 255;
            const int range = mx - mn;
            for (int &ch : c)
                ch = newMin + (2 * (ch - mn) * (v - newMin) + range) / (2 * range);
            px[x] = qRgba(c[0], c[1], c[2], qAlpha(from[x]));
        }
    });
}

void contrast(QImage &image, double amount, const Progress &progress)
{
    toRgb32(image);
    std::array<uchar, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = uchar(clamp255(int(std::lround((c - 128) * (1 + amount) + 128))));
    applyTables(image, image, {t, t, t}, progress);
}

void applyOffsets(const QImage &image, QImage &target, int red, int green, int blue)
{
    QImage source = image;
    toRgb32(source);
    // With no offsets, target shares source's pixels. A later call that has offsets then finds
    // target shared and builds a new picture for it.
    if (source.isNull() || (red == 0 && green == 0 && blue == 0)) {
        target = source;
        return;
    }
    prepareTarget(source, target);
    Tables t;
    const int offsets[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            t[c][i] = uchar(clamp255(i + offsets[c]));
    applyTables(source, target, t, {});
}

QImage crop(const QImage &image, const QRect &rect)
{
    return image.copy(rect.intersected(image.rect()));
}

QStringList resampleFilters()
{
    return {QStringLiteral("None"),       QStringLiteral("Triangle"), QStringLiteral("Hermite"),
            QStringLiteral("Bell"),       QStringLiteral("Spline"),   QStringLiteral("Lanczos3"),
            QStringLiteral("Mitchell"),   QStringLiteral("Nearest"),  QStringLiteral("Linear"),
            QStringLiteral("FastLinear"), QStringLiteral("Bilinear"), QStringLiteral("Bicubic")};
}

QImage resample(const QImage &image, const QSize &size, int filter)
{
    // An empty size leaves the picture as it is rather than scaling it to nothing.
    if (size == image.size() || size.isEmpty())
        return image;
    // The aspect ratio is not kept: the result has exactly size. Index 0 is "None"; every other
    // index resamples smoothly.
    return image.scaled(size, Qt::IgnoreAspectRatio,
                        filter == 0 ? Qt::FastTransformation : Qt::SmoothTransformation);
}

} // namespace ImageProcessing
