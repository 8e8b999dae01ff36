/*
 * Checks how glyph outlines and advances are kept in records, first on hand-made paths and then on
 * whole font programs. A path is packed and unpacked directly, then stored in a record, which
 * reserves room for a full outline from a shared atomic byte budget and falls back to a packed
 * form when the reservation fails. The later tests reach the same records through a font program
 * and compare their outlines with expected points, FreeType's results or a second copy of the
 * program. Threads appear twice, contending first for the budget alone and then for the records of
 * one program.
 */
#include "kx/font/glyph_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include "../sfnt/test_font_builder.h"
#include "kx/font/font_program.h"
#include "kx/font/sfnt_face.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {
namespace glyph_record_test {

// Installed system fonts: the tests skip a path that does not exist, so a machine without them
// makes no comparison for it.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoSerif = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";

// Five segments holding 1 + 1 + 2 + 3 + 0 = 7 points. Each fixed coordinate is a multiple of one
// half, so x alone decides which packed form fits.
Path sample_path(float x) {
  Path p;
  p.move_to(x, 0);
  p.line_to(100, -20.5f);
  p.quad_to(1, 2, 3, 4);
  p.curve_to(-5, 6, 7, -8, 9.5f, 10);
  p.close();
  return p;
}

TEST(GlyphRecord, PackedFormsRoundTrip) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float x;
    GlyphOutlineForm form;
  };
  // Half units are stored as signed 16-bit values: 16383.5 becomes 32767 and -16384 becomes
  // -32768, the two limits. 16384 would need 32768, and 0.25 would need half a step, so both fall
  // back to floats.
  const Case cases[] = {
      {"half units", 12.5f, GlyphOutlineForm::PackedHalfUnits},
      {"upper bound 16383.5", 16383.5f, GlyphOutlineForm::PackedHalfUnits},
      {"lower bound -16384", -16384.0f, GlyphOutlineForm::PackedHalfUnits},
      {"beyond 16 bits", 16384.0f, GlyphOutlineForm::PackedFloat},
      {"quarter unit", 0.25f, GlyphOutlineForm::PackedFloat},
      {"NaN", nan, GlyphOutlineForm::PackedFloat},
  };
  for (const Case& c : cases) {
    Path path = sample_path(c.x);
    PackedOutline packed = pack_glyph_outline(path);
    EXPECT_EQ(packed.form, c.form) << c.name;
    // One kind byte per segment comes before two coordinates per point, giving 5 + 28 = 33 bytes
    // in half units and 5 + 56 = 61 as floats.
    const size_t width = c.form == GlyphOutlineForm::PackedHalfUnits ? 2 : 4;
    EXPECT_EQ(packed.block.size(), 5 + 7 * 2 * width) << c.name;
    Path back = unpack_glyph_outline(packed.block, uint32_t(path.size()), packed.form);
    ASSERT_EQ(back.size(), path.size()) << c.name;
    for (size_t i = 0; i < path.size(); ++i) {
      EXPECT_EQ(back[i].kind, path[i].kind) << c.name;
      for (size_t k = 0; k < path[i].point_count(); ++k) {
        const Point a = back[i].pts[k], b = path[i].pts[k];
        // NaN is unequal to itself, so a plain comparison would reject a correct round trip. Only
        // x needs the exception, since no case puts NaN in a y.
        EXPECT_TRUE((a.x == b.x || (std::isnan(a.x) && std::isnan(b.x))) && a.y == b.y) << c.name << " " << i;
      }
    }
  }
}

TEST(GlyphRecord, DamagedPackedBlocks) {
  // Kind bytes above 3 read as Close; coordinates missing at the end read as 0.
  std::vector<uint8_t> block = {0, 9, 1, 0x04, 0x00, 0x06};
  // The first three bytes are the kinds. The move takes 04 00, low byte first, as 4 half units;
  // its y finds the single byte 06, and the line finds nothing.
  Path p = unpack_glyph_outline(block, 3, GlyphOutlineForm::PackedHalfUnits);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], PathSeg::move_to(2, 0)) << "x 4 half units, y cut short";
  EXPECT_EQ(p[1], PathSeg::close());
  EXPECT_EQ(p[2], PathSeg::line_to(0, 0));
  // A segment count beyond the block takes only the bytes there are.
  Path q = unpack_glyph_outline(std::vector<uint8_t>{4, 4}, 10, GlyphOutlineForm::PackedFloat);
  // Both bytes are used up as kinds, and neither segment needs coordinates.
  EXPECT_EQ(q.size(), 2u);
  EXPECT_TRUE(unpack_glyph_outline({}, 5, GlyphOutlineForm::PackedFloat).empty());
}

