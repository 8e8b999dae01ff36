// Which items of a recording one band (or tile) replays, found without
// walking the whole recording for every band: drawing items are filed in a
// grid of cells by their bounds, and each clip or group scope knows the
// bounds of everything drawn inside it, so a scope that draws nothing in
// the band is passed over as a whole. Built once per recording and shared
// read-only by every band of every render of it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kx/geometry.h"
#include "kx/render/display_item.h"

namespace kx {

class BandItemIndex {
 public:
  explicit BandItemIndex(std::span<const DisplayItem> items);

  // The items a band replays, in recording order, into `out` (cleared
  // first): every drawing item whose bounds meet `band`, and the clips and
  // groups around them. A clip or group scope that holds no drawing item
  // meeting the band is left out with everything inside it (it would draw
  // nothing: an empty group changes no pixel). Empty when nothing drawn
  // meets the band.
  void select(const IRect& band, std::vector<uint32_t>& out) const;

  // The bytes the index holds, for the recording's memory estimate.
  uint64_t memory_bytes() const;

 private:
  struct Structural {
    uint32_t item = 0;
    // For an opening clip or group that is matched and holds only matched
    // scopes: the position in structurals_ just past its closing item, and
    // the union of the drawing bounds inside it. Otherwise skip_to is 0.
    uint32_t skip_to = 0;
    IRect content = IRect::zero();
  };

  void file_items(std::span<const DisplayItem> items);
  void find_scopes(std::span<const DisplayItem> items);

  std::vector<IRect> bounds_;  // of each item; empty for structural items
  IRect area_ = IRect::zero();  // the grid's device rectangle
  int32_t cell_ = 1;           // a cell's side in pixels
  uint32_t columns_ = 0;
  uint32_t rows_ = 0;
  std::vector<uint32_t> cell_start_;  // columns_ * rows_ + 1 offsets into cell_items_
  std::vector<uint32_t> cell_items_;
  std::vector<uint32_t> wide_;  // drawing items spread over too many cells to file
  std::vector<Structural> structurals_;
};

}  // namespace kx
