// The decoders' bookkeeping held against the image's size: codestreams of a
// hundred bytes that would make OpenJPEG lay out gigabytes of tiles,
// precincts and code-blocks are refused before it runs, ordinary layouts
// pass, and every bound is a named limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../src/jpx/codestream_survey.h"
#include "../../src/jpx/structure_estimate.h"
#include "jpx_fixtures.h"
#include "kx/codecs/jpx.h"
#include "kx/testing/heap_hooks.h"
#include "kx/testing/jpx_skeleton.h"

namespace kx::jpx {
namespace {

using jpx_test::Bytes;
using testing::Skeleton;
using testing::skeleton_codestream;

// 2040 x 2040 in 8 x 8 tiles of 16 components: 65,025 tiles in 126 bytes.
Skeleton many_tiles() { return Skeleton{.width = 2040, .height = 2040, .tile_width = 8, .tile_height = 8, .components = 16, .levels = 0}; }

// One 2040 x 2040 tile whose precincts hold one sample of each band.
Skeleton tiny_precincts() {
  return Skeleton{.width = 2040, .height = 2040, .tile_width = 2040, .tile_height = 2040, .components = 3,
                  .precincts = {0x00, 0x11, 0x11, 0x11, 0x11, 0x11}};
}

TEST(JpxStructureTest, LayoutsOutOfProportionAreRefused) {
  Skeleton tile_precincts{.width = 2040, .height = 2040, .tile_width = 2040, .tile_height = 2040, .components = 3};
  tile_precincts.tile_header = testing::cod_segment(5, 6, {0x00, 0x11, 0x11, 0x11, 0x11, 0x11});
  struct Case {
    Skeleton skeleton;
    bool refused;
    const char* why;
  };
  const Case cases[] = {
      {many_tiles(), true, "65,025 tiles x 16 components"},
      {{.width = 2040, .height = 2040, .tile_width = 8, .tile_height = 8, .levels = 0}, true, "65,025 tiles of one component"},
      {tiny_precincts(), true, "a precinct per sample"},
      {tile_precincts, true, "a precinct per sample, set in a tile-part header"},
      {{.width = 2040, .height = 2040, .tile_width = 64, .tile_height = 64, .components = 3}, false, "1,024 tiles of 64 x 64"},
      {{.width = 2040, .height = 2040, .tile_width = 2040, .tile_height = 2040, .components = 3, .block_exp = 5}, false,
       "one tile, code-blocks of 32 x 32"},
      {{.width = 30000, .height = 20000, .tile_width = 1024, .tile_height = 1024, .components = 4}, false,
       "a large scan in 1,024 x 1,024 tiles"},
      {{.width = 256, .height = 256, .tile_width = 256, .tile_height = 256, .precincts = {0x00, 0x11, 0x11, 0x11, 0x11, 0x11}},
       false, "tiny precincts in a small image stay under the floor"},
  };
  for (const Case& c : cases) {
    const Status s = check_structures(survey_main_header(skeleton_codestream(c.skeleton)), Limits{});
    EXPECT_EQ(!s.ok(), c.refused) << c.why;
    if (!s.ok()) {
      EXPECT_EQ(s.error().kind(), ErrorKind::Codec) << c.why;
      EXPECT_NE(s.error().message().find("out of proportion to the image"), std::string::npos) << s.error().message();
    }
  }
}

// 1024 x 1024 gray in code-blocks of 4 x 4: about 24 MB of records.
TEST(JpxStructureTest, EachLimitBoundsTheRecords) {
  const Bytes cs = skeleton_codestream(
      {.width = 1024, .height = 1024, .tile_width = 1024, .tile_height = 1024, .block_exp = 2});
  const CodestreamSurvey survey = survey_main_header(cs);
  const auto e = estimate_structures(survey);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code_blocks, 65536u);
  EXPECT_EQ(e->samples, 1048576u);
  struct Case {
    Limits limits;
    bool refused;
    const char* why;
  };
  const Case cases[] = {
      {Limits{}, false, "under the 64 MB floor"},
      {Limits{.jpx_structure_floor = 0}, true, "8 bytes a sample allow 8 MB"},
      {Limits{.jpx_structure_bytes_per_sample = 32, .jpx_structure_floor = 0}, false, "32 bytes a sample allow 32 MB"},
      {Limits{.decode_budget = 16 << 20}, true, "the document's decode budget is 16 MB"},
      {Limits{.alloc_limit = 16 << 20}, true, "the allocation limit is 16 MB"},
  };
  for (const Case& c : cases) EXPECT_EQ(!check_structures(survey, c.limits).ok(), c.refused) << c.why;
}

// Main COD, main COC for component 1, then a tile-part COD and a COC for
// component 0: the tile's COD outranks the main COC, its COC outranks both.
TEST(JpxStructureTest, SurveyAppliesStylesInOrderOfPrecedence) {
  Skeleton k{.width = 64, .height = 64, .tile_width = 64, .tile_height = 64, .components = 3};
  k.tile_header = testing::cod_segment(3, 4);
  const Bytes coc = testing::coc_segment(0, 1, 5);
  k.tile_header.insert(k.tile_header.end(), coc.begin(), coc.end());
  Bytes cs = skeleton_codestream(k);
  const Bytes main_coc = testing::coc_segment(1, 2, 3);
  const uint8_t qcd[] = {0xFF, 0x5C};
  cs.insert(std::search(cs.begin(), cs.end(), qcd, qcd + 2), main_coc.begin(), main_coc.end());
  const CodestreamSurvey s = survey_main_header(cs);
  ASSERT_TRUE(s.geometry);
  ASSERT_EQ(s.styles.size(), 3u);
  EXPECT_EQ(s.styles[0].levels, 5u);
  EXPECT_EQ(s.styles[1].levels, 2u);
  EXPECT_EQ(s.styles[1].block_width_exp, 3u);
  ASSERT_EQ(s.tile_styles.size(), 1u);
  const std::vector<CodingStyle>& tile = s.tile_styles[0];
  EXPECT_EQ(tile[0].levels, 1u);
  EXPECT_EQ(tile[0].block_width_exp, 5u);
  EXPECT_EQ(tile[1].levels, 3u);
  EXPECT_EQ(tile[2].levels, 3u);
  EXPECT_TRUE(s.tile_parts_consistent);
}

// The entry refuses before either back end runs: nothing of the layout is
// allocated on the engine's heap, and the message is the engine's own.
TEST(JpxStructureTest, EntryRefusesBeforeDecodingWithinASmallHeap) {
  for (const Skeleton& k : {many_tiles(), tiny_precincts()}) {
    const Bytes cs = skeleton_codestream(k);
    const Bytes jp2 = jpx_test::jp2_file(cs, k.width, k.height, k.components, 8, 16);
    for (const Bytes& data : {cs, jp2}) {
      testing::reset_heap_peak();
      const int64_t before = testing::heap_live_bytes();
      const Result<JpxImage> r = decode_jpx(data, {});
      const int64_t peak = testing::heap_peak_bytes() - before;
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().kind(), ErrorKind::Codec);
      EXPECT_EQ(r.error().message().rfind("JPX: decoder records out of proportion", 0), 0u) << r.error().message();
      EXPECT_LT(peak, int64_t{64} << 10);
    }
  }
  EXPECT_EQ(skeleton_codestream(many_tiles()).size(), 126u);
}

}  // namespace
}  // namespace kx::jpx
