#include "kx/render/display_list_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/render/cache_budget.h"
#include "kx/render/decoded_image.h"
#include "kx/render/display_list_render.h"
#include "kx/render/image_cache.h"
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

}  // namespace
}  // namespace kx
