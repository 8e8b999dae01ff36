#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "interp_fixture.h"
#include "kx/core/worker_pool.h"
#include "kx/render/canvas.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {

using interp_test::InterpRun;
using interp_test::item_kinds;

const char* kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string liberation_sans() {
  return std::filesystem::exists(kLiberationSans) ? testing::read_file(kLiberationSans) : std::string();
}

// Resources with F1, an embedded TrueType font whose A and space are given
// widths of 600 and 300; V1, the same program as a vertical composite font;
// H, a non-embedded Helvetica.
std::string font_objects(const std::string& ttf) {
  return "{{object 3 0}} << /Font << /F1 4 0 R /V1 7 0 R /H << /Subtype /Type1 /BaseFont /Helvetica >> >> >> "
         "endobj\n"
         "{{object 4 0}} << /Type /Font /Subtype /TrueType /BaseFont /LiberationSans /FirstChar 32 /LastChar 66 "
         "/Widths [300 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 600 700] "
         "/FontDescriptor 5 0 R >> endobj\n"
         "{{object 5 0}} << /Type /FontDescriptor /Flags 32 /FontFile2 6 0 R >> endobj\n" +
         testing::hex_stream_object(6, ttf) +
         "{{object 7 0}} << /Type /Font /Subtype /Type0 /BaseFont /LiberationSans /Encoding /Identity-V "
         "/DescendantFonts [8 0 R] >> endobj\n"
         "{{object 8 0}} << /Type /Font /Subtype /CIDFontType2 /BaseFont /LiberationSans /CIDSystemInfo "
         "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 5 0 R /DW 1000 >> endobj\n";
}

class TextShowing : public ::testing::Test {
 protected:
  void SetUp() override {
    ttf_ = liberation_sans();
    if (ttf_.empty()) GTEST_SKIP() << "Liberation Sans is not installed";
  }
  std::string ttf_;
};

TEST_F(TextShowing, AdvancesFollowTheTextState) {
  struct Case {
    const char* content;
    float x;
    const char* why;
  };
  const Case cases[] = {
      {"/F1 10 Tf (A) Tj", 6, "width 600 at size 10"},
      {"/F1 10 Tf 1 Tc (AA) Tj", 14, "Tc after every glyph"},
      {"/F1 10 Tf 5 Tw (A A) Tj", 6 + 3 + 5 + 6, "Tw on the space only"},
      {"/F1 10 Tf 50 Tz (AB) Tj", (6 + 7) * 0.5f, "Tz scales advances"},
      {"/F1 10 Tf 0 Tz (AB) Tj", 0, "Tz 0 does not move the pen"},
      {"/F1 10 Tf [(A) -1000 (A)] TJ", 6 + 10 + 6, "TJ numbers"},
      {"(A) Tj", 0, "no font: nothing moves"},
      {"/F1 10 Tf 3 Tr (A) Tj", 6, "mode 3 advances"},
  };
  for (const Case& c : cases) {
    InterpRun r(font_objects(ttf_));
    r.run(std::string("BT ") + c.content);
    EXPECT_NEAR(r.interp->text_matrix().e, c.x, 1e-4) << c.why;
  }
}

TEST_F(TextShowing, VerticalFontsMoveDown) {
  InterpRun r(font_objects(ttf_));
  // Glyph 36 is A; with the default metrics the pen moves down by the size,
  // and a positive TJ number moves it further down.
  r.run("BT /V1 10 Tf 1 0 0 1 50 80 Tm <00240024> Tj [<0024> 500] TJ");
  EXPECT_NEAR(r.interp->text_matrix().f, 80 - 30 - 5, 1e-4);
  EXPECT_NEAR(r.interp->text_matrix().e, 50, 1e-4);
  EXPECT_EQ(item_kinds(r.interp->items()), "GGG");
}

TEST_F(TextShowing, RenderingModes) {
  struct Case {
    int mode;
    const char* kinds;  // after "(A) Tj ET 0 0 100 100 re f"
  };
  const Case cases[] = {
      {0, "GF"}, {1, "FF"}, {2, "GFF"}, {3, "F"}, {4, "GCF"}, {5, "FCF"}, {6, "GFCF"}, {7, "CF"},
  };
  for (const Case& c : cases) {
    InterpRun r(font_objects(ttf_));
    r.run("BT /F1 40 Tf 1 0 0 -1 10 60 Tm " + std::to_string(c.mode) + " Tr (A) Tj ET 0 0 100 100 re f");
    EXPECT_EQ(item_kinds(r.interp->finish().items), std::string(c.kinds) + (c.mode >= 4 ? "P" : "")) << c.mode;
  }
}

