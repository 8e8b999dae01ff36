#include "kx/render/display_list_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kx/render/cache_budget.h"
#include "kx/render/decoded_image.h"
#include "kx/render/display_list_render.h"
#include "kx/render/font_cache.h"
#include "kx/render/image_cache.h"
#include "kx/render/kept_snapshots.h"
#include "list_fixture.h"

namespace kx {
namespace {

using list_test::one_page;

// Every test starts from empty caches under the default budget.
class Caches : public ::testing::Test {
 protected:
  void SetUp() override {
    set_cache_budget(kDefaultCacheBudget);
    empty_caches();
  }
  void TearDown() override { SetUp(); }
};

constexpr const char* kBoxes = "1 0 0 rg 10 10 50 50 re f 0 0 1 rg 40 40 100 50 re f";

// A decoded image of `bytes` gray pixels.
LoadedImagePtr image_of(uint64_t bytes) {
  auto image = DecodedImage::create(static_cast<uint32_t>(bytes), 1, ImageKind::Gray, std::vector<uint8_t>(bytes, 7));
  auto loaded = std::make_shared<LoadedImage>();
  loaded->image = std::move(image);
  return loaded;
}

// A page showing text in two fonts (objects 5 and 6).
constexpr const char* kTwoFonts = "BT /F1 24 Tf 10 40 Td (Ab) Tj /F2 24 Tf (Cd) Tj ET";
constexpr const char* kFontResources = "<< /Font << /F1 5 0 R /F2 6 0 R >> >>";
DocPtr two_font_page() {
  return one_page(kTwoFonts, kFontResources, "", "0 0 200 100",
                  {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                   {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"}});
}

// The fonts a list's recordings loaded for objects 5 and 6.
std::pair<RenderFontPtr, RenderFontPtr> loaded_fonts(const DisplayListPtr& list) {
  const FontKey five{(uint64_t{5} << 16) + 1, nullptr};
  const FontKey six{(uint64_t{6} << 16) + 1, nullptr};
  return {list->caches()->text.loaded_font(five), list->caches()->text.loaded_font(six)};
}

bool renders(const DisplayListPtr& list) { return render_display_list(list, Matrix{}, std::nullopt, RenderFlags{}).ok(); }

// `pages` pages (objects 3, 4, ...) sharing one content stream.
DocPtr pages_of(int pages) {
  std::map<int, std::string> objects;
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    objects[3 + i] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 50] /Contents 1000 0 R >>";
    kids += std::to_string(3 + i) + " 0 R ";
  }
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>";
  objects[1000] = "<< >> stream\n0 0 1 rg 5 5 20 20 re f\nendstream";
  return list_test::document_of(objects);
}

// Page copies outlive the lists made of them, up to their number bound,
// least recently used first out; the document's eviction and the emptying
// of the caches drop them.
TEST_F(Caches, KeptPageCopiesAreBoundedAndGoWithTheirDocument) {
  const DocPtr book = pages_of(static_cast<int>(kKeptSnapshots) + 6);
  const DocPtr other = one_page(kBoxes);
  std::vector<DisplayListPtr> held;
  for (uint64_t page = 0; page < book->page_count(); ++page) {
    held.push_back(page_display_list(book, page, false, false).value());
  }
  EXPECT_EQ(kept_snapshot_stats().entries, kKeptSnapshots);

  // Lists made anew on every ask take the newest copies; the oldest were dropped.
  set_cache_budget(0);
  EXPECT_EQ(&page_display_list(book, book->page_count() - 1, false, false).value()->snapshot(),
            &held.back()->snapshot());
  EXPECT_NE(&page_display_list(book, 0, false, false).value()->snapshot(), &held.front()->snapshot());
  // Without annotations the page is copied apart.
  EXPECT_NE(&page_display_list(book, book->page_count() - 1, true, false).value()->snapshot(),
            &held.back()->snapshot());

  ASSERT_TRUE(page_display_list(other, 0, false, false));
  evict_document(book->id());
  EXPECT_EQ(kept_snapshot_stats().entries, 1u);
  empty_caches();
  EXPECT_EQ(kept_snapshot_stats().entries, 0u);
}

TEST_F(Caches, FreshStatisticsText) {
  EXPECT_EQ(cache_stats_text(cache_stats()),
            "budget=512MB lists=0 live_lists=0 list_kb=0 images=0 image_kb=0 fonts=0 font_kb=0 glyphs=0 glyph_kb=0");
}

TEST_F(Caches, TwoRequestsOfOnePageBuildOnceAndRecordOnce) {
  const DocPtr doc = one_page(kBoxes);
  Result<DisplayListPtr> first = page_display_list(doc, 0, false, false);
  Result<DisplayListPtr> second = page_display_list(doc, 0, false, false);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->get(), second->get());
  ASSERT_TRUE(render_display_list(*first, Matrix{}, std::nullopt, RenderFlags{}).ok());
  ASSERT_TRUE(render_display_list(*second, Matrix{}, std::nullopt, RenderFlags{}).ok());
  EXPECT_EQ((*first)->recordings_made(), 1u);
  // The annotations-off and hide-widgets switches keep entries of their own.
  Result<DisplayListPtr> off = page_display_list(doc, 0, true, false);
  ASSERT_TRUE(off.ok());
  EXPECT_NE(off->get(), first->get());
  EXPECT_EQ(cache_stats().lists, 2u);
  Result<DisplayListPtr> beyond = page_display_list(doc, 1, false, false);
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error().message(), "page 1 out of range");
}

TEST_F(Caches, EditsUndoAndLayersMakeANewListWhileAHeldOneDrawsTheOldPage) {
  const DocPtr doc = one_page(kBoxes);
  const DisplayListPtr before = *page_display_list(doc, 0, false, false);
  const Result<Pixmap> old_pixels = render_display_list(before, Matrix{}, std::nullopt, RenderFlags{});
  ASSERT_TRUE(old_pixels.ok());
  // The page's content becomes a green fill of the whole page.
  ASSERT_TRUE(doc->set_object(4, 0, Object::new_stream(Dict(), as_bytes(std::string("0 1 0 rg 0 0 200 100 re f")), false)).ok());
  const DisplayListPtr after = *page_display_list(doc, 0, false, false);
  EXPECT_NE(after.get(), before.get());
  EXPECT_EQ(cache_stats().lists, 1u);  // the stale entry is gone
  const Result<Pixmap> new_pixels = render_display_list(after, Matrix{}, std::nullopt, RenderFlags{});
  ASSERT_TRUE(new_pixels.ok());
  EXPECT_EQ(std::vector<uint8_t>(new_pixels->data.begin(), new_pixels->data.begin() + 3),
            (std::vector<uint8_t>{0, 255, 0}));
  // The list held from before the edit still draws the old page.
  const Result<Pixmap> held = render_display_list(before, Matrix{2, 0, 0, 2, 0, 0}, IRect{0, 0, 400, 200}, RenderFlags{});
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(std::vector<uint8_t>(held->data.begin(), held->data.begin() + 3), (std::vector<uint8_t>{255, 255, 255}));

  ASSERT_TRUE(doc->undo());
  const DisplayListPtr undone = *page_display_list(doc, 0, false, false);
  EXPECT_NE(undone.get(), after.get());
  EXPECT_EQ(render_display_list(undone, Matrix{}, std::nullopt, RenderFlags{})->data, old_pixels->data);
}

TEST_F(Caches, ALayerSwitchedOffMakesANewList) {
  const DocPtr doc = list_test::document_of({
      {1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] /D << >> >> >>"},
      {2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>"},
      {4, "<< >> stream\n0 g\nendstream"},
      {5, "<< /Type /OCG /Name (Layer) >>"},
  });
  const DisplayListPtr on = *page_display_list(doc, 0, false, false);
  EXPECT_EQ(page_display_list(doc, 0, false, false)->get(), on.get());
  Dict d;
  d.set("OFF", Object::from_array(Array{Object::from_ref(5, 0)}));
  Dict props;
  props.set("OCGs", Object::from_array(Array{Object::from_ref(5, 0)}));
  props.set("D", Object::from_dict(d));
  Dict catalog = *doc->catalog();
  catalog.set("OCProperties", Object::from_dict(props));
  ASSERT_TRUE(doc->set_object(1, 0, Object::from_dict(catalog)).ok());
  EXPECT_NE(page_display_list(doc, 0, false, false)->get(), on.get());
}

TEST_F(Caches, BudgetZeroCachesNothingAndDropsEverything) {
  const DocPtr doc = one_page(kBoxes);
  ASSERT_TRUE(page_display_list(doc, 0, false, false).ok());
  image_cache_insert(ImageKey{doc->id(), 1, 5, 0, 0}, image_of(1000));
  EXPECT_EQ(cache_stats().lists, 1u);
  EXPECT_EQ(cache_stats().images, 1u);
  set_cache_budget(0);
  EXPECT_EQ(cache_stats().lists, 0u);
  EXPECT_EQ(cache_stats().images, 0u);
  const DisplayListPtr a = *page_display_list(doc, 0, false, false);
  const DisplayListPtr b = *page_display_list(doc, 0, false, false);
  EXPECT_NE(a.get(), b.get());
  image_cache_insert(ImageKey{doc->id(), 1, 5, 0, 0}, image_of(1000));
  EXPECT_EQ(cache_stats_text(cache_stats()).substr(0, 35), "budget=0MB lists=0 live_lists=2 lis");
  EXPECT_EQ(cache_stats().images, 0u);
}

TEST_F(Caches, TrimsOldestFirstAcrossListsAndImagesToSevenEighths) {
  const DocPtr doc = one_page(kBoxes);
  const DisplayListPtr list = *page_display_list(doc, 0, false, false);
  const uint64_t list_size = cache_stats().list_bytes;
  ASSERT_GT(list_size, 0u);
  // The list came first: a target with room for one of the two drops the list.
  image_cache_insert(ImageKey{doc->id(), 1, 5, 0, 0}, image_of(list_size));
  trim_caches(list_size + list_size / 2);
  EXPECT_EQ(cache_stats().lists, 0u);
  EXPECT_EQ(cache_stats().images, 1u);

  // Images that pass 7/8 of a budget are trimmed oldest first to it.
  empty_caches();
  set_cache_budget(8000);
  for (uint32_t i = 0; i < 10; ++i) image_cache_insert(ImageKey{doc->id(), 1, 10 + i, 0, 0}, image_of(1000));
  EXPECT_EQ(cache_stats().image_bytes, 7000u);
  // One above half the budget is never kept.
  image_cache_insert(ImageKey{doc->id(), 1, 99, 0, 0}, image_of(4001));
  EXPECT_EQ(cache_stats().images, 7u);
}

TEST_F(Caches, EvictingADocumentLeavesTheOthers) {
  const DocPtr one = one_page(kBoxes);
  const DocPtr two = one_page(kBoxes);
  ASSERT_TRUE(page_display_list(one, 0, false, false).ok());
  ASSERT_TRUE(page_display_list(two, 0, false, false).ok());
  image_cache_insert(ImageKey{one->id(), 1, 5, 0, 0}, image_of(100));
  image_cache_insert(ImageKey{two->id(), 2, 5, 0, 0}, image_of(100));
  evict_document(one->id());
  EXPECT_EQ(cache_stats().lists, 1u);
  EXPECT_EQ(cache_stats().images, 1u);
  EXPECT_EQ(cache_stats().image_bytes, 100u);
  // What is left belongs to the other document.
  EXPECT_EQ(page_display_list(two, 0, false, false)->get()->document_id(), two->id());
  EXPECT_EQ(cache_stats().lists, 1u);
}

TEST_F(Caches, ListsOfOneDocumentLoadEachFontOnce) {
  const DocPtr doc = two_font_page();
  const DisplayListPtr with_annots = *page_display_list(doc, 0, false, false);
  const DisplayListPtr without = *page_display_list(doc, 0, true, false);
  ASSERT_NE(with_annots.get(), without.get());
  ASSERT_TRUE(renders(with_annots) && renders(without));
  const auto [helvetica, times] = loaded_fonts(with_annots);
  ASSERT_TRUE(helvetica && times);
  EXPECT_EQ(loaded_fonts(without), std::pair(helvetica, times));
  CacheStats stats = cache_stats();
  EXPECT_EQ(stats.fonts, 2u);
  EXPECT_EQ(stats.font_bytes, loaded_font_bytes(*helvetica) + loaded_font_bytes(*times));

  // A second document of the same bytes has fonts of its own.
  const DocPtr other = two_font_page();
  const DisplayListPtr other_list = *page_display_list(other, 0, false, false);
  ASSERT_TRUE(renders(other_list));
  EXPECT_NE(loaded_fonts(other_list).first, helvetica);
  EXPECT_EQ(cache_stats().fonts, 4u);

  // An edited font is loaded again; the unedited one is still shared.
  Dict courier;
  courier.set("Type", Object::new_name("Font"));
  courier.set("Subtype", Object::new_name("Type1"));
  courier.set("BaseFont", Object::new_name("Courier"));
  ASSERT_TRUE(doc->set_object(6, 0, Object::from_dict(std::move(courier))).ok());
  const DisplayListPtr edited = *DisplayList::build(doc, 0, false, false);
  ASSERT_TRUE(renders(edited));
  EXPECT_EQ(loaded_fonts(edited).first, helvetica);
  ASSERT_TRUE(loaded_fonts(edited).second);
  EXPECT_NE(loaded_fonts(edited).second, times);
  EXPECT_EQ(loaded_fonts(edited).second->name(), "Courier");
  EXPECT_EQ(cache_stats().fonts, 5u);
}

// Glyph masks are the installed face's: another document, through a font
// dictionary of its own, draws the same glyphs with the first one's masks.
TEST_F(Caches, DocumentsDrawingOneInstalledFaceShareItsGlyphMasks) {
  ASSERT_TRUE(renders(*page_display_list(two_font_page(), 0, false, false)));
  const size_t glyphs = cache_stats().glyphs;
  ASSERT_GE(glyphs, 4u);

  const DocPtr other = one_page(kTwoFonts, kFontResources, "", "0 0 200 100",
                                {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
                                 {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>"}});
  ASSERT_TRUE(renders(*page_display_list(other, 0, false, false)));
  EXPECT_EQ(cache_stats().glyphs, glyphs);
}

TEST_F(Caches, TrimsFontsInTheOneOldestFirstOrder) {
  const DocPtr doc = two_font_page();
  image_cache_insert(ImageKey{doc->id(), 1, 50, 0, 0}, image_of(1000));  // oldest
  const DisplayListPtr list = *page_display_list(doc, 0, false, false);
  ASSERT_TRUE(renders(list));  // loads both fonts after the list's insertion
  image_cache_insert(ImageKey{doc->id(), 1, 51, 0, 0}, image_of(1000));  // newest
  const CacheStats full = cache_stats();
  ASSERT_EQ(full.fonts, 2u);
  const uint64_t total = full.list_bytes + full.image_bytes + full.font_bytes;

  trim_caches(total - 1);  // the oldest image alone
  EXPECT_EQ(cache_stats().images, 1u);
  EXPECT_EQ(cache_stats().lists, 1u);
  EXPECT_EQ(cache_stats().fonts, 2u);
  trim_caches(1000 + full.font_bytes - 1);  // the list, then one font
  EXPECT_EQ(cache_stats().lists, 0u);
  EXPECT_EQ(cache_stats().fonts, 1u);
  EXPECT_EQ(cache_stats().images, 1u);
  // The list still holds its fonts and draws; a new list loads the dropped one again.
  EXPECT_TRUE(renders(list));
  const DisplayListPtr again = *page_display_list(doc, 0, false, false);
  ASSERT_TRUE(renders(again));
  EXPECT_EQ(cache_stats().fonts, 2u);
  EXPECT_TRUE(loaded_fonts(again).first == loaded_fonts(list).first ||
              loaded_fonts(again).second == loaded_fonts(list).second);

  // A slot not loaded yet counts 256 bytes; a budget of 0 drops every font.
  font_cache_slot(FontCacheKey{doc->id(), 1, 77, 0, 0});
  EXPECT_EQ(cache_stats().fonts, 3u);
  EXPECT_EQ(cache_stats().font_bytes, full.font_bytes + 256);
  set_cache_budget(0);
  EXPECT_EQ(cache_stats().fonts, 0u);
  EXPECT_EQ(cache_stats().font_bytes, 0u);
  set_cache_budget(kDefaultCacheBudget);
  font_cache_slot(FontCacheKey{doc->id(), 1, 77, 0, 0});
  trim_caches_and_glyphs(0);
  EXPECT_EQ(cache_stats().fonts, 0u);
  font_cache_slot(FontCacheKey{doc->id(), 1, 77, 0, 0});
  empty_caches();
  EXPECT_EQ(cache_stats().fonts, 0u);
}

TEST_F(Caches, EvictingADocumentDropsItsFontsAlone) {
  const DocPtr one = two_font_page();
  const DocPtr two = two_font_page();
  const DisplayListPtr list_one = *page_display_list(one, 0, false, false);
  const DisplayListPtr list_two = *page_display_list(two, 0, false, false);
  ASSERT_TRUE(renders(list_one) && renders(list_two));
  const CacheStats before = cache_stats();
  ASSERT_EQ(before.fonts, 4u);
  evict_document(one->id());
  const CacheStats after = cache_stats();
  EXPECT_EQ(after.fonts, 2u);
  EXPECT_EQ(after.font_bytes, before.font_bytes / 2);
  // The other document's fonts are still the ones its new lists use.
  const DisplayListPtr again = *DisplayList::build(two, 0, true, false);
  ASSERT_TRUE(renders(again));
  EXPECT_EQ(loaded_fonts(again), loaded_fonts(list_two));
  EXPECT_EQ(cache_stats().fonts, 2u);
  EXPECT_EQ(cache_stats_text(cache_stats()).find("fonts=2 font_kb=" + std::to_string(after.font_bytes >> 10) + " "),
            cache_stats_text(cache_stats()).find("fonts="));
}

}  // namespace
}  // namespace kx
