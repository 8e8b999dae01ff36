/*
 * Checks the functions that blend a span of source pixels or one solid colour into a row under a
 * coverage row. For seven modes a plain one-pixel reference is compared byte by byte with
 * blend_span over random rows; the other modes are compared with blend_pixel. Fixed cases cover
 * known results, knockout spans and the CMYK plane, whose alpha lives in a separate row. Rows of
 * unequal length are passed as well, since the shortest of them must bound what is read and
 * written.
 */
#include "kx/render/span_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <vector>

namespace kx {
namespace {
namespace span_blend_test {

using Pixel = std::array<uint8_t, 4>;
using Bytes = std::vector<uint8_t>;

// Divides by 255 and rounds to nearest: 382 (1.498) gives 1 and 383 (1.502) gives 2. The largest
// product of two bytes, 65025, times 257 still fits 32 bits.
uint32_t d255(uint32_t t) { return (t * 257 + 32896) >> 16; }  // the rounded division, second form

Pixel at(const Bytes& row, size_t i) { return {row[4 * i], row[4 * i + 1], row[4 * i + 2], row[4 * i + 3]}; }

// The blending of one pixel written straight from the formulas.
Pixel reference(BlendMode mode, Pixel d, const Pixel* px, Pixel solid, uint32_t c) {
  // Coverage 0 must return the destination untouched, before any rounding or clamping can alter
  // it.
  if (c == 0) return d;
  const bool is_solid = px == nullptr;
  // A solid colour counts as opaque; its fourth value is ignored, so coverage alone decides its
  // alpha.
  const Pixel s = is_solid ? Pixel{solid[0], solid[1], solid[2], 255} : *px;
  if (!is_solid && s[3] == 0) return d;
  if (mode == BlendMode::Normal) {
    Pixel out;
    if (is_solid) {
      // Both terms are rounded separately, and the exact bytes depend on that. No cap is needed:
      // at most the sum is c + (255 - c) = 255.
      for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(d255(s[k] * c) + d255(d[k] * (255 - c)));
      return out;
    }
    uint32_t sc[4];
    for (int k = 0; k < 4; ++k) sc[k] = d255(s[k] * c);
    // The destination is scaled by what the source alpha leaves after coverage. With premultiplied
    // input the sum stays within 255; the cap matters for a colour above its alpha.
    for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(std::min<uint32_t>(255, sc[k] + d255(d[k] * (255 - sc[3]))));
    return out;
  }
  const int32_t as = is_solid ? static_cast<int32_t>(c) : static_cast<int32_t>(d255(s[3] * c));
  // A small alpha can round away: alpha 1 at coverage 127 gives 127 / 255, which rounds to 0, and
  // the destination stays as it was.
  if (as == 0) return d;
  const int32_t ab = d[3];
  Pixel out;
  for (int k = 0; k < 3; ++k) {
    // Colours are held to their alpha, here and for the backdrop below. That keeps terms such as
    // ab - cb from going negative, and the sum cast to unsigned further down as well.
    const int32_t cs = std::min<int32_t>(as, static_cast<int32_t>(d255(s[k] * c)));
    const int32_t cb = std::min<int32_t>(ab, d[k]);
    // x is the blend function's result already multiplied by both alphas, so premultiplied colours
    // need no division. It is on the scale of 255 * 255, like the two terms it is added to.
    int32_t x = 0;
    switch (mode) {
      case BlendMode::Multiply: x = cs * cb; break;
      case BlendMode::Screen: x = cb * as + cs * (ab - cb); break;
      case BlendMode::Darken: x = std::min(cs * ab, cb * as); break;
      case BlendMode::Lighten: x = std::max(cs * ab, cb * as); break;
      case BlendMode::Difference: x = std::abs(cb * as - cs * ab); break;
      case BlendMode::Exclusion: x = cb * as + cs * (ab - 2 * cb); break;
      // A mode not listed would get x = 0, so this reference holds only for the seven modes that
      // the test passes to it.
      default: break;
    }
    // The source shows where there is no backdrop, the backdrop where there is no source, and x
    // where both meet. Multiply of 128 over opaque white: 0 + 0 + 128 * 255, divided by 255, is
    // 128.
    out[k] = static_cast<uint8_t>(std::min<uint32_t>(255, d255(static_cast<uint32_t>(cs * (255 - ab) + cb * (255 - as) + x))));
  }
  // The alpha of the union: 128 over 128 gives 256 - 64 = 192.
  out[3] = static_cast<uint8_t>(std::min<uint32_t>(255, static_cast<uint32_t>(as + ab) - d255(static_cast<uint32_t>(as * ab))));
  return out;
}

// Random rows of every length up to a few vector blocks, with coverage runs
// of 0, 255 and partial values, premultiplied sources with opaque and
// transparent pixels: every path must agree with the formulas exactly.
TEST(BlendSpanTest, IntegerModesMatchTheirFormulas) {
  // The fixed seed repeats the same rows on each run, so a failure can be reproduced from the
  // printed mode, n and i.
  std::mt19937 rng(7);
  auto byte = [&] { return static_cast<uint8_t>(rng() & 0xFF); };
  const BlendMode modes[] = {BlendMode::Normal,  BlendMode::Multiply,   BlendMode::Screen,   BlendMode::Darken,
                             BlendMode::Lighten, BlendMode::Difference, BlendMode::Exclusion};
  for (BlendMode mode : modes) {
    // Starts at 0 to include empty rows; odd and even lengths differ in the coverage runs chosen
    // below.
    for (size_t n = 0; n < 72; ++n) {
      // Runs of 4 and of 16 pixels, so that the vector paths meet whole
      // blocks of empty and of full coverage as well as mixed ones.
      const size_t run = n % 2 ? 4 : 16;
      Bytes dst(4 * n), src(4 * n), cov(n);
      for (size_t i = 0; i < n; ++i) {
        const uint8_t a = (i % 5 == 0) ? 255 : (i % 7 == 0 ? 0 : byte());
        const uint8_t da = (i % 3 == 0) ? 255 : byte();
        for (int k = 0; k < 3; ++k) {
          // The remainder by a + 1 keeps the colour at or below its alpha, as premultiplied pixels
          // require.
          src[4 * i + k] = static_cast<uint8_t>(a ? byte() % (a + 1) : 0);
          dst[4 * i + k] = static_cast<uint8_t>(byte() % (da + 1));
        }
        src[4 * i + 3] = a;
        dst[4 * i + 3] = da;
        // Runs cycle through full, empty and random coverage. With runs of 16, pixels 0 to 15 are
        // full, 16 to 31 empty and 32 to 47 mixed.
        cov[i] = (i / run) % 3 == 0 ? 255 : ((i / run) % 3 == 1 ? 0 : byte());
      }
      const Pixel solid{byte(), byte(), byte(), 0};
      // Blending works in place, so each source form gets its own copy and dst keeps the values
      // the reference needs.
      Bytes by_pixels = dst, by_solid = dst;
      blend_span(by_pixels, SpanSource::pixels(src), cov, mode);
      blend_span(by_solid, SpanSource::solid(solid[0], solid[1], solid[2]), cov, mode);
      for (size_t i = 0; i < n; ++i) {
        const Pixel s = at(src, i);
        ASSERT_EQ(at(by_pixels, i), reference(mode, at(dst, i), &s, {}, cov[i]))
            << "pixels, mode " << int(mode) << " n " << n << " i " << i;
        ASSERT_EQ(at(by_solid, i), reference(mode, at(dst, i), nullptr, solid, cov[i]))
            << "solid, mode " << int(mode) << " n " << n << " i " << i;
      }
    }
  }
}

TEST(BlendSpanTest, KnownValues) {
  struct Case {
    const char* why;
    BlendMode mode;
    Pixel dst;
    bool solid;
    Pixel src;
    uint8_t coverage;
    Pixel expect;
  };
  // These constants do not pass through reference(), so they would expose an error shared by it
  // and the code under test. First case: 10 * 128 / 255 rounds to 5, 255 * 127 / 255 is 127, and
  // together they make 132.
  const Case cases[] = {
      {"normal solid at 128 over white", BlendMode::Normal, {255, 255, 255, 255}, true, {10, 20, 30, 0}, 128,
       {132, 137, 142, 255}},
      {"solid at 128 over transparent is premultiplied", BlendMode::Normal, {0, 0, 0, 0}, true, {255, 0, 0, 0}, 128,
       {128, 0, 0, 128}},
      {"multiply gray over white", BlendMode::Multiply, {255, 255, 255, 255}, false, {128, 128, 128, 255}, 255,
       {128, 128, 128, 255}},
      {"exclusion of white over white", BlendMode::Exclusion, {255, 255, 255, 255}, true, {255, 255, 255, 0}, 255,
       {0, 0, 0, 255}},
      {"screen over black", BlendMode::Screen, {0, 0, 0, 255}, true, {40, 80, 120, 0}, 255, {40, 80, 120, 255}},
  };
  for (const Case& c : cases) {
    Bytes dst(c.dst.begin(), c.dst.end());
    const Bytes src(c.src.begin(), c.src.end());
    const SpanSource s = c.solid ? SpanSource::solid(c.src[0], c.src[1], c.src[2]) : SpanSource::pixels(src);
    blend_span(dst, s, std::span<const uint8_t>(&c.coverage, 1), c.mode);
    EXPECT_EQ(at(dst, 0), c.expect) << c.why;
  }
}

TEST(BlendSpanTest, TransparentSourceLeavesEveryModeAlone) {
  // Even a source that breaks premultiplication (colour above alpha 0).
  const Bytes src{50, 60, 70, 0};
  const uint8_t cov = 255;
  // Modes are made from plain numbers, which takes the check beyond the modes named in the tests
  // above.
  for (int m = 0; m <= 17; ++m) {
    Bytes dst{1, 2, 3, 4};
    blend_span(dst, SpanSource::pixels(src), std::span<const uint8_t>(&cov, 1), BlendMode{static_cast<uint8_t>(m)});
    EXPECT_EQ(dst, (Bytes{1, 2, 3, 4})) << "mode " << m;
  }
}

TEST(BlendSpanTest, OtherModesGoThroughBlendPixel) {
  const Bytes src{200, 100, 50, 255, 10, 20, 30, 128};
  const Bytes cov{255, 200};
  for (int m : {3, 6, 7, 8, 9, 12, 13, 14, 15, 16, 200}) {
    const BlendMode mode{static_cast<uint8_t>(m)};
    Bytes dst{90, 30, 60, 255, 0, 40, 80, 100};
    Bytes expect = dst;
    // blend_pixel takes the source packed with its first byte lowest and alpha on top. The alpha
    // is unsigned because shifting it by 24 would reach the sign bit of an int.
    blend_pixel(mode, expect.data(), 200 | 100 << 8 | 50 << 16 | 255u << 24, 255);
    blend_pixel(mode, expect.data() + 4, 10 | 20 << 8 | 30 << 16 | 128u << 24, 200);
    blend_span(dst, SpanSource::pixels(src), cov, mode);
    EXPECT_EQ(dst, expect) << "mode " << m;
  }
}

// Source, coverage and destination hold 2, 5 and 5 pixels, so two pixels, or 8 bytes, may change.
// In the second call the destination is the limit: 11 bytes are two whole pixels, and byte 8
// starts the incomplete third.
TEST(BlendSpanTest, CountIsBoundedByEveryRow) {
  const Bytes src(8, 255);  // two pixels
  const Bytes cov(5, 255);
  Bytes dst(4 * 5, 0);
  blend_span(dst, SpanSource::pixels(src), cov, BlendMode::Normal);
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 255), 8) << "only the source's two pixels";
  Bytes short_dst(4 * 2 + 3, 0);  // a partial pixel is not written
  blend_span(short_dst, SpanSource::solid(255, 255, 255), cov, BlendMode::Normal);
  EXPECT_EQ(short_dst[8], 0);
}

TEST(KnockoutSpanTest, ReplacesInsideItsShape) {
  Bytes dst{0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  const Bytes shape{255, 0, 128};
  // Only the first pixel has an opacity byte; those past the end of this row count as 255.
  const Bytes opacity{128};  // the rest of the row is opaque
  knockout_span(dst, SpanSource::solid(255, 0, 0), shape, opacity);
  // Within full shape the source at opacity 128 replaces the backdrop. A normal blend at 128 would
  // instead have kept blue at 127 and alpha at 255.
  EXPECT_EQ(at(dst, 0), (Pixel{128, 0, 0, 128})) << "nothing of the blue remains";
  EXPECT_EQ(at(dst, 1), (Pixel{0, 0, 255, 255})) << "shape 0 changes nothing";
  // Shape 128 mixes the two: red 255 * 128 / 255 = 128, blue 255 * 127 / 255 = 127, alpha 128 +
  // 127 = 255.
  EXPECT_EQ(at(dst, 2), (Pixel{128, 0, 127, 255})) << "half shape, opacity 255 beyond the row";
}

TEST(KnockoutSpanTest, ShortSourceIsNotReadPast) {
  // The source holds one pixel; the shape asks for three.
  Bytes dst(12, 7);
  const Bytes src{9, 9, 9, 255};
  const Bytes shape(3, 255);
  // The empty opacity row makes the whole span opaque, leaving the one-pixel source as the only
  // limit.
  knockout_span(dst, SpanSource::pixels(src), shape, {});
  EXPECT_EQ(at(dst, 0), (Pixel{9, 9, 9, 255}));
  EXPECT_EQ(at(dst, 1), (Pixel{7, 7, 7, 7}));
  EXPECT_EQ(at(dst, 2), (Pixel{7, 7, 7, 7}));
}

TEST(BlendSpanCmykTest, PlaneAndAlpha) {
  struct Case {
    const char* why;
    BlendMode mode;
    // The plane holds the four ink amounts; of dst only the alpha byte takes part.
    Pixel plane, dst;
    bool solid;
    Pixel src;
    uint8_t coverage;
    Pixel plane_out;
    uint8_t alpha_out;
  };
  // RGB red becomes the complement of each colour, (0, 255, 255), with no black. In the multiply
  // case the complements of the inks are multiplied: cyan 0 * 255 and magenta 255 * 0 are both 0,
  // which turns back into 255 of each ink.
  const Case cases[] = {
      {"rgb red over nothing", BlendMode::Normal, {0, 0, 0, 0}, {0, 0, 0, 0}, false, {255, 0, 0, 255}, 255,
       {0, 255, 255, 0}, 255},
      {"solid cmyk at half coverage over nothing", BlendMode::Normal, {0, 0, 0, 0}, {0, 0, 0, 0}, true,
       {255, 0, 0, 255}, 128, {128, 0, 0, 128}, 128},
      // Multiply of cyan over magenta in subtractive terms adds the inks.
      {"multiply adds inks", BlendMode::Multiply, {0, 255, 0, 0}, {9, 9, 9, 255}, true, {255, 0, 0, 0}, 255,
       {255, 255, 0, 0}, 255},
      {"coverage 0 changes nothing", BlendMode::Multiply, {1, 2, 3, 4}, {9, 9, 9, 200}, true, {255, 0, 0, 0}, 0,
       {1, 2, 3, 4}, 200},
  };
  for (const Case& c : cases) {
    Bytes plane(c.plane.begin(), c.plane.end());
    Bytes dst(c.dst.begin(), c.dst.end());
    const Bytes src(c.src.begin(), c.src.end());
    // The two forms read src differently: the solid form takes four ink amounts, the pixel form
    // RGBA.
    const SpanSource s = c.solid ? SpanSource::solid(c.src[0], c.src[1], c.src[2], c.src[3]) : SpanSource::pixels(src);
    blend_span_cmyk(plane, dst, s, std::span<const uint8_t>(&c.coverage, 1), c.mode);
    EXPECT_EQ(at(plane, 0), c.plane_out) << c.why;
    EXPECT_EQ(dst[3], c.alpha_out) << c.why;
    EXPECT_EQ(dst[0], c.dst[0]) << c.why << ": colour bytes untouched";
  }
}

TEST(BlendSpanCmykTest, ShortSourceIsNotReadPast) {
  Bytes plane(12, 0), dst(12, 0);
  const Bytes src{255, 0, 0, 255};
  const Bytes cov(3, 255);
  blend_span_cmyk(plane, dst, SpanSource::pixels(src), cov, BlendMode::Normal);
  EXPECT_EQ(dst[3], 255);
  EXPECT_EQ(dst[7], 0);
  // Byte 5 is the second ink of pixel 1. It would be 255 if the red source were applied there
  // again.
  EXPECT_EQ(plane[5], 0);
}

}  // namespace span_blend_test
}  // namespace
}  // namespace kx
