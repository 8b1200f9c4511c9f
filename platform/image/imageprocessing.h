#pragma once

#include <QImage>
#include <QStringList>
#include <functional>

// Picture processing on 32-bit RGB pictures, in place. Each step reports its progress in
// percent when given a callback. Pictures of another format are converted to Format_RGB32.
namespace ImageProcessing {

using Progress = std::function<void(int percent)>;

// Gray-world white balance: each channel is scaled so that the three channel means become
// their common mean.
void grayWorld(QImage &image, const Progress &progress = {});

// White-patch white balance: each channel is stretched so that its 99.5th percentile becomes
// 255, which lifts a tinted white to white without letting a few bright pixels decide.
void whitePatch(QImage &image, const Progress &progress = {});

// Histogram adjustment in HSV (value = largest channel, saturation = (largest − smallest) ×
// 255 / largest): for the value and the saturation channel apart, every bin count of the
// channel's histogram is raised to the channel's strength and each value c becomes
// 255 × (running sum up to c) / (sum of all bins). Strength 1 equalises a channel, 0 leaves
// it practically unchanged (c becomes 255 × (c + 1) / 256). The hue is kept: the middle
// channel keeps its place between the new largest and smallest; grey stays grey.
void histogramAdjust(QImage &image, double valueStrength, double saturationStrength,
                     const Progress &progress = {});

// Contrast around the middle grey: c' = clamp((c − 128) × (1 + amount) + 128); amount 0 leaves
// the picture as it is, −1 makes it flat grey.
void contrast(QImage &image, double amount, const Progress &progress = {});

// target becomes the picture with offsets added to its red, green and blue channels (clamped
// to 0..255), the picture itself unchanged. target's pixels are written over when it already
// holds a picture of the same size and format that nobody else shares, so recomputing it for
// every slider step does not fill a new picture each time.
void applyOffsets(const QImage &image, QImage &target, int red, int green, int blue);

// The part of the picture inside rect (clipped to the picture).
QImage crop(const QImage &image, const QRect &rect);

// The resample filters offered to the operator; "None" resamples by nearest pixel, the others
// smoothly. At the picture's own size every filter leaves it as it is.
QStringList resampleFilters();
QImage resample(const QImage &image, const QSize &size, int filter);

} // namespace ImageProcessing
