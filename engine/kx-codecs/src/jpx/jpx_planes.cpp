// Components to pixels: 8-bit conversion, nearest-sample resampling of
// subsampled components, YCbCr to RGB and the result's colour.
#include "jpx_planes.h"

#include <algorithm>

#include "kx/core/worker_pool.h"

namespace kx::jpx {

// Turns decoded integer planes into interleaved 8-bit pixels with a colour kind and optional
// alpha. assemble_planes separates colour from opacity, lets the first colour plane set the output
// size, and fills rows in parallel through write_output_row, which resamples and scales with
// eight_bit. YCbCr conversion works in place on the finished rows, and finish_jpx_image packs the
// result. Planes must have a precision of 1 to 31, since the shifts and the division in eight_bit
// depend on it.
uint8_t eight_bit(const ComponentPlane& p, int32_t v) {
  // 64 bits: at precision 31 the signed offset 2^30 overflows 32 bits.
  int64_t w = v;
  // Moves signed samples to start at zero: at 8 bits, -128 becomes 0 and 127 becomes 255.
  if (p.is_signed) w += int64_t{1} << (p.precision - 1);
  if (p.precision == 8) return static_cast<uint8_t>(std::clamp<int64_t>(w, 0, 255));
  // Deep samples lose their low bits: 4095 at 12 bits becomes 4095 >> 4 = 255.
  if (p.precision > 8) return static_cast<uint8_t>(std::clamp<int64_t>(w >> (p.precision - 8), 0, 255));
  const int64_t m = (int64_t{1} << p.precision) - 1;
  // Shallow samples are stretched to the full range: 7 at 4 bits gives 7 * 255 / 15 = 119.
  // Clamping first makes out-of-range samples saturate.
  return static_cast<uint8_t>(std::clamp<int64_t>(w, 0, m) * 255 / m);
}

namespace {

// The plane index that output index i of the reference falls on: signed,
// so that a component whose origin lies past the reference's (an odd origin
// with 2x subsampling) takes its first sample rather than wrapping to its
// last.
uint64_t source_index(uint64_t i, uint32_t ref_factor, uint32_t ref_origin, uint32_t factor, uint32_t origin,
                      uint64_t size) {
  // A 32-bit factor times an index plus origin can pass 64 bits, hence the wider type.
  const unsigned __int128 canvas = static_cast<unsigned __int128>(ref_factor) * (i + ref_origin);
  const unsigned __int128 at = canvas / factor;
  if (at <= origin) return 0;
  const unsigned __int128 index = at - origin;
  // With reference factor 1, plane factor 2 and both origins 0, output index 5 takes sample 2.
  // Indices past the plane repeat its last sample.
  return index >= size ? size - 1 : static_cast<uint64_t>(index);
}

}  // namespace

// Plane i writes only bytes x * n + i of this one row, so different rows can be filled at the same
// time.
void write_output_row(uint8_t* out, uint64_t out_length, uint64_t y, std::span<const ComponentPlane* const> planes,
                      const ComponentPlane& r) {
  const uint64_t n = planes.size();
  for (uint64_t i = 0; i < n; ++i) {
    const ComponentPlane& p = *planes[i];
    // Planes of the reference's size are copied sample for sample, without regard to their origins
    // or factors.
    if (p.width == r.width && p.height == r.height) {
      const int32_t* row = p.samples + y * p.width;
      // Dividing by the plane count keeps the writes within `out_length`.
      const uint64_t count = std::min(p.width, out_length / n);
      if (p.precision == 8 && !p.is_signed) {
        for (uint64_t x = 0; x < count; ++x) out[x * n + i] = static_cast<uint8_t>(std::clamp(row[x], 0, 255));
      } else {
        for (uint64_t x = 0; x < count; ++x) out[x * n + i] = eight_bit(p, row[x]);
      }
      continue;
    }
    // The row is chosen once per plane; only the column has to be mapped for each pixel.
    const uint64_t yy = source_index(y, r.dy, r.y0, p.dy, p.y0, p.height);
    const int32_t* row = p.samples + yy * p.width;
    const uint64_t count = std::min(r.width, out_length / n);
    for (uint64_t x = 0; x < count; ++x) {
      out[x * n + i] = eight_bit(p, row[source_index(x, r.dx, r.x0, p.dx, p.x0, p.width)]);
    }
  }
}

void jpx_ycc_to_rgb(uint8_t* px, uint64_t width) {
  auto to_byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); };
  for (uint64_t x = 0; x < width; ++x, px += 3) {
    // All three inputs are read before any is overwritten, as the conversion is in place.
    const float y = px[0], cb = px[1] - 128.0f, cr = px[2] - 128.0f;
    // Adding 0.5 before truncation rounds to nearest. Y 100, Cb 128, Cr 228 gives 240, 29, 100.
    px[0] = to_byte(y + 1.402f * cr + 0.5f);
    px[1] = to_byte(y - 0.344136f * cb - 0.714136f * cr + 0.5f);
    px[2] = to_byte(y + 1.772f * cb + 0.5f);
  }
}

