#pragma once
// Medians of pixel regions by counting: the background fills take per-channel
// medians over windows that slide by one row or column at a time, where a
// count table updated by one line beats sorting every window again. The
// median of n values is the one at index n / 2 in ascending order.

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

// Counts of values 0 .. Bins - 1.
template <int Bins>
class CountMedian {
public:
  void add(int value) {
    ++m_counts[size_t(value)];
    ++m_total;
  }
  void remove(int value) {
    --m_counts[size_t(value)];
    --m_total;
  }
  int size() const { return m_total; }
  // The value at index size() / 2 in order; size() must be positive.
  int median() const {
    int seen = 0;
    for (int value = 0; value < Bins; ++value) {
      seen += m_counts[size_t(value)];
      if (seen > m_total / 2)
        return value;
    }
    return Bins - 1;
  }

private:
  std::array<int, Bins> m_counts{};
  int m_total = 0;
};

// The red, green and blue medians of a set of pixels, each channel alone.
class ChannelMedian {
public:
  void add(QRgb pixel) {
    m_red.add(qRed(pixel));
    m_green.add(qGreen(pixel));
    m_blue.add(qBlue(pixel));
  }
  void remove(QRgb pixel) {
    m_red.remove(qRed(pixel));
    m_green.remove(qGreen(pixel));
    m_blue.remove(qBlue(pixel));
  }
  int size() const { return m_red.size(); }
  QRgb median() const { return qRgb(m_red.median(), m_green.median(), m_blue.median()); }

private:
  CountMedian<256> m_red;
  CountMedian<256> m_green;
  CountMedian<256> m_blue;
};

// The page's gray of a pixel, weighted as the eye weighs the channels.
inline int pixelGray(QRgb pixel) { return (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel)) >> 5; }

// The largest of the three channel differences.
inline int colourDistance(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The median colour of the pixels of a 32-bit RGB image in the columns
// [left, right) and rows [top, bottom), clipped to the image; none when no
// pixel remains.
inline std::optional<QRgb> regionMedian(const QImage& image, int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, image.width());
  bottom = std::min(bottom, image.height());
  if (left >= right || top >= bottom)
    return std::nullopt;
  ChannelMedian counts;
  for (int y = top; y < bottom; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = left; x < right; ++x)
      counts.add(row[x]);
  }
  return counts.median();
}

// For i = 0 .. n - 1, the median colour of a band of a 32-bit RGB image
// that slides along it: the pixels whose fixed coordinate lies in
// [fixedFrom, fixedTo) and whose moving coordinate lies in
// [start + i - half, start + i + half], clipped to the image. The moving
// coordinate is the row when movingRows, else the column.
inline std::vector<std::optional<QRgb>> slidingBandMedians(const QImage& image, bool movingRows, int fixedFrom,
                                                           int fixedTo, int start, int n, int half) {
  std::vector<std::optional<QRgb>> medians(size_t(std::max(n, 0)));
  const int fixedLimit = movingRows ? image.width() : image.height();
  const int movingLimit = movingRows ? image.height() : image.width();
  fixedFrom = std::max(fixedFrom, 0);
  fixedTo = std::min(fixedTo, fixedLimit);
  if (fixedFrom >= fixedTo || n <= 0)
    return medians;
  const auto line = [&](int k, bool adding, ChannelMedian& counts) {
    for (int f = fixedFrom; f < fixedTo; ++f) {
      const QRgb pixel = movingRows ? reinterpret_cast<const QRgb*>(image.constScanLine(k))[f]
                                    : reinterpret_cast<const QRgb*>(image.constScanLine(f))[k];
      if (adding)
        counts.add(pixel);
      else
        counts.remove(pixel);
    }
  };
  ChannelMedian counts;
  // The lines [from, to) are counted; both ends only move forward.
  int from = std::clamp(start - half, 0, movingLimit);
  int to = from;
  for (int i = 0; i < n; ++i) {
    const int lo = std::clamp(start + i - half, 0, movingLimit);
    const int hi = std::clamp(start + i + half + 1, 0, movingLimit);
    for (; to < hi; ++to)
      line(to, true, counts);
    for (; from < lo; ++from)
      line(from, false, counts);
    if (counts.size() > 0)
      medians[size_t(i)] = counts.median();
  }
  return medians;
}
