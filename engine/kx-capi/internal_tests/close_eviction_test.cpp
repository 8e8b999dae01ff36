// Closing a handle makes the process-wide render caches forget that
// document's display lists and decoded images, and only that document's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/handle.h"
#include "hooks/one_time_hooks.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/appearance_generators.h"
#include "kx/render/cache_budget.h"
#include "kx/render/decoded_image.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/image_cache.h"
#include "kx/testing/pdf_fixture.h"
#include "kxengine.h"

namespace {

// A one-page file with a correct cross-reference table.
std::string one_page_file() {
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << >> /Contents 4 0 R >>",
      "<< /Length 16 >>\nstream\n10 10 50 50 re f\nendstream",
  };
  std::string file = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    std::string digits = std::to_string(offset);
    file += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}

kx::LoadedImagePtr gray_image(uint32_t bytes) {
  auto loaded = std::make_shared<kx::LoadedImage>();
  loaded->image = kx::DecodedImage::create(bytes, 1, kx::ImageKind::Gray, std::vector<uint8_t>(bytes, 7));
  return loaded;
}

// Opens the file, records its page's display list and caches an image
// under its id.
KxDocument* open_and_fill_caches(const std::string& file, uint32_t image_bytes) {
  KxDocument* doc = nullptr;
  EXPECT_EQ(kx_open_memory(file.data(), file.size(), nullptr, &doc), 0);
  if (!doc) return nullptr;
  EXPECT_TRUE(kx::page_display_list(doc->document, 0, false, false).ok());
  kx::image_cache_insert(kx::ImageKey{doc->document->id(), 1, 5, 0, 0}, gray_image(image_bytes));
  return doc;
}

TEST(CloseEviction, ClosingAHandleDropsItsListsAndImagesOnly) {
  kx::set_cache_budget(kx::kDefaultCacheBudget);
  kx::empty_caches();
  const std::string file = one_page_file();
  KxDocument* closed = open_and_fill_caches(file, 300);
  KxDocument* kept = open_and_fill_caches(file, 100);
  ASSERT_TRUE(closed && kept);
  ASSERT_EQ(kx::cache_stats().lists, 2u);
  ASSERT_EQ(kx::cache_stats().images, 2u);
  const kx::DisplayList* kept_list = kx::page_display_list(kept->document, 0, false, false)->get();

  kx_close(closed);
  EXPECT_EQ(kx::cache_stats().lists, 1u);
  EXPECT_EQ(kx::cache_stats().images, 1u);
  EXPECT_EQ(kx::cache_stats().image_bytes, 100u);
  // The other document's list is still the cached one.
  EXPECT_EQ(kx::page_display_list(kept->document, 0, false, false)->get(), kept_list);

  kx_close(kept);
  EXPECT_EQ(kx::cache_stats().lists, 0u);
  EXPECT_EQ(kx::cache_stats().images, 0u);
}

// Closing a handle makes the annotation component forget the document (its
// appearance marks and the appearances the renderer was given), and only
// that document; kx_close sees to it itself, besides the close hook.
TEST(CloseEviction, ClosingAHandleDropsItsAnnotationCachesOnly) {
  const std::string square = "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /C [1 0 0] >>";
  const std::string file = kx::testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [4 0 R] >> endobj\n"
      "{{object 4 0}} " + square + " endobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n").bytes;
  KxDocument* closed = nullptr;
  KxDocument* kept = nullptr;
  ASSERT_EQ(kx_open_memory(file.data(), file.size(), nullptr, &closed), 0);
  ASSERT_EQ(kx_open_memory(file.data(), file.size(), nullptr, &kept), 0);
  const kx::DocPtr closed_doc = closed->document;
  const kx::DocumentProvider closed_provider(*closed_doc);
  const kx::DocumentProvider kept_provider(*kept->document);
  kx::mark_engine_appearance(closed_provider, 4);
  kx::mark_engine_appearance(kept_provider, 4);
  kx::capi::init_annotation_services();
  const size_t before = kx::hook_appearance_cache_stats().entries;
  for (KxDocument* doc : {closed, kept}) ASSERT_TRUE(kx::page_display_list(doc->document, 0, false, false).ok());
  ASSERT_EQ(kx::hook_appearance_cache_stats().entries, before + 2);

  kx_close(closed);
  EXPECT_FALSE(kx::has_engine_appearance(closed_provider, 4));
  EXPECT_TRUE(kx::has_engine_appearance(kept_provider, 4));
  EXPECT_EQ(kx::hook_appearance_cache_stats().entries, before + 1);
  kx_close(kept);
  EXPECT_EQ(kx::hook_appearance_cache_stats().entries, before);
}

}  // namespace
