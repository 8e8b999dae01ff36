// Symbol dictionaries: dictionaries written by the test encoder (generic
// symbols under every template, collective bitmaps, refinements and
// aggregates in both codings, input symbols from an earlier dictionary,
// export runs) give the symbols jbig2dec draws through a text region that
// places each exported symbol; the height-class limits, the pixel budget,
// export edge cases, retained contexts and damaged data.
#include <gtest/gtest.h>

#include <random>

#include "../../src/jbig2/jbig2_page.h"
#include "../../src/jbig2/symbol_dictionary.h"
#include "jbig2dec_runner.h"
#include "symbol_encoder.h"
#include "test_bitmaps.h"

namespace kx::jbig2 {
namespace {
namespace symbol_dictionary_test {

using test::Bytes;

constexpr uint64_t kMax = uint64_t{1} << 30;

Result<SymbolDictionary> decode(const Bytes& data, const std::vector<SharedBitmap>& inputs = {},
                                const SymbolDictionary* retained = nullptr, Limits limits = Limits{}) {
  Jbig2Work work(UINT64_MAX);
  SymbolDictionaryInputs in;
  in.input_symbols = inputs;
  in.retained = retained;
  return decode_symbol_dictionary(data, in, limits, work);
}

// Classes of plain symbols, heights and widths growing (as prefix codes
// with the standard tables need).
std::vector<test::HeightClass> plain_classes(uint32_t seed) {
  std::vector<test::HeightClass> classes;
  const uint32_t heights[] = {5, 9, 14};
  for (uint32_t h : heights) {
    test::HeightClass c;
    for (uint32_t w = 2; w < 14; w += 3 + seed % 2) c.symbols.push_back({test::random_glyph(w, h, seed++)});
    classes.push_back(std::move(c));
  }
  return classes;
}

uint32_t new_count(const test::DictionaryLayout& d) {
  uint32_t n = 0;
  for (const test::HeightClass& c : d.classes) n += static_cast<uint32_t>(c.symbols.size());
  return n;
}

std::vector<Jbig2Bitmap> new_bitmaps(const test::DictionaryLayout& d) {
  std::vector<Jbig2Bitmap> out;
  for (const test::HeightClass& c : d.classes) {
    for (const test::NewSymbol& s : c.symbols) out.push_back(s.bitmap);
  }
  return out;
}

// Refined and aggregate symbols over `inputs` and the symbols before them.
std::vector<test::HeightClass> refined_classes(const std::vector<SharedBitmap>& inputs, uint32_t seed) {
  std::vector<Jbig2Bitmap> avail;
  for (const SharedBitmap& b : inputs) avail.push_back(*b);
  std::vector<test::HeightClass> classes;
  test::HeightClass first;
  first.symbols.push_back({test::variation_of(avail[0], 7, 8, 1, 0, seed++), 0, 1, 0});
  avail.push_back(first.symbols.back().bitmap);
  first.symbols.push_back({test::variation_of(avail[1], 9, 8, 0, -1, seed++), 1, 0, -1});
  avail.push_back(first.symbols.back().bitmap);
  classes.push_back(std::move(first));
  // An aggregate of two instances: input symbol 0 and the first new one.
  test::HeightClass second;
  test::NewSymbol agg;
  test::TextInstances t;
  t.first_dt = 1;  // prefix-coded, DT comes from B.11, which starts at 1
  t.strips = {{1, {{0, 0, 0, std::nullopt}, {1, 0, static_cast<uint32_t>(inputs.size()), std::nullopt}}}};
  agg.aggregate = t;
  // What the aggregate draws: symbol 0 at x 0, the new symbol right after
  // it (S moves on by the width less one, then by IDS 1).
  Jbig2Bitmap drawn = *Jbig2Bitmap::create(18, 12, false, kMax, kMax);
  drawn.compose(avail[0], 0, 0, kOr);
  drawn.compose(avail[inputs.size()], avail[0].width, 0, kOr);
  agg.bitmap = drawn;
  second.symbols.push_back(agg);
  avail.push_back(drawn);
  // And a refinement of the aggregate.
  second.symbols.push_back({test::variation_of(drawn, 19, 12, 0, 0, seed++), static_cast<uint32_t>(avail.size() - 1), 0, 0});
  classes.push_back(std::move(second));
  return classes;
}

// A page showing the dictionary's exported symbols in a row, through an
// arithmetic text region (one instance each, a column apart).
Bytes showing_page(const Bytes& dictionary, uint32_t exported, const Bytes* first = nullptr) {
  test::TextInstances t;
  t.strips.push_back({0, {}});
  for (uint32_t i = 0; i < exported; ++i) t.strips[0].instances.push_back({i == 0 ? 0 : 2, 0, i, std::nullopt});
  const unsigned code_length = test::code_length_for(exported);
  const Bytes coded = test::encode_text_arithmetic(t, code_length);
  Bytes region = testing::region_info(400, 40, 0, 0, 0);
  region.insert(region.end(), {0x00, 0x10});  // TOPLEFT, arithmetic
  test::put_u32_be(region, exported);
  region.insert(region.end(), coded.begin(), coded.end());
  test::SegmentStream s;
  s.page_info(400, 40);
  if (first != nullptr) {
    s.add(0, *first);
    s.add(0, dictionary, {1});
    s.add(6, region, {2});
  } else {
    s.add(0, dictionary);
    s.add(6, region, {1});
  }
  return s.bytes();
}

// Our page of the same: the symbols composed where the text region puts them.
Jbig2Bitmap our_page(const std::vector<SharedBitmap>& symbols) {
  Jbig2Bitmap page = *Jbig2Bitmap::create(400, 40, false, kMax, kMax);
  int64_t x = 0;
  for (const SharedBitmap& s : symbols) {
    page.compose(*s, x, 0, kOr);
    x += int64_t{s->width} + 1;
  }
  return page;
}

struct DictCase {
  bool huffman;
  bool refine_agg;
  uint8_t generic_template;
  uint8_t refinement_template;
  std::array<AtPixel, 4> at;
  const char* why;
};

TEST(SymbolDictionary, SymbolsAsJbig2decDrawsThem) {
  if (!kx::testing::have_tool("jbig2dec")) GTEST_SKIP() << "jbig2dec missing";
  const DictCase cases[] = {
      {false, false, 0, 0, {}, "generic symbols, template 0"},
      {false, false, 1, 0, {}, "template 1"},
      {false, false, 2, 0, {{{-2, -1}}}, "template 2, A1 moved"},
      {false, false, 3, 0, {}, "template 3"},
      {false, false, 0, 0, {{{2, -1}, {-4, -1}, {1, -2}, {-3, -2}}}, "template 0, AT moved"},
      {true, false, 0, 0, {}, "prefix codes, uncoded collective bitmaps"},
  };
  uint32_t seed = 1;
  for (const DictCase& c : cases) {
    test::DictionaryLayout d;
    d.huffman = c.huffman;
    d.generic_template = c.generic_template;
    d.at = c.at;
    d.classes = plain_classes(seed++);
    const uint32_t n = new_count(d);
    d.export_runs = {0, static_cast<int32_t>(n)};
    d.exported_count = n;
    const Bytes data = test::encode_dictionary(d, {});
    Result<SymbolDictionary> ours = decode(data);
    ASSERT_TRUE(ours) << c.why << ": " << ours.error().message();
    ASSERT_EQ(ours->symbols.size(), n) << c.why;
    const std::vector<Jbig2Bitmap> want = new_bitmaps(d);
    for (size_t i = 0; i < n; ++i) EXPECT_TRUE(test::same_pixels(*ours->symbols[i], want[i])) << c.why << " " << i;
    const Bytes stream = showing_page(data, n);
    std::optional<Jbig2Bitmap> theirs = test::jbig2dec_page(stream);
    ASSERT_TRUE(theirs) << c.why;
    EXPECT_TRUE(test::same_pixels(our_page(ours->symbols), *theirs)) << c.why;
    Result<Jbig2Bitmap> page = decode_jbig2_page(stream, std::nullopt, Limits{}, nullptr);
    ASSERT_TRUE(page) << c.why << ": " << page.error().message();
    EXPECT_TRUE(test::same_pixels(*page, *theirs)) << c.why << " (page)";
  }
}

TEST(SymbolDictionary, RefinementsAggregatesAndExportsOverInputSymbols) {
  // A first dictionary of plain symbols; the second refers to it, refines
  // and aggregates them, and exports some of each.
  test::DictionaryLayout base;
  base.classes = plain_classes(50);
  const uint32_t base_count = new_count(base);
  base.export_runs = {0, static_cast<int32_t>(base_count)};
  base.exported_count = base_count;
  const Bytes base_data = test::encode_dictionary(base, {});
  Result<SymbolDictionary> inputs = decode(base_data);
  ASSERT_TRUE(inputs);
  for (bool huffman : {false, true}) {
    for (uint8_t rt : {uint8_t{0}, uint8_t{1}}) {
      const std::string why = std::string(huffman ? "prefix codes" : "arithmetic") + ", refinement template " +
                              std::to_string(rt);
      test::DictionaryLayout d;
      d.huffman = huffman;
      d.refine_agg = true;
      d.refinement_template = rt;
      if (rt == 0) d.refinement_at = {{{-1, -1}, {1, -1}}};
      d.classes = refined_classes(inputs->symbols, 70);
      const uint32_t n = new_count(d);
      // Export inputs 2 and 3, skip the rest of the inputs, export all new.
      d.export_runs = {2, 2, static_cast<int32_t>(base_count - 4), static_cast<int32_t>(n)};
      d.exported_count = 2 + n;
      const Bytes data = test::encode_dictionary(d, inputs->symbols);
      Result<SymbolDictionary> ours = decode(data, inputs->symbols);
      ASSERT_TRUE(ours) << why << ": " << ours.error().message();
      ASSERT_EQ(ours->symbols.size(), 2 + n) << why;
      EXPECT_EQ(ours->symbols[0], inputs->symbols[2]) << "input symbols are shared, not copied";
      const std::vector<Jbig2Bitmap> want = new_bitmaps(d);
      for (size_t i = 0; i < n; ++i) EXPECT_TRUE(test::same_pixels(*ours->symbols[2 + i], want[i])) << why << " " << i;
      // jbig2dec reads prefix-coded refinements from the wrong place (as in
      // text regions), so it draws the arithmetic coding of the same symbols.
      test::DictionaryLayout oracle = d;
      oracle.huffman = false;
      std::optional<Jbig2Bitmap> theirs =
          test::jbig2dec_page(showing_page(test::encode_dictionary(oracle, inputs->symbols), 2 + n, &base_data));
      ASSERT_TRUE(theirs) << why;
      EXPECT_TRUE(test::same_pixels(our_page(ours->symbols), *theirs)) << why;
      // The stream in its own coding through the page decoder: the second
      // dictionary takes the first one's exports as its input symbols.
      Result<Jbig2Bitmap> page = decode_jbig2_page(showing_page(data, 2 + n, &base_data), std::nullopt, Limits{}, nullptr);
      ASSERT_TRUE(page) << why << ": " << page.error().message();
      EXPECT_TRUE(test::same_pixels(*page, *theirs)) << why << " (page)";
    }
  }
}

// The data of a dictionary with `classes`, arithmetic unless said.
Bytes dictionary_of(std::vector<test::HeightClass> classes, std::vector<int32_t> runs, uint32_t exported,
                    bool huffman = false) {
  test::DictionaryLayout d;
  d.huffman = huffman;
  d.classes = std::move(classes);
  d.export_runs = std::move(runs);
  d.exported_count = exported;
  return test::encode_dictionary(d, {});
}

TEST(SymbolDictionary, ExportRuns) {
  std::vector<SharedBitmap> inputs;
  for (uint32_t i = 0; i < 3; ++i) inputs.push_back(std::make_shared<const Jbig2Bitmap>(test::random_glyph(3, 3, i)));
  // No new symbols: the runs export input symbols 1 and 2.
  Result<SymbolDictionary> none = decode(dictionary_of({}, {1, 2}, 2), inputs);
  ASSERT_TRUE(none);
  ASSERT_EQ(none->symbols.size(), 2u);
  EXPECT_EQ(none->symbols[0], inputs[1]);
  // Runs 0 then everything export everything; zero runs that end out of
  // band export the new symbols when some were promised.
  const std::vector<test::HeightClass> two{{{{test::random_glyph(4, 4, 7)}, {test::random_glyph(5, 4, 8)}}}};
  Result<SymbolDictionary> all = decode(dictionary_of(two, {0, 5}, 5), inputs);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->symbols.size(), 5u);
  test::DictionaryLayout d;
  d.classes = two;
  d.export_runs = {0, 0, 0};
  d.exported_count = 2;
  Bytes data = test::encode_dictionary(d, inputs);
  Result<SymbolDictionary> fallback = decode(data, inputs);
  ASSERT_TRUE(fallback);
  ASSERT_EQ(fallback->symbols.size(), 2u);
  EXPECT_TRUE(fallback->symbols[0]->data == two[0].symbols[0].bitmap.data);
}

TEST(SymbolDictionary, HeightClassEdges) {
  // A class whose first width is out of band adds nothing; prefix-coded,
  // its (empty) collective bitmap is still read.
  for (bool huffman : {false, true}) {
    std::vector<test::HeightClass> classes{{{{test::random_glyph(3, 4, 1)}}}, {}, {{{test::random_glyph(9, 6, 2)}}}};
    classes[1].height = 5;
    Result<SymbolDictionary> r = decode(dictionary_of(classes, {0, 2}, 2, huffman));
    ASSERT_TRUE(r) << huffman << ": " << r.error().message();
    ASSERT_EQ(r->symbols.size(), 2u);
    EXPECT_EQ(r->symbols[1]->width, 9u) << "a collective bitmap of width 9 takes 2 bytes a row";
  }
  // A height class going below 0.
  test::MqEncoder e;
  IntContexts dh{};
  e.encode_int(dh, -1);
  Bytes data{0x00, 0x00, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE, 0, 0, 0, 1, 0, 0, 0, 1};
  const Bytes coded = e.finish();
  data.insert(data.end(), coded.begin(), coded.end());
  Result<SymbolDictionary> bad = decode(data);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "JBIG2: bad height class");
}

TEST(SymbolDictionary, ThePixelBudgetStopsBeforeDecoding) {
  // Under a pixel limit of 4096, a first 64 x 64 symbol uses the budget up
  // exactly and a second fails before its bitmap is decoded.
  Limits limits;
  limits.pixel_limit = 4096;
  const Bytes one = dictionary_of({{{{test::random_glyph(64, 64, 1)}}}}, {0, 1}, 1);
  EXPECT_TRUE(decode(one, {}, nullptr, limits));
  const Bytes two = dictionary_of({{{{test::random_glyph(64, 64, 1)}, {test::random_glyph(64, 64, 2)}}}}, {0, 2}, 2);
  Result<SymbolDictionary> r = decode(two, {}, nullptr, limits);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(r.error().message(), "JBIG2: symbol dictionary too large");
}

TEST(SymbolDictionary, RetainedContextsCarryOn) {
  // Dictionary A retains its contexts; B, coded on from them, uses them.
  std::vector<MqContext> generic(65536, 0);
  test::DictionaryLayout a;
  a.context_retained = true;
  a.classes = plain_classes(90);
  a.export_runs = {0, static_cast<int32_t>(new_count(a))};
  a.exported_count = new_count(a);
  a.generic_contexts = &generic;
  const Bytes a_data = test::encode_dictionary(a, {});
  Result<SymbolDictionary> da = decode(a_data);
  ASSERT_TRUE(da);
  EXPECT_TRUE(da->contexts_retained);
  EXPECT_EQ(da->generic_contexts, generic);
  test::DictionaryLayout b = a;
  b.context_used = true;
  b.context_retained = false;
  b.classes = plain_classes(95);
  const Bytes b_data = test::encode_dictionary(b, {});
  Result<SymbolDictionary> db = decode(b_data, {}, &*da);
  ASSERT_TRUE(db);
  EXPECT_FALSE(db->contexts_retained);
  const std::vector<Jbig2Bitmap> want = new_bitmaps(b);
  ASSERT_EQ(db->symbols.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(db->symbols[i]->data == want[i].data) << i;
  // Without the handed-on contexts the same data decodes differently.
  Result<SymbolDictionary> fresh = decode(b_data);
  EXPECT_TRUE(!fresh || fresh->symbols.size() != want.size() || fresh->symbols[0]->data != want[0].data);

  // Through the page decoder: B refers to A, takes A's contexts and its
  // exports as input symbols (exporting none of them), and a text region
  // shows B's symbols.
  test::DictionaryLayout b_over_a = b;
  const uint32_t a_count = new_count(a);
  b_over_a.export_runs = {static_cast<int32_t>(a_count), static_cast<int32_t>(new_count(b))};
  b_over_a.exported_count = new_count(b);
  std::vector<MqContext> from_a = da->generic_contexts;
  b_over_a.generic_contexts = &from_a;
  Result<Jbig2Bitmap> page = decode_jbig2_page(
      showing_page(test::encode_dictionary(b_over_a, da->symbols), new_count(b), &a_data), std::nullopt, Limits{},
      nullptr);
  ASSERT_TRUE(page) << page.error().message();
  std::vector<SharedBitmap> b_symbols;
  for (const Jbig2Bitmap& w : want) b_symbols.push_back(std::make_shared<const Jbig2Bitmap>(w));
  EXPECT_TRUE(test::same_pixels(*page, our_page(b_symbols)));
}

TEST(SymbolDictionary, DamagedAndRefusedData) {
  struct Case {
    Bytes data;
    std::vector<SharedBitmap> inputs;
    const char* message;
    ErrorKind kind;
  };
  auto header = [](unsigned flags, uint32_t exported, uint32_t fresh) {
    Bytes d{static_cast<uint8_t>(flags >> 8), static_cast<uint8_t>(flags)};
    if ((flags & 1) == 0) d.insert(d.end(), {3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE});
    test::put_u32_be(d, exported);
    test::put_u32_be(d, fresh);
    return d;
  };
  Bytes cut_collective = header(1, 1, 1);
  {
    test::BitWriter w;
    test::put_huffman(w, standard_table(4), 2);  // height 2
    test::put_huffman(w, standard_table(2), 9);  // width 9
    test::put_huffman(w, standard_table(2), std::nullopt);
    test::put_huffman(w, standard_table(1), 0);  // stored: 2 rows of 2 bytes, only 3 follow
    w.put_bytes({0xFF, 0x80, 0xFF});
    cut_collective.insert(cut_collective.end(), w.bytes().begin(), w.bytes().end());
  }
  Bytes too_many_in_class = header(1, 1, 1);
  {
    test::BitWriter w;
    test::put_huffman(w, standard_table(4), 2);
    test::put_huffman(w, standard_table(2), 1);
    test::put_huffman(w, standard_table(2), 1);  // a second symbol of one promised
    too_many_in_class.insert(too_many_in_class.end(), w.bytes().begin(), w.bytes().end());
  }
  constexpr unsigned kHuffmanRefAgg = 3 | 1u << 12;  // refinement template 1: no SDRAT
  Bytes bad_aggregate = header(kHuffmanRefAgg, 1, 1);
  {
    test::BitWriter w;
    test::put_huffman(w, standard_table(4), 2);
    test::put_huffman(w, standard_table(2), 3);
    test::put_huffman(w, standard_table(1), 0);  // zero instances
    bad_aggregate.insert(bad_aggregate.end(), w.bytes().begin(), w.bytes().end());
  }
  Bytes bad_reference = header(kHuffmanRefAgg, 1, 1);
  {
    test::BitWriter w;
    test::put_huffman(w, standard_table(4), 2);
    test::put_huffman(w, standard_table(2), 3);
    test::put_huffman(w, standard_table(1), 1);
    w.put(1, 1);  // symbol 1 of one (no input, one new: one ID bit)
    test::put_huffman(w, standard_table(15), 0);
    test::put_huffman(w, standard_table(15), 0);
    test::put_huffman(w, standard_table(1), 0);
    bad_reference.insert(bad_reference.end(), w.bytes().begin(), w.bytes().end());
  }
  const Case cases[] = {
      {{0x00}, {}, "JBIG2: truncated symbol dictionary header", ErrorKind::Codec},
      {Bytes(11, 0), {}, "JBIG2: truncated symbol dictionary header", ErrorKind::Codec},
      {header(0, 0, (1u << 20) + 1), {}, "JBIG2: too many symbols", ErrorKind::LimitExceeded},
      {header(1, 0, 1u << 20), {std::make_shared<const Jbig2Bitmap>()}, "JBIG2: symbol code length too large",
       ErrorKind::LimitExceeded},
      {header(1, 0, 1), {}, "JBIG2: symbol dictionary data exhausted", ErrorKind::Codec},
      {cut_collective, {}, "JBIG2: truncated collective bitmap", ErrorKind::Codec},
      {too_many_in_class, {}, "JBIG2: too many symbols in height class", ErrorKind::Codec},
      {bad_aggregate, {}, "JBIG2: bad aggregate instance count", ErrorKind::Codec},
      {bad_reference, {}, "JBIG2: refinement symbol out of range", ErrorKind::Codec},
      {header(1 | 3 << 2, 0, 1), {}, "JBIG2: missing custom Huffman table", ErrorKind::Codec},
      {header(1 | 2 << 2, 0, 1), {}, "JBIG2: bad Huffman table selection", ErrorKind::Codec},
  };
  for (const Case& c : cases) {
    Result<SymbolDictionary> r = decode(c.data, c.inputs);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().message(), c.message);
    EXPECT_EQ(r.error().kind(), c.kind) << c.message;
  }
}

}  // namespace symbol_dictionary_test
}  // namespace
}  // namespace kx::jbig2