TEST_F(TextShowing, ClippingTextLimitsLaterPainting) {
  InterpRun r(font_objects(ttf_));
  r.run("BT /F1 60 Tf 1 0 0 -1 10 70 Tm 7 Tr (A) Tj ET 1 0 0 rg 0 0 100 100 re f");
  Canvas canvas = Canvas::create(0, 0, 100, 100, true, 0xFFFFFFFF);
  canvas.replay(r.interp->finish().items);
  const std::vector<uint8_t> px = std::move(canvas).into_pixels();
  const auto red_at = [&](int x, int y) {
    const uint8_t* p = &px[4 * (static_cast<size_t>(y) * 100 + x)];
    return p[0] == 255 && p[1] == 0;
  };
  EXPECT_FALSE(red_at(2, 2));    // outside the glyph
  EXPECT_FALSE(red_at(95, 95));
  int red = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) red += red_at(x, y);
  EXPECT_GT(red, 200);  // the inside of the A
  EXPECT_LT(red, 3000);
}

TEST_F(TextShowing, RiseMovesTheGlyph) {
  const auto glyph_y = [&](const char* content) {
    InterpRun r(font_objects(ttf_));
    r.run(content);
    const auto& glyph = std::get<DisplayItem::Glyph>(r.interp->items().at(0).value);
    return glyph.y;
  };
  EXPECT_EQ(glyph_y("BT /F1 20 Tf 10 50 Td 5 Ts (A) Tj") - glyph_y("BT /F1 20 Tf 10 50 Td (A) Tj"), 5);
}

TEST_F(TextShowing, GlyphsTakeTheFillColour) {
  InterpRun r(font_objects(ttf_));
  r.run("BT 0 0 1 rg 0.5 g /F1 20 Tf 10 50 Td (A) Tj");
  ASSERT_EQ(item_kinds(r.interp->items()), "G");
  const auto& glyph = std::get<DisplayItem::Glyph>(r.interp->items()[0].value);
  EXPECT_EQ(glyph.rgb, (std::array<uint8_t, 3>{128, 128, 128}));
  ASSERT_TRUE(glyph.mask);
  EXPECT_GT(glyph.mask->width, 8u);
}

TEST(TextFonts, MissingFontFallsBackWithOneWarning) {
  InterpRun r("{{object 3 0}} << /Font << /N 5 >> >> endobj\n");
  r.run("BT /F1 12 Tf 10 50 Td (a) Tj /F1 12 Tf (a) Tj /N 12 Tf (a) Tj ET");
  EXPECT_EQ(r.caches->warnings(), (std::vector<std::string>{"missing or unusable font /F1; using Times-Roman",
                                                            "missing or unusable font /N; using Times-Roman"}));
  // Times-Roman draws the text at size 12: three glyphs, three advances.
  EXPECT_NEAR(r.interp->text_matrix().e, 10 + 3 * 12 * 0.444f, 1e-3);
  EXPECT_EQ(r.caches->text.font_count(), 0u);  // the number never reached the font map
}

// The glyph items of `batched` equal those of `now`, flush by flush:
// order, bounds, placement, colour, opacity, blend mode and coverage.
void expect_same_glyph_items(const std::vector<DisplayItems>& now_flushes,
                             const std::vector<DisplayItems>& batched_flushes, bool flushed, size_t min_glyphs,
                             const char* why) {
  ASSERT_EQ(now_flushes.size(), batched_flushes.size()) << why;
  if (flushed) {
    EXPECT_GT(now_flushes.size(), 1u) << why;
  }
  size_t glyphs = 0;
  for (size_t b = 0; b < now_flushes.size(); ++b) {
    const DisplayItems& now = now_flushes[b];
    const DisplayItems& batched = batched_flushes[b];
    ASSERT_EQ(item_kinds(batched), item_kinds(now)) << why;
    for (size_t i = 0; i < now.size(); ++i) {
      const auto* g = std::get_if<DisplayItem::Glyph>(&now[i].value);
      if (!g) continue;
      ++glyphs;
      const auto& h = std::get<DisplayItem::Glyph>(batched[i].value);
      ASSERT_TRUE(h.mask) << why;
      EXPECT_EQ(h.bounds, g->bounds) << why << " item " << i;
      EXPECT_EQ(h.x, g->x) << why;
      EXPECT_EQ(h.y, g->y) << why;
      EXPECT_EQ(h.rgb, g->rgb) << why;
      EXPECT_EQ(h.opacity, g->opacity) << why;
      EXPECT_EQ(h.blend_mode, g->blend_mode) << why;
      EXPECT_EQ(h.mask->width, g->mask->width) << why;
      EXPECT_EQ(h.mask->height, g->mask->height) << why;
      EXPECT_EQ(h.mask->bytes, g->mask->bytes) << why;
    }
  }
  EXPECT_GE(glyphs, min_glyphs) << why;
}