TEST(GlyphRecord, StoreChoosesTheForm) {
  std::atomic<uint64_t> budget{0};
  GlyphRecord empty;
  empty.store({}, 250, budget);
  EXPECT_EQ(empty.form(), GlyphOutlineForm::None);
  EXPECT_EQ(empty.advance(), 250);
  EXPECT_EQ(empty.path(), nullptr);

  GlyphRecord full;
  full.store(sample_path(1), std::numeric_limits<float>::infinity(), budget);
  EXPECT_EQ(full.form(), GlyphOutlineForm::Full);
  EXPECT_EQ(full.advance(), 0) << "a non-finite advance is stored as 0";
  // The empty record above took nothing from the budget, so only the five segments of this path
  // are counted.
  EXPECT_EQ(budget.load(), 5 * kGlyphSegmentCost);
  EXPECT_EQ(full.path(), full.path()) << "the same shared path every time";

  // Leaves room for four segments while the path needs five, so the full form cannot be reserved.
  budget = kGlyphOutlineBudget - 4 * kGlyphSegmentCost;
  GlyphRecord packed;
  packed.store(sample_path(1), 600, budget);
  EXPECT_EQ(packed.form(), GlyphOutlineForm::PackedHalfUnits);
  EXPECT_EQ(budget.load(), kGlyphOutlineBudget - 4 * kGlyphSegmentCost) << "a failed reservation takes nothing";
  EXPECT_EQ(*packed.path(), sample_path(1));
  // Both returned pointers live until the comparison ends, so two separate decodings cannot happen
  // to share an address.
  EXPECT_NE(packed.path(), packed.path()) << "decoded anew on each request";
}

TEST(GlyphRecord, ReservationsNeverPassTheBudget) {
  std::atomic<uint64_t> counter{0};
  std::atomic<uint64_t> granted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        // Requests run from 1 to 13 segments and average 7, so 160,000 of them ask for about 1.12
        // million segments, far more than the budget holds.
        uint64_t bytes = kGlyphSegmentCost * uint64_t(1 + (i * 7 + t) % 13);
        if (reserve_outline_bytes(counter, bytes)) granted += bytes;
      }
    });
  }
  for (auto& t : threads) t.join();
  // Equal totals show that refused requests left nothing behind in the counter.
  EXPECT_EQ(counter.load(), granted.load());
  EXPECT_LE(counter.load(), kGlyphOutlineBudget);
  // A refused request of at most 13 segments means that less than 13 segments of room was left,
  // and the counter does not go down afterwards.
  EXPECT_GT(counter.load(), kGlyphOutlineBudget - 13 * kGlyphSegmentCost);
  EXPECT_FALSE(reserve_outline_bytes(counter, kGlyphOutlineBudget + 1));
}

TEST(GlyphRecords, ProgramRecords) {
  // Glyph 1 has a left side bearing of 50 over an xMin of 40: drawn 10 units right.
  testing::TestGlyph notdef{{{{50, 0}, {450, 0}, {450, 700}, {50, 700}}}, 500};
  testing::TestGlyph a{{{{40, 0}, {600, 0}, {320, 700}}}, 640, 50, false};
  testing::TestGlyph space{{}, 250};
  auto font = testing::make_truetype_font({notdef, a, space}, {{'A', 1}});
  auto program = FontProgram::from_bytes(SharedBytes::copy_of(Bytes(font.bytes())), FontFormat::Sfnt, 0);
  ASSERT_TRUE(program);
  const FontProgram& p = **program;
  auto path = p.glyph_path(1);
  ASSERT_NE(path, nullptr);
  // The x values 40, 600 and 320 each move right by 10. The closing edge is an explicit line back
  // to the start, which makes five segments and explains the byte count checked below.
  Path expected;
  expected.move_to(50, 0);
  expected.line_to(610, 0);
  expected.line_to(330, 700);
  expected.line_to(50, 0);
  expected.close();
  EXPECT_EQ(*path, expected);
  EXPECT_EQ(p.glyph_record(1).advance(), 640);
  EXPECT_EQ(p.glyph_record(1).form(), GlyphOutlineForm::Full);
  EXPECT_EQ(p.outline_bytes(), 5 * kGlyphSegmentCost);

  EXPECT_EQ(p.glyph_record(2).form(), GlyphOutlineForm::None);
  EXPECT_EQ(p.glyph_record(2).advance(), 250);
  EXPECT_EQ(p.glyph_path(2), nullptr);
  EXPECT_EQ(p.glyph_path(3), nullptr) << "the glyph count";
  EXPECT_EQ(p.glyph_record(70000).advance(), 0);
  EXPECT_EQ(p.glyph_path(1), path) << "built once, shared afterwards";
}

