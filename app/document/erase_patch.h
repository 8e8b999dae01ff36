#pragma once
// The decisions of the erase fill that depend on pixels and numbers alone:
// the scale the neighbourhood of an erased spot is rendered at, how patches
// beside the spot are ranked and when one is good enough to copy, and how a
// copied patch is shifted to meet the colours along the spot's edges.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSizeF>

#include <vector>

// A place to copy the hole from: the hole's rectangle moved by (dx, dy)
// pixels, beside it (left or right) or else above or below it, and how well
// its edges meet the pixels around the hole (mean colour distance).
struct PatchCandidate {
  double score = 0;
  int dx = 0;
  int dy = 0;
  bool beside = true;
};

// Best first. Only the score counts; candidates of equal score keep their
// search order (a later one goes after), so a spot always gets one patch.
inline bool patchScoreLess(const PatchCandidate& a, const PatchCandidate& b) { return a.score < b.score; }

// A patch whose score, with its stray ink counted in, is above this looks
// worse than the rebuilt background.
constexpr double kPatchCopyLimit = 28;
inline bool copiesPatch(double penalisedScore) { return penalisedScore <= kPatchCopyLimit; }

// The neighbourhood is rendered at no more than 4 pixels a point and, for a
// large area, at a scale below 1 that keeps it within this many pixels.
constexpr double kEraseRenderPixels = 10'000'000;
double eraseRenderScale(const QSizeF& area);

// A shift of the patch's colours at one place along an edge of the hole.
struct SeamOffset {
  bool present = false;
  int red = 0;
  int green = 0;
  int blue = 0;
};
// For every hole row the shifts along its left and right edges, for every
// hole column those along its top and bottom edges.
struct SeamOffsets {
  std::vector<SeamOffset> left;
  std::vector<SeamOffset> right;
  std::vector<SeamOffset> top;
  std::vector<SeamOffset> bottom;
};
// The largest shift of a channel: a patch needing more belongs elsewhere.
constexpr int kSeamOffsetLimit = 48;
// The shifts that make the patch at hole + offset (inside the 32-bit RGB
// image) meet the pixels just outside the hole: per channel the median of
// outside minus patch over a window along the edge, taken only from pairs
// that are both ink or both paper against the ring colour.
SeamOffsets seamOffsets(const QImage& image, const QRect& hole, const QPoint& offset, QRgb ring);
