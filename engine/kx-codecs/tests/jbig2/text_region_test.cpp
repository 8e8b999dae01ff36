// Text regions: regions written by the test encoders (a symbol dictionary
// and a text region segment) decode as jbig2dec decodes the same stream,
// under every reference corner, transposition, strip count, offset,
// operator, default pixel and both codings, with refined instances; the
// placement rules on small hand-checked regions; the instance budget;
// damaged values; symbol ID tables.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../../src/jbig2/jbig2_page.h"
#include "../../src/jbig2/symbol_dictionary.h"
#include "../../src/jbig2/text_region.h"
#include "jbig2dec_runner.h"
#include "symbol_encoder.h"
#include "test_bitmaps.h"
#include "text_encoder.h"

namespace kx::jbig2 {
namespace {
namespace text_region_test {

using test::Bytes;

// Passed as both limits when bitmaps are created and regions decoded, far above the sizes used
// here.
constexpr uint64_t kMax = uint64_t{1} << 30;

Jbig2Bitmap solid(uint32_t w, uint32_t h) { return *Jbig2Bitmap::create(w, h, true, kMax, kMax); }

// Seven symbols of a few sizes, in one arithmetic dictionary that exports
// them all.
struct Symbols {
  // `bitmaps` lists the layout's symbols in coding order. As all are exported and there are no
  // inputs, a position in it is also the symbol's ID in the decoded dictionary.
  test::DictionaryLayout layout;
  std::vector<SharedBitmap> bitmaps;
  Bytes segment;
};

// The classes have heights 6, 11 and 17, which gives IDs 0 to 2, 3 to 5 and 6. Every glyph has its
// own seed, so symbols also differ in their pixels, not just in size.
Symbols make_symbols() {
  Symbols s;
  const std::pair<uint32_t, uint32_t> sizes[][3] = {{{4, 6}, {5, 6}, {9, 6}}, {{3, 11}, {7, 11}, {12, 11}}};
  uint32_t seed = 1;
  for (const auto& row : sizes) {
    test::HeightClass c;
    for (auto [w, h] : row) c.symbols.push_back({test::random_glyph(w, h, seed++)});
    s.layout.classes.push_back(std::move(c));
  }
  test::HeightClass tall;
  tall.symbols.push_back({test::random_glyph(2, 17, seed++)});
  s.layout.classes.push_back(std::move(tall));
  // Skip none, then export seven. The 7 has to follow the number of symbols above, as does
  // exported_count.
  s.layout.export_runs = {0, 7};
  s.layout.exported_count = 7;
  for (const test::HeightClass& c : s.layout.classes) {
    for (const test::NewSymbol& n : c.symbols) s.bitmaps.push_back(std::make_shared<const Jbig2Bitmap>(n.bitmap));
  }
  s.segment = test::encode_dictionary(s.layout, {});
  return s;
}

// A symbol variation of the refined size: its pixels moved by (dx, dy)
// and a few flipped.
Jbig2Bitmap refined_of(const Jbig2Bitmap& sym, const test::Refinement& r, uint32_t seed) {
  // The shift must match the one refinement_params gives the encoder, or the reference would no
  // longer line up with the bitmap. The right shift rounds down: RDW -3 on a symbol 9 wide gives 6
  // columns, moved by -2 + RDX.
  return test::variation_of(sym, static_cast<uint32_t>(int64_t{sym.width} + r.rdw),
                            static_cast<uint32_t>(int64_t{sym.height} + r.rdh), (r.rdw >> 1) + int64_t{r.rdx},
                            (r.rdh >> 1) + int64_t{r.rdy}, seed);
}

// One row sets both what is encoded and what the decoder is told. The instances themselves come
// from a seed, and `why` labels the failures.
struct RegionCase {
  bool huffman;
  uint8_t corner;
  bool transposed;
  uint8_t log_strips;
  int32_t ds_offset;
  uint8_t op;
  bool default_pixel;
  bool refine;
  uint8_t refinement_template;
  const char* why;
};

const RegionCase kRegionCases[] = {
    {false, kTopLeft, false, 0, 0, kOr, false, false, 0, "arithmetic, top left"},
    {false, kBottomRight, false, 2, -3, kOr, false, false, 0, "bottom right, four strips, negative offset"},
    {false, kTopRight, true, 1, 2, kOr, false, false, 0, "top right, transposed"},
    {false, kBottomLeft, true, 3, 0, kXor, true, false, 0, "bottom left, transposed, XOR on black"},
    {false, kTopLeft, false, 0, 0, kXor, false, true, 0, "refined instances, template 0"},
    {false, kBottomLeft, false, 1, 1, kAnd, true, true, 1, "refined instances, template 1, AND on black"},
    {true, kTopLeft, false, 0, 0, kOr, false, false, 0, "prefix codes, top left"},
    {true, kTopRight, true, 2, -1, kXnor, false, false, 0, "prefix codes, transposed, XNOR"},
    {true, kBottomRight, false, 1, 0, kOr, false, true, 0, "prefix codes with refined instances"},
    {true, kTopLeft, false, 0, 0, kOr, false, true, 1, "prefix codes, refinement template 1"},
};

// Strips of instances over the symbols, deterministic per seed.
test::TextInstances make_instances(const RegionCase& c, const std::vector<SharedBitmap>& symbols, uint32_t seed) {
  // The engine's sequence is fixed by the C++ standard, and plain remainders are used because the
  // library distributions may differ between implementations. Adding, removing or reordering a
  // draw changes all the instances after it.
  std::mt19937 rng(seed);
  test::TextInstances s;
  s.symbols = symbols;
  s.refine = c.refine;
  s.log_strips = c.log_strips;
  s.refinement_template = c.refinement_template;
  // Only refinement template 0 has adaptive pixels, so they are moved off the default places just
  // for it.
  if (c.refinement_template == 0) s.refinement_at = {{{-2, -1}, {1, 1}}};
  s.first_dt = 2;
  for (int strip = 0; strip < 5; ++strip) {
    test::Strip st;
    st.dt = 3 + static_cast<int32_t>(rng() % 6);
    const int n = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
      test::Instance in;
      // The decoder adds the offset to every IDS, so it is subtracted here. With offset -3 the
      // coded values are 3 to 7 and the steps come out as 0 to 4.
      in.ds = i == 0 ? static_cast<int32_t>(rng() % 9) : static_cast<int32_t>(rng() % 5) - c.ds_offset;
      // The position inside the strip, below the strip's size: 0 to 3 for log_strips 2. With
      // log_strips 0 it is 0 and the encoders do not write it.
      in.t = static_cast<int32_t>(rng() % (1u << c.log_strips));
      in.id = static_cast<uint32_t>(rng() % symbols.size());
      if (c.refine && rng() % 2 == 0) {
        test::Refinement r;
        // Prefix-coded sizes and offsets use B.14 (-2 to 2); RDW -3 rounds down.
        r.rdw = c.huffman ? static_cast<int32_t>(rng() % 5) - 2 : (rng() % 3 == 0 ? -3 : 2);
        r.rdh = static_cast<int32_t>(rng() % 5) - 2;
        r.rdx = static_cast<int32_t>(rng() % 3) - 1;
        r.rdy = static_cast<int32_t>(rng() % 3) - 1;
        r.bitmap = refined_of(*symbols[in.id], r, seed + static_cast<uint32_t>(i));
        in.refinement = std::move(r);
      }
      st.instances.push_back(std::move(in));
    }
    s.strips.push_back(std::move(st));
  }
  return s;
}

// The instance count is declared ahead of the coded data, so it is taken from the strips actually
// built.
uint32_t instance_count(const test::TextInstances& s) {
  uint32_t n = 0;
  for (const test::Strip& st : s.strips) n += static_cast<uint32_t>(st.instances.size());
  return n;
}

// Built by hand, without parsing a segment. decode_region depends on these values describing
// exactly what the encoder wrote, since the coded data alone does not carry them.
TextRegionParams region_params(const RegionCase& c, const test::TextInstances& s, uint32_t w, uint32_t h) {
  TextRegionParams p;
  p.refinement_at = s.refinement_at;
  p.symbols = s.symbols;
  p.width = w;
  p.height = h;
  p.instances = instance_count(s);
  p.log_strips = c.log_strips;
  p.ds_offset = c.ds_offset;
  p.ref_corner = c.corner;
  p.refinement_template = c.refinement_template;
  p.op = c.op;
  p.refine = c.refine;
  p.transposed = c.transposed;
  p.default_pixel = c.default_pixel;
  return p;
}

// The coded data after SBNUMINSTANCES (with its symbol ID table when
// prefix-coded).
Bytes encode_region(const RegionCase& c, const test::TextInstances& s) {
  // Seven symbols give 3 bits. decode_region derives the length again from the number of symbols,
  // so both sides must use the same list.
  const unsigned code_length = test::code_length_for(s.symbols.size());
  if (!c.huffman) return test::encode_text_arithmetic(s, code_length);
  test::BitWriter w;
  const std::vector<uint8_t> lengths(s.symbols.size(), static_cast<uint8_t>(std::max(code_length, 1u)));
  // The table comes first because a decoder needs the ID codes before it can read an instance.
  // Each symbol gets an equally long code of at least one bit.
  test::put_symbol_id_table(w, lengths);
  const HuffmanTable ids = *HuffmanTable::from_code_lengths(lengths);
  test::encode_text_huffman(w, test::default_text_tables(&ids), s);
  return w.bytes();
}

Result<Jbig2Bitmap> decode_region(const RegionCase& c, const TextRegionParams& p, const Bytes& coded,
                                  Jbig2Work& work) {
  // The decoder starts from fresh contexts of the same shape as the encoder's. Any difference in
  // code length or template would make the two adapt differently and garble the values that
  // follow.
  if (!c.huffman) {
    MqDecoder mq(coded);
    TextRegionContexts contexts =
        TextRegionContexts::create(test::code_length_for(p.symbols.size()), p.refinement_template);
    return decode_text_region(TextArithmeticCoding{&mq, &contexts}, p, kMax, kMax, work);
  }
  Jbig2BitReader reader(coded);
  // The table and the region share one reader, so the region starts where the table ended. `ids`
  // stays alive through the decoding because the tables only point to it.
  KX_TRY_ASSIGN(const HuffmanTable ids, decode_symbol_id_table(reader, static_cast<uint32_t>(p.symbols.size())));
  return decode_text_region(TextHuffmanCoding{&reader, test::default_text_tables(&ids)}, p, kMax, kMax, work);
}

// The text region segment's data.
Bytes text_segment(const RegionCase& c, const TextRegionParams& p, const Bytes& coded) {
  Bytes d = testing::region_info(p.width, p.height, 0, 0, 0);
  // The offset is a signed five-bit field, good for -16 to 15: -3 & 31 = 29, which shifted by 10
  // gives 0x7400. The strip size and the corner have two bits each.
  const unsigned flags = (c.huffman ? 1u : 0u) | (c.refine ? 2u : 0u) | unsigned{c.log_strips} << 2 |
                         unsigned{c.corner} << 4 | (c.transposed ? 0x40u : 0u) | unsigned{c.op} << 7 |
                         (c.default_pixel ? 0x200u : 0u) | (static_cast<unsigned>(c.ds_offset) & 31u) << 10 |
                         unsigned{c.refinement_template} << 15;
  d.push_back(static_cast<uint8_t>(flags >> 8));
  d.push_back(static_cast<uint8_t>(flags));
  if (c.huffman) d.insert(d.end(), {0, 0});  // every table the first standard choice
  if (c.refine && c.refinement_template == 0) {
    for (AtPixel a : p.refinement_at) {
      d.push_back(static_cast<uint8_t>(static_cast<int8_t>(a.x)));
      d.push_back(static_cast<uint8_t>(static_cast<int8_t>(a.y)));
    }
  }
  // The count stands between the flags and the coded data. With prefix codes, that data begins
  // with the symbol ID table.
  test::put_u32_be(d, p.instances);
  d.insert(d.end(), coded.begin(), coded.end());
  return d;
}

TEST(TextRegion, RegionsDecodeAsJbig2decDecodesThem) {
  // Without the tool the whole test is skipped, including the checks of this decoder alone.
  if (!kx::testing::have_tool("jbig2dec")) GTEST_SKIP() << "jbig2dec missing";
  const Symbols symbols = make_symbols();
  Jbig2Work dictionary_work(UINT64_MAX);
  Result<SymbolDictionary> dict = decode_symbol_dictionary(symbols.segment, {}, Limits{}, dictionary_work);
  ASSERT_TRUE(dict) << dict.error().message();
  ASSERT_EQ(dict->symbols.size(), symbols.bitmaps.size());
  // The dictionary is compared first, because the regions are built on its decoded symbols. An
  // error there would otherwise show up as a wrong region.
  for (size_t i = 0; i < symbols.bitmaps.size(); ++i) EXPECT_TRUE(dict->symbols[i]->data == symbols.bitmaps[i]->data);

  uint32_t seed = 10;
  for (const RegionCase& c : kRegionCases) {
    // A new seed for each case. As the seeds follow the table's order, inserting a row changes the
    // instances of the rows after it.
    const test::TextInstances instances = make_instances(c, dict->symbols, seed++);
    const TextRegionParams p = region_params(c, instances, 70, 60);
    const Bytes coded = encode_region(c, instances);
    Jbig2Work work(UINT64_MAX);
    Result<Jbig2Bitmap> ours = decode_region(c, p, coded, work);
    ASSERT_TRUE(ours) << c.why << ": " << ours.error().message();

    // jbig2dec reads a prefix-coded refinement from the region's own
    // arithmetic state instead of from its BMSIZE bytes, so for those cases
    // it decodes the same instances coded arithmetically: the region must
    // not depend on the coding.
    RegionCase oracle = c;
    // Only the coding changes. The instances and `p` stay the same, and text_segment takes the
    // Huffman bit from `oracle`, so flags and data still agree.
    if (c.huffman && c.refine) oracle.huffman = false;
    test::SegmentStream s;
    s.page_info(70, 60);
    s.add(0, symbols.segment);
    // The region is as large as the page, so the decoded page can be compared with the region
    // pixel by pixel. The list {1} refers to the dictionary segment.
    s.add(6, text_segment(oracle, p, encode_region(oracle, instances)), {1});
    std::optional<Jbig2Bitmap> theirs = test::jbig2dec_page(s.bytes());
    ASSERT_TRUE(theirs) << c.why;
    EXPECT_TRUE(test::same_pixels(*ours, *theirs)) << c.why;

    // The same stream, in the case's own coding, through the page decoder.
    test::SegmentStream own;
    own.page_info(70, 60);
    own.add(0, symbols.segment);
    own.add(6, text_segment(c, p, coded), {1});
    // Here the parameters come from the segment's flags and not from region_params, so this also
    // checks how the header fields are read.
    Result<Jbig2Bitmap> page = decode_jbig2_page(own.bytes(), std::nullopt, Limits{}, nullptr);
    ASSERT_TRUE(page) << c.why << ": " << page.error().message();
    EXPECT_TRUE(test::same_pixels(*page, *theirs)) << c.why << " (page)";
  }
}

// One instance of a solid symbol in a region, placed as the corner says.
Jbig2Bitmap place_one(uint8_t corner, bool transposed, int32_t dfs, int32_t dt, const Jbig2Bitmap& symbol) {
  test::TextInstances s;
  s.symbols = {std::make_shared<const Jbig2Bitmap>(symbol)};
  s.first_dt = 0;
  // With a first DT of 0 and strips one row high, DFS is the instance's S and DT its T.
  s.strips = {{dt, {{dfs, 0, 0, std::nullopt}}}};
  // One symbol needs an ID of 0 bits, so no ID is coded. The decoder's contexts below are created
  // with the same length 0.
  const Bytes coded = test::encode_text_arithmetic(s, 0);
  TextRegionParams p;
  p.symbols = s.symbols;
  p.width = 20;
  p.height = 20;
  p.instances = 1;
  p.ref_corner = corner;
  p.transposed = transposed;
  MqDecoder mq(coded);
  TextRegionContexts contexts = TextRegionContexts::create(0, 0);
  Jbig2Work work(UINT64_MAX);
  return *decode_text_region(TextArithmeticCoding{&mq, &contexts}, p, kMax, kMax, work);
}

// The box of black pixels: x0, y0, x1, y1 inclusive.
std::array<int, 4> black_box(const Jbig2Bitmap& b) {
  // The box starts inverted, so the first black pixel sets all four sides. An all-white bitmap
  // keeps these values and matches no expected box.
  std::array<int, 4> box{INT32_MAX, INT32_MAX, -1, -1};
  for (uint32_t y = 0; y < b.height; ++y) {
    for (uint32_t x = 0; x < b.width; ++x) {
      if (b.pixel(x, y) == 0) continue;
      box = {std::min(box[0], int(x)), std::min(box[1], int(y)), std::max(box[2], int(x)), std::max(box[3], int(y))};
    }
  }
  return box;
}

TEST(TextRegion, PlacementFollowsTheReferenceCorner) {
  // A 5 x 3 symbol with S = 2 and T = 8: it covers columns 2 to 6 at any
  // corner; top corners hang it below T, bottom corners above it.
  // Transposed, S runs down and T across.
  const Jbig2Bitmap symbol = solid(5, 3);
  struct Case {
    uint8_t corner;
    bool transposed;
    std::array<int, 4> box;
  };
  // With T = 8, a bottom corner puts the last of 3 rows at 8, so rows 6 to 8. Transposed, a right
  // corner puts the last of 5 columns at 8, so columns 4 to 8, while S = 2 gives rows 2 to 4.
  const Case cases[] = {
      {kTopLeft, false, {2, 8, 6, 10}},   {kTopRight, false, {2, 8, 6, 10}},  {kBottomLeft, false, {2, 6, 6, 8}},
      {kBottomRight, false, {2, 6, 6, 8}}, {kTopLeft, true, {8, 2, 12, 4}},    {kTopRight, true, {4, 2, 8, 4}},
      {kBottomLeft, true, {8, 2, 12, 4}},  {kBottomRight, true, {4, 2, 8, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(black_box(place_one(c.corner, c.transposed, 2, 8, symbol)), c.box)
        << "corner " << int(c.corner) << (c.transposed ? " transposed" : "");
  }
}

// A region of `instances` instances of one 1 x 1 symbol in one strip,
// ended by OOB, over SBNUMINSTANCES `declared`.
Result<Jbig2Bitmap> one_strip(uint32_t w, uint32_t h, uint32_t instances, uint32_t declared, Jbig2Work& work) {
  test::TextInstances s;
  s.symbols = {std::make_shared<const Jbig2Bitmap>(solid(1, 1))};
  s.strips.push_back({0, {}});
  // All instances have IDS 0 and the same symbol, so the stream can hold any number of them
  // without leaving a tiny region by design of its size.
  for (uint32_t i = 0; i < instances; ++i) s.strips[0].instances.push_back({0, 0, 0, std::nullopt});
  s.strips.push_back({0, {{0, 0, 0, std::nullopt}}});  // read only when the first strip falls short
  const Bytes coded = test::encode_text_arithmetic(s, 0);
  TextRegionParams p;
  p.symbols = s.symbols;
  p.width = w;
  p.height = h;
  // The decoder is told `declared`, which may differ from the number of instances in the stream.
  p.instances = declared;
  MqDecoder mq(coded);
  TextRegionContexts contexts = TextRegionContexts::create(0, 0);
  return decode_text_region(TextArithmeticCoding{&mq, &contexts}, p, kMax, kMax, work);
}

TEST(TextRegion, InstanceCountsAndTheBudget) {
  Jbig2Work work(UINT64_MAX);
  // A 1 x 1 region allows (4 + 4) x 2 + 4096 - 1 = 4111 instances.
  EXPECT_TRUE(one_strip(1, 1, 4111, 4111, work));
  // One instance over the limit. The declared count is raised as well, so the limit is what stops
  // the region, not a mismatch of counts.
  Result<Jbig2Bitmap> over = one_strip(1, 1, 4112, 4112, work);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message(), "JBIG2: text region does not terminate");
  // More instances than declared in one strip are all placed; fewer start
  // another strip.
  EXPECT_TRUE(one_strip(3, 3, 9, 2, work));
  // A separate budget of 20 for 30 instances. The message tells this failure from the termination
  // limit above.
  Jbig2Work short_work(20);
  Result<Jbig2Bitmap> spent = one_strip(3, 3, 30, 30, short_work);
  ASSERT_FALSE(spent);
  EXPECT_EQ(spent.error().message(), "JBIG2: work limit exceeded");

  // No instances: the first DT is still read, and the region is the
  // default pixel.
  test::MqEncoder enc;
  // Kept to compare with the decoder's contexts at the end: coding and decoding the same single
  // value adapt both alike, and a second DT read would make them differ.
  IntContexts dt{};
  enc.encode_int(dt, 5);
  const Bytes coded = enc.finish();
  MqDecoder mq(coded);
  TextRegionContexts contexts = TextRegionContexts::create(0, 0);
  TextRegionParams p;
  p.width = 9;
  p.height = 2;
  p.default_pixel = true;
  Result<Jbig2Bitmap> empty = decode_text_region(TextArithmeticCoding{&mq, &contexts}, p, kMax, kMax, work);
  ASSERT_TRUE(empty);
  // A row of 9 pixels takes 2 bytes, so two rows are 4 bytes. The unused bits at the end of each
  // row are set too.
  EXPECT_EQ(empty->data, Bytes(4, 0xFF));
  EXPECT_EQ(contexts.iadt, dt) << "one DT decoded";
}

TEST(TextRegion, DamagedValuesAreErrors) {
  const std::vector<SharedBitmap> symbols{std::make_shared<const Jbig2Bitmap>(solid(3, 3))};
  // The message of decoding what `write` coded (cut to `cut` bytes).
  auto run = [&](const std::function<void(test::MqEncoder&, TextRegionContexts&)>& write, bool refine,
                 size_t cut = 0) {
    // `write` adapts the contexts in `ec`, so decoding below gets a set of its own that starts out
    // equal.
    test::MqEncoder enc;
    TextRegionContexts ec = TextRegionContexts::create(0, 0);
    write(enc, ec);
    Bytes coded = enc.finish();
    // A cut of 0 keeps all the data.
    if (cut != 0) coded.resize(cut);
    TextRegionParams p;
    p.symbols = symbols;
    p.width = 10;
    p.height = 10;
    p.instances = 3;
    p.refine = refine;
    MqDecoder mq(coded);
    TextRegionContexts contexts = TextRegionContexts::create(0, 0);
    Jbig2Work work(UINT64_MAX);
    Result<Jbig2Bitmap> r = decode_text_region(TextArithmeticCoding{&mq, &contexts}, p, kMax, kMax, work);
    return r ? std::string("ok") : r.error().message();
  };
  EXPECT_EQ(run([](test::MqEncoder& e, TextRegionContexts& c) { e.encode_int(c.iadt, std::nullopt); }, false),
            "JBIG2: unexpected OOB");
  // The strip is never closed by OOB, so the decoder goes on past the three declared instances
  // until the 20 bytes run out.
  EXPECT_EQ(run(
                [](test::MqEncoder& e, TextRegionContexts& c) {
                  e.encode_int(c.iadt, 0);
                  e.encode_int(c.iadt, 1);
                  e.encode_int(c.iafs, 0);
                  for (int i = 0; i < 400; ++i) e.encode_int(c.iads, i % 7);
                },
                false, 20),
            "JBIG2: text region data exhausted");
  // Built without `run`, whose contexts have a code length of 0. Two bits can express ID 3, while
  // the only symbol has ID 0.
  TextRegionContexts wide = TextRegionContexts::create(2, 0);
  test::MqEncoder e;
  e.encode_int(wide.iadt, 0);
  e.encode_int(wide.iadt, 1);
  e.encode_int(wide.iafs, 0);
  e.encode_iaid(wide.iaid, 2, 3);
  const Bytes coded = e.finish();
  TextRegionParams p;
  p.symbols = symbols;
  p.width = 10;
  p.height = 10;
  p.instances = 1;
  MqDecoder mq(coded);
  TextRegionContexts contexts = TextRegionContexts::create(2, 0);
  Jbig2Work work(UINT64_MAX);
  Result<Jbig2Bitmap> bad_id = decode_text_region(TextArithmeticCoding{&mq, &contexts}, p, kMax, kMax, work);
  ASSERT_FALSE(bad_id);
  EXPECT_EQ(bad_id.error().message(), "JBIG2: symbol ID out of range");
  // Both the region's refinement and the instance's flag are on, so the sizes are read. The symbol
  // is 3 wide and RDW -4 makes that -1, which has to fail before any refinement data is read, as
  // none is written.
  EXPECT_EQ(run(
                [](test::MqEncoder& e, TextRegionContexts& c) {
                  e.encode_int(c.iadt, 0);
                  e.encode_int(c.iadt, 1);
                  e.encode_int(c.iafs, 0);
                  e.encode_int(c.iari, 1);
                  e.encode_int(c.iardw, -4);  // 3 - 4 < 0
                  e.encode_int(c.iardh, 0);
                  e.encode_int(c.iardx, 0);
                  e.encode_int(c.iardy, 0);
                },
                true),
            "JBIG2: bad refinement size");
}

TEST(TextRegion, SymbolIdTables) {
  struct Case {
    std::vector<std::pair<uint32_t, unsigned>> bits;  // value, width
    uint32_t symbols;
    const char* want;  // nullptr: success
  };
  // Gives all 35 run codes a length of 6, so run code k is written as the six-bit value k. The
  // tail then lists the symbols' lengths in these codes.
  auto lengths_prefix = [](std::vector<std::pair<uint32_t, unsigned>> tail) {
    std::vector<std::pair<uint32_t, unsigned>> b(35, {6, 4});
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  // Run code 32 repeats the previous length, so it fails as the first entry. Run code 34 takes 7
  // more bits and adds at least 11 zero lengths. In the last case 35 x 4 + 2 x 6 = 152 bits fill
  // exactly 19 bytes, so no padding can stand in for those 7 bits.
  const Case cases[] = {
      {lengths_prefix({{32, 6}, {0, 2}}), 4, "JBIG2: bad run code"},
      {lengths_prefix({{2, 6}, {34, 6}, {0, 7}}), 3, nullptr},  // 11 zeros cut to two
      {lengths_prefix({{2, 6}, {34, 6}}), 3, "JBIG2: truncated symbol ID table"},  // its 7 bits past the end
  };
  for (const Case& c : cases) {
    test::BitWriter w;
    for (auto [v, n] : c.bits) w.put(v, n);
    Jbig2BitReader r(w.bytes());
    Result<HuffmanTable> t = decode_symbol_id_table(r, c.symbols);
    if (c.want == nullptr) {
      ASSERT_TRUE(t) << t.error().message();
      // Symbols of length 0 get no line in the table, so the two cut zeros leave just the entry
      // for symbol 0.
      ASSERT_EQ(t->lines().size(), 1u) << "only symbol 0 has a code";
      EXPECT_EQ(t->lines()[0].range_low, 0);
      EXPECT_EQ(r.consumed() % 8, 0u) << "aligned after the table";
    } else {
      ASSERT_FALSE(t);
      EXPECT_EQ(t.error().message(), c.want);
    }
  }
}

}  // namespace text_region_test
}  // namespace
}  // namespace kx::jbig2
