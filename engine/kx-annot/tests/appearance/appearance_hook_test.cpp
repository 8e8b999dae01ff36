// The renderer's appearance hook: both render roads draw the generated
// appearances alike, and what the hook gave is kept per (document,
// annotation object, page revision) until an edit or the document's close.
#include <gtest/gtest.h>

#include <string>

#include "../annot/annot_fixture.h"
#include "kx/annot/appearance_generators.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_render.h"
#include "kx/render/kept_snapshots.h"
#include "kx/render/page_snapshot.h"
#include "kx/render/renderer.h"

namespace kx {
namespace {

// How many samples of two renders differ ("sizes differ" for another size).
std::string difference(const Pixmap& a, const Pixmap& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return "sizes differ";
  size_t count = 0;
  for (size_t i = 0; i < a.data.size(); ++i) count += a.data[i] != b.data[i];
  return count == 0 ? "" : std::to_string(count) + " samples differ";
}

Pixmap direct_render(const DocPtr& doc, float scale) {
  RenderOptions options;
  options.matrix = doc->page(0)->device_matrix(scale);
  Result<Pixmap> pm = render_page_once(doc, 0, options);
  EXPECT_TRUE(pm.ok()) << pm.error().to_string();
  return pm ? std::move(*pm) : Pixmap{};
}

Pixmap list_render(const DocPtr& doc, float scale) {
  Result<DisplayListPtr> list = DisplayList::build(doc, 0, false, false);
  EXPECT_TRUE(list.ok()) << list.error().to_string();
  if (!list) return Pixmap{};
  Result<Pixmap> pm = render_display_list(*list, Matrix{scale, 0, 0, scale, 0, 0}, std::nullopt, RenderFlags{});
  EXPECT_TRUE(pm.ok()) << pm.error().to_string();
  return pm ? std::move(*pm) : Pixmap{};
}

// A 200 x 300 page of annotations without appearances, of kinds the
// renderer's own synthesis draws differently (line endings, clouds,
// opacity groups) or not at all (a note), one written straight into /Annots.
const char* const kMixedAnnots =
    "[10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R "
    "<< /Type /Annot /Subtype /Underline /Rect [20 200 120 215] /C [0 0 1] "
    "/QuadPoints [20 215 120 215 20 200 120 200] >>]";
const char* const kMixedObjects =
    "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [10 10 90 60] /C [1 0 0] /IC [0 1 0] /BS << /W 4 >> "
    "/CA 0.5 >> endobj\n"
    "{{object 11 0}} << /Type /Annot /Subtype /Line /Rect [100 10 190 60] /L [105 30 185 30] /C [0 0 1] "
    "/LE [/OpenArrow /ClosedArrow] /IC [1 1 0] /BS << /W 2 >> >> endobj\n"
    "{{object 12 0}} << /Type /Annot /Subtype /Polygon /Rect [20 80 120 160] /Vertices [30 90 110 90 70 150] "
    "/C [0.5 0 0.5] /BE << /S /C /I 1 >> >> endobj\n"
    "{{object 13 0}} << /Type /Annot /Subtype /Ink /Rect [130 80 190 160] /InkList [[135 85 160 150 185 90]] "
    "/C [0 0 0] /BS << /W 3 >> >> endobj\n"
    "{{object 14 0}} << /Type /Annot /Subtype /Highlight /Rect [20 230 180 250] /C [1 1 0] "
    "/QuadPoints [20 250 180 250 20 230 180 230] >> endobj\n"
    "{{object 15 0}} << /Type /Annot /Subtype /Circle /Rect [130 170 190 220] /C [0 0.5 0] /BS << /W 1 /S /D >> "
    ">> endobj\n"
    "{{object 16 0}} << /Type /Annot /Subtype /Text /Rect [10 260 30 280] /C [1 0 0] >> endobj\n";

TEST(AppearanceHook, DirectRenderAndDisplayListDrawTheGeneratedAppearances) {
  install_appearance_hook();
  const testing::AnnotPageFixture f(kMixedAnnots, kMixedObjects);
  for (const float scale : {1.0f, 2.3f}) {
    const Pixmap direct = direct_render(f.doc, scale);
    EXPECT_EQ(difference(direct, list_render(f.doc, scale)), "") << "scale " << scale;
    // Rendered without the hook, the direct road draws its own synthesis:
    // not the generated appearances.
    const std::shared_ptr<const AppearanceSynthesiser> hook = appearance_synthesiser();
    register_appearance_synthesiser(nullptr);
    const Pixmap own = direct_render(f.doc, scale);
    register_appearance_synthesiser(hook);
    EXPECT_NE(difference(direct, own), "") << "scale " << scale;
  }
  // The generated square: its green fill at half opacity over white.
  const Pixmap direct = direct_render(f.doc, 1);
  const uint8_t* inside = direct.row(300 - 35).data() + 50 * direct.channels;
  EXPECT_NEAR(inside[0], 128, 2);
  EXPECT_EQ(inside[1], 255);
}

// A generator draws in page space and sizes its box to what it draws: the
// appearance is drawn there, unscaled, whatever /Rect says (a line's /Rect
// here is a corner of the page; a cloudy triangle's box is wider than it).
TEST(AppearanceHook, GeneratedAppearancesAreDrawnWhereTheyLieNotFittedToRect) {
  install_appearance_hook();
  const testing::AnnotPageFixture f(
      "[10 0 R 11 0 R]",
      "{{object 10 0}} << /Type /Annot /Subtype /Line /Rect [0 0 10 10] /L [100 150 180 150] /C [1 0 0] "
      "/BS << /W 4 >> >> endobj\n"
      "{{object 11 0}} << /Type /Annot /Subtype /Polygon /Rect [30 30 110 110] /IC [0 1 0] /C [0 0 1] "
      "/Vertices [30 30 110 110 110 30] /BE << /S /C /I 2 >> >> endobj\n");
  const Pixmap direct = direct_render(f.doc, 1);
  EXPECT_EQ(difference(direct, list_render(f.doc, 1)), "");
  const auto at = [&](uint32_t x, uint32_t y) { return direct.row(300 - 1 - y).data() + x * direct.channels; };
  EXPECT_EQ(at(140, 150)[1], 0) << "the line, red";
  EXPECT_EQ(at(5, 5)[1], 255) << "nothing in /Rect";
  // Inside the triangle near its right angle: green, not shrunk away.
  EXPECT_EQ(at(100, 40)[0], 0);
  EXPECT_EQ(at(100, 40)[1], 255);
}

// The appearance streams of a page copy, in /Annots order.
std::vector<Object> copied_forms(const Document& source, const AppearanceSynthesiser& synthesiser) {
  Result<PageSnapshot> snap = build_page_snapshot(source, 0, true, &synthesiser);
  EXPECT_TRUE(snap.ok()) << snap.error().to_string();
  std::vector<Object> forms;
  if (!snap) return forms;
  const Result<Page> page = snap->document->page(0);
  EXPECT_TRUE(page.ok());
  if (!page) return forms;
  for (const Object& entry : page->annots) {
    const Result<Object> annot = snap->document->resolve(entry);
    const Dict* ap = annot.ok() && annot->as_dict() ? annot->as_dict()->get_dict("AP") : nullptr;
    const Result<Object> form = ap && ap->get("N") ? snap->document->resolve(*ap->get("N")) : Object::null();
    forms.push_back(form.ok() ? *form : Object::null());
  }
  return forms;
}

// A page copied through the hook, made afresh and then kept, stores the
// same streams as a copy making each form itself; after an edit of one
// annotation, only its stream changes.
TEST(AppearanceHook, KeptFormsAreTheStreamsACopyWouldMake) {
  install_appearance_hook();
  const testing::AnnotPageFixture f(kMixedAnnots, kMixedObjects);
  const AppearanceSynthesiser hook = *appearance_synthesiser();
  const AppearanceSynthesiser unkept = [](const Document& doc, const AppearanceAsk&, const Dict& annot) {
    return appearance_for(doc, annot);
  };
  evict_annot_caches(f.provider.identity());
  const std::vector<Object> made = copied_forms(*f.doc, hook);
  const std::vector<Object> kept = copied_forms(*f.doc, hook);
  const std::vector<Object> plain = copied_forms(*f.doc, unkept);
  ASSERT_EQ(made.size(), 8u);
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_TRUE(made[i].is_stream()) << i;
    EXPECT_EQ(made[i], kept[i]) << i;
    EXPECT_EQ(made[i], plain[i]) << i;
  }