// Glyph masks rasterised in batches give the items of masks rasterised as
// each glyph is shown: same order, bounds, placement, colour and coverage,
// whether the batch stays on the calling thread or goes to the pool.
// Each run is a fresh document, so no mask comes from an earlier run.
TEST_F(TextShowing, BatchedGlyphMasksGiveTheItemsOfImmediateOnes) {
  // One mask for each size, each glyph inside the area.
  constexpr size_t kManySizes = 64;
  std::string many_sizes = "BT";
  for (size_t i = 0; i < kManySizes; ++i) {
    many_sizes += " /F1 " + std::to_string(4 + i / 2) + (i % 2 ? ".5" : "") + " Tf 1 0 0 1 " +
                  std::to_string(2 + (i % 8) * 11) + " " + std::to_string(4 + (i / 8) * 11) + " Tm (A) Tj";
  }
  many_sizes += " ET";
  struct Case {
    const char* content;
    uint64_t flush_limit;  // 0: no flushing
    const char* why;
    size_t min_glyphs = 1;  // glyph items the content must give at least
  };
  const Case cases[] = {
      {"BT /F1 10 Tf 1 0 0 1 5 50 Tm (AABAB BA) Tj /H 12 Tf (ABBA) Tj ET", 0, "repeated glyphs of two fonts"},
      {"BT /F1 9 Tf 1 0 0 1 5.3 50.6 Tm 0.3 Tc (AAAAAAAA) Tj 0.4 0.9 0.1 rg (BBBB) ' ET", 0,
       "sub-pixel phases and colours"},
      {"8 45 12 8 re W n BT /F1 10 Tf 1 0 0 1 5 46 Tm (ABAB) Tj ET", 0, "clipped to a part of the glyphs"},
      {"BT /F1 10 Tf 1 0 0 1 98 50 Tm (AB) Tj 1 0 0 1 5 -30 Tm (AB) Tj ET", 0, "at the edge and off the area"},
      {"BT /F1 50 Tf 1 0 0 1 -20.4 60 Tm (AAAA) Tj 1 0 0 1 -13.6 20.5 Tm (AAAA) Tj ET", 0,
       "large glyphs shown again at whole-pixel phases (one mask), some cut by the area's edges"},
      {"70 10 5 5 re W n BT /F1 10 Tf 1 0 0 1 5 50 Tm (AB) Tj ET", 0, "clipped away entirely", 0},
      {"BT /F1 10 Tf 4 Tr 1 0 0 1 5 50 Tm (AB) Tj 2 Tr (AB) Tj 0 Tr 0.5 0 -0.3 0.7 20 20 Tm (BA) Tj ET", 0,
       "clipping, stroked and skewed text"},
      {"/Half gs BT /F1 10 Tf 1 0 0 1 5 50 Tm (AB) Tj /Multiply gs (BA) Tj ET", 0, "opacity and blend mode"},
      {"BT /F1 10 Tf 1 0 0 1 2 90 Tm (ABABAB) Tj (BABA) ' (AAB) ' 1 0 0 1 2 40 Tm (ABBA) Tj ET", 300,
       "flushed in batches"},
      {many_sizes.c_str(), 0, "many masks in one batch", kManySizes / 2},
      {many_sizes.c_str(), 1500, "many masks flushed in batches", kManySizes / 2},
  };
  const std::string objects =
      font_objects(ttf_) +
      "{{object 9 0}} << /Half << /ca 0.5 >> /Multiply << /BM /Multiply >> >> endobj\n";
  const auto with_states = [&] {
    std::string o = objects;
    const std::string from = "{{object 3 0}} << /Font";
    o.replace(o.find(from), from.size(), "{{object 3 0}} << /ExtGState 9 0 R /Font");
    return o;
  }();
  // Roads: each glyph's mask as it is shown; batches kept on the calling
  // thread however long they take; batches handed to the pool at once.
  enum Road { kImmediate, kBatchedHere, kBatchedPool, kRoads };
  const bool have_pool = worker_thread_count() > 1;
  for (const Case& c : cases) {
    std::vector<DisplayItems> got[kRoads];
    uint64_t pooled[kRoads] = {};
    for (int road = kImmediate; road < kRoads; ++road) {
      InterpRun r(with_states);
      r.interp->set_batch_glyph_masks(road != kImmediate);
      r.interp->set_glyph_serial_time(road == kBatchedPool ? std::chrono::nanoseconds{0}
                                                           : std::chrono::nanoseconds::max());
      if (c.flush_limit != 0) {
        r.interp->set_flush_limit(c.flush_limit);
        r.interp->set_flush_sink([&got, road](DisplayItems items) { got[road].push_back(std::move(items)); });
      }
      r.run(c.content);
      got[road].push_back(r.interp->finish().items);
      pooled[road] = r.interp->pooled_glyph_masks();
    }
    EXPECT_EQ(pooled[kImmediate], 0u) << c.why;
    EXPECT_EQ(pooled[kBatchedHere], 0u) << c.why;
    // A batch of one mask has nothing to share.
    if (have_pool && c.min_glyphs >= 2) {
      EXPECT_GT(pooled[kBatchedPool], 0u) << c.why;
    }
    for (int road = kBatchedHere; road < kRoads; ++road) {
      SCOPED_TRACE(road == kBatchedHere ? "batched on the calling thread" : "batched on the pool");
      expect_same_glyph_items(got[kImmediate], got[road], c.flush_limit != 0, c.min_glyphs, c.why);
    }
  }
}

