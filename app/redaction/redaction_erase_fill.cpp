// How an erased spot is covered: flat paper gets its colour; anything else
// gets an image, either a patch copied from beside the spot (shifted to meet
// the colours along its edges, feathered into the rebuilt background, with
// the strokes that cross the spot drawn through it) or, when no patch fits,
// the background rebuilt from the surroundings. Every test reads one
// rendering of the spot's neighbourhood.

#include "document_redaction.h"

#include "document/erase_patch.h"
#include "document/page_fills.h"
#include "document/pixel_medians.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A pixel this far from the ring's colour is a mark, not paper.
constexpr int kInkDistance = 60;
// Ring pixels further than this from its median make it more than paper.
constexpr int kFlatDistance = 14;
constexpr double kNoCandidate = 1e18;

int nearest(double value) { return int(std::lround(value)); }

int clampChannel(double value) { return std::clamp(nearest(value), 0, 255); }

QRgb mix(QRgb a, QRgb b, double weightOfB) {
  return qRgb(clampChannel(qRed(a) * (1 - weightOfB) + qRed(b) * weightOfB),
              clampChannel(qGreen(a) * (1 - weightOfB) + qGreen(b) * weightOfB),
              clampChannel(qBlue(a) * (1 - weightOfB) + qBlue(b) * weightOfB));
}

// The rendered neighbourhood, the hole in it and the ring's colour.
struct Neighbourhood {
  const QImage& image;
  const uchar* bits = nullptr;
  qsizetype stride = 0;
  int iw = 0;
  int ih = 0;
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  QRgb ring = 0;

  int dw() const { return x1 - x0; }
  int dh() const { return y1 - y0; }
  QRgb at(int x, int y) const { return reinterpret_cast<const QRgb*>(bits + y * stride)[x]; }
  bool ink(QRgb pixel) const { return colourDistance(pixel, ring) > kInkDistance; }
  // Some ink in the columns [xa, xb] and rows [ya, yb], clipped to the image.
  bool inkIn(int xa, int xb, int ya, int yb) const {
    for (int y = std::max(ya, 0); y <= std::min(yb, ih - 1); ++y)
      for (int x = std::max(xa, 0); x <= std::min(xb, iw - 1); ++x)
        if (ink(at(x, y)))
          return true;
    return false;
  }
};

// Whether the surroundings are one flat colour: few stray pixels in the
// ring, no grain a pixel step apart and sides of one colour.
bool looksFlat(const Neighbourhood& n, const std::vector<QRgb>& ringPixels, int ringWidth, double scale) {
  const auto stray = std::count_if(ringPixels.begin(), ringPixels.end(),
                                   [&](QRgb pixel) { return colourDistance(pixel, n.ring) > kFlatDistance; });
  if (stray > qsizetype(ringPixels.size()) / 50)
    return false;
  const int gap = std::max(nearest(scale), 1);
  CountMedian<256> steps;
  const auto walkRows = [&](int from, int to) {
    const int right = std::min(n.iw, n.x1 + ringWidth);
    for (int y = from; y < to; ++y)
      for (int m = std::max(n.x0 - ringWidth, 0); m + gap < right; ++m)
        steps.add(std::abs(pixelGray(n.at(m, y)) - pixelGray(n.at(m + gap, y))));
  };
  walkRows(std::max(n.y0 - ringWidth, 0), n.y0);
  walkRows(n.y1, std::min(n.ih, n.y1 + ringWidth));
  if (steps.size() > 0 && steps.median() > 2)
    return false;
  const std::array<QRgb, 4> sides{
      regionMedian(n.image, n.x0 - ringWidth, n.y0, n.x0, n.y1).value_or(n.ring),
      regionMedian(n.image, n.x1, n.y0, n.x1 + ringWidth, n.y1).value_or(n.ring),
      regionMedian(n.image, n.x0, n.y0 - ringWidth, n.x1, n.y0).value_or(n.ring),
      regionMedian(n.image, n.x0, n.y1, n.x1, n.y1 + ringWidth).value_or(n.ring)};
  for (size_t i = 0; i < sides.size(); ++i)
    for (size_t j = i + 1; j < sides.size(); ++j)
      if (colourDistance(sides[i], sides[j]) > 3)
        return false;
  return true;
}

