/*
 * Checks how pixmaps are created, adopted from a buffer, flattened onto white and converted to
 * RGB. Most inputs come from make(), which goes through from_data, and the tests then change
 * header fields such as stride or placement by hand. Conversions return a new Result and leave the
 * source alone. Errors are mostly compared as full text, so both their wording and the order in
 * which the checks run are fixed here.
 */
#include "kx/pixmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kx {
namespace {

using Bytes = std::vector<uint8_t>;

// The data length must equal width * height * channels, with alpha counted as a channel. A failed
// expectation is recorded without leaving the function, so value() is reached either way.
Pixmap make(ColorKind kind, bool alpha, uint32_t width, uint32_t height, Bytes data) {
  Result<Pixmap> p = Pixmap::from_data(std::move(data), width, height, kind, alpha);
  EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error().to_string());
  return std::move(p).value();
}

// Lifts the pixel and byte limits so that a test can reach the checks behind them: 64-bit overflow
// of the size and a refused allocation.
Limits unlimited() {
  Limits l;
  l.pixel_limit = UINT64_MAX;
  l.alloc_limit = UINT64_MAX;
  return l;
}

TEST(ColorKindTest, NamesAndComponents) {
  struct Case {
    ColorKind kind;
    const char* name;
    unsigned components;
  };
  const Case cases[] = {
      {ColorKind::gray(), "Gray", 1}, {ColorKind::rgb(), "Rgb", 3},         {ColorKind::cmyk(), "Cmyk", 4},
      {ColorKind::lab(), "Lab", 3},   {ColorKind::other(5), "Other(5)", 5}, {ColorKind::other(0), "Other(0)", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.kind.name(), c.name);
    EXPECT_EQ(c.kind.components(), c.components) << c.name;
  }
  // Both have three components, so equality must look at more than the component count.
  EXPECT_NE(ColorKind::other(3), ColorKind::rgb());
}

TEST(PixmapCreateTest, MadePixmapsAreZeroFilledWithTheirHeader) {
  Result<Pixmap> p = Pixmap::create(5, 3, ColorKind::rgb(), true);
  ASSERT_TRUE(p.ok());
  // Three colour components plus alpha give 4 channels, hence 5 * 4 = 20 bytes a row and 20 * 3 =
  // 60 bytes in all.
  EXPECT_EQ(p->channels, 4);
  EXPECT_EQ(p->stride, 20u);
  EXPECT_EQ(p->data.size(), 60u);
  EXPECT_TRUE(std::all_of(p->data.begin(), p->data.end(), [](uint8_t v) { return v == 0; }));
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
  EXPECT_EQ(p->xres, 72u);
  EXPECT_EQ(p->yres, 72u);
  EXPECT_TRUE(p->alpha);
  EXPECT_EQ(p->kind, ColorKind::rgb());

  Result<Pixmap> empty = Pixmap::create(0, 0, ColorKind::gray(), false);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->data.empty());
  EXPECT_EQ(empty->channels, 1);

  // A header without rows: callers install their own.
  Result<Pixmap> header = Pixmap::create(100, 0, ColorKind::cmyk(), false);
  // The stride is still worked out from the width, 100 * 4 = 400, although there are no rows to
  // store.
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(header->stride, 400u);
  EXPECT_TRUE(header->data.empty());
}

