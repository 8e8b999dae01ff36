#include "kx/render/band_raster.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#endif

#include "kx/core/worker_pool.h"
#include "kx/render/band_stop.h"
#include "kx/render/canvas.h"
#include "kx/render/plain_rgb.h"
#include "kx/render/render_statics.h"
#include "kx/render/abort_error.h"

namespace kx {

namespace {

// Per-band lists hold at most this many entries; past it every band
// replays all items.
constexpr uint64_t kMaxListEntries = 0x400000;

// A mesh drawn from its data is read again by every band it meets, and a
// patch is cut again by each, so batches holding either are drawn in bands
// at least this tall (and this many pixels), as a display list draws them.
constexpr uint64_t kMeshBandRows = 128;
constexpr uint64_t kMeshBandPixels = uint64_t{1} << 17;

bool holds_mesh_work_per_band(std::span<const DisplayItem> items) {
  return std::any_of(items.begin(), items.end(), [](const DisplayItem& item) {
    const auto* mesh = std::get_if<DisplayItem::Mesh>(&item.value);
    return mesh && mesh->mesh && (mesh->mesh->streamed || !mesh->mesh->patches.empty());
  });
}

// The edges of the items' paths, filled or clipped to, up to kHeavyPathEdges.
uint64_t path_edges(std::span<const DisplayItem> items) {
  uint64_t edges = 0;
  auto add = [&](const DeviceShape& shape) {
    if (const auto* path = std::get_if<PathShape>(&shape); path && path->edges) edges += path->edges->edges.size();
  };
  for (const DisplayItem& item : items) {
    if (const auto* fill = std::get_if<DisplayItem::Fill>(&item.value)) {
      if (fill->record) add(fill->record->shape);
    } else if (const auto* clip = std::get_if<DisplayItem::Clip>(&item.value)) {
      add(clip->shape);
    }
    if (edges >= kHeavyPathEdges) break;
  }
  return edges;
}

bool pool_running_here() { return pool_started() || on_worker_thread(); }

// The pixels of the last band canvas finished on this thread, for the next
// band, so that a band's canvas is not allocated anew every band.
thread_local std::vector<uint8_t> t_spare_band;
constexpr size_t kSpareBandBytes = size_t{2} << 20;

// A band canvas's pixels, `bytes` of them, all `fill`.
std::vector<uint8_t> band_pixels(size_t bytes, uint32_t fill) {
  std::vector<uint8_t> pixels;
  pixels.swap(t_spare_band);
  const uint8_t px[4] = {static_cast<uint8_t>(fill), static_cast<uint8_t>(fill >> 8), static_cast<uint8_t>(fill >> 16),
                         static_cast<uint8_t>(fill >> 24)};
  // Written once: bands differ in width, and a buffer grown by resize
  // would be zeroed (and copied) before it is filled.
  if (px[0] == px[1] && px[0] == px[2] && px[0] == px[3]) {
    pixels.assign(bytes, px[0]);
  } else {
    pixels.resize(bytes);
    for (size_t i = 0; i < bytes; i += 4) std::memcpy(pixels.data() + i, px, 4);
  }
  return pixels;
}

void keep_band_pixels(std::vector<uint8_t>&& pixels) {
  if (pixels.capacity() <= kSpareBandBytes && pixels.capacity() > t_spare_band.capacity()) t_spare_band.swap(pixels);
}

uint32_t gray_of(const uint8_t* p) { return (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8; }

#if defined(__x86_64__) && defined(__GNUC__)
#define KX_RGB_SHUFFLE 1
// RGBA to RGB sixteen pixels at a time with byte shuffles, on processors
// that have them (nearly all): a third of the SSE2 road's instructions. The
// 48 bytes stored end before the next 64 loaded begin, so a row may also be
// compacted in place. Returns the pixels converted.
__attribute__((target("ssse3"))) size_t rgb_rows_by_shuffle(const uint8_t* s, uint8_t* d, size_t n) {
  const __m128i pick = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  size_t i = 0;
  for (; i + 16 <= n; i += 16, s += 64, d += 48) {
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), pick);
    const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)), pick);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32)), pick);
    const __m128i e = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48)), pick);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(e, 4)));
  }
  return i;
}