// Strokes that enter the hole on one side and leave it on the other: hole
// rows with ink just left and just right of it, hole columns with ink just
// above and just below. Their ink in a patch is the stroke, not a stray mark.
std::vector<bool> crossingRows(const Neighbourhood& n) {
  std::vector<bool> flags(size_t(n.dh()), false);
  if (n.x0 <= 0 || n.x1 >= n.iw)
    return flags;
  for (int u = 0; u < n.dh(); ++u) {
    const int y = n.y0 + u;
    flags[size_t(u)] = n.inkIn(n.x0 - 3, n.x0 - 1, y - 1, y + 1) && n.inkIn(n.x1, n.x1 + 2, y - 1, y + 1);
  }
  return flags;
}

std::vector<bool> crossingColumns(const Neighbourhood& n) {
  std::vector<bool> flags(size_t(n.dw()), false);
  if (n.y0 <= 0 || n.y1 >= n.ih)
    return flags;
  for (int v = 0; v < n.dw(); ++v) {
    const int x = n.x0 + v;
    flags[size_t(v)] = n.inkIn(x - 1, x + 1, n.y0 - 3, n.y0 - 1) && n.inkIn(x - 1, x + 1, n.y1, n.y1 + 2);
  }
  return flags;
}

// The seam places a patch is scored on: the pixel just outside the hole
// and the hole pixel on the edge it is compared through (the patch pixel is
// that one moved by the patch's offset). Every step-th place is taken,
// counting two places a column (above, below) along the top and bottom and
// two a row (left, right) down the sides.
struct SeamSample {
  QRgb outside;
  int x;
  int y;
};

std::vector<SeamSample> seamSamples(const Neighbourhood& n, int step) {
  std::vector<SeamSample> samples;
  int counter = 0;
  const auto take = [&](int number, bool exists, int ox, int oy, int x, int y) {
    if (exists && number % step == 0)
      samples.push_back({n.at(ox, oy), x, y});
  };
  for (int x = n.x0; x < n.x1; ++x, counter += 2) {
    take(counter, n.y0 >= 1, x, n.y0 - 1, x, n.y0);
    take(counter + 1, n.y1 < n.ih, x, n.y1, x, n.y1 - 1);
  }
  for (int y = n.y0; y < n.y1; ++y, counter += 2) {
    take(counter, n.x0 >= 1, n.x0 - 1, y, n.x0, y);
    take(counter + 1, n.x1 < n.iw, n.x1, y, n.x1 - 1, y);
  }
  return samples;
}

// The summed distance between the pixels around the hole and the patch's
// edge pixels, or none once it reaches bound: such a patch cannot rank
// among the best any more, so the rest of its seams need no reading.
std::optional<long> seamDistance(const Neighbourhood& n, const std::vector<SeamSample>& samples, int dx, int dy,
                                 long bound) {
  long total = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const SeamSample& s = samples[i];
    total += colourDistance(s.outside, n.at(s.x + dx, s.y + dy));
    if ((i & 63) == 63 && total >= bound)
      return std::nullopt;
  }
  return total < bound ? std::optional<long>(total) : std::nullopt;
}

// The ink a patch would bring into the hole, strokes crossing the hole
// along the patch's direction left out.
long strayInk(const Neighbourhood& n, const PatchCandidate& c, const std::vector<bool>& rows,
              const std::vector<bool>& columns) {
  long count = 0;
  for (int l = 0; l < n.dh(); ++l) {
    if (c.beside && rows[size_t(l)])
      continue;
    const auto* row = reinterpret_cast<const QRgb*>(n.bits + (n.y0 + c.dy + l) * n.stride);
    for (int m = 0; m < n.dw(); ++m)
      if ((c.beside || !columns[size_t(m)]) && n.ink(row[n.x0 + c.dx + m]))
        ++count;
  }
  return count;
}