  Dict square = f.dict(10);
  square.set("C", Object::from_array(Array{Object::from_int(0), Object::from_int(0), Object::from_int(1)}));
  ASSERT_TRUE(f.provider.set_object(10, 0, Object::from_dict(std::move(square))).ok());
  const std::vector<Object> edited = copied_forms(*f.doc, hook);
  const std::vector<Object> edited_plain = copied_forms(*f.doc, unkept);
  ASSERT_EQ(edited.size(), made.size());
  EXPECT_NE(edited[0], made[0]);
  for (size_t i = 0; i < edited.size(); ++i) EXPECT_EQ(edited[i], edited_plain[i]) << i;
  evict_annot_caches(f.provider.identity());
}

TEST(AppearanceHook, AppearancesAreKeptByDocumentObjectAndPageRevision) {
  install_appearance_hook();
  const std::string annots = "[10 0 R 11 0 R << /Type /Annot /Subtype /Square /Rect [0 0 20 20] /C [0 0 1] >>]";
  const std::string objects =
      "{{object 10 0}} << /Type /Annot /Subtype /Square /Rect [10 100 90 160] /IC [1 0 0] >> endobj\n"
      "{{object 11 0}} << /Type /Annot /Subtype /Circle /Rect [100 100 190 160] /C [0 0 1] >> endobj\n";
  const testing::AnnotPageFixture f(annots, objects);
  const testing::AnnotPageFixture other(annots, objects);

  // The direct square has no object to be known by and is made every time.
  const HookAppearanceCacheStats start = hook_appearance_cache_stats();
  const Pixmap first = list_render(f.doc, 1);
  HookAppearanceCacheStats now = hook_appearance_cache_stats();
  EXPECT_EQ(now.misses - start.misses, 2u);
  EXPECT_EQ(now.entries - start.entries, 2u);
  // Built again from a fresh page copy (a kept copy would ask nothing), and
  // drawn directly: all taken from the cache.
  forget_kept_snapshots(f.doc->id());
  EXPECT_EQ(difference(first, list_render(f.doc, 1)), "");
  EXPECT_EQ(difference(first, direct_render(f.doc, 1)), "");
  EXPECT_EQ(hook_appearance_cache_stats().hits - now.hits, 4u);
  EXPECT_EQ(hook_appearance_cache_stats().misses, now.misses);

  // The same objects in another document are that document's own.
  now = hook_appearance_cache_stats();
  list_render(other.doc, 1);
  EXPECT_EQ(hook_appearance_cache_stats().misses - now.misses, 2u);

  // An edit of the square moves the page's revision: both are made again,
  // and the square shows its new fill.
  Dict square = f.dict(10);
  square.set("IC", Object::from_array(Array{Object::from_int(0), Object::from_int(1), Object::from_int(0)}));
  ASSERT_TRUE(f.provider.set_object(10, 0, Object::from_dict(std::move(square))).ok());
  now = hook_appearance_cache_stats();
  const Pixmap edited = list_render(f.doc, 1);
  EXPECT_EQ(hook_appearance_cache_stats().misses - now.misses, 2u);
  EXPECT_EQ(difference(edited, direct_render(f.doc, 1)), "");
  const uint8_t* inside = edited.row(300 - 130).data() + 50 * edited.channels;
  EXPECT_EQ(inside[0], 0);
  EXPECT_EQ(inside[1], 255);

  // Closing the document forgets its entries and only its.
  now = hook_appearance_cache_stats();
  evict_annot_caches(f.provider.identity());
  EXPECT_EQ(now.entries - hook_appearance_cache_stats().entries, 2u);
  now = hook_appearance_cache_stats();
  forget_kept_snapshots(other.doc->id());
  list_render(other.doc, 1);
  EXPECT_EQ(hook_appearance_cache_stats().hits - now.hits, 2u);
  evict_annot_caches(other.provider.identity());
}

}  // namespace
}  // namespace kx