bool has_byte_shuffles() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// Which bands the drawing items reach, the rectangle of each band they
// reach (in the band's rows and the page's columns), and optionally each
// band's items.
struct BandUse {
  std::vector<uint8_t> used;
  std::vector<IRect> touched;
  std::vector<std::vector<uint32_t>> lists;  // empty: replay everything
  bool any = false;
};

// The bands [first, last] a drawing item's vertical extent reaches; none
// when the item draws nothing on the page.
std::optional<std::pair<uint64_t, uint64_t>> item_bands(const DisplayItem& item, uint64_t rows, uint64_t bands) {
  const std::optional<IRect> b = item.drawing_bounds();
  if (!b || b->x0 >= b->x1 || b->y1 <= 0 || b->y0 >= b->y1) return std::nullopt;
  const uint64_t first = static_cast<uint64_t>(std::max(b->y0, 0)) / rows;
  if (first >= bands) return std::nullopt;
  const uint64_t last = std::min((static_cast<uint64_t>(b->y1) - 1) / rows, bands - 1);
  return std::pair{first, last};
}

BandUse plan_bands(std::span<const DisplayItem> items, uint64_t rows, uint64_t bands, uint32_t width,
                   uint32_t height) {
  BandUse use;
  use.used.assign(bands, 0);
  use.touched.assign(bands, IRect{});
  uint64_t marks = 0;
  uint64_t structural = 0;
  for (const DisplayItem& item : items) {
    const std::optional<IRect> bounds = item.drawing_bounds();
    if (!bounds) {
      ++structural;
      continue;
    }
    if (auto range = item_bands(item, rows, bands)) {
      const int32_t x0 = std::max(bounds->x0, 0);
      const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(bounds->x1, width));
      for (uint64_t b = range->first; b <= range->second; ++b) {
        use.used[b] = 1;
        if (x0 >= x1) continue;
        const auto top = static_cast<int32_t>(b * rows);
        const auto bottom = static_cast<int32_t>(std::min<uint64_t>((b + 1) * rows, height));
        const IRect part{x0, std::max(bounds->y0, top), x1, std::min(bounds->y1, bottom)};
        use.touched[b] = IRect::unite(use.touched[b], part);
      }
      marks += range->second - range->first + 1;
      use.any = true;
    }
  }
  const bool fits = items.size() < UINT32_MAX && bands >= 2 &&
                    (structural == 0 || bands <= kMaxListEntries / structural) &&
                    structural * bands + marks <= kMaxListEntries;
  if (!use.any || !fits) return use;
  use.lists.resize(bands);
  for (size_t i = 0; i < items.size(); ++i) {
    const auto index = static_cast<uint32_t>(i);
    if (!items[i].drawing_bounds()) {
      for (uint64_t b = 0; b < bands; ++b) {
        if (use.used[b]) use.lists[b].push_back(index);
      }
    } else if (auto range = item_bands(items[i], rows, bands)) {
      for (uint64_t b = range->first; b <= range->second; ++b) use.lists[b].push_back(index);
    }
  }
  return use;
}

}  // namespace

uint32_t band_lanes(uint32_t width, uint32_t height) {
  const bool running = pool_running_here();
  const uint64_t area = uint64_t{width} * height;
  if (area <= (running ? 0x7FFFFu : 0x1FFFFFu)) return 1;
  const size_t workers = running ? worker_thread_count() : expected_pool_threads();
  if (workers <= 1) return 1;
  return static_cast<uint32_t>(std::min<size_t>(workers, UINT32_MAX));
}

size_t band_helpers(uint64_t used_bands, bool heavy) {
  // The calling thread draws one band itself (and sizes the buffer).
  const uint64_t wanted = used_bands > 0 ? used_bands - 1 : 0;
  if (wanted == 0) return 0;
  const size_t pool = worker_thread_count();
  const uint64_t most = heavy ? UINT64_MAX : kMaxBandHelpers;
  return static_cast<size_t>(std::min<uint64_t>({wanted, most, pool > 0 ? pool - 1 : 0}));
}

