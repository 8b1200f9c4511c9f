// Each picture processing step on a 1920×1080 picture against a plain loop over scanLine()
// doing the same arithmetic per pixel without lookup tables. Before timing, each baseline is
// checked to give exactly the step's result.
#include "platform/image/imageprocessing.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Builds the test picture once, on the first call, and returns the same image every time after
// that. Every benchmark and every baseline check starts from this picture.
const QImage &picture()
{
    static const QImage image = [] {
        QImage i(1920, 1080, QImage::Format_RGB32);
        for (int y = 0; y < i.height(); ++y) {
            auto *px = reinterpret_cast<QRgb *>(i.scanLine(y));
            // The pattern keeps red in 0..255, green in 20..219 and blue in 40..219, so all three
            // channels vary across the picture.
            for (int x = 0; x < i.width(); ++x)
                px[x] = qRgb((x * 7 + y) % 256, (x + y * 3) % 200 + 20, (x * y) % 180 + 40);
        }
        return i;
    }();
    return image;
}

inline int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Megapixels per second; ms per megapixel is 1000 over it.
void perMegapixel(benchmark::State &state)
{
    // With kIsIterationInvariantRate the value is multiplied by the iteration count and divided by
    // elapsed time. Each iteration handles 2.0736 megapixels, so 100 iterations in 1 s report
    // about 207 mpx_per_s.
    state.counters["mpx_per_s"] =
        benchmark::Counter(1920.0 * 1080.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Only the step itself is timed. The copy of the cached picture is made while timing is paused, so
// each iteration starts from the same unmodified pixels.
template <class F> void run(benchmark::State &state, F step)
{
    for (auto _ : state) {
        state.PauseTiming();
        QImage image = picture();
        // A QImage copy shares its pixel data. Without the detach, the step's first write would
        // make the deep copy inside the timed region.
        image.detach();
        state.ResumeTiming();
        step(image);
        // Keeps the written pixels observable so the step cannot be optimised away.
        benchmark::DoNotOptimize(image.constBits());
    }
    perMegapixel(state);
}

// Each channel scaled by its factor with rounding and clamping.
void scaleChannels(QImage &image, const double f[3])
{
    for (int y = 0; y < image.height(); ++y) {
        auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
        // std::lround rounds halves away from zero, and the clamp caps overshoot. For example, 200
        // × 1.4 = 280 becomes 255.
        for (int x = 0; x < image.width(); ++x)
            px[x] = qRgb(clamp255(int(std::lround(qRed(px[x]) * f[0]))),
                         clamp255(int(std::lround(qGreen(px[x]) * f[1]))),
                         clamp255(int(std::lround(qBlue(px[x]) * f[2]))));
    }
}

// Sums per channel, then each channel scaled.
void plainScale(QImage &image)
{
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < image.height(); ++y) {
        const auto *px = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            sum[0] += qRed(px[x]);
            sum[1] += qGreen(px[x]);
            sum[2] += qBlue(px[x]);
        }
    }
    // gray is the mean of the three channel sums. Each factor brings its channel's sum to that
    // mean. Sums of 300, 200 and 100 give gray 200 and factors 0.667, 1 and 2.
    const double gray = (sum[0] + sum[1] + sum[2]) / 3;
    const double f[3] = {gray / sum[0], gray / sum[1], gray / sum[2]};
    scaleChannels(image, f);
}

// Per channel the level that 99.5 % of the pixels do not exceed becomes 255.
void plainWhitePatch(QImage &image)
{
    uint64_t h[3][256] = {};
    for (int y = 0; y < image.height(); ++y) {
        const auto *px = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            ++h[0][qRed(px[x])];
            ++h[1][qGreen(px[x])];
            ++h[2][qBlue(px[x])];
        }
    }
    // For this picture n is 2,073,600, so the threshold 0.995·n is 2,063,232 pixels.
    const double n = double(image.width()) * image.height();
    double f[3];
    for (int c = 0; c < 3; ++c) {
        uint64_t seen = 0;
        int white = 255;
        // Finds the first level whose cumulative count reaches the threshold. At level 255 every
        // pixel has been counted, so the loop always breaks by then.
        for (int i = 0; i < 256; ++i) {
            seen += h[c][i];
            if (double(seen) >= 0.995 * n) {
                white = i;
                break;
            }
        }
        // A white level of 200 gives a factor of 1.275. A white level of 0 leaves the channel
        // unchanged.
        f[c] = white > 0 ? 255.0 / white : 1.0;
    }
    scaleChannels(image, f);
}