TEST(PixmapCreateTest, ChecksRunInOrder) {
  Limits alloc_just_short;
  // One byte less than 32768 * 32768 * 3 = 3221225472, the size of the RGB case that uses it.
  alloc_just_short.alloc_limit = 3221225471;
  struct Case {
    const char* name;
    uint32_t width, height;
    ColorKind kind;
    bool alpha;
    Limits limits;
    const char* error;  // nullptr: succeeds
  };
  // Some cases break several rules at once, and the expected text shows which check comes first.
  // 100000 x 100000 with no channels is over the pixel limit too, but the channel count is
  // reported. The last two cases differ in the product: with 32 channels it does not fit 64 bits,
  // while with one channel it does and the buffer is what cannot be made.
  const Case cases[] = {
      {"32 channels are allowed", 2, 2, ColorKind::other(32), false, Limits(), nullptr},
      {"33 channels", 1, 1, ColorKind::other(32), true, Limits(), "invalid argument: bad sample count 33"},
      {"0 channels", 1, 1, ColorKind::other(0), false, Limits(), "invalid argument: bad sample count 0"},
      {"channel count before pixel limit", 100000, 100000, ColorKind::other(0), false, Limits(),
       "invalid argument: bad sample count 0"},
      {"one row over the pixel limit", 32768, 32769, ColorKind::rgb(), false, Limits(),
       "limit exceeded: image 32768x32769 exceeds pixel limit 1073741824"},
      {"exactly 2^30 pixels pass, 3221225472 bytes are counted", 32768, 32768, ColorKind::rgb(), false,
       alloc_just_short, "limit exceeded: allocation of 3221225472 bytes exceeds limit 3221225471"},
      {"CMYK with alpha over the allocation limit", 32768, 32768, ColorKind::cmyk(), true, Limits(),
       "limit exceeded: allocation of 5368709120 bytes exceeds limit 4294967296"},
      {"byte count overflows 64 bits", UINT32_MAX, UINT32_MAX, ColorKind::other(32), false, unlimited(),
       "limit exceeded: pixmap size overflow"},
      {"more bytes than a buffer can hold", UINT32_MAX, UINT32_MAX, ColorKind::gray(), false, unlimited(),
       "limit exceeded: cannot allocate 18446744065119617025 bytes for pixmap"},
  };
  for (const Case& c : cases) {
    Result<Pixmap> p = Pixmap::create_limited(c.width, c.height, c.kind, c.alpha, c.limits);
    if (c.error == nullptr) {
      EXPECT_TRUE(p.ok()) << c.name;
    } else {
      ASSERT_FALSE(p.ok()) << c.name;
      EXPECT_EQ(p.error().to_string(), c.error) << c.name;
    }
  }
}

TEST(PixmapCreateTest, RefusedAllocationBecomesAnError) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer allocators abort instead of throwing std::bad_alloc";
#else
  // 2^62 bytes: below the vector's maximum size, far beyond any address space.
  Result<Pixmap> p = Pixmap::create_limited(1u << 31, 1u << 31, ColorKind::gray(), false, unlimited());
  // The allocator's refusal must come back as a Result, not as an exception, and with the same
  // wording as a size that no vector can hold.
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.error().to_string(), "limit exceeded: cannot allocate 4611686018427387904 bytes for pixmap");
#endif
}

TEST(PixmapFromDataTest, AdoptsTheBufferWithoutCopying) {
  Bytes data(2 * 3 * 4, 7);
  // Taken before the move, because the vector gives up its buffer there. The same address
  // afterwards proves that the bytes were not copied.
  const uint8_t* storage = data.data();
  Result<Pixmap> p = Pixmap::from_data(std::move(data), 2, 3, ColorKind::rgb(), true);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p->data.data(), storage);
  EXPECT_EQ(p->stride, 8u);
  EXPECT_EQ(p->channels, 4);
  EXPECT_EQ(p->xres, 72u);
}

TEST(PixmapFromDataTest, Failures) {
  struct Case {
    const char* name;
    size_t length;
    uint32_t width, height;
    ColorKind kind;
    bool alpha;
    const char* error;
  };
  // 2 * 2 * 3 = 12 bytes are expected, and both 11 and 13 fail, so spare bytes are not tolerated.
  // In the overflow case the length 0 is wrong as well, but the overflow is reported. The last
  // case has 255 components plus alpha, 256 channels, one more than 8 bits can hold.
  const Case cases[] = {
      {"one byte short", 11, 2, 2, ColorKind::rgb(), false, "invalid argument: pixmap data length 11 != 12"},
      {"one byte long", 13, 2, 2, ColorKind::rgb(), false, "invalid argument: pixmap data length 13 != 12"},
      {"size overflow", 0, UINT32_MAX, UINT32_MAX, ColorKind::other(255), false,
       "limit exceeded: pixmap size overflow"},
      {"channel count that does not fit 8 bits", 0, 0, 0, ColorKind::other(255), true,
       "invalid argument: bad sample count 256"},
  };
  for (const Case& c : cases) {
    Result<Pixmap> p = Pixmap::from_data(Bytes(c.length), c.width, c.height, c.kind, c.alpha);
    ASSERT_FALSE(p.ok()) << c.name;
    EXPECT_EQ(p.error().to_string(), c.error) << c.name;
  }
  // The channel count is the caller's business here.
  EXPECT_TRUE(Pixmap::from_data(Bytes(), 5, 5, ColorKind::other(0), false).ok());
}

