#pragma once
// A page raster cut into 512-pixel tiles: the raster's size at a scale, the
// tile columns and rows a pixel span meets, one tile's pixel rectangle, and
// the page's low-resolution image.
// Shared by the tile requests (GUI thread) and the frame (render thread), so
// both cut a page the same way.

#include "tile_key.h"

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <algorithm>
#include <cmath>

namespace tiles {

constexpr int kSize = 512;

// The page's whole raster at scale (device pixels per point): at least 1 x 1.
inline QSize rasterSize(const QSizeF& points, double scale) {
  return {std::max(int(std::ceil(points.width() * scale)), 1), std::max(int(std::ceil(points.height() * scale)), 1)};
}

// The index of the last tile along an extent of that many pixels.
inline int lastIndex(int extent) { return extent < 2 ? 0 : (extent - 1) / kSize; }

// Tile indices [first, last] along one axis; empty when last < first.
struct IndexRange {
  int first = 0;
  int last = -1;
  bool isEmpty() const { return last < first; }
};

// The tiles meeting pixels from..to of an extent; to is the position whose
// tile is the last one taken (callers pass the span's right edge or the
// edge less one pixel).
inline IndexRange indexRange(double from, double to, int extent) {
  if (!std::isfinite(from) || !std::isfinite(to))
    return {};
  const double first = std::max(std::floor(from / kSize), 0.0);
  const double last = std::min(double(lastIndex(extent)), std::floor(to / kSize));
  if (last < first)
    return {};
  return {int(first), int(last)};
}

// The pixels of tile (column, row) within a raster of that size.
inline QRect tileRect(const QSize& raster, int column, int row) {
  const int x = column * kSize;
  const int y = row * kSize;
  return {x, y, std::min(raster.width() - x, kSize), std::min(raster.height() - y, kSize)};
}

// The tiles under a rectangle given in the raster's pixels, right and bottom
// edges included (pass the rectangle less one pixel to leave them out).
struct TileRange {
  IndexRange columns;
  IndexRange rows;
  bool isEmpty() const { return columns.isEmpty() || rows.isEmpty(); }
};

inline TileRange tilesUnder(const QRectF& pixels, const QSize& raster) {
  return {indexRange(pixels.left(), pixels.right(), raster.width()),
          indexRange(pixels.top(), pixels.bottom(), raster.height())};
}

// The tiles under a part of a page whose rectangle is pageRect, both in the
// view's pixels, where one view pixel is rasterPerView raster pixels. With
// edges, a tile that only the part's right or bottom edge touches counts too.
inline TileRange tilesUnderPart(const QRectF& part, const QRectF& pageRect, double rasterPerView, const QSize& raster,
                                bool edges) {
  const QRectF pixels((part.left() - pageRect.left()) * rasterPerView, (part.top() - pageRect.top()) * rasterPerView,
                      part.width() * rasterPerView, part.height() * rasterPerView);
  return tilesUnder(edges ? pixels : pixels.adjusted(0, 0, -1, -1), raster);
}

// A page's low-resolution image, which stands in for its tiles while they
// render: its longer side this many pixels, at most one pixel per point.
constexpr double kPreviewPixels = 280;

inline double previewScale(const QSizeF& points) {
  return std::min(kPreviewPixels / std::max(std::max(points.width(), points.height()), 1.0), 1.0);
}

inline QRect previewRect(const QSizeF& points, double scale) {
  return {0, 0, std::max(int(points.width() * scale + 0.5), 1), std::max(int(points.height() * scale + 0.5), 1)};
}

// The key of a page image (column and row -1) or tile at scale.
inline TileKey key(int docId, int page, qint64 revision, double scale, int column, int row, bool dark) {
  TileKey key;
  key.docId = docId;
  key.page = page;
  key.revision = revision;
  key.zoomKey = TileKey::zoomKeyFor(scale);
  key.tileX = column;
  key.tileY = row;
  key.dark = dark;
  return key;
}

}  // namespace tiles