// The best patch beside, above or below the hole and its penalised score;
// kNoCandidate when none fits in the image.
std::pair<PatchCandidate, double> bestPatch(const Neighbourhood& n, double scale) {
  const int dw = n.dw();
  const int dh = n.dh();
  const std::vector<SeamSample> samples = seamSamples(n, std::max((dw + dh) * 2 / 700, 1));
  if (samples.empty())
    return {PatchCandidate{}, kNoCandidate};
  const std::vector<bool> rows = crossingRows(n);
  const std::vector<bool> columns = crossingColumns(n);
  const int reachAlong = nearest(12 * scale);
  const int reachAcross = nearest(6 * scale);
  PatchCandidate best;
  double bestScore = kNoCandidate;
  // Left, right, up, down: the patch's distance from the hole along the
  // direction and its jitter across it.
  for (int direction = 0; direction < 4; ++direction) {
    const bool beside = direction < 2;
    const int sign = direction % 2 == 0 ? -1 : 1;
    const int reach = std::min(beside ? dw : dh, reachAlong);
    const int jitter = std::min((beside ? dh : dw) / 2, reachAcross);
    const int stride = std::max((reach + 2 * jitter) / 60, 1);
    // The six lowest seam sums in order, ties in search order; their
    // scores become means below (one divisor for all keeps the order).
    std::vector<PatchCandidate> top;
    for (int t = 0; t <= reach; t += stride)
      for (int p = -jitter; p <= jitter; p += stride) {
        PatchCandidate c;
        c.beside = beside;
        c.dx = beside ? sign * (t + dw) : p;
        c.dy = beside ? p : sign * (t + dh);
        if (n.x0 + c.dx < 0 || n.x1 + c.dx > n.iw || n.y0 + c.dy < 0 || n.y1 + c.dy > n.ih)
          continue;
        const long bound = top.size() < 6 ? std::numeric_limits<long>::max() : long(top.back().score);
        const std::optional<long> sum = seamDistance(n, samples, c.dx, c.dy, bound);
        if (!sum)
          continue;
        c.score = double(*sum);
        top.insert(std::upper_bound(top.begin(), top.end(), c, patchScoreLess), c);
        if (top.size() > 6)
          top.pop_back();
      }
    for (PatchCandidate& c : top) {
      c.score /= double(samples.size());
      const double penalised = double(strayInk(n, c, rows, columns)) / (double(dw) * double(dh)) * 400 + c.score;
      if (penalised < bestScore) {
        bestScore = penalised;
        best = c;
      }
    }
  }
  return {best, bestScore};
}

// The patch's pixels shifted by its seam offsets and feathered into the
// rebuilt background.
QImage copyPatch(const Neighbourhood& n, const PatchCandidate& c, double penalised, double scale,
                 const QImage& background) {
  const int dw = n.dw();
  const int dh = n.dh();
  const SeamOffsets offsets = seamOffsets(n.image, QRect(n.x0, n.y0, dw, dh), QPoint(c.dx, c.dy), n.ring);
  const double feather = penalised < 8 ? 0 : std::max(1.2 * scale, 2.0);
  QImage out(dw, dh, QImage::Format_RGB32);
  for (int l = 0; l < dh; ++l) {
    const auto* patch = reinterpret_cast<const QRgb*>(n.image.constScanLine(n.y0 + c.dy + l)) + n.x0 + c.dx;
    const auto* back = reinterpret_cast<const QRgb*>(background.constScanLine(l));
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(l));
    for (int m = 0; m < dw; ++m) {
      double sum[3] = {0, 0, 0};
      double weight = 0;
      const auto take = [&](const SeamOffset& o, double w) {
        if (!o.present)
          return;
        sum[0] += o.red * w;
        sum[1] += o.green * w;
        sum[2] += o.blue * w;
        weight += w;
      };
      take(offsets.left[size_t(l)], 1.0 / (m + 1));
      take(offsets.right[size_t(l)], 1.0 / (dw - m));
      take(offsets.top[size_t(m)], 1.0 / (l + 1));
      take(offsets.bottom[size_t(m)], 1.0 / (dh - l));
      QRgb corrected = patch[m];
      if (weight > 0)
        corrected = qRgb(std::clamp(qRed(corrected) + nearest(sum[0] / weight), 0, 255),
                         std::clamp(qGreen(corrected) + nearest(sum[1] / weight), 0, 255),
                         std::clamp(qBlue(corrected) + nearest(sum[2] / weight), 0, 255));
      const double w = feather <= 0 ? 1.0 : std::min(1.0, (std::min({m, dw - m - 1, l, dh - l - 1}) + 0.5) / feather);
      row[m] = mix(back[m], corrected, w);
    }
  }
  return out;
}

