// The blur of an edit's words: three box passes, which come close to a
// gaussian and cost the same at any radius, so the preview and the written
// page blur alike.
#include "pdf_document.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One moving average of width 2r + 1 over `count` four-channel samples,
// `inStride` and `outStride` bytes apart, edges clamped; `from` and `to`
// may not overlap.
void boxLine(const uchar* from, qsizetype inStride, uchar* to, qsizetype outStride, int count, int r) {
  const int width = 2 * r + 1;
  for (int channel = 0; channel < 4; ++channel) {
    const uchar* in = from + channel;
    uchar* out = to + channel;
    auto at = [&](int i) { return int(in[std::clamp(i, 0, count - 1) * inStride]); };
    int sum = 0;
    for (int i = -r; i <= r; ++i)
      sum += at(i);
    for (int i = 0; i < count; ++i) {
      out[i * outStride] = uchar(sum / width);
      sum += at(i + r + 1) - at(i - r);
    }
  }
}

// The columns' pass, row by row over a copy of the image so that memory is
// read in order; each byte's window sum is kept per column and channel.
void boxColumns(uchar* bits, qsizetype bpl, int w, int h, int r, std::vector<uchar>& copy,
                std::vector<int>& sums) {
  const int width = 2 * r + 1;
  const qsizetype rowBytes = qsizetype(w) * 4;
  copy.resize(size_t(bpl) * size_t(h));
  std::copy(bits, bits + bpl * h, copy.begin());
  auto source = [&](int y) { return copy.data() + std::clamp(y, 0, h - 1) * bpl; };
  sums.assign(size_t(rowBytes), 0);
  for (int i = -r; i <= r; ++i) {
    const uchar* in = source(i);
    for (qsizetype c = 0; c < rowBytes; ++c)
      sums[c] += in[c];
  }
  for (int y = 0; y < h; ++y) {
    uchar* out = bits + y * bpl;
    const uchar* entering = source(y + r + 1);
    const uchar* leaving = source(y - r);
    for (qsizetype c = 0; c < rowBytes; ++c) {
      out[c] = uchar(sums[c] / width);
      sums[c] += int(entering[c]) - int(leaving[c]);
    }
  }
}

}  // namespace

void PdfDocument::blurImage(QImage& image, double sigma) {
  if (image.isNull() || image.depth() != 32)
    return;
  const int r = std::max(int(std::lround(sigma / 1.7)), 1);
  const int w = image.width();
  const int h = image.height();
  const qsizetype bpl = image.bytesPerLine();
  uchar* bits = image.bits();
  std::vector<uchar> row(size_t(w) * 4);
  std::vector<uchar> copy;
  std::vector<int> sums;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      uchar* line = bits + y * bpl;
      std::copy(line, line + w * 4, row.begin());
      boxLine(row.data(), 4, line, 4, w, r);
    }
    boxColumns(bits, bpl, w, h, r, copy, sums);
  }
}
