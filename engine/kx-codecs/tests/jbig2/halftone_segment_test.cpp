// Pattern dictionaries and halftone regions: streams made with the test
// encoder decode as jbig2dec decodes them and as a plain per-cell drawing
// says, over rotated and shifted grids, skipped cells, gray values past the
// last pattern and every combination operator; and the segments' errors.
#include <gtest/gtest.h>

#include <random>

#include "../../src/jbig2/generic_region.h"
#include "../../src/jbig2/halftone_grid.h"
#include "../../src/jbig2/jbig2_decoder.h"
#include "../../src/jbig2/jbig2_page.h"
#include "generic_encoder.h"
#include "jbig2dec_runner.h"
#include "segment_writer.h"

namespace kx::jbig2 {
namespace {
namespace halftone_segment_test {

using test::Bytes;
using testing::concat;
using testing::put16;
using testing::put32;
using testing::segment;

// Segment streams are built in memory from a page information segment, a pattern dictionary and a
// halftone region, then given to the decoder. One Halftone value feeds both halftone_region, which
// encodes it, and expected_region, which draws it without any coding, so the decoded page can be
// compared with a drawing that never passed through the bit stream. Where the jbig2dec runner
// yields a page, that is compared too. The error tests instead cut or patch header bytes of valid
// data and compare the message of the segment concerned.
constexpr uint64_t kMax = 1u << 26;

Jbig2Bitmap blank(uint32_t w, uint32_t h) { return *Jbig2Bitmap::create(w, h, false, kMax, kMax); }

// Pattern g of `count`: its first g pixels in reading order are black, so
// that every pattern differs.
std::vector<Jbig2Bitmap> graded_patterns(uint32_t count, uint32_t w, uint32_t h) {
  std::vector<Jbig2Bitmap> out;
  for (uint32_t g = 0; g < count; ++g) {
    Jbig2Bitmap b = blank(w, h);
    for (uint32_t i = 0; i < std::min(g, w * h); ++i) b.set_pixel(i % w, i / w);
    out.push_back(std::move(b));
  }
  return out;
}

// The patterns are laid side by side in one collective bitmap, pattern g starting at x = g * w,
// and coded as a single generic region. The list must not be empty, the patterns must share one
// size, and width and height must fit in a byte each.
Bytes pattern_dictionary(const std::vector<Jbig2Bitmap>& patterns, uint8_t template_id) {
  const uint32_t w = patterns[0].width, h = patterns[0].height;
  Jbig2Bitmap collective = blank(w * static_cast<uint32_t>(patterns.size()), h);
  for (size_t g = 0; g < patterns.size(); ++g) collective.compose(patterns[g], int64_t(g) * w, 0, kOr);
  GenericParams p;
  p.template_id = template_id;
  // The segment carries no adaptive pixel positions: the decoder derives the first one from the
  // pattern width, so the encoder has to use the same -w or their contexts diverge. The cast comes
  // before the minus because w is unsigned.
  p.at = {AtPixel{-static_cast<int32_t>(w), 0}, AtPixel{-3, -1}, AtPixel{2, -2}, AtPixel{-2, -2}};
  Bytes d{static_cast<uint8_t>(template_id << 1), static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
  // The field holds the largest gray value, not the count: 4 patterns write 3.
  put32(d, static_cast<uint32_t>(patterns.size() - 1));
  const Bytes coded = test::encode_generic(collective, p);
  d.insert(d.end(), coded.begin(), coded.end());
  return d;
}

// gray must hold grid.width * grid.height values before either user runs, since both index it
// without a check. A grid of 0 x 0 leaves it empty.
struct Halftone {
  uint32_t width = 0, height = 0;  // region
  uint32_t x = 0, y = 0;           // region on the page
  uint8_t template_id = 0;
  bool skip = false;
  // Combines cells within the region; the region itself goes onto the page with kOr.
  uint8_t combop = 0;
  bool default_pixel = false;
  HalftoneGrid grid;
  std::vector<uint32_t> gray;  // HGW x HGH values, row by row
};

// Smallest b with 2^b >= n: 4 patterns need 2 planes, 5 need 3, and a single pattern needs 0, so
// no plane is coded at all.
unsigned bits_for(size_t n) {
  unsigned b = 0;
  while ((size_t{1} << b) < n) ++b;
  return b;
}

// The halftone region segment data: the gray values as gray-coded planes,
// most significant first, with one encoder and one context array.
Bytes halftone_region(const Halftone& h, size_t pattern_count, uint32_t pw, uint32_t ph) {
  Bytes d = testing::region_info(h.width, h.height, h.x, h.y, kOr);
  // Template in bits 1 and 2, skip in bit 3, operator from bit 4, default pixel in bit 7. Template
  // 1 with skip and operator 2 gives 0x02 | 0x08 | 0x20 = 0x2A.
  d.push_back(static_cast<uint8_t>(h.template_id << 1 | (h.skip ? 8 : 0) | h.combop << 4 | (h.default_pixel ? 0x80 : 0)));
  put32(d, h.grid.width);
  put32(d, h.grid.height);
  // Negative origins travel as two's complement: -700 is written as FF FF FD 44.
  put32(d, static_cast<uint32_t>(h.grid.x));
  put32(d, static_cast<uint32_t>(h.grid.y));
  put16(d, h.grid.rx);
  put16(d, h.grid.ry);
  const unsigned bpp = bits_for(pattern_count);
  std::optional<Jbig2Bitmap> skip;
  // Only the skip flag is in the stream, not the mask. The decoder rebuilds the mask from the
  // grid, so the encoder must leave out exactly the same cells.
  if (h.skip) skip = *halftone_skip_bitmap(h.grid, pw, ph, h.width, h.height, kMax, kMax);
  test::MqEncoder mq;
  // Declared outside the plane loop because the adaptive state runs on from one plane to the next;
  // clearing it per plane would put encoder and decoder out of step.
  std::vector<MqContext> contexts(65536, 0);
  GenericParams p;
  p.template_id = h.template_id;
  p.skip = skip ? &*skip : nullptr;
  // These positions are not sent either. The first one depends on the template, x = 3 for
  // templates 0 and 1 and x = 2 for 2 and 3, and must match what the decoder assumes.
  p.at = {AtPixel{h.template_id <= 1 ? 3 : 2, -1}, AtPixel{-3, -1}, AtPixel{2, -2}, AtPixel{-2, -2}};
  for (unsigned j = 0; j < bpp; ++j) {
    const unsigned bit = bpp - 1 - j;
    Jbig2Bitmap plane = blank(h.grid.width, h.grid.height);
    for (uint32_t mg = 0; mg < h.grid.height; ++mg) {
      for (uint32_t ng = 0; ng < h.grid.width; ++ng) {
        // Plane pixels also form the contexts of later pixels. The decoder takes a skipped pixel
        // as 0, so a 1 here would change the contexts of its neighbours.
        if (skip && skip->pixel(ng, mg)) continue;  // skipped cells hold 0
        const uint32_t v = h.gray[size_t{mg} * h.grid.width + ng];
        // Each bit is XORed with the one above it; the top bit has none above and stays plain.
        // Value 5 in three planes: 1, then 0 ^ 1 = 1, then 1 ^ 0 = 1, so 101 is coded as 111. Only
        // the lowest bit of the result counts.
        const uint32_t coded = (v >> bit) ^ (bit + 1 < bpp ? v >> (bit + 1) : 0);  // gray code
        if (coded & 1) plane.set_pixel(ng, mg);
      }
    }
    test::encode_generic(mq, contexts, plane, p);
  }
  const Bytes coded = mq.finish();
  d.insert(d.end(), coded.begin(), coded.end());
  return d;
}

// The region drawn cell by cell straight from the values.
Jbig2Bitmap expected_region(const Halftone& h, const std::vector<Jbig2Bitmap>& patterns) {
  Jbig2Bitmap r = *Jbig2Bitmap::create(h.width, h.height, h.default_pixel, kMax, kMax);
  std::optional<Jbig2Bitmap> skip;
  if (h.skip) skip = *halftone_skip_bitmap(h.grid, patterns[0].width, patterns[0].height, h.width, h.height, kMax, kMax);
  for (uint32_t mg = 0; mg < h.grid.height; ++mg) {
    for (uint32_t ng = 0; ng < h.grid.width; ++ng) {
      // A skipped cell is still drawn, as gray value 0, but its pattern lies outside the region
      // and changes no pixel.
      uint32_t v = skip && skip->pixel(ng, mg) ? 0 : h.gray[size_t{mg} * h.grid.width + ng];
      // With 5 patterns the three planes can carry 5, 6 and 7, which all draw pattern 4.
      v = std::min<uint32_t>(v, static_cast<uint32_t>(patterns.size() - 1));
      // Row-by-row order matters where patterns overlap, as 8x8 patterns on a 6-pixel step do:
      // with the replace operator the later cell wins.
      r.compose(patterns[v], h.grid.cell_x(mg, ng), h.grid.cell_y(mg, ng), h.combop);
    }
  }
  return r;
}

TEST(HalftoneSegment, DecodesAsJbig2decAndAsACellByCellDrawing) {
  struct Case {
    const char* name;
    uint32_t patterns, pw, ph;
    uint8_t template_id;
    bool skip;
    uint8_t combop;
    bool default_pixel;
    HalftoneGrid grid;
    uint32_t max_gray;  // values drawn from 0..max_gray
  };
  const Case cases[] = {
      {"upright grid, 4 patterns", 4, 4, 4, 0, false, 0, false, {12, 10, 0, 0, 4 * 256, 0}, 3},
      {"shifted and rotated, skip", 8, 6, 5, 1, true, 2, false, {14, 12, -700, 300, 5 * 256 + 30, 2 * 256 + 7}, 7},
      {"gray past the last pattern", 5, 3, 3, 2, false, 6, true, {16, 16, -512, -300, 3 * 256, 0}, 7},
      {"one pattern, no planes", 1, 4, 3, 3, false, 3, false, {10, 11, 0, 0, 4 * 256, 0}, 0},
      {"replace on a black region", 16, 8, 8, 0, true, 4, true, {9, 7, 1000, -900, 6 * 256, 3 * 256}, 15},
  };
  // The fixed seed gives the same gray values on each run, so a failing case can be repeated.
  std::mt19937 rng(21);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Jbig2Bitmap> patterns = graded_patterns(c.patterns, c.pw, c.ph);
    Halftone h;
    // Placed at (3, 2), the region ends at (53, 46), inside the 60x50 page, so nothing is clipped;
    // neither its width nor its x is a multiple of 8.
    h.width = 50;
    h.height = 44;
    h.x = 3;
    h.y = 2;
    h.template_id = c.template_id;
    h.skip = c.skip;
    h.combop = c.combop;
    h.default_pixel = c.default_pixel;
    h.grid = c.grid;
    // max_gray must fit in the planes that bits_for gives for the pattern count, as higher bits
    // would be lost in coding: 7 fits the three planes of 5 patterns.
    for (uint32_t i = 0; i < c.grid.width * c.grid.height; ++i) h.gray.push_back(rng() % (c.max_gray + 1));

    const Bytes stream = concat({segment({1, 48, 1, {}, testing::page_info(60, 50)}),
                                 segment({2, 16, 1, {}, pattern_dictionary(patterns, c.template_id)}),
                                 segment({3, 22, 1, {2}, halftone_region(h, c.patterns, c.pw, c.ph)})});
    Result<Jbig2Bitmap> ours = decode_jbig2_page(stream, std::nullopt, Limits{}, nullptr);
    ASSERT_TRUE(ours) << ours.error().to_string();

    Jbig2Bitmap want = blank(60, 50);
    want.compose(expected_region(h, patterns), h.x, h.y, kOr);
    EXPECT_TRUE(test::same_pixels(*ours, want));
    // jbig2dec 0.19 fills a region of HDEFPIXEL 1 with the byte 0x01 (one
    // black pixel in eight); the drawing above is the reference there.
    if (c.default_pixel) continue;
    // Without a reference page the comparison is left out and the drawing alone decides.
    if (const std::optional<Jbig2Bitmap> ref = test::jbig2dec_page(stream)) {
      EXPECT_TRUE(test::same_pixels(*ours, *ref));
    }
  }
}

// Decodes segment by segment, so that the failure of segment 3 does not stop the run before
// segment 4, whose status alone is returned. Segment 3 thus serves as a referred number that left
// no patterns behind.
std::string halftone_error(const Bytes& data, std::vector<uint32_t> referred = {2}) {
  std::vector<Jbig2Bitmap> one = graded_patterns(1, 2, 2);
  const Bytes stream = concat({segment({1, 48, 1, {}, testing::page_info(8, 8)}),
                               segment({2, 16, 1, {}, pattern_dictionary(one, 0)}),
                               segment({3, 0, 1, {}, Bytes{}}),  // fails: a symbol dictionary of nothing
                               segment({4, 22, 1, referred, data})});
  Jbig2Decoder d(Limits{}, nullptr);
  const std::vector<Segment> segments = *split_segments(stream);
  for (const Segment& s : segments) {
    Status st = decode_segment(d, s);
    if (s.number == 4) return st.ok() ? "ok" : st.error().message();
  }
  return "missing";
}

// The header is 17 bytes of region information, 1 of flags, 16 for grid size and origin and 4 for
// the vector, 38 in all. The cases then shorten it, change its references or enlarge its grid.
TEST(HalftoneSegment, HeaderAndReferenceErrors) {
  Bytes header38 = testing::region_info(8, 8, 0, 0, 0);
  header38.push_back(0);
  put32(header38, 1);
  put32(header38, 1);
  put32(header38, 0);
  put32(header38, 0);
  put16(header38, 256);
  put16(header38, 0);
  ASSERT_EQ(header38.size(), 38u);
  EXPECT_EQ(halftone_error(header38), "ok");  // one pattern: no plane data needed
  EXPECT_EQ(halftone_error(Bytes(header38.begin(), header38.begin() + 37)), "JBIG2: short halftone region");
  EXPECT_EQ(halftone_error(header38, {3}), "JBIG2: halftone without pattern dictionary");
  EXPECT_EQ(halftone_error(header38, {}), "JBIG2: halftone without pattern dictionary");
  // 16 bytes end one short of the region information, so that check answers before the halftone
  // header is looked at.
  EXPECT_EQ(halftone_error(Bytes(16, 0)), "JBIG2: short region segment");
  // A 65,536 x 2 grid needs more than one byte of plane data.
  Bytes big = header38;
  // Sizes are big-endian: HGW fills bytes 18 to 21, just after the flags, and HGH bytes 22 to 25.
  // The grid is refused although one pattern needs no planes.
  big[18] = 0, big[19] = 1, big[20] = 0, big[21] = 0;  // HGW 65536
  big[25] = 2;                                          // HGH 2
  EXPECT_EQ(halftone_error(big), "JBIG2: halftone grid too large for data");
}

// A grid with no cells draws nothing, at once, however long its other side
// (found by the fuzzer as a decode walking 2^32 empty grid rows).
TEST(HalftoneSegment, GridWithoutCellsLeavesTheDefaultPixels) {
  const std::vector<Jbig2Bitmap> patterns = graded_patterns(4, 2, 2);
  for (const auto& [hgw, hgh] : {std::pair<uint32_t, uint32_t>{0, 0xFF000008}, {0xFF000008, 0}, {0, 0}}) {
    for (bool skip : {false, true}) {
      Halftone h;
      h.width = 8;
      h.height = 4;
      h.skip = skip;
      h.default_pixel = true;
      // The data is built for a 0 x 0 grid and the real sizes are patched in below; otherwise the
      // encoder's own loop would walk the huge side.
      h.grid = {0, 0, 0, 0, 2 * 256, 0};
      Bytes d = halftone_region(h, patterns.size(), 2, 2);
      put32(d, 0);  // plane data the grid does not need
      for (int i = 0; i < 4; ++i) d[18 + i] = static_cast<uint8_t>(hgw >> (24 - 8 * i));
      for (int i = 0; i < 4; ++i) d[22 + i] = static_cast<uint8_t>(hgh >> (24 - 8 * i));
      const Bytes stream = concat({segment({1, 48, 1, {}, testing::page_info(8, 4)}),
                                   segment({2, 16, 1, {}, pattern_dictionary(patterns, 0)}),
                                   segment({3, 22, 1, {2}, d})});
      Result<Jbig2Bitmap> page = decode_jbig2_page(stream, std::nullopt, Limits{}, nullptr);
      ASSERT_TRUE(page) << page.error().to_string();
      // An 8-pixel row is one byte, so four 0xFF bytes are the whole page in the default black.
      EXPECT_EQ(page->data, Bytes(4, 0xFF)) << hgw << "x" << hgh << (skip ? " skip" : "");
    }
  }
}

// The count is gray_max + 1, so 0xFFFFF, or 2^20 patterns, is the largest accepted value here and
// 0x100000 is refused. The accepted headers have no coded data after them and still decode.
TEST(PatternSegment, HeaderLimits) {
  struct Case {
    uint8_t w, h;
    uint32_t gray_max;
    const char* message;
  };
  const Case cases[] = {{0, 4, 3, "JBIG2: bad pattern dictionary header"},
                        {4, 0, 3, "JBIG2: bad pattern dictionary header"},
                        {1, 1, 0x100000, "JBIG2: bad pattern dictionary header"},
                        {1, 1, 0xFFFFF, "ok"},
                        {4, 4, 0, "ok"}};
  for (const Case& c : cases) {
    Bytes d{0, c.w, c.h};
    put32(d, c.gray_max);
    Jbig2Decoder dec(Limits{}, nullptr);
    // The segment bytes and the split list are temporaries that live until the end of this full
    // expression, so the decoding has to happen within it.
    Status s = decode_segment(dec, split_segments(segment({5, 16, 1, {}, d}))->front());
    EXPECT_EQ(s.ok() ? "ok" : s.error().message(), c.message) << c.gray_max;
    if (s.ok()) {
      EXPECT_EQ(std::get<PatternDictionary>(dec.results.at(5)).patterns.size(), c.gray_max + 1u);
    }
  }
  Jbig2Decoder dec(Limits{}, nullptr);
  // Six bytes are one short of the 7-byte header.
  EXPECT_EQ(decode_segment(dec, split_segments(segment({5, 16, 1, {}, Bytes(6, 1)}))->front()).error().message(),
            "JBIG2: short pattern dictionary");
}

}  // namespace halftone_segment_test
}  // namespace
}  // namespace kx::jbig2
