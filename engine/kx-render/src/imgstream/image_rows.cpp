/*
 * Carries decoded image samples to drawable pixels: decode tables map packed samples to a byte a
 * component, the colour space turns those bytes into 8-bit RGB, and a mask joins them as
 * premultiplied RGBA. build_decode_tables and convert_rows_to_rgb must agree on scale: a table
 * byte is a position within its component's range, or a palette index for Indexed. Row work goes
 * through for_image_chunks, which may use several threads, so a job writes only its own part of
 * the output. Colour calculations charged to an EvalBudget stay on the calling thread. Helpers
 * match image and mask sizes, build colour-key masks and read dictionary arrays.
 */
#include "kx/render/image_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kx/core/document.h"
#include "kx/core/worker_pool.h"
#include "kx/float_to_int.h"
#include "kx/render/abort_error.h"
#include "kx/render/image_stream.h"

namespace kx {

namespace {

// Rows in one job of apply_decode_tables and convert_rows_to_rgb. The previous-pixel caches of the
// conversion start anew with each chunk.
constexpr uint32_t kChunkRows = 32;

// Nearest integer, halves away from zero, limited to a byte; NaN is 0.
uint8_t nearest_byte(double v) {
  // NaN fails every ordered comparison, so the negated test catches it before the cast, where it
  // would be undefined.
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(round_half_away(v));
}

// trunc(clamp(x, 0, 1) x 255 + 0.5); NaN is 0.
uint8_t unit_byte(float x) {
  // The same negated test keeps NaN from the cast. An input of 0.5 gives 127.5 + 0.5 = 128.
  if (!(x > 0)) return 0;
  if (x > 1) x = 1;
  return static_cast<uint8_t>(x * 255 + 0.5f);
}

// The range of component j that Decode pairs and table entries refer to.
std::pair<double, double> component_range(const ColorSpace& space, uint64_t j) {
  // Lab is the exception to the 0 to 1 range, and its a and b limits come from the space itself.
  if (const LabSpace* lab = space.as<LabSpace>()) {
    if (j == 0) return {0, 100};
    if (j == 1) return {lab->amin, lab->amax};
    if (j == 2) return {lab->bmin, lab->bmax};
  }
  return {0, 1};
}

// Shifts put red first in memory whatever the byte order of the machine; rgb_bytes packs to match.
void put_rgb(uint8_t* out, uint32_t packed) {
  out[0] = static_cast<uint8_t>(packed);
  out[1] = static_cast<uint8_t>(packed >> 8);
  out[2] = static_cast<uint8_t>(packed >> 16);
}

// Red sits in the lowest byte: (1, 0.5, 0) packs to 0x0080FF.
uint32_t rgb_bytes(const Rgb& c) {
  return uint32_t{unit_byte(c.r)} | uint32_t{unit_byte(c.g)} << 8 | uint32_t{unit_byte(c.b)} << 16;
}

// Calculator operations a charged conversion runs between two looks at the
// caller's stop.
constexpr uint64_t kOperationsPerLook = uint64_t{1} << 20;

// Whether a conversion charged to `budget` may go on after each colour:
// the abort error when the caller stopped (asked once per
// kOperationsPerLook), a limit error once the operations are spent.
class ConversionLook {
 public:
  // Keeps a reference, so the budget must outlive this object. Operations spent before this point
  // do not count towards the first look.
  explicit ConversionLook(EvalBudget& budget) : budget_(budget), last_(*budget.operations()) {}

  Status after_colour() {
    const uint64_t left = *budget_.operations();
    // A colour that uses exactly the last operation ends here too, as zero left cannot be told
    // from running out.
    if (left == 0) return Error::limit("image colour conversion: calculator budget exhausted");
    // The counter runs down, so last_ - left is the work since the last look. Going from 5,000,000
    // to 4,500,000 spends 500,000 and the caller is not asked; at 3,900,000 it is 1,100,000 and
    // the caller is.
    if (last_ - left < kOperationsPerLook) return {};
    last_ = left;
    if (budget_.caller_stopped()) return abort_error();
    return {};
  }