// Copies rect row by row into a new image of the same format. There is no bounds check, so rect
// must lie inside image.
QImage plainCrop(const QImage &image, const QRect &rect)
{
    QImage out(rect.size(), image.format());
    for (int y = 0; y < rect.height(); ++y) {
        const auto *from =
            reinterpret_cast<const QRgb *>(image.constScanLine(rect.top() + y)) + rect.left();
        auto *to = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < rect.width(); ++x)
            to[x] = from[x];
    }
    return out;
}

void plainContrast(QImage &image, double amount)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto c = [amount](int v) {
                // Stretches each value away from 128 by 1 + amount. With amount 0.3, 200 becomes
                // 221.6 and rounds to 222, while 20 becomes −12.4 and clamps to 0.
                return clamp255(int(std::lround((v - 128) * (1 + amount) + 128)));
            };
            px[x] = qRgb(c(qRed(px[x])), c(qGreen(px[x])), c(qBlue(px[x])));
        }
    }
}

// Adds the same offset to every channel with clamping. With offset 40, 230 becomes 255 and 10
// becomes 50.
void plainOffsets(QImage &image, int offset)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            px[x] = qRgb(clamp255(qRed(px[x]) + offset), clamp255(qGreen(px[x]) + offset),
                         clamp255(qBlue(px[x]) + offset));
    }
}

// Histograms of value and saturation, then each pixel mapped and its hue kept.
void plainHistogram(QImage &image, double vs, double ss)
{
    // Value is the largest channel. Saturation is (max − min)·255/max by integer division, which
    // stays in 0..255. A black pixel counts as saturation 0.
    std::array<double, 256> hv{}, hs{};
    for (int y = 0; y < image.height(); ++y) {
        const auto *px = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(px[x]), g = qGreen(px[x]), b = qBlue(px[x]);
            const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
            hv[mx] += 1;
            hs[mx == 0 ? 0 : (mx - mn) * 255 / mx] += 1;
        }
    }
    std::array<double, 256> cv{}, cs{};
    double sv = 0, ssum = 0;
    // Builds cumulative sums of bin counts raised to vs or ss. An exponent below 1 shrinks the
    // weight of crowded bins, and empty bins add pow(0, x) = 0. Because sv and ssum end as the
    // totals, the top level maps to 255.
    for (int i = 0; i < 256; ++i) {
        sv += std::pow(hv[i], vs);
        ssum += std::pow(hs[i], ss);
        cv[i] = sv;
        cs[i] = ssum;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int c[3] = {qRed(px[x]), qGreen(px[x]), qBlue(px[x])};
            const int mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
            const int v = int(255 * cv[mx] / sv);
            // A gray pixel gets the new value on all three channels and skips the saturation
            // mapping.
            if (mx == mn) {
                px[x] = qRgb(v, v, v);
                continue;
            }
            const int s = int(255 * cs[(mx - mn) * 255 / mx] / ssum);
            // The new minimum follows from the new saturation: s = 255 gives 0, and s = 0 gives v.
            const int newMin = v - s * v / 255;
            for (int &ch : c)
                ch = newMin + (2 * (ch - mn) * (v - newMin) + (mx - mn)) / (2 * (mx - mn));
            px[x] = qRgb(c[0], c[1], c[2]);
        }
    }
}

