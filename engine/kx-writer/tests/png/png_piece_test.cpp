/*
 * Tests how the rows of a pixmap become the deflate data of a PNG: pixel conversion, the filter
 * plan, and the encoding of a range of rows as one piece. A pixmap is first planned into a
 * PngLayout, and the later steps take that layout without being handed the pixmap again. Each
 * piece reports its own Adler-32 and raw length, so row ranges can be encoded apart, appended in
 * row order and their checksums combined. The encoded bytes are read back through zlib, not
 * through the encoder's own code.
 */
#include "kx/writer/png_piece.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include "kx/writer/deflate_segment.h"
#include "png_test_util.h"

namespace kx {
namespace {

using Bytes8 = std::vector<uint8_t>;

PngLayout layout_of(const Pixmap& p, PngCompression choice = PngCompression::default_choice()) {
  auto layout = plan_png(p, PngOptions::from_compression(choice));
  EXPECT_TRUE(layout.ok());
  return *layout;
}

Pixmap one_pixel(ColorKind kind, bool alpha, Bytes8 px) {
  auto p = Pixmap::from_data(std::move(px), 1, 1, kind, alpha);
  EXPECT_TRUE(p.ok());
  return *p;
}

Bytes8 converted(const Pixmap& p) {
  const PngLayout layout = layout_of(p);
  Bytes8 out(layout.row_bytes());
  convert_row(layout, 0, out.data());
  return out;
}

TEST(PngPiece, RowConversions) {
  // Un-premultiplied: 64 at alpha 128 is 128; 200 at alpha 100 caps at 255.
  EXPECT_EQ(converted(one_pixel(ColorKind::rgb(), true, {64, 64, 64, 128})), (Bytes8{128, 128, 128, 128}));
  EXPECT_EQ(converted(one_pixel(ColorKind::gray(), true, {200, 100})), (Bytes8{255, 100}));
  // Alpha 0 leaves nothing to divide by, so the colour comes out as 0 whatever the pixel held.
  EXPECT_EQ(converted(one_pixel(ColorKind::rgb(), true, {9, 9, 9, 0})), (Bytes8{0, 0, 0, 0}));
  // CMYK: black, white, cyan; with alpha un-premultiplied first.
  EXPECT_EQ(converted(one_pixel(ColorKind::cmyk(), false, {0, 0, 0, 255})), (Bytes8{0, 0, 0}));
  EXPECT_EQ(converted(one_pixel(ColorKind::cmyk(), false, {0, 0, 0, 0})), (Bytes8{255, 255, 255}));
  EXPECT_EQ(converted(one_pixel(ColorKind::cmyk(), false, {255, 0, 0, 0})), (Bytes8{0, 255, 255}));
  // Cyan 64 at alpha 128 first becomes 128, and 255 - 128 leaves red at 127.
  EXPECT_EQ(converted(one_pixel(ColorKind::cmyk(), true, {64, 0, 0, 0, 128})), (Bytes8{127, 255, 255, 128}));
  // At alpha 0 the inks count as 0, the black of 9 too, so the colour is white and not the zeros
  // an RGB pixel gives.
  EXPECT_EQ(converted(one_pixel(ColorKind::cmyk(), true, {64, 0, 0, 9, 0})), (Bytes8{255, 255, 255, 0}));
}

// Pieces encoded apart, joined under one zlib header with the combined
// Adler-32, inflate to the filtered rows of the whole image; a PNG decoder
// undoes the filters to the pixels.
TEST(PngPiece, PiecesJoinIntoTheImagesStream) {
  for (PngCompression choice : {PngCompression::default_choice(), PngCompression::fast(), PngCompression::stored(),
                                PngCompression::with_level(3), PngCompression::with_level(9)}) {
    const Pixmap p = png_test::page_like(300, 200, ColorKind::rgb(), false);
    const PngLayout layout = layout_of(p, choice);
    const PngOptions options = PngOptions::from_compression(choice);
    // Uneven on purpose of coverage: the second piece is row 37 alone, and each piece after the
    // first starts below a row that belongs to another piece.
    const uint32_t cuts[] = {0, 37, 38, 120, 200};
    Bytes8 raw;
    // 1 is the Adler-32 of no data, so the first combine yields the first piece's own checksum.
    uint32_t adler = 1;
    uint64_t length = 0;
    for (int i = 0; i < 4; ++i) {
      // Only the last piece is final: a final block any earlier would end the stream there, and
      // inflate_all would fail on the bytes left over.
      auto piece = encode_png_image(layout, cuts[i], cuts[i + 1], i == 3, options);
      ASSERT_TRUE(piece.ok()) << piece.error().to_string();
      raw.insert(raw.end(), piece->bytes.begin(), piece->bytes.end());
      adler = adler32_combine(adler, piece->adler, piece->raw_length);
      length += piece->raw_length;
    }
    EXPECT_EQ(length, 200u * (300 * 3 + 1));
    bool ok = false;
    const Bytes8 filtered = png_test::inflate_all(raw, true, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(filtered.size(), length);
    EXPECT_EQ(libdeflate_adler32(1, filtered.data(), filtered.size()), adler);
    if (options.level == 0) {
      // Stored: every row filtered with None.
      for (uint32_t r = 0; r < 200; ++r) EXPECT_EQ(filtered[r * 901], 0);
    }
  }
}

TEST(PngPiece, RowsWiderThanAGroupAreTriedOneByOne) {
  // 600 KiB rows: groups and samples of one row.
  Pixmap p = *Pixmap::create(200000, 3, ColorKind::rgb(), false);
  for (size_t i = 0; i < p.data.size(); ++i) p.data[i] = static_cast<uint8_t>(i * 7 + i / 3);
  const PngLayout layout = layout_of(p);
  DeflateSlot first(2), second(7);
  const std::vector<std::pair<uint32_t, uint32_t>> ranges = {{0, 3}};
  auto plan = build_filter_plan(layout, ranges, first, second);
  ASSERT_TRUE(plan.ok());
  // front() and back() below need at least one entry, hence the ASSERT.
  ASSERT_FALSE(plan->empty());
  EXPECT_EQ(plan->front().first_row, 0u);
  EXPECT_EQ(plan->back().end_row, 3u);
  auto piece = encode_png_image(layout, 0, 3, true, PngOptions::from_compression(PngCompression::default_choice()));
  ASSERT_TRUE(piece.ok());
  EXPECT_EQ(piece->raw_length, 3u * (600000 + 1));
}

TEST(PngPiece, PlansCoverTheNormalRangesInOrder) {
  // 1025-byte rows: groups of 511 rows, a leftover quarter is 127 rows.
  const Pixmap p = png_test::page_like(1024, 2000, ColorKind::gray(), false);
  const PngLayout layout = layout_of(p);
  for (const auto& ranges : std::vector<std::vector<std::pair<uint32_t, uint32_t>>>{
           {{0, 611}}, {{0, 100}}, {{0, 300}, {310, 700}, {705, 2000}}}) {
    DeflateSlot first(2), second(7);
    auto plan = build_filter_plan(layout, ranges, first, second);
    ASSERT_TRUE(plan.ok());
    // Every row of the ranges in exactly one entry, entries within ranges.
    size_t e = 0;
    for (const auto& [begin, end] : ranges) {
      uint32_t at = begin;
      // Follows the entries row by row: a gap or an overlap shows as a first_row other than `at`.
      // An entry of no rows would leave `at` in place, but e still grows, so the ASSERT on the
      // size ends the loop.
      while (at < end) {
        ASSERT_LT(e, plan->size());
        EXPECT_EQ((*plan)[e].first_row, at);
        EXPECT_LE((*plan)[e].end_row, end);
        at = (*plan)[e++].end_row;
      }
    }
    EXPECT_EQ(e, plan->size());
  }
}

TEST(PngPiece, APieceOfOnlyRepeatedRowsNeedsNoPlan) {
  Pixmap p = *Pixmap::create(50, 40, ColorKind::gray(), false);
  std::fill(p.data.begin(), p.data.end(), 200);
  const PngLayout layout = layout_of(p);
  // Starts at row 10 so that the piece's first row also has an equal row above it; a piece from
  // row 0 would begin with a row that repeats nothing. The 30 rows then all carry filter type 2,
  // Up.
  auto piece = encode_png_image(layout, 10, 40, true, PngOptions::from_compression(PngCompression::default_choice()));
  ASSERT_TRUE(piece.ok());
  bool ok = false;
  const Bytes8 filtered = png_test::inflate_all(piece->bytes, true, ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(filtered.size(), 30u * 51);
  for (size_t r = 0; r < 30; ++r) EXPECT_EQ(filtered[r * 51], 2);
}

}  // namespace
}  // namespace kx
