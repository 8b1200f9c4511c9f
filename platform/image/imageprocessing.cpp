#include "imageprocessing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ImageProcessing {

namespace {

void toRgb32(QImage &image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
}

inline int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Calls rowFn for each row, reporting progress in steps of about a tenth.
template <class F> void eachRow(QImage &image, const Progress &progress, F rowFn)
{
    const int h = image.height();
    const int w = image.width();
    const int step = std::max(1, h / 10);
    for (int y = 0; y < h; ++y) {
        rowFn(reinterpret_cast<QRgb *>(image.scanLine(y)), w);
        if (progress && (y % step == 0))
            progress(y * 100 / h);
    }
    if (progress)
        progress(100);
}

// Applies one lookup table per channel.
void applyTables(QImage &image, const std::array<std::array<uchar, 256>, 3> &t,
                 const Progress &progress)
{
    eachRow(image, progress, [&t](QRgb *px, int w) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = px[x];
            px[x] = qRgba(t[0][qRed(p)], t[1][qGreen(p)], t[2][qBlue(p)], qAlpha(p));
        }
    });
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
    std::array<std::array<uchar, 256>, 3> t;
    for (int c = 0; c < 3; ++c)
        t[c] = scaleTable(mean[c] > 0 ? gray / mean[c] : 1.0);
    applyTables(image, t, progress);
}

void whitePatch(QImage &image, const Progress &progress)
{
    toRgb32(image);
    if (image.isNull())
        return;
    const auto h = channelHistograms(image);
    const double n = double(image.width()) * image.height();
    std::array<std::array<uchar, 256>, 3> t;
    for (int c = 0; c < 3; ++c) {
        uint64_t seen = 0;
        int white = 255;
        for (int i = 0; i < 256; ++i) {
            seen += h[c][i];
            if (double(seen) >= 0.995 * n) {
                white = i;
                break;
            }
        }
        t[c] = scaleTable(white > 0 ? 255.0 / white : 1.0);
    }
    applyTables(image, t, progress);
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
            ++hs[mx == 0 ? 0 : (mx - mn) * 255 / mx];
        }
    }
    const auto tv = histogramTable(hv, valueStrength);
    const auto ts = histogramTable(hs, saturationStrength);
    eachRow(image, progress, [&](QRgb *px, int w) {
        for (int x = 0; x < w; ++x) {
            int c[3] = {qRed(px[x]), qGreen(px[x]), qBlue(px[x])};
            const int mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
            const int v = tv[mx];
            if (mx == mn) {
                px[x] = qRgba(v, v, v, qAlpha(px[x]));
                continue;
            }
            const int s = ts[(mx - mn) * 255 / mx];
            const int newMin = v - s * v / 255;
            const int range = mx - mn;
            for (int &ch : c)
                ch = newMin + (2 * (ch - mn) * (v - newMin) + range) / (2 * range);
            px[x] = qRgba(c[0], c[1], c[2], qAlpha(px[x]));
        }
    });
}

void contrast(QImage &image, double amount, const Progress &progress)
{
    toRgb32(image);
    std::array<uchar, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = uchar(clamp255(int(std::lround((c - 128) * (1 + amount) + 128))));
    applyTables(image, {t, t, t}, progress);
}

QImage withOffsets(const QImage &image, int red, int green, int blue)
{
    QImage out = image;
    toRgb32(out);
    if (red == 0 && green == 0 && blue == 0)
        return out;
    std::array<std::array<uchar, 256>, 3> t;
    const int offsets[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            t[c][i] = uchar(clamp255(i + offsets[c]));
    applyTables(out, t, {});
    return out;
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
    if (size == image.size() || size.isEmpty())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio,
                        filter == 0 ? Qt::FastTransformation : Qt::SmoothTransformation);
}

} // namespace ImageProcessing