uint32_t band_rows_for(uint32_t width, uint32_t height, uint32_t lanes) {
  const uint64_t w = std::max<uint64_t>(width, 1);
  if (lanes <= 1) {
    const uint64_t q = 4 * w > 65536 ? 0 : 65536 / (4 * w);
    return static_cast<uint32_t>(std::clamp<uint64_t>(q, 16, 256));
  }
  const uint64_t n = lanes;
  const uint64_t a = std::max<uint64_t>(8 * n * w > 0x800000 ? 0 : 0x800000 / (8 * n * w), 16);
  const uint64_t b = std::min<uint64_t>(4 * w > 0x800000 ? 0 : 0x800000 / (4 * w), 256);
  const uint64_t c = std::max<uint64_t>(height / (3 * n), 16);
  return static_cast<uint32_t>(std::min({a, b, c}));
}

uint32_t mesh_band_rows(uint32_t width) {
  return static_cast<uint32_t>(std::max(kMeshBandRows, kMeshBandPixels / std::max<uint32_t>(width, 1)));
}

namespace {

// How many threads draw a page's bands: those of band_lanes, except that a
// heavy page's bands take milliseconds each however small the page is (a
// million edges crossing a page drawn at 50 dpi took 2.4 s on one thread
// while the pool waited), so it takes the whole pool.
uint32_t drawing_lanes(uint32_t width, uint32_t height, bool heavy) {
  if (!heavy) return band_lanes(width, height);
  const size_t workers = pool_running_here() ? worker_thread_count() : expected_pool_threads();
  return static_cast<uint32_t>(std::clamp<size_t>(workers, 1, UINT32_MAX));
}

// Every band places each edge of the page again, which on a heavy page
// costs as much as drawing several rows: a million edges crossing a letter
// page at 150 dpi spent a fifth of a one-thread render placing them in
// 16-row bands. Such pages take bands as tall as a mesh's, but only as tall
// as still leaves a band to each of the `lanes` threads that draw the page.
uint32_t heavy_band_rows(uint32_t width, uint32_t height, uint32_t lanes) {
  const uint64_t n = std::max<uint32_t>(lanes, 1);
  return static_cast<uint32_t>(std::min<uint64_t>(mesh_band_rows(width), (uint64_t{height} + n - 1) / n));
}

}  // namespace

