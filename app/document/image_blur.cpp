// The blur of an edit's words: three box passes, which come close to a
// gaussian and cost the same at any radius, so the preview and the written
// page blur alike.
#include "image_blur.h"

#include "in_strips.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// sum / (2r + 1) for every sum a window of bytes can reach: exact, without
// a division for each byte of a 12-megapixel picture.
std::vector<uchar> windowQuotients(int r) {
  const int width = 2 * r + 1;
  std::vector<uchar> quotients(size_t(255 * width + 1));
  for (size_t sum = 0; sum < quotients.size(); ++sum)
    quotients[sum] = uchar(sum / size_t(width));
  return quotients;
}

// One moving average of width 2r + 1 along a row of `count` four-channel
// pixels, edges clamped; `from` and `to` may not overlap.
void boxRow(const uchar* from, uchar* to, int count, int r, const uchar* quotients) {
  int sums[4] = {0, 0, 0, 0};
  for (int i = -r; i <= r; ++i) {
    const uchar* pixel = from + std::clamp(i, 0, count - 1) * 4;
    for (int c = 0; c < 4; ++c)
      sums[c] += pixel[c];
  }
  const uchar* last = from + (count - 1) * 4;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 4; ++c)
      to[i * 4 + c] = quotients[sums[c]];
    const uchar* entering = i + r + 1 < count ? from + (i + r + 1) * 4 : last;
    const uchar* leaving = i - r > 0 ? from + (i - r) * 4 : from;
    for (int c = 0; c < 4; ++c)
      sums[c] += int(entering[c]) - int(leaving[c]);
  }
}

// The columns' pass over columns [first, last) of the bytes, row by row
// over `source` (the image before the pass) so that memory is read in
// order; each byte's window sum is kept per column and channel.
void boxColumns(const uchar* source, uchar* bits, qsizetype bpl, int h, int r, const uchar* quotients,
                qsizetype first, qsizetype last) {
  auto row = [&](int y) { return source + std::clamp(y, 0, h - 1) * bpl; };
  std::vector<int> sums(size_t(last - first), 0);
  for (int i = -r; i <= r; ++i) {
    const uchar* in = row(i) + first;
    for (qsizetype c = 0; c < last - first; ++c)
      sums[c] += in[c];
  }
  for (int y = 0; y < h; ++y) {
    uchar* out = bits + y * bpl + first;
    const uchar* entering = row(y + r + 1) + first;
    const uchar* leaving = row(y - r) + first;
    for (qsizetype c = 0; c < last - first; ++c) {
      out[c] = quotients[sums[c]];
      sums[c] += int(entering[c]) - int(leaving[c]);
    }
  }
}

}  // namespace

void blurImage(QImage& image, double sigma) {
  if (image.isNull() || image.depth() != 32)
    return;
  const int r = std::max(int(std::lround(sigma / 1.7)), 1);
  const int w = image.width();
  const int h = image.height();
  const qsizetype bpl = image.bytesPerLine();
  const qsizetype pixels = qsizetype(w) * h;
  uchar* bits = image.bits();
  const std::vector<uchar> quotients = windowQuotients(r);
  std::vector<uchar> before(size_t(bpl) * size_t(h));
  for (int pass = 0; pass < 3; ++pass) {
    inStrips(h, pixels, [&](qsizetype first, qsizetype last) {
      std::vector<uchar> row(size_t(w) * 4);
      for (qsizetype y = first; y < last; ++y) {
        uchar* line = bits + y * bpl;
        std::copy(line, line + w * 4, row.begin());
        boxRow(row.data(), line, w, r, quotients.data());
      }
    });
    std::copy(bits, bits + bpl * h, before.begin());
    inStrips(qsizetype(w) * 4, pixels, [&](qsizetype first, qsizetype last) {
      boxColumns(before.data(), bits, bpl, h, r, quotients.data(), first, last);
    });
  }
}
