// The tile loop over OpenJPEG's tile functions.
#include "openjpeg_tiles.h"

#include <algorithm>
#include <new>

#include "kx/core/worker_pool.h"

namespace kx::jpx {
namespace {

// ceil(v / 2^r), with a reduction of 32 or more leaving only v != 0.
uint64_t ceil_shift(uint64_t v, uint32_t r) {
  // The early return also keeps the shift below 64 bits, past which it is undefined. Rounding up,
  // v = 5 and r = 1 give (5 + 1) >> 1 = 3.
  if (r >= 32) return v != 0 ? 1 : 0;
  return (v + (uint64_t{1} << r) - 1) >> r;
}
// `d` must not be zero; openjpeg_decode_tiles turns a zero subsampling factor into 1 before it
// gets here.
uint64_t ceil_div(uint64_t v, uint32_t d) { return (v + d - 1) / d; }

// A canvas coordinate in component coordinates at the reduction.
uint64_t reduced(uint64_t canvas, uint32_t factor, uint32_t r) { return ceil_shift(ceil_div(canvas, factor), r); }

// There is no three-byte form: 17 to 24 bits already take four bytes. The tile size check and the
// copy both depend on this width.
uint32_t bytes_per_sample(uint32_t precision) { return precision <= 8 ? 1 : precision <= 16 ? 2 : 4; }

Error out_of_memory() { return Error::limit("JPX: out of memory"); }

// Subsampling factors of one component, both at least 1.
struct Factors {
  uint32_t dx, dy;
};

// Whether some tile column overlapping the image covers no column of a
// component at the reduction, while some tile row covers one of its rows.
bool tile_without_columns(const opj_image_t& image, const std::vector<Factors>& f, uint32_t r, uint64_t tx0,
                          uint64_t ty0, uint64_t tdx, uint64_t tdy, uint64_t tw, uint64_t th) {
  // Columns and rows are tested apart because the grid is their product: one empty column and one
  // row with samples are enough for a tile of zero width and nonzero height. With dx = 1 and r =
  // 3, a tile column spanning 4 to 8 reduces to 1 and 1, so it holds no column.
  for (const Factors& c : f) {
    bool empty_column = false, row_with_rows = false;
    for (uint64_t i = 0; i < tw && !empty_column; ++i) {
      // The span is clipped to the image first; a tile column wholly outside it ends with a >= b
      // and is ignored.
      const uint64_t a = std::max<uint64_t>(tx0 + i * tdx, image.x0), b = std::min<uint64_t>(tx0 + (i + 1) * tdx, image.x1);
      if (a < b && reduced(a, c.dx, r) >= reduced(b, c.dx, r)) empty_column = true;
    }
    for (uint64_t j = 0; j < th && !row_with_rows; ++j) {
      const uint64_t a = std::max<uint64_t>(ty0 + j * tdy, image.y0), b = std::min<uint64_t>(ty0 + (j + 1) * tdy, image.y1);
      if (a < b && reduced(a, c.dy, r) < reduced(b, c.dy, r)) row_with_rows = true;
    }
    if (empty_column && row_with_rows) return true;
  }
  return false;
}

}  // namespace

void copy_tile_rows(const uint8_t* data, uint64_t tile_width, uint64_t tile_height, uint32_t b, bool is_signed,
                    int32_t* plane, uint64_t plane_width, uint64_t column, uint64_t row, uint64_t columns,
                    uint64_t rows) {
  // Clamped to the tile only. The caller must make sure that `row` + `rows` and `column` +
  // `columns` stay inside the plane.
  rows = std::min(rows, tile_height);
  columns = std::min(columns, tile_width);
  parallel_for(rows, [&](size_t y) {
    // The source advances by the full tile width even when fewer columns are copied, so samples
    // cut off at the right edge are skipped. Each row writes its own stretch of the plane, so the
    // parallel rows need no lock.
    const uint8_t* src = data + y * tile_width * b;
    int32_t* dst = plane + (row + y) * plane_width + column;
    for (uint64_t x = 0; x < columns; ++x, src += b) {
      if (b == 1) {
        dst[x] = is_signed ? static_cast<int8_t>(src[0]) : src[0];
      } else if (b == 2) {
        // Assembled byte by byte, since a component can start at an odd offset in the tile buffer.
        // FF FF becomes -1 when signed and 65535 when not.
        const uint16_t v = static_cast<uint16_t>(src[0] | src[1] << 8);
        dst[x] = is_signed ? static_cast<int16_t>(v) : v;
      } else {
        dst[x] = static_cast<int32_t>(uint32_t{src[0]} | uint32_t{src[1]} << 8 | uint32_t{src[2]} << 16 |
                                      uint32_t{src[3]} << 24);
      }
    }
  });
}

Result<TilePlanes> openjpeg_decode_tiles(opj_codec_t* codec, opj_stream_t* stream, const opj_image_t& image,
                                         uint8_t reduction, const JpxParams& params, MessageCollector& messages) {
  const uint32_t r = reduction;
  if (image.numcomps == 0 || image.numcomps > 64 || image.comps == nullptr) {
    return Error::codec("JPX: header without components");
  }
  TilePlanes out;
  std::vector<Factors> factors;
  for (uint32_t c = 0; c < image.numcomps; ++c) {
    const opj_image_comp_t& comp = image.comps[c];
    const Factors f{comp.dx == 0 ? 1 : comp.dx, comp.dy == 0 ? 1 : comp.dy};
    factors.push_back(f);
    const uint64_t x0c = reduced(image.x0, f.dx, r), x1c = reduced(image.x1, f.dx, r);
    const uint64_t y0c = reduced(image.y0, f.dy, r), y1c = reduced(image.y1, f.dy, r);
    const uint64_t width = x1c > x0c ? x1c - x0c : 0, height = y1c > y0c ? y1c - y0c : 0;
    if (width == 0 || height == 0) return Error::codec("JPX: empty component");
    KX_TRY(image_buffer_size(params.limits, width, height, 4, 1));
    try {
      out.buffers.emplace_back(static_cast<size_t>(width * height), 0);
    } catch (const std::bad_alloc&) {
      return out_of_memory();
    }
    ComponentPlane p;
    // This pointer outlives later growth of `out.buffers` and the return of `out`: moving the
    // inner vectors keeps their heap storage.
    p.samples = out.buffers.back().data();
    p.width = width;
    p.height = height;
    p.sample_count = width * height;
    p.dx = f.dx;
    p.dy = f.dy;
    p.x0 = static_cast<uint32_t>(x0c);
    p.y0 = static_cast<uint32_t>(y0c);
    p.precision = plane_precision(comp.prec);
    p.is_signed = comp.sgnd != 0;
    p.alpha = comp.alpha != 0;
    out.planes.push_back(p);
  }

  opj_codestream_info_v2_t* info = opj_get_cstr_info(codec);
  if (info == nullptr) return Error::codec("JPX: no codestream information");
  // Copied out so that `info` can be released before any of the returns below.
  const uint64_t tx0 = info->tx0, ty0 = info->ty0, tdx = info->tdx, tdy = info->tdy, tw = info->tw, th = info->th;
  opj_destroy_cstr_info(&info);
  const Error no_columns = Error::codec("JPX: unsupported tile layout (tile-component without columns)");
  if (tdx == 0 || tdy == 0 || tw * th > 65535) return no_columns;
  if (tile_without_columns(image, factors, r, tx0, ty0, tdx, tdy, tw, th)) return no_columns;

  std::vector<uint8_t> buffer;
  uint64_t decoded = 0;
  for (uint32_t n = 0; n < 65536; ++n) {
    if (cancelled(params.cancel)) return cancelled_error("JPX");
    OPJ_UINT32 index = 0, comps = 0;
    OPJ_UINT32 size = 0;
    OPJ_INT32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    OPJ_BOOL go_on = OPJ_FALSE;
    // A failed read and the regular end of the codestream both leave the loop, keeping the tiles
    // already copied.
    if (!opj_read_tile_header(codec, stream, &index, &size, &x0, &y0, &x1, &y1, &comps, &go_on) || !go_on) break;

    struct Part {
      uint64_t left, top, width, height;
      uint32_t b;
    };
    std::vector<Part> parts;
    uint64_t expected = 0;
    const bool shape_ok = comps == image.numcomps && x0 >= 0 && y0 >= 0 && x1 > x0 && y1 > y0;
    if (shape_ok) {
      for (uint32_t c = 0; c < comps; ++c) {
        const Factors& f = factors[c];
        const uint64_t l = reduced(static_cast<uint64_t>(x0), f.dx, r), rr = reduced(static_cast<uint64_t>(x1), f.dx, r);
        const uint64_t t = reduced(static_cast<uint64_t>(y0), f.dy, r), bb = reduced(static_cast<uint64_t>(y1), f.dy, r);
        const Part part{l, t, rr > l ? rr - l : 0, bb > t ? bb - t : 0, bytes_per_sample(out.planes[c].precision)};
        // For three 8-bit components at reduction 0, a 64 x 64 tile with chroma halved both ways
        // gives 4096 + 1024 + 1024 = 6144 bytes.
        expected += part.width * part.height * part.b;
        parts.push_back(part);
      }
    }
    // Offsets into the buffer are derived from `parts`, so a size that differs by one byte means
    // the layout is not the one assumed.
    if (!shape_ok || expected == 0 || expected != size) {
      if (decoded == 0) return Error::codec("JPX: unsupported tile layout");
      break;
    }
    if (buffer.size() < size) {
      try {
        buffer.resize(size, 0);
      } catch (const std::bad_alloc&) {
        return out_of_memory();
      }
    }
    // Emptied so that the text tested after a failure comes from this call and not from an earlier
    // tile.
    messages.last.clear();
    bool last_tile = false;
    if (!opj_decode_tile_data(codec, index, buffer.data(), size, stream)) {
      const std::string_view last = messages.last;
      // This message concerns the marker after the tile, so the tile's own samples are kept and
      // the loop ends after copying them.
      if (!last.ends_with("expected SOT")) break;
      last_tile = true;
    }
    uint64_t at = 0;
    for (uint32_t c = 0; c < comps; ++c) {
      const Part& part = parts[c];
      const uint64_t bytes = std::min<uint64_t>(part.width * part.height * part.b, size - at);
      ComponentPlane& plane = out.planes[c];
      // The comparisons with the plane's origin come before the unsigned subtractions, which would
      // otherwise wrap; a nonzero width is needed for the division below.
      if (part.width != 0 && part.left >= plane.x0 && part.top >= plane.y0 && part.left - plane.x0 < plane.width &&
          part.top - plane.y0 < plane.height) {
        const uint64_t column = part.left - plane.x0, row = part.top - plane.y0;
        const uint64_t rows = std::min(bytes / (part.width * part.b), plane.height - row);
        copy_tile_rows(buffer.data() + at, part.width, part.height, part.b, plane.is_signed,
                       out.buffers[c].data(), plane.width, column, row, plane.width - column, rows);
      }
      // Advances even when a component was not copied, because the next one starts right behind
      // it.
      at += bytes;
    }
    ++decoded;
    if (last_tile) break;
  }
  if (decoded == 0) return Error::codec("JPX: no tile could be decoded: " + messages.all);
  return out;
}

}  // namespace kx::jpx