TEST(TextFonts, TwoInterpretersShareOneLoad) {
  const std::string objects =
      "{{object 3 0}} << /Font << /H 4 0 R >> >> endobj\n{{object 4 0}} << /Subtype /Type1 /BaseFont /Courier >> "
      "endobj\n";
  DocPtr doc = testing::object_document(objects);
  auto caches = std::make_shared<RenderCaches>(*doc);
  const Object resources = *doc->resolve(Object::from_ref(3, 0));
  std::vector<RenderFontPtr> fonts(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < fonts.size(); ++i) {
    threads.emplace_back([&, i] {
      RenderInterpreter interp(doc, caches, Matrix::identity(), interp_test::kArea, 0);
      interp.run_content(ContentSource::from_memory(as_bytes(std::string_view("BT /H 10 Tf (x) Tj ET"))), resources);
      fonts[i] = interp.state().font;
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(fonts[0]);
  for (const RenderFontPtr& f : fonts) EXPECT_EQ(f, fonts[0]);
  EXPECT_EQ(caches->text.font_count(), 1u);
}

// Type 3 fonts: /D draws with its own red (d0), /U is uncoloured (d1) and
// a filled square, /R shows text in its own font, /S strokes (d1).
const char* kType3Objects =
    "{{object 3 0}} << /Font << /T3 4 0 R >> >> endobj\n"
    "{{object 4 0}} << /Type /Font /Subtype /Type3 /Name /T3 /FontMatrix [0.01 0 0 0.01 0 0] "
    "/FontBBox [0 0 100 100] /CharProcs << /D 5 0 R /U 6 0 R /R 7 0 R /S 8 0 R >> "
    "/Encoding << /Differences [68 /D 85 /U 82 /R 83 /S] >> /FirstChar 68 /LastChar 85 "
    "/Widths [100 0 0 0 0 0 0 0 0 0 0 0 0 0 100 100 0 100] /Resources << /Font << /T3 4 0 R >> >> >> endobj\n"
    "{{object 5 0}} << /Length 37 >> stream\n100 0 d0 1 0 0 rg 0 0 100 100 re f\nendstream endobj\n"
    "{{object 6 0}} << /Length 43 >> stream\n100 0 0 0 100 100 d1 0 1 0 rg 10 10 80 80 re f\nendstream endobj\n"
    "{{object 7 0}} << /Length 47 >> stream\n100 0 d0 BT /T3 1 Tf (U) Tj ET 0 0 50 50 re f\nendstream endobj\n"
    "{{object 8 0}} << /Length 40 >> stream\n100 0 0 0 100 100 d1 10 10 80 80 re S\nendstream endobj\n";

TEST(Type3Glyphs, ColouredGlyphsRunInPlaceUncolouredOnesUseTheirMask) {
  InterpRun r(kType3Objects);
  r.run("BT 0 0 1 rg /T3 20 Tf 10 20 Td (UU) Tj (D) Tj ET");
  const DisplayItems& items = r.interp->items();
  ASSERT_EQ(item_kinds(items), "GGF");
  for (int i = 0; i < 2; ++i) {
    const auto& glyph = std::get<DisplayItem::Glyph>(items[i].value);
    EXPECT_EQ(glyph.rgb, (std::array<uint8_t, 3>{0, 0, 255})) << "the mask takes the current fill colour";
  }
  EXPECT_EQ(std::get<DisplayItem::Glyph>(items[0].value).mask, std::get<DisplayItem::Glyph>(items[1].value).mask)
      << "the second U (20 pixels on, same phase) reuses the mask";
  const SolidColour red = interp_test::fill_of(items[2]).paint.solid();
  EXPECT_EQ(red.r, 255);
  EXPECT_EQ(red.b, 0);
  EXPECT_EQ(r.caches->text.type3_count(), 2u);
  EXPECT_NEAR(r.interp->text_matrix().e, 10 + 3 * 20, 1e-4);
}

TEST(Type3Glyphs, StrokedGlyphsUseTheirMaskOnlyInOneColour) {
  InterpRun r(kType3Objects);
  r.run("BT 0 0 1 rg 0 0 1 RG /T3 20 Tf 10 20 Td (S) Tj 1 0 0 RG (S) Tj ET");
  EXPECT_EQ(item_kinds(r.interp->items()), "GF");
}

TEST(Type3Glyphs, RecursionIsRefusedWithAWarning) {
  InterpRun r(kType3Objects);
  r.run("BT /T3 20 Tf 10 20 Td (RR) Tj 3 Tr (D) Tj ET");
  EXPECT_EQ(r.caches->warnings(), (std::vector<std::string>{"recursive Type 3 font  ignored"}));
  // Each R draws its own square; its U, shown inside, is refused; mode 3
  // runs no procedure.
  EXPECT_EQ(item_kinds(r.interp->items()), "FF");
}

TEST(Type3Glyphs, LargeClippingGlyphsRenderOnABoundedCanvas) {
  // A 2000-pixel glyph at a device area of 20000 x 20000: the clip mask of
  // the glyph run for the clip covers the glyph's box, not the device area.
  DocPtr doc = testing::object_document(kType3Objects);
  auto caches = std::make_shared<RenderCaches>(*doc);
  RenderInterpreter interp(doc, caches, Matrix::identity(), IRect{0, 0, 20000, 20000}, 0);
  interp.run_content(ContentSource::from_memory(as_bytes(std::string_view("BT /T3 2000 Tf 100 100 Td 7 Tr (U) Tj ET"))),
                     *doc->resolve(Object::from_ref(3, 0)));
  const DisplayItems items = interp.finish().items;
  ASSERT_EQ(item_kinds(items), "CP");
  const auto& clip = std::get<DisplayItem::Clip>(items[0].value);
  const auto* mask = std::get_if<MaskShape>(&clip.shape);
  ASSERT_TRUE(mask && mask->mask);
  EXPECT_LE(mask->mask->width, 2002u);
  EXPECT_LE(mask->mask->height, 2002u);
  EXPECT_EQ(mask->x, 300);  // the square starts 10 units (200 px) into the glyph
}

// A bitmap glyph as dvips and Ghostscript write one: an 8 x 8 image mask
// scaled to 40 x 56 glyph units, after 2,000 operators that draw nothing
// (so that each run of the procedure shows in the operator count).
std::string bitmap_type3_objects(const char* font_matrix, const char* font_bbox) {
  std::string procedure = "44 0 0 0 40 56 d1";
  for (int i = 0; i < 1000; ++i) procedure += " q Q";
  procedure += " q 40 0 0 56 0 0 cm BI /W 8 /H 8 /IM true /BPC 1 /D [1 0] /F /AHx ID 3C66C3C3FFC3C3C3> EI Q";
  return std::string("{{object 3 0}} << /Font << /B 4 0 R >> >> endobj\n"
                     "{{object 4 0}} << /Type /Font /Subtype /Type3 /FontMatrix ") +
         font_matrix + " /FontBBox " + font_bbox +
         " /CharProcs << /A 5 0 R >> /Encoding << /Differences [65 /A] >> /FirstChar 65 /LastChar 65 "
         "/Widths [44] >> endobj\n"
         "{{object 5 0}} << /Length " + std::to_string(procedure.size()) + " >> stream\n" + procedure +
         "\nendstream endobj\n";
}

TEST(Type3Glyphs, ABitmapGlyphShownManyTimesRunsItsProcedureOnce) {
  // Glyphs of 10 x 14 pixels, tens of text space units large: the mask's
  // canvas is sized by the glyph matrix (font matrix included), so the
  // glyph fits it and every showing takes the one mask.
  struct Case {
    const char* font_matrix;
    const char* font_bbox;
    const char* size;  // Tf for a glyph of 10 x 14 pixels
    const char* why;
  } cases[] = {
      {"[1 0 0 1 0 0]", "[0 0 40 56]", "0.25", "FontMatrix [1 0 0 1]: the glyph is 40 units of text space"},
      {"[1 0 0 1 0 0]", "[0 0 0 0]", "0.25", "no usable /FontBBox: tried once more on the largest canvas"},
      {"[1 0 0 1 0 0]", "[0 0 4 5]", "0.25", "a /FontBBox too small"},
      {"[0.02 0 0 0.02 0 0]", "[0 0 40 56]", "12.5", "the glyph within two units of text space"},
  };
  const auto show = [](const Case& c, int rows) {
    auto r = std::make_unique<InterpRun>(bitmap_type3_objects(c.font_matrix, c.font_bbox));
    std::string content = std::string("BT 0 0 1 rg /B ") + c.size + " Tf 2 84 Td (AAAAAAAA) Tj";
    for (int row = 1; row < rows; ++row) content += " 0 -16 Td (AAAAAAAA) Tj";
    r->run(content + " ET");
    return r;
  };
  for (const Case& c : cases) {
    const auto once = show(c, 1);
    const auto many = show(c, 6);
    const DisplayItems& items = many->interp->items();
    ASSERT_EQ(item_kinds(items), std::string(48, 'G')) << c.why;
    const auto& first = std::get<DisplayItem::Glyph>(items[0].value);
    ASSERT_TRUE(first.mask) << c.why;
    EXPECT_GE(first.mask->width, 9u) << c.why;
    EXPECT_LE(first.mask->width, 11u) << c.why;
    EXPECT_GE(first.mask->height, 13u) << c.why;
    EXPECT_LE(first.mask->height, 15u) << c.why;
    for (const DisplayItem& item : items) {
      EXPECT_EQ(std::get<DisplayItem::Glyph>(item.value).mask, first.mask) << c.why;
    }
    EXPECT_EQ(many->caches->text.type3_count(), 1u) << c.why;
    // Each run of the procedure counts its 2,000 operators and more: the 40
    // showings after the first eight together count fewer.
    EXPECT_LT(many->interp->operator_count() - once->interp->operator_count(), 2000u) << c.why;
  }
}

TEST(Type3Glyphs, GlyphsPlacedPastTheLastPositionAreNotDrawn) {
  // Kernings and moves that put the glyph 2^28 pixels and more away, out to
  // 1e21 (four times which is past int64), draw nothing; the same glyph at
  // a place that is usable still takes its mask.
  struct Case {
    const char* content;
    const char* kinds;
  } cases[] = {
      {"BT /T3 20 Tf 10 20 Td [-44444444444444440000263 (U)] TJ ET", ""},
      {"BT /T3 20 Tf 10 20 Td [44444444444444440000263 (U)] TJ ET", ""},
      {"BT /T3 20 Tf 10 -1000000000000000000000 Td (U) Tj ET", ""},
      {"BT /T3 20 Tf 300000000 20 Td (U) Tj ET", ""},
      {"BT /T3 20 Tf 10 20 Td [-44444444444444440000263 (U)] TJ ET BT /T3 20 Tf 10 20 Td (U) Tj ET", "G"},
  };
  for (const Case& c : cases) {
    InterpRun r(kType3Objects);
    r.run(c.content);
    EXPECT_EQ(item_kinds(r.interp->items()), c.kinds) << c.content;
  }
}

}  // namespace
}  // namespace kx
