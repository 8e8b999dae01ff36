#include "image_text_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "document/pixel_medians.h"
#include "document/reading_orders.h"

namespace {

// A row holding fewer ink pixels is no text row (a speck of noise).
constexpr int kTextRowInk = 2;
// Text rows this close below a line (in points: 6 rows at scale 3) still
// belong to it, so that the gap inside a letter such as "i" does not split
// the line.
constexpr double kLineJoinPoints = 2.0;
// The ink of a line of mixed letters, from ascender top to descender bottom,
// over its font size.
constexpr double kInkHeightPerSize = 0.93;
constexpr double kSmallestFontSize = 4;
// The faintest ink still taken with a glyph: its anti-aliased or soft edge.
constexpr int kFaintInkDistance = kInkDistance / 3;

struct Run {
  int start = 0;
  int end = 0;
  int height() const { return end - start + 1; }
};

// The element at n / 2 of the values in ascending order; values not empty.
template <typename T>
T medianOf(std::vector<T>& values) {
  const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

const QRgb* rowOf(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }

// The mean of the most distinct quarter of the ink (at least one sample);
// black without ink. The quarter is found by selection: its order inside
// does not change the mean.
QRgb inkColour(std::vector<InkSample>& samples) {
  if (samples.empty())
    return qRgb(0, 0, 0);
  const size_t taken = std::max<size_t>(samples.size() / 4, 1);
  if (taken < samples.size())
    std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(taken), samples.end(), inkDistanceGreater);
  qint64 red = 0, green = 0, blue = 0;
  for (size_t i = 0; i < taken; ++i) {
    red += qRed(samples[i].pixel);
    green += qGreen(samples[i].pixel);
    blue += qBlue(samples[i].pixel);
  }
  const auto count = qint64(taken);
  return qRgb(int(red / count), int(green / count), int(blue / count));
}

// The runs of text rows from the top, joined across gaps of up to joinRows
// rows, without those under a quarter of the tallest.
std::vector<Run> textRuns(const std::vector<int>& rowInk, int joinRows) {
  std::vector<Run> runs;
  for (int y = 0; y < int(rowInk.size()); ++y) {
    if (rowInk[size_t(y)] < kTextRowInk)
      continue;
    if (!runs.empty() && y - runs.back().end <= joinRows)
      runs.back().end = y;
    else
      runs.push_back({y, y});
  }
  int tallest = 0;
  for (const Run& run : runs)
    tallest = std::max(tallest, run.height());
  std::erase_if(runs, [tallest](const Run& run) { return run.height() < tallest / 4; });
  return runs;
}

// The widths of the unbroken horizontal stretches of ink on every other
// row of each run, between the ink's outer columns. A stretch takes in its
// faint edges and holds ink somewhere; its width
// is the ink it holds, each pixel counting the share of the way from paper
// to the ink colour it has come. So a soft stroke (a scan enlarged, an
// anti-aliased edge) measures as wide as it was drawn, to a part of a pixel.
std::vector<double> strokeWidths(const QImage& image, QRgb paper, QRgb ink, const std::vector<Run>& runs, int minX,
                                 int maxX) {
  const double full = std::max(inkDistance(ink, paper), kInkDistance);
  std::vector<double> widths;
  for (const Run& run : runs) {
    for (int y = run.start; y <= run.end; y += 2) {
      const QRgb* row = rowOf(image, y);
      double width = 0;
      bool inked = false;
      for (int x = minX; x <= maxX + 1; ++x) {
        const int distance = x <= maxX ? inkDistance(row[x], paper) : 0;
        if (distance > kFaintInkDistance) {
          width += std::min(1.0, distance / full);
          inked = inked || distance > kInkDistance;
          continue;
        }
        if (inked)
          widths.push_back(width);
        width = 0;
        inked = false;
      }
    }
  }
  return widths;
}

}  // namespace

double imageTextScale(const QSizeF& region) {
  const double width = std::max(region.width(), 0.0);
  const double height = std::max(region.height(), 0.0);
  double scale = kImageTextScale;
  const double area = width * height;
  if (area * scale * scale > kImageTextPixelBudget)
    scale = std::sqrt(kImageTextPixelBudget / area);
  // A side under one pixel still takes one: the other side alone must fit.
  if (width * scale < 1 && height > 0)
    scale = std::min(scale, kImageTextPixelBudget / height);
  if (height * scale < 1 && width > 0)
    scale = std::min(scale, kImageTextPixelBudget / width);
  return scale;
}