 private:
  EvalBudget& budget_;
  uint64_t last_;
};

// Entries of the colour cache of a charged conversion.
constexpr size_t kColourCacheSize = 4096;

// Pixels of several components whose conversion runs tint transforms,
// charged to a budget: one thread, each colour converted once while it
// stays in a direct-mapped cache (images repeat few colours; a photograph
// in two inks has at most 65,536).
Status convert_within_budget(const ColorSpace& space, std::span<const uint8_t> in, uint64_t pixels, uint64_t comps,
                             std::span<uint8_t> out, EvalBudget& budget) {
  std::vector<uint8_t> keys(kColourCacheSize * comps);
  std::vector<uint32_t> colours(kColourCacheSize);
  // Keys start as zeros, so without this flag a pixel of all zeros would match an unused slot and
  // take colour 0.
  std::vector<bool> held(kColourCacheSize, false);
  std::vector<float> values(comps);
  ConversionLook look(budget);
  for (uint64_t p = 0; p < pixels; ++p) {
    const uint8_t* s = in.data() + comps * p;
    uint32_t hash = 2166136261u;
    for (uint64_t k = 0; k < comps; ++k) hash = (hash ^ s[k]) * 16777619u;
    // The slot number uses only the low 12 bits, so higher bits are folded in first. Two colours
    // that share a slot merely evict each other, because the comparison of the full key decides
    // whether there is a hit.
    const size_t slot = (hash ^ (hash >> 15)) % kColourCacheSize;
    uint8_t* key = keys.data() + slot * comps;
    if (!held[slot] || std::memcmp(key, s, comps) != 0) {
      for (uint64_t k = 0; k < comps; ++k) values[k] = s[k] / 255.0f;
      colours[slot] = rgb_bytes(space.to_rgb(values, 0, budget.operations()));
      std::memcpy(key, s, comps);
      held[slot] = true;
      // Needed only after a miss, since a hit runs no calculation. On an error the pixels before p
      // have already been written to `out`.
      KX_TRY(look.after_colour());
    }
    put_rgb(out.data() + 3 * p, colours[slot]);
  }
  return {};
}

bool is_tabled(const ColorSpace& space) {
  // A component count of 0 is taken as 1. The two families left out have their own cases in
  // convert_rows_to_rgb.
  const ColorFamily family = space.family();
  return std::max<uint64_t>(1, space.component_count()) == 1 && family != ColorFamily::DeviceGray &&
         family != ColorFamily::Indexed;
}

// Packed RGB of each byte value of a one-component space, its tint
// transform charged to `charged` when one is given.
Result<std::array<uint32_t, 256>> one_component_table(const ColorSpace& space, EvalBudget* charged) {
  // However large the image, a tabled space costs 256 conversions, and that is all that gets
  // charged.
  std::array<uint32_t, 256> table{};
  std::optional<ConversionLook> look;
  if (charged) look.emplace(*charged);
  for (uint32_t k = 0; k < 256; ++k) {
    const float v = k / 255.0f;
    table[k] = rgb_bytes(space.to_rgb(std::span<const float>(&v, 1), 0, charged ? charged->operations() : nullptr));
    if (look) KX_TRY(look->after_colour());
  }
  return table;
}

// Rounds up so that a partial last chunk counts: 70 rows in chunks of 32 give 3, and 0 rows give
// 0.
size_t chunk_count(uint32_t height, uint32_t rows) { return (size_t{height} + rows - 1) / rows; }

}  // namespace

// Small images run their jobs in order on the calling thread; larger ones may run them at the same
// time. A job must therefore not depend on another's result, and as it returns nothing, it has no
// way to report an error.
void for_image_chunks(uint64_t pixels, size_t count, const std::function<void(size_t)>& job) {
  if (pixels > kParallelImagePixels && count > 1) {
    parallel_for(count, job);
    return;
  }
  for (size_t i = 0; i < count; ++i) job(i);
}

bool DecodeTables::identity() const {
  // All 256 entries are compared, so a table built for fewer than 8 bits fails even if it maps
  // each sample to itself: its unused entries are 0.
  for (const auto& t : tables)
    for (size_t k = 0; k < 256; ++k)
      if (t[k] != k) return false;
  return true;
}

uint64_t packed_row_bytes(uint64_t width, uint64_t components, uint64_t bits) {
  // The wide product lets a total beyond 64 bits end as UINT64_MAX instead of wrapping to a small
  // size. Ten pixels of 3 components at 4 bits are 120 bits, or 15 bytes; ten 1-bit pixels round
  // up to 2 bytes.
  const unsigned __int128 total = static_cast<unsigned __int128>(width) * components * bits;
  const unsigned __int128 bytes = (total + 7) / 8;
  return bytes > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

// Builds one table for each component, at least one. Samples deeper than 8 bits share 256 entries,
// so the tables never grow beyond a byte of index.
DecodeTables build_decode_tables(const ColorSpace& space, uint64_t components, uint32_t bits,
                                 const std::optional<std::vector<float>>& decode) {
  DecodeTables out;
  out.tables.assign(static_cast<size_t>(std::max<uint64_t>(components, 1)), {});
  const uint32_t depth = std::min<uint32_t>(bits, 8);
  const uint32_t entries = 1u << depth;
  const double n = std::max<double>(entries - 1, 1);
  // Decode is used whole or not at all: without a pair for each component, all of them take their
  // defaults.
  const bool use_decode = decode && decode->size() >= 2 * out.tables.size();
  if (space.family() == ColorFamily::Indexed) {
    for (size_t j = 0; j < out.tables.size(); ++j) {
      auto& t = out.tables[j];
      if (!use_decode) {
        for (uint32_t k = 0; k < entries; ++k) t[k] = static_cast<uint8_t>(k);
        continue;
      }
      double d0 = (*decode)[2 * j], d1 = (*decode)[2 * j + 1];
      // Decode for an Indexed space is given in sample values, while the table has 256 entries. At
      // 16 bits the factor 255 / 65535 turns [0 65535] into [0 255].
      if (bits > 8) {
        const double scale = 255.0 / (std::ldexp(1.0, static_cast<int>(std::min<uint32_t>(bits, 16))) - 1);
        d0 *= scale;
        d1 *= scale;
      }
      // At 4 bits, Decode [15 0] sends sample 3 to 15 - 3 = 12.
      for (uint32_t k = 0; k < entries; ++k) t[k] = nearest_byte(d0 + k * (d1 - d0) / n);
    }
    return out;
  }
  for (size_t j = 0; j < out.tables.size(); ++j) {
    const auto [lo, hi] = component_range(space, j);
    const double d0 = use_decode ? (*decode)[2 * j] : lo;
    const double d1 = use_decode ? (*decode)[2 * j + 1] : hi;
    auto& t = out.tables[j];
    // Stores the decoded value as its place between lo and hi, in 255ths. At 2 bits with the
    // defaults, sample 1 becomes 1 / 3 x 255 = 85; a Lab value of 0 in a range of -100 to 100
    // lands on 127.5 and becomes 128. If lo equals hi and there is no Decode, 0 / 0 is NaN, which
    // nearest_byte turns into 0.
    for (uint32_t k = 0; k < entries; ++k) t[k] = nearest_byte(((d0 + k * (d1 - d0) / n) - lo) / (hi - lo) * 255);
  }
  return out;
}

// Compares exactly, without a tolerance. Entries after the needed ones are ignored, and an array
// that is too short does not count as the default.
bool decode_is_default(const ColorSpace& space, uint32_t bits, std::span<const float> decode) {
  if (const LabSpace* lab = space.as<LabSpace>()) {
    const float want[6] = {0, 100, lab->amin, lab->amax, lab->bmin, lab->bmax};
    return decode.size() >= 6 && std::equal(want, want + 6, decode.begin());
  }
  if (space.family() == ColorFamily::Indexed) {
    // The default for Indexed ends at the highest sample, 15 at 4 bits, because the decoded value
    // is an index.
    const float top = static_cast<float>(std::ldexp(1.0, static_cast<int>(std::min<uint32_t>(bits, 16))) - 1);
    return decode.size() >= 2 && decode[0] == 0 && decode[1] == top;
  }
  const size_t pairs = space.component_count();
  if (decode.size() < 2 * pairs) return false;
  for (size_t k = 0; k < pairs; ++k)
    if (decode[2 * k] != 0 || decode[2 * k + 1] != 1) return false;
  return true;
}

// Output rows have no padding, unlike packed input rows, which are rounded up to whole bytes. Data
// that ends early gives a short or empty row, never a read past the end of the samples.
Result<std::vector<uint8_t>> apply_decode_tables(std::span<const uint8_t> samples, uint64_t components,
                                                 uint32_t width, uint32_t height, uint32_t bits,
                                                 const DecodeTables& tables) {
  const uint64_t out_row = uint64_t{width} * components;
  KX_TRY_ASSIGN(std::vector<uint8_t> out, alloc_image_buffer(out_row * height));
  // With fewer tables than components the buffer goes back as allocated, since the loops below
  // would index past the last table.
  if (out.empty() || tables.size() < components) return out;
  const uint64_t in_row = packed_row_bytes(width, components, bits);
  const bool identity = bits == 8 && tables.identity();

  // One component below 8 bits: each source byte expands to 8/bits outputs at once.
  const bool expand = components == 1 && (bits == 1 || bits == 2 || bits == 4);
  std::vector<std::array<uint8_t, 8>> expansion;
  if (expand) {
    // Indexed by the source byte. At 1 bit all 8 outputs of an entry are used, at 4 bits only the
    // first 2.
    expansion.resize(256);
    const uint32_t per = 8 / bits;
    for (uint32_t b = 0; b < 256; ++b) {
      const uint8_t byte = static_cast<uint8_t>(b);
      for (uint32_t i = 0; i < per; ++i)
        expansion[b][i] = tables[0][packed_sample(std::span<const uint8_t>(&byte, 1), i, bits)];
    }
  }

  auto row_job = [&](uint64_t y) {
    uint8_t* dst = out.data() + y * out_row;
    const uint64_t begin = y * in_row;
    const std::span<const uint8_t> row =
        begin < samples.size() ? samples.subspan(begin, std::min<uint64_t>(in_row, samples.size() - begin))
                               : std::span<const uint8_t>();
    // A short row does not qualify for the copy and goes on to the per-sample loop.
    if (identity && row.size() == out_row) {
      std::memcpy(dst, row.data(), out_row);
      return;
    }
    uint64_t x = 0;
    if (expand) {
      const uint32_t per = 8 / bits;
      // Limited to bytes whose outputs all fit, as each copy writes `per` bytes. Ten 1-bit pixels
      // give 10 / 8 = 1 byte expanded here, x becomes 8, and the loop at the end does the last
      // two.
      const uint64_t whole = std::min<uint64_t>(row.size(), out_row / per);
      for (uint64_t i = 0; i < whole; ++i) std::memcpy(dst + i * per, expansion[row[i]].data(), per);
      x = whole * per;
    }
    if (bits == 8 && row.size() == out_row) {
      // Whole 8-bit rows: a lookup a byte, pixel by pixel.
      if (components == 1) {
        const auto& t = tables[0];
        for (uint64_t i = 0; i < out_row; ++i) dst[i] = t[row[i]];
      } else {
        for (uint64_t i = 0; i < out_row; i += components)
          for (uint64_t k = 0; k < components; ++k) dst[i + k] = tables[k][row[i + k]];
      }
      return;
    }
    if (components == 1) {
      const auto& t = tables[0];
      for (; x < out_row; ++x) dst[x] = t[sample_index(row, x, bits)];
    } else {
      // x counts samples, not pixels, so the remainder picks the component's table.
      for (; x < out_row; ++x) dst[x] = tables[x % components][sample_index(row, x, bits)];
    }
  };
  for_image_chunks(uint64_t{width} * height, chunk_count(height, kChunkRows), [&](size_t chunk) {
    const uint64_t y0 = uint64_t{chunk} * kChunkRows;
    const uint64_t y1 = std::min<uint64_t>(height, y0 + kChunkRows);
    for (uint64_t y = y0; y < y1; ++y) row_job(y);
  });
  return out;
}

// Expects `in` to hold a byte a component and `out` 3 bytes a pixel. If either is smaller, nothing
// is written and the status is still success.
Status convert_rows_to_rgb(const ColorSpace& space, std::span<const uint8_t> in, uint32_t width, uint32_t height,
                           std::span<uint8_t> out, EvalBudget* budget) {
  const uint64_t pixels = uint64_t{width} * height;
  if (out.size() < pixels * 3) return {};
  const uint64_t comps = std::max<uint64_t>(1, space.component_count());
  if (in.size() < pixels * comps) return {};
  // Stays null for spaces that run no functions, so those keep the parallel path even when the
  // caller passes a budget.
  EvalBudget* charged = budget && space.converts_through_function() ? budget : nullptr;

  // One-component spaces without a formula of their own go through a table.
  const ColorFamily family = space.family();
  const bool tabled = is_tabled(space);
  std::array<uint32_t, 256> table{};
  if (tabled) {
    KX_TRY_ASSIGN(table, one_component_table(space, charged));
  } else if (charged) {
    // Leaves before the chunked part, because the counter and the colour cache are used without
    // locks. A tabled space may go on: its charged work ended with the table.
    return convert_within_budget(space, in, pixels, comps, out, *charged);
  }

  auto chunk_job = [&](size_t chunk) {
    // With a width of 100 and a height of 70, chunk 2 runs from pixel 6400 to 7000, cut short from
    // 9600.
    const uint64_t p0 = uint64_t{chunk} * kChunkRows * width;
    const uint64_t p1 = std::min<uint64_t>(pixels, p0 + uint64_t{kChunkRows} * width);
    const uint8_t* src = in.data();
    uint8_t* dst = out.data();
    switch (family) {
      case ColorFamily::DeviceGray:
        for (uint64_t p = p0; p < p1; ++p) dst[3 * p] = dst[3 * p + 1] = dst[3 * p + 2] = src[p];
        return;
      case ColorFamily::DeviceRGB:
        std::memcpy(dst + 3 * p0, src + 3 * p0, (p1 - p0) * 3);
        return;
      case ColorFamily::DeviceCMYK: {
        // Starts as a true pair, 0 and its converted colour, so the first pixel needs no special
        // case.
        uint32_t last_in = 0, last_out = cmyk8_to_rgb8(0);
        for (uint64_t p = p0; p < p1; ++p) {
          uint32_t cmyk;
          std::memcpy(&cmyk, src + 4 * p, 4);  // C | M<<8 | Y<<16 | K<<24 on little-endian machines
          if (cmyk != last_in) {
            // `cmyk` is only compared with the pixel before. The colour is converted from bytes
            // joined by shifts, so the result is the same for either byte order.
            last_in = cmyk;
            last_out = cmyk8_to_rgb8(uint32_t{src[4 * p]} | uint32_t{src[4 * p + 1]} << 8 |
                                     uint32_t{src[4 * p + 2]} << 16 | uint32_t{src[4 * p + 3]} << 24);
          }
          put_rgb(dst + 3 * p, last_out);
        }
        return;
      }
      case ColorFamily::CalRGB: {
        const CalRgbSpace* cal = space.as<CalRgbSpace>();
        for (uint64_t p = p0; p < p1; ++p) {
          const uint8_t* s = src + 3 * p;
          // Without a transform the pixel is black.
          put_rgb(dst + 3 * p, cal->transform ? cal->transform->to_rgb8(s[0], s[1], s[2]) : 0);
        }
        return;
      }
      case ColorFamily::Indexed: {
        const IndexedSpace* ix = space.as<IndexedSpace>();
        const size_t entries = ix->palette.size() / 3;
        for (uint64_t p = p0; p < p1; ++p) {
          // Tested before the lookup, because entries - 1 would wrap around at zero.
          if (entries == 0) {
            dst[3 * p] = dst[3 * p + 1] = dst[3 * p + 2] = 0;
            continue;
          }
          // An index beyond the palette takes the last usable entry: with hival 15 and 16 entries,
          // byte 200 reads entry 15.
          const size_t i = std::min<size_t>({src[p], ix->hival, entries - 1});
          std::memcpy(dst + 3 * p, ix->palette.data() + 3 * i, 3);
        }
        return;
      }
      default:
        break;
    }
    if (tabled) {
      for (uint64_t p = p0; p < p1; ++p) put_rgb(dst + 3 * p, table[src[p]]);
      return;
    }
    // Lab and multi-component DeviceN: per pixel, behind a previous-pixel cache.
    const LabSpace* lab = space.as<LabSpace>();
    // These belong to one chunk, so threads share no cache.
    std::vector<float> values(comps);
    std::vector<uint8_t> last(comps);
    // `last` begins as zeros, which a real pixel may equal, so a separate flag says when it holds
    // a converted colour.
    bool have_last = false;
    uint32_t last_out = 0;
    for (uint64_t p = p0; p < p1; ++p) {
      const uint8_t* s = src + comps * p;
      if (!have_last || std::memcmp(s, last.data(), comps) != 0) {
        if (lab) {
          // Undoes the scaling of build_decode_tables: byte 255 gives an L of 100, and byte 0
          // gives amin and bmin for the other two.
          values[0] = s[0] / 255.0f * 100;
          values[1] = s[1] / 255.0f * (lab->amax - lab->amin) + lab->amin;
          values[2] = s[2] / 255.0f * (lab->bmax - lab->bmin) + lab->bmin;
        } else {
          for (uint64_t k = 0; k < comps; ++k) values[k] = s[k] / 255.0f;
        }
        last_out = rgb_bytes(space.to_rgb(values));
        std::memcpy(last.data(), s, comps);
        have_last = true;
      }
      put_rgb(dst + 3 * p, last_out);
    }
  };
  for_image_chunks(pixels, chunk_count(height, kChunkRows), chunk_job);
  return {};
}

// Gives levels only if all 256 byte values convert to equal red, green and blue; one tinted entry
// is enough for nullopt. Spaces that is_tabled turns down, DeviceGray among them, return nullopt
// at once.
std::optional<std::array<uint8_t, 256>> gray_levels(const ColorSpace& space) {
  if (!is_tabled(space)) return std::nullopt;
  const Result<std::array<uint32_t, 256>> table = one_component_table(space, nullptr);
  if (!table) return std::nullopt;
  std::array<uint8_t, 256> levels{};
  for (size_t k = 0; k < 256; ++k) {
    const uint32_t g = (*table)[k] & 0xFF;
    if ((*table)[k] != (g | g << 8 | g << 16)) return std::nullopt;
    levels[k] = static_cast<uint8_t>(g);
  }
  return levels;
}

// `rgb` holds one channel a pixel when rgb_channels is 1 and three for any other value. If a
// buffer is too small, `out` is left untouched.
void compose_rgba_rows(std::span<const uint8_t> rgb, uint32_t rgb_channels, std::span<const uint8_t> mask,
                       uint32_t width, uint32_t height, const std::optional<std::array<float, 3>>& matte,
                       std::span<uint8_t> out) {
  const uint64_t pixels = uint64_t{width} * height;
  const uint32_t ch = rgb_channels == 1 ? 1 : 3;
  if (out.size() < pixels * 4 || rgb.size() < pixels * ch || mask.size() < pixels) return;
  // Rounds c x a / 255 without a division. For c = 200 and a = 128, t is 25600, the inner shift
  // gives 100, and 25828 >> 8 is 100, where the exact quotient is 100.39.
  auto premultiply = [](uint32_t c, uint32_t a) {
    const uint32_t t = c * a;
    return static_cast<uint8_t>((t + ((t + 128) >> 8) + 128) >> 8);
  };
  for_image_chunks(pixels, height, [&](size_t y) {
    const uint64_t p0 = uint64_t{y} * width;
    for (uint64_t p = p0; p < p0 + width; ++p) {
      const uint32_t a = mask[p];
      uint8_t* o = out.data() + 4 * p;
      // Must come before the matte step, which divides by a.
      if (a == 0) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      uint32_t c[3];
      for (uint32_t k = 0; k < 3; ++k) c[k] = rgb[ch * p + (ch == 1 ? 0 : k)];
      if (matte) {
        for (uint32_t k = 0; k < 3; ++k) {
          const float m = (*matte)[k];
          // Takes out the matte that was blended in, on a 0 to 255 scale as matte_to_rgb returns
          // it. With c = 100, m = 50 and a = 128, 50 x 255 / 128 + 50 is 149.6, cut to 149. The
          // limits catch results that a low alpha pushes out of range.
          const float v = (static_cast<float>(c[k]) - m) * 255.0f / static_cast<float>(a) + m;
          c[k] = !(v > 0) ? 0 : (v >= 255 ? 255 : static_cast<uint32_t>(v));
        }
      }
      o[0] = premultiply(c[0], a);
      o[1] = premultiply(c[1], a);
      o[2] = premultiply(c[2], a);
      o[3] = static_cast<uint8_t>(a);
    }
  });
}

// Missing components count as 0 and extra ones are ignored. The result is scaled to 255 but
// neither rounded nor clamped.
std::array<float, 3> matte_to_rgb(const ColorSpace& space, std::span<const float> matte) {
  std::vector<float> values(std::max<size_t>(space.component_count(), 1), 0.0f);
  for (size_t k = 0; k < values.size() && k < matte.size(); ++k) values[k] = matte[k];
  const Rgb c = space.to_rgb(values);
  return {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f};
}

// Takes samples as stored, before any decode table. The result is 0 for a pixel whose components
// all lie within their limits, both ends included, and 255 elsewhere. With ranges {0, 10, 20, 30},
// the pixel (5, 25) gets 0 and (5, 31) gets 255. Too few ranges leave everything at 255.
std::vector<uint8_t> color_key_mask(std::span<const uint8_t> samples, uint64_t components, uint32_t width,
                                    uint32_t height, uint32_t bits, std::span<const int64_t> ranges) {
  std::vector<uint8_t> out(uint64_t{width} * height, 255);
  if (components == 0 || ranges.size() < 2 * components) return out;
  const uint64_t row_bytes = packed_row_bytes(width, components, bits);
  for_image_chunks(uint64_t{width} * height, height, [&](size_t y) {
    const uint64_t begin = uint64_t{y} * row_bytes;
    const std::span<const uint8_t> row =
        begin < samples.size() ? samples.subspan(begin, std::min<uint64_t>(row_bytes, samples.size() - begin))
                               : std::span<const uint8_t>();
    uint8_t* dst = out.data() + uint64_t{y} * width;
    for (uint64_t x = 0; x < width; ++x) {
      bool inside = true;
      for (uint64_t k = 0; k < components && inside; ++k) {
        // Whole samples against whole limits: a 16-bit key of 0x1234 masks 0x1234 alone.
        const int64_t s = packed_sample(row, x * components + k, bits);
        inside = ranges[2 * k] <= s && s <= ranges[2 * k + 1];
      }
      if (inside) dst[x] = 0;
    }
  });
  return out;
}

// Finds one size for an image and its mask: the larger width with the larger height, unless that
// has more than twice the pixels of the larger input, in which case that input's size is used. On
// equal areas `a` wins.
std::pair<uint32_t, uint32_t> common_image_size(std::pair<uint32_t, uint32_t> a, std::pair<uint32_t, uint32_t> b) {
  if (a == b) return a;
  const uint64_t area_a = uint64_t{a.first} * a.second;
  const uint64_t area_b = uint64_t{b.first} * b.second;
  const auto larger = area_b > area_a ? b : a;
  const uint64_t area_l = std::max(area_a, area_b);
  const std::pair<uint32_t, uint32_t> united{std::max(a.first, b.first), std::max(a.second, b.second)};
  const uint64_t area_u = uint64_t{united.first} * united.second;
  // Means area_u > 2 x area_l, halved so that the doubling cannot overflow; the odd remainder
  // settles equal halves. For 100x10 and 10x100 the union has 10,000 pixels, 5000 is over 1000,
  // and 100x10 is returned. For 100x100 and 50x120 the union 100x120 stays.
  return area_u / 2 > area_l || (area_u / 2 == area_l && area_u % 2) ? larger : united;
}

Result<std::vector<uint8_t>> resample_nearest(std::span<const uint8_t> bytes, uint32_t width, uint32_t height,
                                              uint32_t bpp, uint32_t new_width, uint32_t new_height) {
  const uint64_t out_row = uint64_t{new_width} * bpp;
  KX_TRY_ASSIGN(std::vector<uint8_t> out, alloc_image_buffer(out_row * new_height));
  if (out.empty() || width == 0 || height == 0) return out;
  std::vector<uint64_t> columns(new_width);
  // Worked out once and then only read by the row jobs. From 5 columns to 3, the sources are 0, 1
  // and 3.
  for (uint64_t x = 0; x < new_width; ++x) columns[x] = std::min<uint64_t>(width - 1, x * width / new_width);
  for_image_chunks(uint64_t{new_width} * new_height, new_height, [&](size_t y) {
    const uint64_t sy = std::min<uint64_t>(height - 1, uint64_t{y} * height / new_height);
    const uint64_t row_start = sy * width;
    uint8_t* dst = out.data() + uint64_t{y} * out_row;
    for (uint64_t x = 0; x < new_width; ++x) {
      const uint64_t at = (row_start + columns[x]) * bpp;
      // Pixels that the source data does not reach keep the value the buffer was allocated with.
      if (at + bpp <= bytes.size()) std::memcpy(dst + x * bpp, bytes.data() + at, bpp);
    }
  });
  return out;
}

// Returns nullopt when no key is present, the value does not resolve or it is not an array. An
// empty array gives an empty vector, so callers must still check the size.
std::optional<std::vector<float>> read_number_array(const Document& doc, const Dict& dict,
                                                    std::initializer_list<std::string_view> keys) {
  const Object* value = dict.get_first(keys);
  if (!value) return std::nullopt;
  auto resolved = doc.resolve(*value);
  if (!resolved.ok()) return std::nullopt;
  const Array* items = resolved->as_array();
  if (!items) return std::nullopt;
  std::vector<float> out;
  out.reserve(items->size());
  for (const Object& item : *items) {
    auto v = doc.resolve(item);
    // An item that is not a finite number stays 0 instead of being dropped, so later items keep
    // their places in Decode pairs.
    float f = 0;
    if (v.ok()) {
      if (auto i = v->as_int()) {
        f = static_cast<float>(*i);
      } else if (auto r = v->as_real(); r && std::isfinite(*r)) {
        f = static_cast<float>(*r);
      }
    }
    out.push_back(f);
  }
  return out;
}

std::vector<int64_t> read_int_array(const Document& doc, const Array& items) {
  std::vector<int64_t> out;
  out.reserve(items.size());
  for (const Object& item : items) {
    auto v = doc.resolve(item);
    // An unreadable item becomes -1 and keeps its place, so that pairs of limits stay aligned.
    out.push_back(v.ok() ? v->to_integer().value_or(-1) : -1);
  }
  return out;
}

}  // namespace kx