void convert_canvas_row(std::span<const uint8_t> src, std::span<uint8_t> dst, bool gray, bool alpha) {
  const size_t pixels = src.size() / 4;
  const uint8_t* s = src.data();
  uint8_t* d = dst.data();
  if (gray) {
    const size_t n = std::min(pixels, dst.size() / (alpha ? 2 : 1));
    for (size_t i = 0; i < n; ++i, s += 4) {
      if (alpha) {
        d[2 * i] = static_cast<uint8_t>(gray_of(s));
        d[2 * i + 1] = s[3];
      } else {
        d[i] = static_cast<uint8_t>(gray_of(s));
      }
    }
  } else if (alpha) {
    if (s != d) std::memmove(d, s, std::min(src.size(), dst.size()));
  } else {
    const size_t n = std::min(pixels, dst.size() / 3);
    // Four pixels at a time: 16 bytes loaded become 12, stored as one 8-byte
    // and one 4-byte word. The load comes before the stores, which end at
    // or before the next four pixels' bytes, so the row may also be
    // compacted in place.
    size_t i = 0;
#if defined(KX_RGB_SHUFFLE)
    if (has_byte_shuffles()) {
      i = rgb_rows_by_shuffle(s, d, n);
      s += 4 * i;
      d += 3 * i;
    }
#endif
#if defined(__SSE2__)
    // Each pixel's RGB moves down by its index in bytes.
    const __m128i keep0 = _mm_setr_epi8(-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i keep1 = _mm_slli_si128(keep0, 3);
    const __m128i keep2 = _mm_slli_si128(keep0, 6);
    const __m128i keep3 = _mm_slli_si128(keep0, 9);
    for (; i + 4 <= n; i += 4, s += 16, d += 12) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i v = _mm_or_si128(
          _mm_or_si128(_mm_and_si128(x, keep0), _mm_and_si128(_mm_srli_si128(x, 1), keep1)),
          _mm_or_si128(_mm_and_si128(_mm_srli_si128(x, 2), keep2), _mm_and_si128(_mm_srli_si128(x, 3), keep3)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
      const auto hi = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
      std::memcpy(d + 8, &hi, 4);
    }
#else
    constexpr bool little = std::endian::native == std::endian::little;
    for (; little && i + 4 <= n; i += 4, s += 16, d += 12) {
      uint64_t p01;
      uint64_t p23;
      std::memcpy(&p01, s, 8);
      std::memcpy(&p23, s + 8, 8);
      const uint64_t p0 = p01 & 0xFFFFFF;
      const uint64_t p1 = (p01 >> 32) & 0xFFFFFF;
      const uint64_t p2 = p23 & 0xFFFFFF;
      const uint64_t p3 = (p23 >> 32) & 0xFFFFFF;
      const uint64_t lo = p0 | p1 << 24 | p2 << 48;
      const auto hi = static_cast<uint32_t>(p2 >> 16 | p3 << 8);
      std::memcpy(d, &lo, 8);
      std::memcpy(d + 8, &hi, 4);
    }
#endif
    // The rest: four bytes are stored per pixel and the next pixel
    // overwrites the fourth.
    for (; i + 1 < n; ++i, s += 4, d += 3) {
      uint32_t word;
      std::memcpy(&word, s, 4);
      std::memcpy(d, &word, 4);
    }
    if (i < n) std::memmove(d, s, 3);
  }
}

Status rasterise_in_bands(const BandParams& params, std::span<const DisplayItem> items, Pixmap& target,
                          bool over_existing) {
  const uint32_t width = target.width;
  const uint32_t height = target.height;
  if (width == 0 || height == 0) return ok_status();
  uint64_t rows = std::max<uint32_t>(params.band_rows, 1);
  if (holds_mesh_work_per_band(items)) rows = std::max<uint64_t>(rows, mesh_band_rows(width));
  const bool heavy = path_edges(items) >= kHeavyPathEdges;
  // A large page's bands are shared among a few pool threads, a heavy
  // page's among all of them.
  const uint32_t lanes = drawing_lanes(width, height, heavy);
  const bool pool_page = lanes >= 2;
  if (heavy) rows = std::max<uint64_t>(rows, heavy_band_rows(width, height, lanes));
  const uint64_t bands = (height + rows - 1) / rows;
  const bool append = params.append_rows && !over_existing;
  const BandUse use = plan_bands(items, rows, bands, width, height);
  const bool fill_unused = (params.fill_unused || append) && !over_existing;
  const size_t page_bytes = size_t{height} * target.stride;
  const size_t row_bytes = size_t{width} * target.channels;
  // One output row of background: what a band's fresh canvas converts to
  // where nothing draws, so those pixels are written from it directly.
  std::vector<uint8_t> blank_row(row_bytes);
  {
    std::vector<uint8_t> canvas_row(size_t{width} * 4);
    for (size_t x = 0; x < canvas_row.size(); x += 4) std::copy_n(params.background.begin(), 4, canvas_row.begin() + x);
    convert_canvas_row(canvas_row, blank_row, params.gray, params.alpha);
  }
  const bool blank_uniform =
      std::all_of(blank_row.begin(), blank_row.end(), [&](uint8_t v) { return v == blank_row[0]; });
  // A heavy page on the pool appends the rest of its background at once, a
  // small cost beside its bands: every band is then drawn in place on any
  // thread, where appended rows are written by one thread in order.
  if (append && heavy && pool_page && use.any && blank_uniform && target.stride == row_bytes) {
    target.data.resize(page_bytes, blank_row[0]);
  }
  // Whole bands of background already there (appended by a fill beside
  // the recording, or the whole page written over a spare buffer) stay:
  // those bands write only what they draw, in place.
  const size_t band_bytes = static_cast<size_t>(rows) * target.stride;
  const uint64_t filled_bands = append ? (target.data.size() >= page_bytes ? bands : target.data.size() / band_bytes)
                                : fill_unused && params.background_written ? bands
                                                                           : 0;
  if (append) target.data.resize(std::min(static_cast<size_t>(filled_bands) * band_bytes, page_bytes));
  const auto open_row = static_cast<uint32_t>(std::min<uint64_t>(filled_bands * rows, height));
  // While the buffer is being built, the other rows come in order and are
  // appended from bytes already converted, so no row is zeroed before it is
  // written.
  bool appending = append;
  // Row y: `left` bytes of background, `n` bytes that `write(dst)` puts at
  // dst, background to the end. Appended rows are written at `spare` (n
  // bytes the caller no longer needs) and copied from there: the buffer
  // grows only by bytes it is given.
  auto put_row = [&](uint32_t y, size_t left, size_t n, const auto& write, uint8_t* spare) {
    const size_t right = row_bytes - left - n;
    if (y < open_row) {
      write(target.row(y).data() + left);
    } else if (appending) {
      target.data.insert(target.data.end(), blank_row.data(), blank_row.data() + left);
      write(spare);
      target.data.insert(target.data.end(), spare, spare + n);
      target.data.insert(target.data.end(), blank_row.data(), blank_row.data() + right);
      target.data.resize((size_t{y} + 1) * target.stride);
    } else {
      uint8_t* row = target.row(y).data();
      std::copy_n(blank_row.data(), left, row);
      write(row + left);
      std::copy_n(blank_row.data(), right, row + left + n);
    }
  };
  auto fill_rows = [&](uint32_t y0, uint32_t n) {
    if (n == 0 || y0 < open_row) return;  // a filled band's rows are background already
    if (blank_uniform && target.stride == row_bytes) {
      const size_t bytes = size_t{n} * row_bytes;
      if (appending) {
        target.data.insert(target.data.end(), bytes, blank_row[0]);
      } else {
        std::fill_n(target.row(y0).data(), bytes, blank_row[0]);
      }
      return;
    }
    for (uint32_t r = 0; r < n; ++r) put_row(y0 + r, 0, 0, [](uint8_t*) {}, nullptr);
  };
  // Bands drawn in place from the background write every row (a spare
  // buffer holds an older page) unless the background is there already:
  // the background is work to share too.
  const bool writes_every_row = !append && fill_unused && filled_bands == 0;
  if (!use.any) {
    if (!fill_unused || filled_bands == bands) return ok_status();
    const size_t helpers = pool_page && writes_every_row ? band_helpers(bands) : 0;
    if (helpers == 0) {
      fill_rows(open_row, height - open_row);
    } else {
      parallel_for_helped(bands, helpers, [&](size_t band) {
        const auto y0 = static_cast<uint32_t>(band * rows);
        fill_rows(y0, static_cast<uint32_t>(std::min<uint64_t>(rows, height - y0)));
      });
    }
    return ok_status();
  }
  BandStop stop(params.monitor);

  const bool from_target = over_existing && !params.gray;
  // Opaque solid colour alone over an opaque background on RGB rows: the
  // bands draw on the target's rows themselves.
  const bool plain = !params.gray && !params.alpha && params.background[3] == 255 && target.channels == 3 &&
                     draws_plain_rgb(items);
  const uint32_t fill = uint32_t{params.background[0]} | uint32_t{params.background[1]} << 8 |
                        uint32_t{params.background[2]} << 16 | uint32_t{params.background[3]} << 24;
  auto draw_band = [&](size_t band) {
    const uint32_t y0 = static_cast<uint32_t>(band * rows);
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(rows, height - y0));
    if (!use.used[band]) {
      if (fill_unused) fill_rows(y0, n);
      return;
    }
    if (stop.requested()) return;
    // Only the rectangle the band's items reach is drawn and converted;
    // the rest of the band is the background, or the target's pixels as
    // they are when drawing over them.
    const IRect& touched = use.touched[band];
    if (touched.is_empty()) {
      if (!from_target) fill_rows(y0, n);
      return;
    }
    if (plain) {
      if (!from_target) fill_rows(y0, n);
      const IRect area{0, static_cast<int32_t>(y0), static_cast<int32_t>(width), static_cast<int32_t>(y0 + n)};
      draw_plain_rgb(items, use.lists.empty() ? nullptr : &use.lists[band], area, params.antialias,
                     target.row(y0).data(), target.stride, stop);
      return;
    }
    const auto tx = static_cast<uint32_t>(touched.x0);
    const auto ty = static_cast<uint32_t>(touched.y0);
    const auto tw = static_cast<uint32_t>(touched.width());
    const auto th = static_cast<uint32_t>(touched.height());
    // The canvas covers only that rectangle, standing for the band's
    // full-width canvas (its frame), whose pixels it gives exactly.
    const size_t canvas_stride = size_t{tw} * 4;
    std::vector<uint8_t> pixels;
    if (from_target) {
      pixels.resize(canvas_stride * th);
      for (uint32_t r = 0; r < th; ++r) {
        const uint8_t* src = target.row(ty + r).data() + size_t{tx} * target.channels;
        uint8_t* dst = pixels.data() + r * canvas_stride;
        if (params.alpha) {
          std::copy_n(src, canvas_stride, dst);
        } else {
          for (uint32_t x = 0; x < tw; ++x, src += 3, dst += 4) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            dst[3] = 255;
          }
        }
      }
    } else {
      pixels = band_pixels(canvas_stride * th, fill);
    }
    Canvas canvas =
        std::move(Canvas::for_band(touched.x0, touched.y0, tw, th, params.antialias, std::move(pixels)).value());
    canvas.set_frame({0, touched.y0, static_cast<int32_t>(width), touched.y1});
    canvas.set_clip_mask_limit(params.clip_mask_bytes);
    if (!replay_unless_stopped(canvas, items, use.lists.empty() ? nullptr : &use.lists[band], stop)) return;
    // Rows are converted into the target while the band is still in cache
    // (in place first when appended).
    pixels = std::move(canvas).into_pixels();
    const size_t span_bytes = size_t{tw} * target.channels;
    const size_t left = size_t{tx} * target.channels;
    if (!from_target) fill_rows(y0, ty - y0);
    for (uint32_t r = 0; r < th; ++r) {
      uint8_t* span = pixels.data() + r * canvas_stride;
      auto write = [&](uint8_t* dst) {
        convert_canvas_row({span, canvas_stride}, {dst, span_bytes}, params.gray, params.alpha);
      };
      if (from_target) {
        write(target.row(ty + r).data() + left);
      } else {
        put_row(ty + r, left, span_bytes, write, span);
      }
    }
    if (!from_target) fill_rows(ty + th, y0 + n - ty - th);
    keep_band_pixels(std::move(pixels));
  };
  // A large page's bands are shared among a few pool threads. When rows
  // are appended, only the bands already filled can be drawn out of order:
  // one item appends the others in order meanwhile (the buffer's capacity
  // must hold the page, so that appending never moves it). A small page, or
  // a pool of one, draws its bands here in order.
  const uint64_t shared_bands = !append ? bands : target.data.capacity() >= page_bytes ? filled_bands : 0;
  const auto shared_used = std::count(use.used.begin(), use.used.begin() + static_cast<std::ptrdiff_t>(shared_bands),
                                      uint8_t{1});
  const uint64_t busy_bands = writes_every_row ? bands : static_cast<uint64_t>(shared_used);
  const size_t helpers = pool_page ? band_helpers(busy_bands, heavy) : 0;
  if (helpers == 0) {
    for (size_t band = 0; band < bands; ++band) draw_band(band);
  } else if (!append) {
    parallel_for_helped(bands, helpers, [&](size_t i) { draw_band(i); });
  } else {
    parallel_for_helped(shared_bands + 1, helpers, [&](size_t i) {
      if (i != 0) return draw_band(i - 1);
      for (size_t band = shared_bands; band < bands; ++band) draw_band(band);
    });
  }
  // Bands skipped after a stop appended nothing: the buffer is still whole.
  if (append) target.data.resize(page_bytes);
  if (std::optional<Error> failure = stop.failure()) return *failure;
  if (stop.seen()) return abort_error();
  return ok_status();
}

}  // namespace kx
