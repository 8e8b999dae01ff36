// Rasterising a recording into a pixmap in horizontal bands: each band
// owns its canvas and writes only its rows, in parallel on the worker pool
// when the page is large and more than one band draws something. Bands that
// no drawing item reaches are not drawn; a band's canvas covers only the
// rows its items reach and converts only the columns they reach, the rest
// being written as background in the output format (or left as it is when
// drawing over existing pixels).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "kx/limits.h"
#include "kx/pixmap.h"
#include "kx/result.h"
#include "kx/render/display_item.h"
#include "kx/render/render_monitor.h"

namespace kx {

// The most pool threads a page's bands wake: a typical page at 150 dpi
// draws in a few tenths of a millisecond, which a few threads share best
// (each wake-up costs some microseconds, a thread the system has not yet
// run holds up the bands it took, and each thread that draws keeps band
// buffers and an allocator arena of its own). On the shared 15-core
// machine at 150 dpi, 3 helpers did better than 7 on the corpus while the
// bands wrote a spare buffer's whole background; since that is written
// beside the recording, 7 do better than 3 or 5 (in three runs each, the
// total time against MuPDF's 0.374-0.378 against 0.385-0.387 with 3).
inline constexpr uint64_t kMaxBandHelpers = 7;
// A page whose paths hold this many edges in all is heavy: its bands take
// milliseconds each (a million edges crossing the page take seconds in
// all), so every pool thread helps.
inline constexpr uint64_t kHeavyPathEdges = 100000;

struct BandParams {
  // The pixel a new band canvas starts from, as R, G, B, A.
  std::array<uint8_t, 4> background{255, 255, 255, 255};
  uint32_t band_rows = 0;  // 0 is taken as 1
  bool gray = false;       // one gray sample (plus alpha), reduced from RGBA
  bool alpha = false;
  bool antialias = true;
  // Without `over_existing`, rows no drawing item reaches are set to the
  // background too, so the caller need not clear the target beforehand.
  bool fill_unused = false;
  // Asked before each band and every few items inside one (optional).
  RenderMonitor* monitor = nullptr;
  // Without `over_existing`: the target holds only its first rows yet,
  // background in whole bands (often none), and capacity for the rest; the
  // other rows are appended in order as they are written. This spares
  // clearing a buffer that is about to be overwritten, and the bands
  // already there are drawn on the pool while the rest is appended.
  bool append_rows = false;
  // Without `over_existing` or `append_rows`: every row of the target
  // already holds the background (written beside the recording), so rows
  // are written only where items draw.
  bool background_written = false;
  // The most bytes of clip masks a band holds (the document's limit).
  uint64_t clip_mask_bytes = Limits::defaults().clip_mask_bytes;
};

// How many bands of a w x h page are worth running at once: 1 for a small
// page (up to 0x7FFFF pixels once the pool runs, 0x1FFFFF before) or a
// pool of one thread, else the pool's size.
uint32_t band_lanes(uint32_t width, uint32_t height);

// Pool threads that help draw a large page's `used_bands` bands (the
// bands some item reaches; a band of text lines can take tens of
// microseconds): one per band after the first, at most kMaxBandHelpers
// unless the page is heavy, and fewer than the pool's threads; 0 draws them
// all on the calling thread.
size_t band_helpers(uint64_t used_bands, bool heavy = false);

// Rows per band for a w x h page drawn `lanes` bands at a time: bands of
// about 64 KiB alone, else enough of them to share among the lanes.
uint32_t band_rows_for(uint32_t width, uint32_t height, uint32_t lanes);

// The least rows of the bands a batch holding meshes read again or patches
// is drawn in (each band reads or cuts them anew), for a page `width` wide.
uint32_t mesh_band_rows(uint32_t width);

// Draws `items` into `target` (Gray or Rgb, with or without alpha; its
// origin is device pixel (0, 0)). With `over_existing` an Rgb target's
// pixels are drawn over; otherwise bands start from the background.
// Fails with the abort error when the monitor asked to stop, or with the
// limit error of a band whose clip masks passed params.clip_mask_bytes: the
// bands finished before stay drawn, the others are left unwritten.
Status rasterise_in_bands(const BandParams& params, std::span<const DisplayItem> items, Pixmap& target,
                        bool over_existing);

// One canvas row (premultiplied RGBA) into an output row: gray (77 R +
// 150 G + 29 B + 128) >> 8, or RGB, each with alpha or without. `dst` may
// begin where `src` begins: the row is then converted in place.
void convert_canvas_row(std::span<const uint8_t> src, std::span<uint8_t> dst, bool gray, bool alpha);

}  // namespace kx