QRect imageTextPixels(const QRectF& region, const QRectF& pageBox, double scale) {
  const auto pixels = [](double value) { return int(std::clamp(value, -1e9, 1e9)); };
  return QRect(pixels((region.left() - pageBox.left()) * scale), pixels((region.top() - pageBox.top()) * scale),
               std::max(pixels(region.width() * scale), 1), std::max(pixels(region.height() * scale), 1));
}

int inkDistance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

QRgb paperColour(const QImage& image) {
  const int width = image.width();
  const int height = image.height();
  const int frame = std::max(std::min(width, height) / 12, 2);
  // Counted, not sorted: the frame of a large region holds millions of
  // pixels, and counts give the same element at n / 2.
  ChannelMedian counts;
  for (int y = 0; y < height; ++y) {
    const QRgb* row = rowOf(image, y);
    if (y < frame || y >= height - frame) {
      for (int x = 0; x < width; ++x)
        counts.add(row[x]);
      continue;
    }
    const int left = std::min(frame, width);
    for (int x = 0; x < left; ++x)
      counts.add(row[x]);
    for (int x = std::max(width - frame, left); x < width; ++x)
      counts.add(row[x]);
  }
  return counts.size() > 0 ? counts.median() : qRgb(255, 255, 255);
}

QRect inkReach(const QImage& image, const QRect& seed, int pad) {
  const QRect within = seed & image.rect();
  if (within.isEmpty())
    return within;
  const QRgb paper = paperColour(image);
  const int width = image.width();
  const auto inked = [&](int x, int y) { return inkDistance(rowOf(image, y)[x], paper) > kFaintInkDistance; };
  std::vector<char> seen(size_t(width) * size_t(image.height()), 0);
  std::vector<QPoint> open;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (inked(x, y)) {
        seen[size_t(y) * size_t(width) + size_t(x)] = 1;
        open.emplace_back(x, y);
      }
  QRect reach = within;
  while (!open.empty()) {
    const QPoint p = open.back();
    open.pop_back();
    reach |= QRect(p, QSize(1, 1));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = p.x() + dx;
        const int y = p.y() + dy;
        if (x < 0 || y < 0 || x >= width || y >= image.height())
          continue;
        char& mark = seen[size_t(y) * size_t(width) + size_t(x)];
        if (!mark && inked(x, y)) {
          mark = 1;
          open.emplace_back(x, y);
        }
      }
  }
  return reach.adjusted(-pad, -pad, pad, pad) & image.rect();
}

std::optional<ImageTextLook> measureImageText(const QImage& source, double scale) {
  if (source.isNull() || !(scale > 0))
    return std::nullopt;
  const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
  const int width = image.width();
  const int height = image.height();
  ImageTextLook look;
  look.paper = paperColour(image);

  // Counted first, so that the samples take exactly the memory they need.
  std::vector<int> rowInk(size_t(height), 0);
  size_t inkCount = 0;
  int minX = width;
  int maxX = -1;
  for (int y = 0; y < height; ++y) {
    const QRgb* row = rowOf(image, y);
    int count = 0;
    for (int x = 0; x < width; ++x) {
      if (inkDistance(row[x], look.paper) <= kInkDistance)
        continue;
      ++count;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    }
    rowInk[size_t(y)] = count;
    inkCount += size_t(count);
  }
  std::vector<InkSample> samples;
  samples.reserve(inkCount);
  for (int y = 0; y < height && samples.size() < inkCount; ++y) {
    const QRgb* row = rowOf(image, y);
    for (int x = 0; x < width; ++x) {
      const int distance = inkDistance(row[x], look.paper);
      if (distance > kInkDistance)
        samples.push_back({distance, row[x]});
    }
  }
  look.ink = inkColour(samples);
  samples = {};

  const int joinRows = std::max(int(std::lround(kLineJoinPoints * scale)), 1);
  const std::vector<Run> runs = textRuns(rowInk, joinRows);
  if (runs.empty() || maxX < minX)
    return std::nullopt;

  std::vector<int> heights;
  heights.reserve(runs.size());
  for (const Run& run : runs)
    heights.push_back(run.height());
  const int lineHeight = medianOf(heights);
  const int lines = int(runs.size());
  if (lines >= 2)
    look.linePitch = (runs.back().start - runs.front().start) / scale / (lines - 1);
  look.box = QRectF(minX / scale, runs.front().start / scale, (maxX - minX + 1) / scale,
                    (runs.back().end - runs.front().start + 1) / scale);
  look.fontSize = std::max(kSmallestFontSize, lineHeight / scale / kInkHeightPerSize);

  std::vector<double> strokes = strokeWidths(image, look.paper, look.ink, runs, minX, maxX);
  if (!strokes.empty())
    look.stroke = medianOf(strokes) / (look.fontSize * scale);
  return look;
}