// Strokes that run through the hole across the patch's direction, which a
// patch from beside cannot hold, drawn straight from one edge to the other.
void continueStrokes(const Neighbourhood& n, bool beside, double scale, QImage& out) {
  const int dw = n.dw();
  const int dh = n.dh();
  const int depth = std::max(nearest(6 * scale), 3);
  if (beside) {
    if (n.y0 - depth < 0 || n.y1 + depth > n.ih)
      return;
    for (int s = 0; s < dw; ++s) {
      const int x = n.x0 + s;
      bool stroke = true;
      for (int k = 1; k <= depth && stroke; ++k)
        stroke = n.inkIn(x - 1, x + 1, n.y0 - k - 1, n.y0 - k + 1) && n.inkIn(x - 1, x + 1, n.y1 + k - 2, n.y1 + k);
      if (!stroke)
        continue;
      const QRgb above = n.at(x, n.y0 - 1);
      const QRgb below = n.at(x, n.y1);
      for (int l = 0; l < dh; ++l)
        reinterpret_cast<QRgb*>(out.scanLine(l))[s] = mix(above, below, (l + 0.5) / dh);
    }
    return;
  }
  if (n.x0 - depth < 0 || n.x1 + depth > n.iw)
    return;
  for (int l = 0; l < dh; ++l) {
    const int y = n.y0 + l;
    bool stroke = true;
    for (int k = 1; k <= depth && stroke; ++k)
      stroke = n.inkIn(n.x0 - k - 1, n.x0 - k + 1, y - 1, y + 1) && n.inkIn(n.x1 + k - 2, n.x1 + k, y - 1, y + 1);
    if (!stroke)
      continue;
    const QRgb left = n.at(n.x0 - 1, y);
    const QRgb right = n.at(n.x1, y);
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(l));
    for (int m = 0; m < dw; ++m)
      row[m] = mix(left, right, (m + 0.5) / dw);
  }
}

}  // namespace

double eraseRenderScale(const QSizeF& area) {
  const double width = std::max(area.width(), 0.0);
  const double height = std::max(area.height(), 0.0);
  double scale = std::min(std::sqrt(kEraseRenderPixels / std::max(width * height, 1.0)), 4.0);
  // The image's sides are rounded up, which may pass the budget by a row
  // or a column.
  const auto pixels = [&](double s) {
    return std::max(std::ceil(width * s), 1.0) * std::max(std::ceil(height * s), 1.0);
  };
  while (pixels(scale) > kEraseRenderPixels && scale > 1e-6)
    scale *= 0.999;
  return scale;
}

SeamOffsets seamOffsets(const QImage& image, const QRect& hole, const QPoint& offset, QRgb ring) {
  const int x0 = hole.left();
  const int y0 = hole.top();
  const int dw = hole.width();
  const int dh = hole.height();
  const int x1 = x0 + dw;
  const int y1 = y0 + dh;
  const int half = std::max(std::min(dw, dh) / 10, 2);
  const QRect inside = image.rect();
  const auto pixel = [&](const QPoint& p) { return reinterpret_cast<const QRgb*>(image.constScanLine(p.y()))[p.x()]; };
  const auto ink = [&](QRgb p) { return colourDistance(p, ring) > kInkDistance; };
  // One edge: pairs(q) is the pixel outside the hole at place q along it
  // and the patch pixel it is compared with.
  const auto edge = [&](int count, const auto& pairs) {
    std::vector<SeamOffset> shifts(size_t(std::max(count, 0)));
    constexpr int bins = 2 * kSeamOffsetLimit + 1;
    CountMedian<bins> red;
    CountMedian<bins> green;
    CountMedian<bins> blue;
    // The median of clamped differences is the clamped median.
    const auto bin = [](int difference) {
      return std::clamp(difference, -kSeamOffsetLimit, kSeamOffsetLimit) + kSeamOffsetLimit;
    };
    const auto countPair = [&](int q, bool adding) {
      const auto [outsideAt, patchAt] = pairs(q);
      if (!inside.contains(outsideAt) || !inside.contains(patchAt))
        return;
      const QRgb outside = pixel(outsideAt);
      const QRgb patch = pixel(patchAt);
      if (ink(outside) != ink(patch))
        return;
      const int r = bin(qRed(outside) - qRed(patch));
      const int g = bin(qGreen(outside) - qGreen(patch));
      const int b = bin(qBlue(outside) - qBlue(patch));
      if (adding) {
        red.add(r);
        green.add(g);
        blue.add(b);
      } else {
        red.remove(r);
        green.remove(g);
        blue.remove(b);
      }
    };
    // The places [from, to) are counted; both ends only move forward.
    int from = 0;
    int to = 0;
    for (int i = 0; i < count; ++i) {
      const int lo = std::clamp(i - half, 0, count);
      const int hi = std::clamp(i + half + 1, 0, count);
      for (; to < hi; ++to)
        countPair(to, true);
      for (; from < lo; ++from)
        countPair(from, false);
      if (red.size() > 0)
        shifts[size_t(i)] = {true, red.median() - kSeamOffsetLimit, green.median() - kSeamOffsetLimit,
                             blue.median() - kSeamOffsetLimit};
    }
    return shifts;
  };
  const int dx = offset.x();
  const int dy = offset.y();
  using Pair = std::pair<QPoint, QPoint>;
  SeamOffsets offsets;
  offsets.left = edge(dh, [&](int q) { return Pair({x0 - 1, y0 + q}, {x0 + dx, y0 + dy + q}); });
  offsets.right = edge(dh, [&](int q) { return Pair({x1, y0 + q}, {x1 - 1 + dx, y0 + dy + q}); });
  offsets.top = edge(dw, [&](int q) { return Pair({x0 + q, y0 - 1}, {x0 + dx + q, y0 + dy}); });
  offsets.bottom = edge(dw, [&](int q) { return Pair({x0 + q, y1}, {x0 + dx + q, y1 - 1 + dy}); });
  return offsets;
}

