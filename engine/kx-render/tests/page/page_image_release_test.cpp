/*
 * Checks which decoded images stay in a renderer's cache once a page is drawn and its images are
 * released. Small documents are built from text, their pages are rendered and released in order,
 * and the cache's own counts are read after each step. The rule under test looks one page ahead:
 * an image stays if the next page's resources name it, drawn or not. Two further tests work
 * without rendering, on a cache filled by hand and on the reading of a page's references.
 */
#include "kx/render/page_image_release.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/image_cache.h"
#include "kx/render/render_caches.h"
#include "kx/render/renderer.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

struct FixturePage {
  std::string content;
  std::string xobjects;  // the entries of /Resources /XObject
};

// Page i is object 3 + 2i with its content 4 + 2i; images are 20, 21, 22:
// 1 x 1 gray, each of a shade of its own.
DocPtr pages_document(const std::vector<FixturePage>& pages) {
  // Page numbers run up from 3 and the images begin at 20, so there is room for eight pages: the
  // eighth takes 17 and 18, while a ninth would put its content on object 20.
  std::string kids, objects;
  for (size_t i = 0; i < pages.size(); ++i) {
    const std::string page = std::to_string(3 + 2 * i), content = std::to_string(4 + 2 * i);
    kids += " " + page + " 0 R";
    objects += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 4 4] /Resources << /XObject << " +
               pages[i].xobjects + " >> >> /Contents " + content + " 0 R >> endobj\n";
    objects += "{{object " + content + " 0}} << /Length {{streamlen}} >>\nstream\n" + pages[i].content +
               "\nendstream\nendobj\n";
  }
  // The single sample byte is the object number itself, so image 20 has the gray value 20. One
  // pixel of one byte lets the tests compare the cache's byte total with its image count.
  for (int n = 20; n <= 22; ++n) {
    objects += "{{object " + std::to_string(n) +
               " 0}} << /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
               "/Length {{streamlen}} >>\nstream\n" +
               std::string(1, static_cast<char>(n)) + "\nendstream\nendobj\n";
  }
  const auto fixture = testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n{{object 2 0}} << /Type /Pages /Count " +
      std::to_string(pages.size()) + " /Kids [" + kids + " ] >> endobj\n" + objects +
      "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok());
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

TEST(PageImageRelease, ImagesStayWhileTheNextPageNamesThem) {
  // A on pages 1 and 2, named (not drawn) by page 3 too; B on page 0 only;
  // C on pages 3 and 4, the last.
  const DocPtr doc = pages_document({{"4 0 0 4 0 0 cm /B Do", "/B 21 0 R"},
                                     {"4 0 0 4 0 0 cm /A Do", "/A 20 0 R"},
                                     {"4 0 0 4 0 0 cm /A Do", "/A 20 0 R"},
                                     {"4 0 0 4 0 0 cm /C Do", "/C 22 0 R /A 20 0 R"},
                                     {"4 0 0 4 0 0 cm /C Do", "/C 22 0 R"}});
  ASSERT_TRUE(doc);
  const Renderer renderer(doc);
  // Renders, then releases, then counts, so the result is what the release left behind. The five
  // calls below must run in page order, since each starts from the images the one before it kept.
  const auto images_after = [&](uint64_t page) {
    EXPECT_TRUE(renderer.render_page(page, RenderOptions{}).ok());
    renderer.release_page_images(page);
    const RenderCaches::ImageMapCounts counts = renderer.caches()->image_counts();
    EXPECT_EQ(counts.bytes, counts.images) << "one byte each";
    return counts.images;
  };
  EXPECT_EQ(images_after(0), 0u) << "B: page 1 does not name it";
  EXPECT_EQ(images_after(1), 1u) << "A: page 2 draws it";
  EXPECT_EQ(images_after(2), 1u) << "A: page 3 names it";
  // A has been in the cache since page 1. Releasing page 3 drops it although page 3 never drew it:
  // the release covers whatever the next page does not name, not just the images of the page
  // released.
  EXPECT_EQ(images_after(3), 1u) << "C: page 4 draws it; A, not drawn by page 3, goes";
  EXPECT_EQ(images_after(4), 0u) << "C: the last page has no next page";
  // A was drawn on pages 1 and 2 and C on pages 3 and 4, each from one decode: keeping them across
  // the release is what holds this at zero.
  EXPECT_EQ(renderer.caches()->image_counts().decoded_again, 0u);
  // Drawn again after its release: decoded again, and counted.
  EXPECT_EQ(images_after(0), 0u);
  EXPECT_EQ(renderer.caches()->image_counts().decoded_again, 1u);
}

