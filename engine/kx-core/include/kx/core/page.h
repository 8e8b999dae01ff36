// A resolved page record: the page dictionary with its inherited attributes
// settled into concrete values. Rendering, text extraction and the writer
// ask `Document::page` for it by index and never read the page tree.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kx/core/object.h"
#include "kx/geometry.h"

namespace kx {

// The content budget of one page: its decoded content streams together
// never exceed this (nor the document's byte limit).
inline constexpr uint64_t kPageContentBudget = uint64_t{256} << 20;

// Where Document::page_content_to puts a page's content: the pieces of
// each stream, after a line feed between streams. A stream that turns out
// unreadable is dropped with what it gave since its `begin_stream`.
class ContentSink {
 public:
  virtual ~ContentSink() = default;
  virtual void begin_stream() = 0;
  // False stops the assembly.
  virtual bool put(Bytes piece) = 0;
  virtual void drop_stream() = 0;
  // Whether the sink looks at the bytes. One that does not is given pieces
  // of the right length whose bytes mean nothing, so that a stream of one
  // deflate filter is counted rather than decoded.
  virtual bool wants_bytes() const { return true; }
  // What decoding cost since the last call (StreamDecoder::cost), told
  // before the piece it gave is put.
  virtual void decoded(uint64_t cost) { (void)cost; }
};

// A plain value owned by its caller. It shares the document's objects but
// describes the page as it was when made: later edits do not change it.
struct Page {
  // A copy of the page dictionary (empty for a placeholder page).
  Dict dict;
  // The inherited or own /Resources, resolved; empty when unusable.
  Dict resources;
  // The page's own /Annots elements as stored (references stay references).
  std::vector<Object> annots;
  uint64_t index = 0;
  // Normalised and never empty; [0 0 612 792] when the file gives none.
  Rect media_box;
  // The CropBox clipped to the MediaBox, or the MediaBox.
  Rect crop_box;
  // Absent for a direct page dictionary and for a stand-in page.
  std::optional<ObjRef> reference;
  // 0, 90, 180 or 270 degrees, clockwise on the device.
  int32_t rotation = 0;
  // Greater than 0 and less than 1000.
  float user_unit = 1;

  // Maps page space (the crop box, y up) to device space (origin at the top
  // left of the rotated page, y down), `scale` device units per unit of
  // page space (a point times the user unit).
  Matrix device_matrix(float scale) const;
};

}  // namespace kx