Result<JpxImage> finish_jpx_image(uint32_t width, uint32_t height, uint32_t channels, ColorKind colour,
                                  std::vector<uint8_t> pixels, std::optional<std::vector<uint8_t>> alpha,
                                  const JpxParams& params, bool colour_stated) {
  KX_TRY(image_buffer_size(params.limits, width, height, channels, 1));
  JpxImage out;
  out.pixels = std::move(pixels);
  out.width = width;
  out.height = height;
  out.colour = colour;
  out.components = static_cast<uint8_t>(std::min<uint32_t>(channels, 255));
  out.bits_per_component = 8;
  // Alpha is kept only when the caller asked for it, whatever was passed in.
  if (params.smask_in_data) out.alpha = std::move(alpha);
  out.colour_stated = colour_stated;
  return out;
}

Result<JpxImage> assemble_planes(std::span<const ComponentPlane> planes, JpxColourSpace cs, uint32_t icc_length,
                                 const JpxParams& params) {
  std::vector<const ComponentPlane*> colour_planes, opacity_planes;
  for (const ComponentPlane& p : planes) (p.alpha ? opacity_planes : colour_planes).push_back(&p);
  // If every plane is marked as opacity, they are all treated as colour and no alpha results.
  if (colour_planes.empty()) {
    opacity_planes.clear();
    for (const ComponentPlane& p : planes) colour_planes.push_back(&p);
  }
  if (colour_planes.empty()) return Error::codec("JPX: decoder returned no components");
  // Later colour planes and the opacity plane are resampled to this one's size.
  const ComponentPlane& r = *colour_planes.front();
  const uint64_t nc = colour_planes.size();
  KX_TRY_ASSIGN(uint64_t size, image_buffer_size(params.limits, r.width, r.height, nc, 1));
  KX_TRY_ASSIGN(std::vector<uint8_t> pixels, alloc_filled(size, 0));
  const uint64_t row_bytes = r.width * nc;
  parallel_for(r.height, [&](size_t y) {
    write_output_row(pixels.data() + y * row_bytes, row_bytes, y, colour_planes, r);
  });

  // The colour counts as stated if the decoder named a colour space or there is an ICC profile.
  const bool base_stated = !((cs == JpxColourSpace::Unknown || cs == JpxColourSpace::Unspecified) && icc_length == 0);
  ColorKind colour = ColorKind::other(static_cast<uint8_t>(std::min<uint64_t>(nc, 255)));
  bool stated = base_stated;
  if (nc == 1) {
    colour = ColorKind::gray();
  } else if (nc == 3 && (cs == JpxColourSpace::Sycc || cs == JpxColourSpace::Eycc)) {
    // Has to follow the filling of all rows: it needs the chroma already resampled to full size
    // beside each luma byte.
    parallel_for(r.height, [&](size_t y) { jpx_ycc_to_rgb(pixels.data() + y * row_bytes, r.width); });
    colour = ColorKind::rgb();
    stated = true;
  } else if (nc == 3) {
    colour = ColorKind::rgb();
  } else if (nc == 4) {
    colour = ColorKind::cmyk();
    if (cs == JpxColourSpace::Cmyk) stated = true;
  }

  std::optional<std::vector<uint8_t>> alpha;
  if (!opacity_planes.empty() && params.smask_in_data) {
    KX_TRY_ASSIGN(std::vector<uint8_t> a, alloc_filled(r.width * r.height, 255));
    const ComponentPlane* first = opacity_planes.front();
    parallel_for(r.height, [&](size_t y) {
      // Only the first opacity plane is used, written as a one-channel row at the colour image's
      // size; further ones are ignored.
      write_output_row(a.data() + y * r.width, r.width, y, std::span<const ComponentPlane* const>(&first, 1), r);
    });
    alpha = std::move(a);
  }
  return finish_jpx_image(static_cast<uint32_t>(r.width), static_cast<uint32_t>(r.height),
                          static_cast<uint32_t>(nc), colour, std::move(pixels), std::move(alpha), params, stated);
}

}  // namespace kx::jpx