void BM_GrayWorld(benchmark::State &s)
{
    run(s, [](QImage &i) { ImageProcessing::grayWorld(i); });
}
void BM_PlainGrayWorld(benchmark::State &s)
{
    run(s, plainScale);
}
void BM_WhitePatch(benchmark::State &s)
{
    run(s, [](QImage &i) { ImageProcessing::whitePatch(i); });
}
void BM_PlainWhitePatch(benchmark::State &s)
{
    run(s, plainWhitePatch);
}
void BM_Histogram(benchmark::State &s)
{
    run(s, [](QImage &i) { ImageProcessing::histogramAdjust(i, 0.1, 0.3); });
}
void BM_PlainHistogram(benchmark::State &s)
{
    run(s, [](QImage &i) { plainHistogram(i, 0.1, 0.3); });
}
void BM_Contrast(benchmark::State &s)
{
    run(s, [](QImage &i) { ImageProcessing::contrast(i, 0.3); });
}
void BM_PlainContrast(benchmark::State &s)
{
    run(s, [](QImage &i) { plainContrast(i, 0.3); });
}
// As the picture view does while the operator moves a slider: the picture stays and what is
// shown is computed again.
void BM_Offsets(benchmark::State &s)
{
    // shown lives outside the lambda, so each iteration reuses the same output image while the
    // input stays unchanged.
    QImage shown;
    run(s, [&shown](QImage &i) {
        ImageProcessing::applyOffsets(i, shown, 40, 40, 40);
        benchmark::DoNotOptimize(shown.constBits());
    });
}
void BM_PlainOffsets(benchmark::State &s)
{
    run(s, [](QImage &i) { plainOffsets(i, 40); });
}
// Lies inside the 1920×1080 picture: columns 20..1819 and rows 5..1004.
const QRect cropRect(20, 5, 1800, 1000);

void BM_Crop(benchmark::State &s)
{
    // The crop is assigned back into i so that run keeps the cropped result observable.
    run(s, [](QImage &i) { i = ImageProcessing::crop(i, cropRect); });
}
void BM_PlainCrop(benchmark::State &s)
{
    run(s, [](QImage &i) { i = plainCrop(i, cropRect); });
}

// A ratio only means something if the baseline gives the step's result.
bool baselinesAgree()
{
    using Fn = std::function<void(QImage &)>;
    struct Pair
    {
        const char *name;
        Fn step, plain;
    };
    // Each pair uses the same parameters as its benchmark, so the check covers exactly what is
    // timed.
    const Pair pairs[] = {
        {"gray world", [](QImage &i) { ImageProcessing::grayWorld(i); }, plainScale},
        {"white patch", [](QImage &i) { ImageProcessing::whitePatch(i); }, plainWhitePatch},
        {"histogram", [](QImage &i) { ImageProcessing::histogramAdjust(i, 0.1, 0.3); },
         [](QImage &i) { plainHistogram(i, 0.1, 0.3); }},
        {"contrast", [](QImage &i) { ImageProcessing::contrast(i, 0.3); },
         [](QImage &i) { plainContrast(i, 0.3); }},
        {"offsets",
         [](QImage &i) {
             QImage shown;
             ImageProcessing::applyOffsets(i, shown, 40, 40, 40);
             // The offsets step writes into a separate image, so the result is copied into i
             // before comparing.
             i = shown;
         },
         [](QImage &i) { plainOffsets(i, 40); }},
        {"crop", [](QImage &i) { i = ImageProcessing::crop(i, cropRect); },
         [](QImage &i) { i = plainCrop(i, cropRect); }},
    };
    bool agree = true;
    for (const Pair &p : pairs) {
        QImage a = picture(), b = picture();
        p.step(a);
        p.plain(b);
        // QImage equality compares size, format and pixels. A mismatch does not stop the loop, so
        // every disagreeing baseline is reported.
        if (a != b) {
            std::fprintf(stderr, "baseline of %s gives another picture\n", p.name);
            agree = false;
        }
    }
    return agree;
}

// Results are reported in milliseconds per iteration.
BENCHMARK(BM_GrayWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGrayWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhitePatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWhitePatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainHistogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainContrast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Offsets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOffsets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCrop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Parses and removes the benchmark library's own flags before anything is checked.
    benchmark::Initialize(&argc, argv);
    // Exits with status 1 before any timing if a baseline disagrees with its step.
    if (!baselinesAgree())
        return 1;
    // Runs the registered benchmarks, filtered by any flags given on the command line.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