TEST(PixmapFlattenTest, PixelsOntoWhite) {
  struct Case {
    const char* name;
    ColorKind kind;
    Bytes in, out;
  };
  // Colours are premultiplied, so flattening onto white adds 255 - alpha to each one: 10 + (255 -
  // 128) = 137, and gray 40 + (255 - 200) = 95. A colour larger than its alpha can pass the top,
  // as in 250 + 245, and is clamped to 255. CMYK just loses its alpha, since no ink already means
  // white.
  const Case cases[] = {
      {"half-covered RGBA", ColorKind::rgb(), {10, 20, 30, 128}, {137, 147, 157}},
      {"transparent", ColorKind::rgb(), {0, 0, 0, 0}, {255, 255, 255}},
      {"opaque", ColorKind::rgb(), {1, 2, 3, 255}, {1, 2, 3}},
      {"sums clamp at 255", ColorKind::rgb(), {250, 5, 0, 10}, {255, 250, 245}},
      {"gray", ColorKind::gray(), {40, 200}, {95}},
      {"CMYK keeps its ink", ColorKind::cmyk(), {10, 20, 30, 40, 0}, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    const Pixmap src = make(c.kind, true, 1, 1, c.in);
    Result<Pixmap> out = src.without_alpha();
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(out->data, c.out) << c.name;
    EXPECT_FALSE(out->alpha) << c.name;
    EXPECT_EQ(out->channels, src.channels - 1) << c.name;
    EXPECT_EQ(out->kind, c.kind) << c.name;
  }
}

TEST(PixmapFlattenTest, KeepsPlacementAndFollowsEachStride) {
  // Two rows of one gray+alpha pixel, stored with two padding bytes per row.
  Pixmap src = make(ColorKind::gray(), true, 1, 2, {10, 255, 20, 0});
  // The padding is put in after make(), because from_data accepts only tightly packed rows. The
  // 99s would show up in the output if padding were read as pixels.
  src.data = {10, 255, 99, 99, 20, 0, 99, 99};
  src.stride = 4;
  src.x = -3;
  src.y = 8;
  src.xres = 300;
  src.yres = 150;
  Result<Pixmap> out = src.without_alpha();
  ASSERT_TRUE(out.ok());
  // The first pixel is opaque and stays 10; the second has alpha 0, so 20 + 255 clamps to 255. The
  // output rows are packed, with a stride of 1.
  EXPECT_EQ(out->data, (Bytes{10, 255}));
  EXPECT_EQ(out->stride, 1u);
  EXPECT_EQ(out->x, -3);
  EXPECT_EQ(out->y, 8);
  EXPECT_EQ(out->xres, 300u);
  EXPECT_EQ(out->yres, 150u);
}

TEST(PixmapFlattenTest, WithoutAlphaIsAnExactCopy) {
  Pixmap src = make(ColorKind::lab(), false, 2, 1, {1, 2, 3, 4, 5, 6});
  src.x = 4;
  src.xres = 96;
  Result<Pixmap> out = src.without_alpha();
  ASSERT_TRUE(out.ok());
  // Compares the whole pixmap, so the changed x and xres must be carried over along with the
  // samples.
  EXPECT_EQ(*out, src);
}

TEST(PixmapFlattenTest, AlphaOnlyFailsWithZeroChannels) {
  // One alpha channel and no colour is a valid input for make(). Removing the alpha leaves no
  // channels, which is refused.
  const Pixmap src = make(ColorKind::other(0), true, 2, 1, {0, 0});
  Result<Pixmap> out = src.without_alpha();
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().to_string(), "invalid argument: bad sample count 0");
}

TEST(PixmapFlattenTest, BufferShorterThanTheHeaderIsRefused) {
  Pixmap src = make(ColorKind::rgb(), true, 2, 2, Bytes(16));
  src.height = 3;  // rows promised but never installed
  // Three rows of 8 bytes need 24 bytes, but the buffer holds 16. Both conversions must notice
  // this before they read the third row.
  EXPECT_EQ(src.without_alpha().error().kind(), ErrorKind::InvalidArgument);
  EXPECT_EQ(src.to_rgb().error().kind(), ErrorKind::InvalidArgument);
}

