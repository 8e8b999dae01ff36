/*
 * Finds which display items a band must replay, without walking the whole list for each band. The
 * constructor takes the items' bounds, files drawing items into a grid of cells and records the
 * structural items with the scopes they open. select gathers the drawing items that touch the
 * band, then merges them with the structural items back into list order. It changes nothing the
 * constructor built.
 */
#include "kx/render/band_item_index.h"

#include <algorithm>

namespace kx {

namespace {

// Cells are squares of at least this many pixels, and a grid has at most
// about kMaxCells of them.
constexpr int64_t kMinCell = 64;
constexpr int64_t kMaxCells = 4096;
// A drawing item reaching more cells than this is kept in one list that
// every band looks through, so that a page-sized item costs one entry.
constexpr int64_t kMaxCellsAnItem = 32;

// Rectangles are half-open, so two that only share an edge do not overlap. Only a is tested for
// being empty; select returns early for an empty band.
bool overlaps(const IRect& a, const IRect& b) {
  return !a.is_empty() && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool opens(DisplayItem::Kind k) { return k == DisplayItem::Kind::Clip || k == DisplayItem::Kind::BeginGroup; }

}  // namespace

BandItemIndex::BandItemIndex(std::span<const DisplayItem> items) {
  // Structural items and empty drawings keep a zero rectangle, so that indices here match the item
  // list. Both steps below read these bounds.
  bounds_.resize(items.size(), IRect::zero());
  for (size_t i = 0; i < items.size(); ++i) {
    if (const std::optional<IRect> b = items[i].drawing_bounds(); b && !b->is_empty()) bounds_[i] = *b;
  }
  file_items(items);
  find_scopes(items);
}

void BandItemIndex::file_items(std::span<const DisplayItem> items) {
  for (const IRect& b : bounds_) area_ = IRect::unite(area_, b);
  if (area_.is_empty()) return;
  const int64_t w = area_.width(), h = area_.height();
  // An area of 10000 by 10000 needs 157 x 157 cells at 64 pixels and 79 x 79 at 128, both over the
  // limit, so it gets 40 x 40 cells of 256.
  int64_t cell = kMinCell;
  while (((w + cell - 1) / cell) * ((h + cell - 1) / cell) > kMaxCells) cell *= 2;
  cell_ = static_cast<int32_t>(cell);
  columns_ = static_cast<uint32_t>((w + cell - 1) / cell);
  rows_ = static_cast<uint32_t>((h + cell - 1) / cell);

  // Two passes: count each cell's entries, then place them, so that the
  // cells share one array.
  const auto cells_of = [&](const IRect& b) {
    const auto col = [&](int32_t x) { return static_cast<uint32_t>((int64_t{x} - area_.x0) / cell); };
    const auto row = [&](int32_t y) { return static_cast<uint32_t>((int64_t{y} - area_.y0) / cell); };
    // x1 and y1 lie just outside the rectangle, so the last cell is that of the pixel before them.
    return std::array<uint32_t, 4>{col(b.x0), row(b.y0), col(b.x1 - 1), row(b.y1 - 1)};
  };
  const auto filed = [&](const std::array<uint32_t, 4>& c) {
    return int64_t{c[2] - c[0] + 1} * (c[3] - c[1] + 1) <= kMaxCellsAnItem;
  };
  // Counts go in one slot late so that the running sum turns them into start offsets: cells with
  // 2, 0 and 3 entries give 0, 2, 2, 5.
  std::vector<uint32_t> counts(size_t{columns_} * rows_ + 1, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    if (bounds_[i].is_empty()) continue;
    const auto c = cells_of(bounds_[i]);
    if (!filed(c)) {
      wide_.push_back(static_cast<uint32_t>(i));
      continue;
    }
    for (uint32_t r = c[1]; r <= c[3]; ++r) {
      for (uint32_t k = c[0]; k <= c[2]; ++k) ++counts[size_t{r} * columns_ + k + 1];
    }
  }
  for (size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
  cell_items_.resize(counts.back());
  // Copied before the second pass, which moves the offsets in counts along as it fills the cells.
  cell_start_ = counts;
  for (size_t i = 0; i < items.size(); ++i) {
    if (bounds_[i].is_empty()) continue;
    const auto c = cells_of(bounds_[i]);
    if (!filed(c)) continue;
    for (uint32_t r = c[1]; r <= c[3]; ++r) {
      for (uint32_t k = c[0]; k <= c[2]; ++k) cell_items_[counts[size_t{r} * columns_ + k]++] = static_cast<uint32_t>(i);
    }
  }
}

void BandItemIndex::find_scopes(std::span<const DisplayItem> items) {
  // A scope may be passed over only when everything inside it pairs up in
  // order; a closing item that does not match the innermost open scope
  // marks every open scope as one to walk into.
  struct Open {
    uint32_t at;
    DisplayItem::Kind kind;
    IRect content;
    bool tangled;
  };
  std::vector<Open> open;
  for (size_t i = 0; i < items.size(); ++i) {
    const DisplayItem::Kind kind = items[i].kind();
    if (items[i].drawing_bounds()) {
      if (!open.empty()) open.back().content = IRect::unite(open.back().content, bounds_[i]);
      continue;
    }
    const auto at = static_cast<uint32_t>(structurals_.size());
    // skip_to stays 0, meaning never skip, unless the scope closes in order; a real target is at
    // least 2.
    structurals_.push_back({static_cast<uint32_t>(i), 0, IRect::zero()});
    if (opens(kind)) {
      open.push_back({at, kind, IRect::zero(), false});
      continue;
    }
    if (open.empty()) continue;  // a closing item with nothing open: always replayed
    const DisplayItem::Kind wanted =
        kind == DisplayItem::Kind::PopClip ? DisplayItem::Kind::Clip : DisplayItem::Kind::BeginGroup;
    if (open.back().kind != wanted) {
      for (Open& o : open) o.tangled = true;
      continue;
    }
    const Open done = open.back();
    open.pop_back();
    if (!done.tangled) structurals_[done.at] = {structurals_[done.at].item, at + 1, done.content};
    // The outer scope must cover what the inner one draws, or it would be skipped for bands the
    // inner one reaches.
    if (!open.empty()) open.back().content = IRect::unite(open.back().content, done.content);
  }
}

void BandItemIndex::select(const IRect& band, std::vector<uint32_t>& out) const {
  out.clear();
  if (band.is_empty()) return;
  std::vector<uint32_t> drawn;
  for (uint32_t i : wide_) {
    if (overlaps(bounds_[i], band)) drawn.push_back(i);
  }
  // This is also false when no grid was built, so the divisions by cell_ below are not reached
  // then.
  if (overlaps(area_, band)) {
    const IRect part = IRect::intersect(area_, band);
    const auto col = [&](int32_t x) { return static_cast<uint32_t>((int64_t{x} - area_.x0) / cell_); };
    const auto row = [&](int32_t y) { return static_cast<uint32_t>((int64_t{y} - area_.y0) / cell_); };
    for (uint32_t r = row(part.y0); r <= row(part.y1 - 1); ++r) {
      for (uint32_t k = col(part.x0); k <= col(part.x1 - 1); ++k) {
        const size_t cell = size_t{r} * columns_ + k;
        for (uint32_t e = cell_start_[cell]; e < cell_start_[cell + 1]; ++e) {
          if (overlaps(bounds_[cell_items_[e]], band)) drawn.push_back(cell_items_[e]);
        }
      }
    }
  }
  if (drawn.empty()) return;
  // The merge below needs ascending indices, and an item filed in several cells turns up once for
  // each of them.
  std::sort(drawn.begin(), drawn.end());
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());

  out.reserve(drawn.size() + structurals_.size());
  size_t d = 0;
  for (size_t s = 0; s < structurals_.size();) {
    const Structural& st = structurals_[s];
    // A skipped scope holds none of the drawn items, so d needs no move. With a clip at 0, a
    // drawing at 1, its pop at 2 and a drawing at 3, a band touching only the last gets just 3.
    if (st.skip_to != 0 && !overlaps(st.content, band)) {
      s = st.skip_to;
      continue;
    }
    while (d < drawn.size() && drawn[d] < st.item) out.push_back(drawn[d++]);
    out.push_back(st.item);
    ++s;
  }
  out.insert(out.end(), drawn.begin() + static_cast<std::ptrdiff_t>(d), drawn.end());
}

uint64_t BandItemIndex::memory_bytes() const {
  return 16 * uint64_t{bounds_.size()} + 4 * uint64_t{cell_start_.size() + cell_items_.size() + wide_.size()} +
         24 * uint64_t{structurals_.size()};
}

}  // namespace kx