DocumentRedaction::EraseFill DocumentRedaction::eraseFill(int page, const QRectF& rect, bool blend) const {
  EraseFill result;
  const QRectF pb = m_document->pageBox(page);
  const QRectF r = rect.normalized().intersected(pb);
  if (r.width() < 0.5 || r.height() < 0.5)
    return result;
  // The hole's own size again on every side, and a little more for a
  // small hole, holds the patches it may be copied from.
  const QRectF g = r.adjusted(-(r.width() + 16), -(r.height() + 16), r.width() + 16, r.height() + 16).intersected(pb);
  const double scale = eraseRenderScale(g.size());
  const int originX = int(std::floor((g.left() - pb.left()) * scale));
  const int originY = int(std::floor((g.top() - pb.top()) * scale));
  const QRect pixels(originX, originY, std::max(int(std::ceil(g.width() * scale)), 1),
                     std::max(int(std::ceil(g.height() * scale)), 1));
  const QImage image = m_document->render(page, scale, pixels, false).convertToFormat(QImage::Format_RGB32);
  if (image.isNull())
    return result;

  Neighbourhood n{image};
  n.bits = image.constBits();
  n.stride = image.bytesPerLine();
  n.iw = image.width();
  n.ih = image.height();
  n.x0 = std::clamp(nearest((r.left() - pb.left()) * scale) - originX, 0, n.iw - 1);
  n.y0 = std::clamp(nearest((r.top() - pb.top()) * scale) - originY, 0, n.ih - 1);
  n.x1 = std::max(std::min(n.iw, nearest((r.right() - pb.left()) * scale) - originX), n.x0 + 1);
  n.y1 = std::max(std::min(n.ih, nearest((r.bottom() - pb.top()) * scale) - originY), n.y0 + 1);
  // A hole reaching within half a pixel of the page's far edge takes the
  // last, partly covered pixels too: they are no surroundings.
  if ((pb.right() - r.right()) * scale < 0.5)
    n.x1 = n.iw;
  if ((pb.bottom() - r.bottom()) * scale < 0.5)
    n.y1 = n.ih;
  const int dw = n.dw();
  const int dh = n.dh();

  const int ringWidth = std::max(int(1.5 * scale), 3);
  std::vector<QRgb> ringPixels;
  ChannelMedian ringCounts;
  for (int y = std::max(n.y0 - ringWidth, 0); y < std::min(n.y1 + ringWidth, n.ih); ++y) {
    const bool holeRow = y >= n.y0 && y < n.y1;
    for (int x = std::max(n.x0 - ringWidth, 0); x < std::min(n.x1 + ringWidth, n.iw); ++x) {
      if (holeRow && x >= n.x0 && x < n.x1)
        continue;
      ringPixels.push_back(n.at(x, y));
      ringCounts.add(ringPixels.back());
    }
  }
  if (ringPixels.empty())
    return result;
  n.ring = ringCounts.median();
  result.colour = QColor(n.ring);
  result.uniform = looksFlat(n, ringPixels, ringWidth, scale);
  if (result.uniform && !blend)
    return result;

  QImage background = blendFill(*m_document, page, r, scale).convertToFormat(QImage::Format_RGB32);
  if (background.isNull()) {
    background = QImage(dw, dh, QImage::Format_RGB32);
    background.fill(n.ring);
  } else if (background.size() != QSize(dw, dh)) {
    background = background.scaled(dw, dh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB32);
  }
  const auto [patch, penalised] = bestPatch(n, scale);
  if (penalised >= kNoCandidate || !copiesPatch(penalised)) {
    result.image = background;
    return result;
  }
  result.image = copyPatch(n, patch, penalised, scale, background);
  continueStrokes(n, patch.beside, scale, result.image);
  result.copied = true;
  return result;
}
