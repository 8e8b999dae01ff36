/*
 * Samples spans of device pixels through solid, image, pattern and shading paints and compares the
 * resulting bytes. The helpers build paints from small data whose values tell which column, row or
 * table entry was read, and sample() turns a span into pixels. Expected values are either
 * constants, found by taking the pixel centre (x + 0.5, y + 0.5) through the inverse matrix, or
 * the pixels of a second paint or span that must come out the same by another road. The tests
 * share helpers but no state, so they can run in any order.
 */
#include "kx/render/paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace kx {
namespace {
namespace paint_test {

using Pixel = std::array<uint8_t, 4>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The row starts as 0xAB rather than zero, so a pixel that sample_span leaves unwritten shows up
// as 171s and cannot pass for transparent black. The span length is passed only through the size
// of the row, 4 bytes a pixel.
std::vector<Pixel> sample(const Paint& paint, int32_t x, int32_t y, size_t n) {
  std::vector<uint8_t> row(4 * n, 0xAB);
  paint.sample_span(x, y, row);
  std::vector<Pixel> out(n);
  for (size_t k = 0; k < n; ++k) out[k] = {row[4 * k], row[4 * k + 1], row[4 * k + 2], row[4 * k + 3]};
  return out;
}

Pixel gray(uint8_t g) { return {g, g, g, 255}; }

// A refused image is recorded as a failure by EXPECT_TRUE, which does not stop the test. The mask
// colour matters to the Mask kind; the default suits calls with the other kinds.
std::shared_ptr<const ImagePaint> image(const Matrix& inverse, uint32_t w, uint32_t h, ImageKind f,
                                        std::vector<uint8_t> bytes, bool smooth,
                                        std::array<uint8_t, 3> mask = {0, 0, 0}) {
  auto px = DecodedImage::create(w, h, f, std::move(bytes));
  EXPECT_TRUE(px);
  return std::make_shared<ImagePaint>(inverse, px, mask, smooth);
}

// Neither the place of the span nor its negative start may influence a solid colour.
TEST(PaintTest, SolidFillsEveryPixelOpaque) {
  const auto px = sample(Paint(SolidColour{1, 2, 3}), -5, 7, 3);
  for (const Pixel& p : px) EXPECT_EQ(p, (Pixel{1, 2, 3, 255}));
}

TEST(ImagePaintTest, RefusesDataShorterThanItsSize) {
  // A 4 x 4 RGB image needs 4 * 4 * 3 = 48 bytes, so 47 is one short.
  EXPECT_FALSE(DecodedImage::create(4, 4, ImageKind::Rgb, std::vector<uint8_t>(47)));
  // Zero width is refused although zero bytes would be enough to fill it.
  EXPECT_FALSE(DecodedImage::create(0, 4, ImageKind::Gray, std::vector<uint8_t>{}));
  // A tile holds 4 bytes a pixel: 2 * 2 * 4 = 16, again one more than given.
  EXPECT_FALSE(PatternTile::make(2, 2, std::vector<uint8_t>(15)).ok());
}

TEST(ImagePaintTest, NearestSamplingBiasAndEdges) {
  // Each value is ten times its column, so an expected 20 means that column 2 was read.
  const std::vector<uint8_t> ramp{0, 10, 20, 30, 40, 50, 60, 70};
  struct Case {
    const char* why;
    Matrix inverse;
    int32_t x, y;
    uint8_t expect;
  };
  // Positions are u = a * (x + 0.5) + c * (y + 0.5) + e. One 256th past the boundary, u = 3.0039
  // must already read column 3, which limits how large the bias may be. In the rotated case u
  // comes from y: 6.5 gives column 6, value 60, while x picks the row.
  const Case cases[] = {
      // The centre 0.5 maps to u = 3.0 exactly: the bias takes column 2.
      {"boundary takes the column before", {1, 0, 0, 1, 2.5f, 0}, 0, 0, 20},
      {"just past the boundary", {1, 0, 0, 1, 2.5f + 1.0f / 256, 0}, 0, 0, 30},
      {"left of the image repeats column 0", Matrix::identity(), -3, 0, 0},
      {"right of the image repeats the last column", Matrix::identity(), 20, 0, 70},
      {"above and below repeat the edge rows", Matrix::identity(), 5, -9, 50},
      {"NaN coordinates sample index 0", {kNaN, 0, 0, 1, 0, 0}, 5, 0, 0},
      {"rotated matrix, per-pixel rows", {0, 1, 1, 0, 0, 0}, 0, 6, 60},
  };
  for (const Case& c : cases) {
    const Paint p(image(c.inverse, 8, 1, ImageKind::Gray, ramp, false));
    EXPECT_EQ(sample(p, c.x, c.y, 1)[0], gray(c.expect)) << c.why;
  }
}

// A 1 x 1 image has only itself as neighbour, so smooth and nearest sampling must agree. The red
// mask colour is passed for each format, yet only the mask may take it: coverage 128 of red is
// premultiplied to 128 with alpha 128. RGBA bytes are taken as premultiplied already and come out
// unchanged.
TEST(ImagePaintTest, FormatsExpandToPremultipliedPixels) {
  struct Case {
    const char* why;
    ImageKind format;
    std::vector<uint8_t> bytes;
    Pixel expect;
  };
  const Case cases[] = {
      {"gray", ImageKind::Gray, {77}, {77, 77, 77, 255}},
      {"rgb", ImageKind::Rgb, {1, 2, 3}, {1, 2, 3, 255}},
      {"rgba as stored", ImageKind::Rgba, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"mask 128 of red", ImageKind::Mask, {128}, {128, 0, 0, 128}},
  };
  for (const Case& c : cases) {
    for (bool smooth : {false, true}) {
      const Paint p(image(Matrix::identity(), 1, 1, c.format, c.bytes, smooth, {255, 0, 0}));
      EXPECT_EQ(sample(p, 0, 0, 1)[0], c.expect) << c.why << (smooth ? " smooth" : " nearest");
    }
  }
}

TEST(ImagePaintTest, SmoothSamplingInterpolatesAndHoldsEdges) {
  // Twice magnified: device centre 3.5 maps to u 1.75, u' 1.25: columns 1
  // and 2 with weight 64.
  const std::vector<uint8_t> row{0, 100, 200, 250};
  const Matrix half{0.5f, 0, 0, 1, 0, 0};
  const auto px = sample(Paint(image(half, 4, 1, ImageKind::Gray, row, true)), 3, 0, 1);
  // Weight 64 of 256 goes to column 2: 100 * 192 / 256 + 200 * 64 / 256 = 75 + 50 = 125.
  EXPECT_EQ(px[0], gray(125));
  // A mask's coverage blends the same way and then takes the mask colour.
  const auto mask = sample(Paint(image(half, 4, 1, ImageKind::Mask, row, true, {255, 128, 0})), 3, 0, 1);
  // Coverage 125 becomes the alpha and scales the colour: green is 128 * 125 / 255 = 62.7, which
  // rounds to 63.
  EXPECT_EQ(mask[0], (Pixel{125, 63, 0, 125}));
  // u' = -0.3: column 0 with itself, no fade at the edge.
  const Matrix shift{1, 0, 0, 1, -0.3f, 0};
  EXPECT_EQ(sample(Paint(image(shift, 4, 1, ImageKind::Gray, row, true)), 0, 0, 1)[0], gray(0));
  // Column 0 is 100 here, so a blend with black beyond the edge or with column 1 would change the
  // colour; with the row above, whose first value is 0, a fade to black would show in the alpha
  // alone.
  const auto p2 = image(Matrix{1, 0, 0, 1, -0.3f, 0}, 2, 1, ImageKind::Gray, {100, 200}, true);
  EXPECT_EQ(sample(Paint(p2), 0, 0, 1)[0], gray(100));
}

// The column table serves unrotated smooth images; spans inside it and the
// general path must give the same pixels (the table's weights are the
// general path's).
TEST(ImagePaintTest, ColumnTableAgreesWithGeneralPath) {
  // Every kind, masks included (their samples are expanded to the mask
  // colour before blending on both paths).
  struct Case {
    ImageKind kind;
    size_t bytes_per_pixel;
  };
  for (const Case c : {Case{ImageKind::Rgb, 3}, Case{ImageKind::Gray, 1}, Case{ImageKind::Rgba, 4},
                       Case{ImageKind::Mask, 1}}) {
    std::vector<uint8_t> bytes(16 * 3 * c.bytes_per_pixel);
    // The product wraps at 256, which gives neighbouring samples different values, so that a wrong
    // column or weight changes the result.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    if (c.kind == ImageKind::Rgba) {
      // Premultiplied: no colour above its alpha.
      for (size_t i = 0; i < bytes.size(); i += 4) {
        // Colours are lowered to the alpha stored in the fourth byte, which must therefore stay as
        // it is while the three colours are handled.
        for (size_t k = 0; k < 3; ++k) bytes[i + k] = std::min(bytes[i + k], bytes[i + 3]);
      }
    }
    const std::array<uint8_t, 3> colour{200, 90, 17};
    // Device x 0 to 59 maps to u from -0.875 to 13.875, so the span starts left of the image and
    // ends inside it. Rows -1 to 7 map to v from 0 to 4, past the bottom of the three rows.
    const Matrix scaled{0.25f, 0, 0, 0.5f, -1.0f, 0.25f};
    const auto straight = image(scaled, 16, 3, c.kind, bytes, true, colour);
    // Without a table both paints would take the general path and the comparison below would prove
    // nothing. It must also stop the test here, since the next line dereferences the table.
    ASSERT_TRUE(straight->column_table().has_value());
    const ColumnTable& t = *straight->column_table();
    // The spans below start at x = 0; a table starting later would not cover them.
    EXPECT_LE(t.start, 0);
    // A skew too small to move any sample takes the general path (c is not 0).
    const auto general =
        image(Matrix{0.25f, 0, 1e-30f, 0.5f, -1.0f, 0.25f}, 16, 3, c.kind, bytes, true, colour);
    for (int32_t y = -1; y < 8; ++y) {
      EXPECT_EQ(sample(Paint(straight), 0, y, 60), sample(Paint(general), 0, y, 60))
          << "row " << y << " kind " << int(c.kind);
    }
    // A span running past the table's end takes the general path.
    EXPECT_EQ(sample(Paint(straight), static_cast<int32_t>(t.end()) - 3, 1, 10),
              sample(Paint(general), static_cast<int32_t>(t.end()) - 3, 1, 10));
  }
  // With a scale of 0 all device columns fall on one image position, so no finite range of columns
  // covers the image.
  EXPECT_FALSE(build_column_table({0, 0, 0, 1, 0, 0}, 4).has_value());
  // At this scale four image columns spread over about 4 / 1e-9 = 4e9 device columns.
  EXPECT_FALSE(build_column_table({1e-9f, 0, 0, 1, 0, 0}, 4).has_value()) << "too many columns";
  EXPECT_FALSE(build_column_table({1, 0, 0, 1, kNaN, 0}, 4).has_value());
}

TEST(ImagePaintTest, AlphaSpanKeepsTheAlphaBytes) {
  // The mask colour is 9, so a colour byte returned in place of the alpha could not reach the
  // expected 128 or 255.
  const auto p = image(Matrix::identity(), 3, 1, ImageKind::Mask, {0, 128, 255}, false, {9, 9, 9});
  uint8_t alpha[3];
  p->alpha_span(0, 0, alpha, 3);
  EXPECT_EQ(alpha[0], 0);
  EXPECT_EQ(alpha[1], 128);
  EXPECT_EQ(alpha[2], 255);
}

// The red byte of a sampled pixel gives the tile column it came from and the green byte the row,
// which lets the tests below read wrapping straight from the colours.
std::shared_ptr<const PatternPaint> pattern(const Matrix& inverse, bool smooth) {
  // Tile 8 x 2: pixel (c, r) is (c, r, 0, 255).
  std::vector<uint8_t> bytes;
  for (uint8_t r = 0; r < 2; ++r) {
    for (uint8_t c = 0; c < 8; ++c) bytes.insert(bytes.end(), {c, r, 0, 255});
  }
  auto pp = std::make_shared<PatternPaint>();
  // The result is dereferenced at once, so the bytes must match the size: 8 * 2 * 4 = 64.
  pp->tile = *PatternTile::make(8, 2, std::move(bytes));
  pp->inverse = inverse;
  pp->smooth = smooth;
  return pp;
}

TEST(PatternPaintTest, TileRepeatsInEveryDirection) {
  // u = -0.25 falls in column 7.
  EXPECT_EQ(sample(Paint(pattern({1, 0, 0, 1, -0.75f, 0}, false)), 0, 0, 1)[0], (Pixel{7, 0, 0, 255}));
  // Unscaled spans are block copies that wrap; rows wrap too.
  auto px = sample(Paint(pattern(Matrix::identity(), false)), -3, 3, 12);
  // The span starts at x = -3, which is column 5 of the tile, and row 3 wraps to row 1. Columns
  // run 5, 6, 7 and wrap to 0 at k = 3, then again at k = 11.
  for (size_t k = 0; k < 12; ++k) {
    EXPECT_EQ(px[k], (Pixel{static_cast<uint8_t>((k + 5) % 8), 1, 0, 255})) << k;
  }
  // Half scale: the running position steps half a column a pixel.
  px = sample(Paint(pattern({0.5f, 0, 0, 1, 0, 0}, false)), 0, 0, 18);
  // Pixel k has its centre at u = (k + 0.5) / 2, so two pixels share a column. At k = 16, u = 8.25
  // wraps to column 0, which is why the span is 18 long.
  for (size_t k = 0; k < 18; ++k) EXPECT_EQ(px[k][0], (k / 2) % 8) << k;
  // Rotated: per-pixel wrapping in both directions.
  px = sample(Paint(pattern({0, 1, 1, 0, 0, 0}, false)), 0, 5, 3);
  // Here u comes from y and v from x: y = 5 holds column 5 for the whole span, while the rows run
  // 0, 1 and then 2, which wraps to 0.
  EXPECT_EQ(px[0], (Pixel{5, 0, 0, 255}));
  EXPECT_EQ(px[1], (Pixel{5, 1, 0, 255}));
  EXPECT_EQ(px[2], (Pixel{5, 0, 0, 255}));
}

// A pattern with NaN in its matrix paints nothing, unlike an image, which samples index 0 for such
// a coordinate.
TEST(PatternPaintTest, NonFiniteMatrixGivesTransparentSpan) {
  for (bool smooth : {false, true}) {
    for (const Pixel& p : sample(Paint(pattern({kNaN, 0, 0, 1, 0, 0}, smooth)), 0, 0, 4)) {
      EXPECT_EQ(p, (Pixel{0, 0, 0, 0}));
    }
  }
}

TEST(PatternPaintTest, SmoothWrapsNeighbours) {
  // At u' = 7.5 the neighbours are columns 7 and 0: (7 + 0) / 2 rounds to 4.
  EXPECT_EQ(sample(Paint(pattern({1, 0, 0, 1, 7.5f, 0}, true)), 0, 0, 1)[0][0], 4);
}

TEST(PatternPaintTest, StoredPartSamplesAsTheWholeTileWithClearRest) {
  // An 8 x 4 tile whose pixels outside its top-left 3 x 2 are clear, kept
  // whole and kept as that part only: every sampling road gives the same.
  std::vector<uint8_t> whole(8 * 4 * 4, 0), part;
  for (uint8_t r = 0; r < 2; ++r) {
    for (uint8_t c = 0; c < 3; ++c) {
      const std::array<uint8_t, 4> px{static_cast<uint8_t>(40 * c + 10), static_cast<uint8_t>(60 * r + 5), 7, 255};
      // The whole tile has rows of 8 pixels, the part rows of 3. Pixel (2, 1) therefore goes to
      // byte (8 + 2) * 4 = 40 of the whole, while the part is simply appended row by row.
      std::copy(px.begin(), px.end(), whole.begin() + (r * 8 + c) * 4);
      part.insert(part.end(), px.begin(), px.end());
    }
  }
  const auto paint_of = [](std::shared_ptr<const PatternTile> tile, const Matrix& inverse, bool smooth) {
    auto pp = std::make_shared<PatternPaint>();
    pp->tile = std::move(tile);
    pp->inverse = inverse;
    pp->smooth = smooth;
    return Paint(std::shared_ptr<const PatternPaint>(std::move(pp)));
  };
  const std::shared_ptr<const PatternTile> full = *PatternTile::make(8, 4, whole);
  // The arguments are the tile size, 8 x 4, then the size of the stored part, 3 x 2. Repeats still
  // follow the tile size.
  const std::shared_ptr<const PatternTile> kept = *PatternTile::make_part(8, 4, 3, 2, part);
  // Only the part is held: 24 bytes against 128 for the whole tile.
  EXPECT_EQ(kept->bytes.size(), 3u * 2 * 4);
  struct Case {
    const char* road;
    Matrix inverse;
    bool smooth;
  } cases[] = {
      {"unscaled block copies", Matrix::identity(), false},
      {"scaled along the row", {0.5f, 0, 0, 1, 0, 0}, false},
      {"rotated, per pixel", {0, 1, 1, 0, 0, 0}, false},
      {"smooth", {0.7f, 0.2f, -0.2f, 0.7f, 0.3f, 0}, true},
  };
  for (const Case& c : cases) {
    // Thirty pixels from x = -11 and rows -5 to 8 cross several repeats on both sides of the
    // origin, so negative positions, the stored part and the clear rest are all met.
    for (int32_t y = -5; y < 9; ++y) {
      EXPECT_EQ(sample(paint_of(kept, c.inverse, c.smooth), -11, y, 30),
                sample(paint_of(full, c.inverse, c.smooth), -11, y, 30))
          << c.road << " row " << y;
    }
  }
  // A part wider than its tile is refused even with bytes enough for it, and so is an empty part.
  EXPECT_FALSE(PatternTile::make_part(8, 4, 9, 2, std::vector<uint8_t>(9 * 2 * 4)).ok());
  EXPECT_FALSE(PatternTile::make_part(8, 4, 0, 2, {}).ok());
}

// Entry i has red value i, so the red byte of a result names the table entry. That holds for up to
// 256 entries, beyond which the cast would wrap. One flag sets the extension at both ends.
std::shared_ptr<const ShadingPaint> shading(std::variant<ShadingPaint::Axial, ShadingPaint::Radial, ShadingPaint::Raster> g,
                                            size_t entries, bool extend,
                                            std::optional<std::array<uint8_t, 3>> background = std::nullopt) {
  auto s = std::make_shared<ShadingPaint>();
  for (size_t i = 0; i < entries; ++i) s->colours.push_back({static_cast<uint8_t>(i), 0, 0});
  s->geometry = std::move(g);
  s->inverse = Matrix::identity();
  s->background = background;
  s->extend_start = s->extend_end = extend;
  return s;
}

TEST(ShadingPaintTest, AxialAndRadialParameters) {
  struct Case {
    const char* why;
    std::shared_ptr<const ShadingPaint> s;
    int32_t x, y;
    Pixel expect;
  };
  using A = ShadingPaint::Axial;
  using R = ShadingPaint::Radial;
  // For the cases past the end, centre 14.5 on an axis of length 10 gives t = 1.45. Without
  // extension this is transparent or the background; with it, the last entry, 255. Coinciding end
  // points leave no direction to divide by, and entry 0 is the defined answer.
  const Case cases[] = {
      // Centre 50.5 of a 0..101 axis gives t = 0.5: trunc(127.5 + 0.5) = 128.
      {"t 0.5 of 256 entries", shading(A{0, 0, 101, 0}, 256, false), 50, 0, {128, 0, 0, 255}},
      {"equal end points paint entry 0", shading(A{5, 5, 5, 5}, 256, false), 90, 3, {0, 0, 0, 255}},
      {"past the end, no extend, no background", shading(A{0, 0, 10, 0}, 256, false), 14, 0, {0, 0, 0, 0}},
      {"past the end with a background", shading(A{0, 0, 10, 0}, 256, false, {{9, 8, 7}}), 14, 0, {9, 8, 7, 255}},
      {"past the end, extended", shading(A{0, 0, 10, 0}, 256, true), 14, 0, {255, 0, 0, 255}},
      {"empty table is opaque black", shading(A{0, 0, 10, 0}, 0, true), 4, 0, {0, 0, 0, 255}},
      // Distance 5 from the centre of circles 0..10: t = 0.5.
      {"concentric radial", shading(R{0.5f, 0.5f, 0, 0.5f, 0.5f, 10}, 256, false), 5, 0, {128, 0, 0, 255}},
      {"outside the last circle", shading(R{0.5f, 0.5f, 0, 0.5f, 0.5f, 10}, 256, false), 11, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(sample(Paint(c.s), c.x, c.y, 1)[0], c.expect) << c.why;
}

// Wide spans are computed four pixels at a time; spans of one pixel take
// the plain path. Both give the same bytes for every geometry and extent,
// inside, outside and on the edges of the shading.
TEST(ShadingPaintTest, WideSpansAgreeWithSinglePixels) {
  using A = ShadingPaint::Axial;
  using R = ShadingPaint::Radial;
  struct Case {
    const char* why;
    std::variant<ShadingPaint::Axial, ShadingPaint::Radial, ShadingPaint::Raster> g;
    bool extend_start, extend_end;
    std::optional<std::array<uint8_t, 3>> background;
  };
  const Case cases[] = {
      {"axial, no extend", A{3.3f, 1, 41.7f, 9}, false, false, std::nullopt},
      {"axial, start extended, background", A{40, 0, 5, 2}, true, false, {{9, 8, 7}}},
      {"axial, end extended", A{2, 0, 30, 0}, false, true, std::nullopt},
      {"axial, vertical", A{0, 2, 0, 12}, true, true, std::nullopt},
      {"radial, concentric", R{20.5f, 4.5f, 0, 20.5f, 4.5f, 15}, false, false, std::nullopt},
      {"radial, concentric, extended", R{20.5f, 4.5f, 3, 20.5f, 4.5f, 15}, true, true, std::nullopt},
      {"radial, shrinking, background", R{10, 3, 25, 35, 6, 2}, false, false, {{1, 2, 3}}},
      {"radial, focus inside, end extended", R{18, 5, 0, 24, 4, 16}, false, true, std::nullopt},
      {"radial, circles apart (a cone)", R{5, 5, 2, 40, 5, 6}, true, true, std::nullopt},
      {"radial, start extended past zero radius", R{30, 2, 8, 8, 6, 1}, true, false, {{200, 100, 50}}},
      {"radial, equal radii (linear case)", R{4, 4, 6, 34, 4, 36}, true, true, std::nullopt},
  };
  const int32_t xs[] = {-7, 0, 13};
  // Entries of few bits, so that a pixel's position is the same float
  // reached from the span's start or from its own.
  const Matrix turned{0.75f, 0.25f, -0.5f, 1.25f, 0.125f, -0.5f};
  for (const Case& c : cases) {
    for (const Matrix& inverse : {Matrix::identity(), turned}) {
      auto s = std::make_shared<ShadingPaint>();
      for (size_t i = 0; i < 256; ++i) {
        // Red and green add up to 255 and blue is 7, which no background in the cases matches, so
        // a background pixel cannot be taken for a table entry.
        s->colours.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
      }
      s->geometry = c.g;
      s->inverse = inverse;
      s->background = c.background;
      s->extend_start = c.extend_start;
      s->extend_end = c.extend_end;
      const Paint paint(s);
      for (int32_t y = -3; y < 12; y += 2) {
        for (const int32_t x : xs) {
          // 47 is eleven groups of four and three pixels over.
          const size_t n = 47;  // four-pixel groups and a tail
          const std::vector<Pixel> wide = sample(paint, x, y, n);
          for (size_t k = 0; k < n; ++k) {
            // Each pixel is sampled again as a span of its own, starting at its own x, which keeps
            // it off the four-pixel path.
            ASSERT_EQ(wide[k], sample(paint, x + static_cast<int32_t>(k), y, 1)[0])
                << c.why << ", pixel " << k << " of the span at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(ShadingPaintTest, RasterLooksUpGridAndGuardsShortData) {
  ShadingPaint::Raster r;
  r.width = 2;
  r.height = 2;
  r.matrix = Matrix::identity();
  // Pixel (x, y) is entry y * 2 + x, so (0, 1) reads entry 2 and (1, 1) would need the absent
  // entry 3.
  r.pixels = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};  // one entry short
  // The two table colours do not matter: a raster takes its colours from its own grid.
  const auto s = shading(r, 2, false);
  const auto px = sample(Paint(s), 0, 0, 3);
  EXPECT_EQ(px[0], (Pixel{1, 1, 1, 255}));
  EXPECT_EQ(px[1], (Pixel{2, 2, 2, 255}));
  EXPECT_EQ(px[2], (Pixel{0, 0, 0, 0})) << "outside the grid";
  EXPECT_EQ(sample(Paint(s), 1, 1, 1)[0], (Pixel{0, 0, 0, 0})) << "missing entry counts as outside";
  EXPECT_EQ(sample(Paint(s), 0, 1, 1)[0], (Pixel{3, 3, 3, 255}));
}

}  // namespace paint_test
}  // namespace
}  // namespace kx