TEST(PageImageRelease, RendersWithoutAReleaseKeepEveryImage) {
  const DocPtr doc = pages_document({{"4 0 0 4 0 0 cm /B Do", "/B 21 0 R"}, {"4 0 0 4 0 0 cm /A Do", "/A 20 0 R"}});
  ASSERT_TRUE(doc);
  const Renderer renderer(doc);
  // Each page is drawn twice and nothing is released, so B and A both remain and the second round
  // adds no further entries.
  for (uint64_t page : {0, 1, 0, 1}) ASSERT_TRUE(renderer.render_page(page, RenderOptions{}).ok());
  EXPECT_EQ(renderer.caches()->image_counts().images, 2u);
}

TEST(PageImageRelease, RendersAndReleasesOnManyThreadsKeepTheTotals) {
  const DocPtr doc = pages_document({{"4 0 0 4 0 0 cm /A Do", "/A 20 0 R"},
                                     {"4 0 0 4 0 0 cm /A Do /B Do", "/A 20 0 R /B 21 0 R"},
                                     {"4 0 0 4 0 0 cm /B Do /C Do", "/B 21 0 R /C 22 0 R"}});
  ASSERT_TRUE(doc);
  const Renderer renderer(doc);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 30; ++round) {
        // The threads are staggered: in round 0 they take pages 0, 1, 2 and 0, so one thread
        // releases images while another draws with them.
        const uint64_t page = static_cast<uint64_t>((round + t) % 3);
        EXPECT_TRUE(renderer.render_page(page, RenderOptions{}).ok());
        renderer.release_page_images(page);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const RenderCaches::ImageMapCounts counts = renderer.caches()->image_counts();
  // What remains depends on how the threads interleave, so no exact count is expected. The totals
  // must still agree with each other, and three distinct images are the upper bound.
  EXPECT_EQ(counts.bytes, counts.images);
  EXPECT_LE(counts.images, 3u);
}

TEST(PageImageRelease, ImagesWithoutAReferenceGoWithTheirPage) {
  const DocPtr doc = pages_document({{"", "/A 20 0 R"}, {"", "/A 20 0 R"}});
  ASSERT_TRUE(doc);
  RenderCaches caches(*doc);
  const Object direct = Object::from_dict(Dict());
  const auto loaded = [] {
    auto l = std::make_shared<LoadedImage>();
    l->image = DecodedImage::create(1, 1, ImageKind::Gray, std::vector<uint8_t>{0});
    return l;
  };
  // An image without an object number is keyed by the identity of its payload, with 0 in the
  // number's place. No page can name such a key, so the release has no ground to keep it.
  const RenderCaches::ImageMapKey payload_key{0, direct.payload_id()};
  caches.insert_image(payload_key, direct, loaded(), 0, 0);
  // The key of reference 20 0: 20 shifted left by 16 bits is 1310720, plus 1 gives 1310721, with
  // no payload.
  const RenderCaches::ImageMapKey named{(uint64_t{20} << 16) + 1, nullptr};
  caches.insert_image(named, Object::from_ref(20, 0), loaded(), 0, 0);
  release_page_images(*doc, &caches, 0);
  ASSERT_EQ(caches.image_counts().images, 1u);
  EXPECT_TRUE(caches.image_entry(named)) << "page 1 names it";
}

TEST(PageImageRelease, TheNextPageIsReadUpTo4096Entries) {
  std::string many;
  // Entry /Ii refers to object 1000 + i. None of these objects is in the document, yet their
  // references are still expected in the result.
  for (int i = 0; i < 5000; ++i) many += "/I" + std::to_string(i) + " " + std::to_string(1000 + i) + " 0 R ";
  const DocPtr doc = pages_document({{"", "/A 20 0 R /B (not a reference)"}, {"", many}});
  ASSERT_TRUE(doc);
  EXPECT_EQ(page_image_references(*doc, 0), (std::set<ObjRef>{{20, 0}}));
  const std::set<ObjRef> refs = page_image_references(*doc, 1);
  EXPECT_EQ(refs.size(), 4096u);
  // With 4096 entries read in the order written, the last one taken is /I4095, object 5095;
  // /I4096, object 5096, is the first left out.
  EXPECT_TRUE(refs.count({1000 + 4095, 0}));
  EXPECT_FALSE(refs.count({1000 + 4096, 0}));
  // The document has pages 0 and 1. Asking for the page after the last gives an empty set rather
  // than an error, which is what a release of the last page needs.
  EXPECT_TRUE(page_image_references(*doc, 2).empty());
}

}  // namespace
}  // namespace kx