// After the first MiB of full outlines, outlines are packed and still
// decode to FreeType's points.
TEST(GlyphRecords, PackedAfterTheBudget) {
  for (const char* file : {kDejaVu, kNotoSerif}) {
    if (!std::filesystem::exists(file)) continue;
    auto program = FontProgram::from_file(file, 0);
    ASSERT_TRUE(program) << file;
    const FontProgram& p = **program;
    uint32_t g = 0;
    // Stops with less than 200 segments of room, so the 300 glyphs that follow cross from full to
    // packed outlines.
    while (g < p.glyph_count() && p.outline_bytes() + 200 * kGlyphSegmentCost <= kGlyphOutlineBudget) {
      p.glyph_path(g++);
    }
    // Also fails if the font ran out of glyphs before the budget was nearly used.
    ASSERT_LT(g + 300, p.glyph_count()) << file;
    size_t packed = 0;
    for (uint32_t end = g + 300; g < end; ++g) {
      const GlyphRecord& r = p.glyph_record(g);
      auto reference = p.sfnt()->freetype().load_glyph(g);
      ASSERT_TRUE(reference) << file << " " << g;
      auto path = p.glyph_path(g);
      ASSERT_EQ(path == nullptr, reference->path.empty()) << file << " " << g;
      if (path) {
        EXPECT_EQ(*path, reference->path) << file << " " << g;
      }
      if (r.form() == GlyphOutlineForm::PackedHalfUnits || r.form() == GlyphOutlineForm::PackedFloat) ++packed;
    }
    // Not all 300 need be packed: blank glyphs have no outline, and small ones may still fit in
    // the remaining room.
    EXPECT_GT(packed, 100u) << file;
    EXPECT_LE(p.outline_bytes(), kGlyphOutlineBudget) << file;
  }
}

// Eight threads read the glyphs of one program at once; each record is
// built once and every thread sees the same outline as a quiet reference.
// Programs of every body: TrueType and CFF outlines through the locked
// FreeType face, a Type 1 program.
TEST(GlyphRecords, EightThreadsReadOneProgram) {
  struct Case {
    const char* path;
    uint32_t face;
  };
  const Case cases[] = {
      {kDejaVu, 0},
      {kNotoSerif, 1},
      {"/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1", 0},
  };
  for (const Case& c : cases) {
    if (!std::filesystem::exists(c.path)) continue;
    auto shared = FontProgram::from_file(c.path, c.face);
    auto reference = FontProgram::from_file(c.path, c.face);
    ASSERT_TRUE(shared && reference) << c.path;
    const uint32_t count = std::min<uint32_t>((*shared)->glyph_count(), 2500);
    std::vector<std::thread> threads;
    std::atomic<int> empty_paths{0};
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        for (uint32_t k = 0; k < count; ++k) {
          // Threads start 311 glyphs apart and step by 7, so they meet on the same glyphs at
          // different times. With 2,500 glyphs, thread 1 starts at 311, which thread 0 reaches at
          // k = 1473. As 7 does not divide 2,500, each thread visits every glyph.
          uint32_t g = (k * 7 + uint32_t(t) * 311) % count;
          auto path = (*shared)->glyph_path(g);
          if (path && path->empty()) ++empty_paths;
          // The same counter also collects advances that are not finite.
          if (!std::isfinite((*shared)->glyph_record(g).advance())) ++empty_paths;
        }
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(empty_paths.load(), 0) << c.path;
    for (uint32_t g = 0; g < count; ++g) {
      auto a = (*shared)->glyph_path(g);
      auto b = (*reference)->glyph_path(g);
      ASSERT_EQ(a == nullptr, b == nullptr) << c.path << " " << g;
      if (a) {
        // Compares points, not pointers: the two programs own separate paths, and one may hold a
        // glyph in full while the other has it packed.
        EXPECT_EQ(*a, *b) << c.path << " " << g;
      }
      EXPECT_EQ((*shared)->glyph_record(g).advance(), (*reference)->glyph_record(g).advance()) << c.path << " " << g;
    }
    // Which glyphs got the full form depends on the order they were built in.
    EXPECT_LE((*shared)->outline_bytes(), kGlyphOutlineBudget) << c.path;
  }
}

}  // namespace glyph_record_test
}  // namespace
}  // namespace kx
