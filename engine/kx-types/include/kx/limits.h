// Resource limits that a document carries from open onwards and that every
// decoder, parser and pixel allocation working for it consults.
#pragma once

#include <cstdint>

#include "kx/result.h"

namespace kx {

struct Limits {
  uint64_t byte_limit = uint64_t{1} << 31;   // largest decoded stream
  uint64_t pixel_limit = uint64_t{1} << 30;  // largest width x height of an image or pixmap
  uint64_t alloc_limit = uint64_t{1} << 32;  // largest single buffer for decoded data or pixels
  uint64_t operator_limit = 0;               // content operator budget; 0: the consumer's default
  uint32_t nesting_limit = 64;               // deepest object / page-tree nesting
  uint32_t count_limit = uint32_t{1} << 23;  // largest count (xref subsection, pages, object numbers)
  // Decoded bytes that the concurrent decodes of one document hold at once
  // (one decode alone may go past it up to its own cap).
  uint64_t decode_budget = uint64_t{512} << 20;
  // JPEG 2000: bytes of the decoder's tile, precinct and code-block records
  // allowed per decoded sample, and at least.
  uint32_t jpx_structure_bytes_per_sample = 8;
  uint64_t jpx_structure_floor = uint64_t{64} << 20;
  // Clips: the bytes of clip masks one canvas (a band of a page, a soft
  // mask, a pattern tile) holds at once; passing it fails the render. The
  // clips of one graphics state hold one mask, so only clips nested in
  // graphics states of their own (q) reach it.
  uint64_t clip_mask_bytes = uint64_t{256} << 20;
  // Shadings: calculator operations the shading functions of one render may
  // run (a value moved by copy, index or roll counts as one), and the bytes
  // of device triangles and patches a recording keeps of one mesh: a mesh
  // needing more is read again from its packed data by each band it meets.
  uint64_t calculator_budget = uint64_t{1} << 28;
  uint64_t mesh_byte_limit = uint64_t{8} << 20;
  // Inspection: what it may spend in all, per byte of the file, and at
  // least. A stream of one deflate filter costs its stored bytes (its
  // length is counted, not decoded); other decoding (object streams, page
  // content, chains of filters) costs its output, up to ~1030 bytes a
  // stored byte, so the factor keeps the work in proportion to the file.
  uint64_t inspect_bytes_per_file_byte = 32;
  uint64_t inspect_budget_floor = uint64_t{256} << 20;
  // Images: the fewest pixels a JBIG2 image's work budget pays for however
  // small it is declared (a tiny image may still use a shared symbol
  // dictionary); how many times larger per side than its image a JPEG is
  // decoded (a larger one is reduced, or refused when even an eighth of it
  // is larger); and the decoded-image bytes one render may leave in the
  // image caches (later images are drawn and dropped).
  uint64_t jbig2_work_floor_pixels = uint64_t{1} << 20;
  uint32_t jpeg_oversize_ratio = 2;
  uint64_t render_image_cache_bytes = uint64_t{32} << 20;
  // Pages: the largest pixel buffer given back by its owner that the
  // process keeps for its next page render (one at most).
  uint64_t spare_page_buffer_bytes = uint64_t{64} << 20;

  static constexpr Limits defaults() { return Limits{}; }

  // Fails when `bytes` exceeds alloc_limit; never allocates.
  Status check_alloc(uint64_t bytes) const;
  // Fails when width x height overflows 64 bits or exceeds pixel_limit.
  Status check_pixels(uint64_t width, uint64_t height) const;

  bool operator==(const Limits&) const = default;
};

}  // namespace kx