TEST(PixmapToRgbTest, Pixels) {
  struct Case {
    const char* name;
    ColorKind kind;
    bool alpha;
    Bytes in, out;
  };
  // CMYK becomes 255 - min(255, ink + black) per component: with black 100, the inks 200, 100 and
  // 0 give 0, 55 and 155. Alpha is removed first by the flattening rules, so gray 0 with alpha 155
  // turns into 100 and is then repeated three times.
  const Case cases[] = {
      {"CMYK", ColorKind::cmyk(), false, {200, 100, 0, 100}, {0, 55, 155}},
      {"CMYK full black", ColorKind::cmyk(), false, {0, 0, 0, 255}, {0, 0, 0}},
      {"CMYK no ink", ColorKind::cmyk(), false, {0, 0, 0, 0}, {255, 255, 255}},
      {"CMYK with alpha keeps its ink", ColorKind::cmyk(), true, {0, 0, 0, 55, 0}, {200, 200, 200}},
      {"gray", ColorKind::gray(), false, {77}, {77, 77, 77}},
      {"gray with alpha is flattened first", ColorKind::gray(), true, {0, 155}, {100, 100, 100}},
      {"RGB with alpha is flattened", ColorKind::rgb(), true, {10, 20, 30, 128}, {137, 147, 157}},
  };
  for (const Case& c : cases) {
    Result<Pixmap> out = make(c.kind, c.alpha, 1, 1, c.in).to_rgb();
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_EQ(out->data, c.out) << c.name;
    EXPECT_EQ(out->kind, ColorKind::rgb()) << c.name;
    EXPECT_EQ(out->channels, 3) << c.name;
    EXPECT_EQ(out->stride, 3u) << c.name;
  }
}

TEST(PixmapToRgbTest, RgbIsAnEqualCopy) {
  Pixmap src = make(ColorKind::rgb(), false, 2, 1, {1, 2, 3, 4, 5, 6});
  src.x = 5;
  src.y = -6;
  src.xres = 200;
  Result<Pixmap> out = src.to_rgb();
  ASSERT_TRUE(out.ok());
  // With nothing to convert, the placement is kept as well, unlike in a real conversion.
  EXPECT_EQ(*out, src);
}

TEST(PixmapToRgbTest, ConvertedPixmapTakesResolutionButNotPlacement) {
  Pixmap src = make(ColorKind::gray(), false, 3, 2, {0, 1, 2, 3, 4, 5});
  src.x = 10;
  src.y = 20;
  src.xres = 300;
  src.yres = 600;
  Result<Pixmap> out = src.to_rgb();
  ASSERT_TRUE(out.ok());
  // A converted pixmap starts again at the origin; only the resolution is taken from the source.
  // Callers that need the position must carry it over themselves.
  EXPECT_EQ(out->x, 0);
  EXPECT_EQ(out->y, 0);
  EXPECT_EQ(out->xres, 300u);
  EXPECT_EQ(out->yres, 600u);
  EXPECT_EQ(out->width, 3u);
  EXPECT_EQ(out->height, 2u);
  EXPECT_EQ(out->data, (Bytes{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5}));
}

TEST(PixmapToRgbTest, UnsupportedKinds) {
  struct Case {
    ColorKind kind;
    bool alpha;
    const char* error;
  };
  const Case cases[] = {
      {ColorKind::lab(), false, "unsupported: to_rgb from Lab"},
      {ColorKind::lab(), true, "unsupported: to_rgb from Lab"},
      {ColorKind::other(5), false, "unsupported: to_rgb from Other(5)"},
      // Flattening runs first, so its error wins.
      {ColorKind::other(0), true, "invalid argument: bad sample count 0"},
  };
  for (const Case& c : cases) {
    // from_data refuses any other length, so the buffer is sized from the kind. For other(0) with
    // alpha this is one byte.
    const size_t channels = size_t{c.kind.components()} + (c.alpha ? 1u : 0u);
    Result<Pixmap> out = make(c.kind, c.alpha, 1, 1, Bytes(channels)).to_rgb();
    ASSERT_FALSE(out.ok()) << c.error;
    EXPECT_EQ(out.error().to_string(), c.error);
  }
}

}  // namespace
}  // namespace kx
