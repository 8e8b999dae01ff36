// Where pages draw images, through the C interface: the listing beside
// poppler's pdfimages on corpus files of every image encoding, the
// handles and bounds of single drawings, refusals, hostile nesting and
// edits that change the listing.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/refusals.h"
#include "kx/testing/corpus.h"
#include "kx/testing/nested_forms.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

// A row of `pdfimages -list` that is a drawing (not the soft mask or mask
// of one): page, width, height, components, bits, encoding, object, x-ppi.
struct PopplerImage {
  int page = 0, width = 0, height = 0, comp = 0, bpc = 0, object = 0, x_ppi = 0;
  std::string encoding;
};

// None when pdfimages failed or ran out of time.
std::optional<std::vector<PopplerImage>> poppler_images(const std::string& path, int last_page) {
  // Bounded: a file may hold pdfimages for minutes.
  const auto run = testing::run_tool({"timeout", "10", "pdfimages", "-list", "-l", std::to_string(last_page), path});
  // `timeout` exits with a non-zero code when it has to stop the tool, so a run cut short ends
  // here too and its partial list is not used.
  if (!run || run->exit_code != 0) return std::nullopt;
  std::vector<PopplerImage> rows;
  std::istringstream lines(run->out);
  std::string line;
  // Skips the two heading lines, the column names and the dashes under them.
  for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
  }
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    PopplerImage r;
    std::string num, type, color, interp, gen;
    // The columns are read in the order pdfimages prints them. A row drops out at the first one
    // that does not parse, as happens for an inline image, which has "[inline]" where the object
    // number would be.
    if (!(in >> r.page >> num >> type >> r.width >> r.height >> color >> r.comp >> r.bpc >> r.encoding >> interp >>
          r.object >> gen >> r.x_ppi))
      continue;
    if (type == "image" || type == "stencil") rows.push_back(r);
  }
  return rows;
}

// Takes up to four files for each of five tags, so at most twenty, in manifest order. That keeps
// the run short while each encoding gets its turn.
std::vector<std::string> image_corpus_files() {
  std::vector<std::string> files;
  for (const char* tag : {"jpeg", "jpx", "jbig2", "ccitt", "smask"}) {
    int taken = 0;
    for (const testing::CorpusFile& f : testing::corpus_manifest()) {
      // An empty password, "-" and "(none)" all count as no password; files with any other entry
      // are passed over, as the test opens files by name alone.
      if (taken == 4 || (!f.password.empty() && f.password != "-" && f.password != "(none)")) continue;
      if (std::find(f.tags.begin(), f.tags.end(), tag) == f.tags.end()) continue;
      // pdfimages also lists what annotation appearances, soft-mask groups
      // and patterns draw, and decodes damaged images for minutes.
      bool comparable = true;
      for (const char* other : {"annot", "form", "blend", "pattern", "damaged"})
        comparable = comparable && std::find(f.tags.begin(), f.tags.end(), other) == f.tags.end();
      if (!comparable) continue;
      // A file with two of the tags, say jpeg and smask, is listed once. It does not use up one of
      // the second tag's four places, so another file can take it.
      if (std::find(files.begin(), files.end(), f.path) != files.end()) continue;
      files.push_back(f.path);
      ++taken;
    }
  }
  return files;
}

TEST(PageImages, ListingsAgreeWithPdfimages) {
  if (!testing::have_tool("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
  constexpr int kPages = 3;
  const std::vector<std::string> files = image_corpus_files();
  // Without this floor, a missing or retagged corpus would leave the loop nothing to do and the
  // test would pass.
  ASSERT_GE(files.size(), 10u);
  size_t compared = 0;
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const OwnedDoc doc = open_corpus(name);
    // A file that does not open, or that pdfimages cannot list, is passed over. The count of
    // compared drawings at the end keeps this from hiding everything.
    if (!doc) continue;
    const std::optional<std::vector<PopplerImage>> listed =
        poppler_images((testing::corpus_dir() / name).string(), kPages);
    if (!listed) continue;
    const std::vector<PopplerImage>& theirs = *listed;
    const int pages = std::min(kx_doc_page_count(doc.get()), kPages);
    for (int page = 0; page < pages; ++page) {
      // pdfimages counts pages from 1 and the engine from 0, hence the + 1 below.
      std::vector<PopplerImage> on_page;
      for (const PopplerImage& r : theirs)
        if (r.page == page + 1 && r.object != 0) on_page.push_back(r);
      std::vector<int> ours;  // our drawings reached by reference, in order
      const int count = kx_doc_page_image_count(doc.get(), page);
      // Failures come back as negative numbers, so zero is a valid count for a page without
      // images.
      ASSERT_GE(count, 0) << kx_last_error();
      for (int i = 0; i < count; ++i) {
        KxRect bounds{};
        OwnedObj image(kx_doc_page_image(doc.get(), page, i, &bounds));
        ASSERT_TRUE(image) << kx_last_error();
        // A null object stands for an inline image, which has no object number. The rows kept from
        // pdfimages leave those out too, so the two lists stay in step.
        if (kx_obj_is_null(image.get())) continue;
        const size_t at = ours.size();
        ours.push_back(kx_obj_num(image.get()));
        // Properties are compared only where both lists name the same object at the same place. A
        // difference in order or number is left to the list comparison after the loop, which
        // reports it once and not as a run of wrong sizes.
        if (at >= on_page.size() || on_page[at].object != ours.back()) continue;
        const PopplerImage& r = on_page[at];
        int width = 0, height = 0, components = 0, bits = 0;
        ASSERT_EQ(kx_doc_image_info(doc.get(), image.get(), &width, &height, &components, &bits), 0)
            << kx_last_error();
        EXPECT_EQ(width, r.width) << "object " << r.object;
        EXPECT_EQ(height, r.height) << "object " << r.object;
        // A JPX image's own header may give what its dictionary leaves out.
        if (r.encoding != "jpx") {
          EXPECT_EQ(components, r.comp) << "object " << r.object;
          EXPECT_EQ(bits, r.bpc) << "object " << r.object;
        }
        // The image's own width across the bounds it is shown in, or its
        // height for an image drawn turned a quarter.
        const double across = bounds.x1 - bounds.x0, down = bounds.y1 - bounds.y0;
        // Empty bounds have no resolution, and the divisions below need both extents above zero.
        if (across > 0 && down > 0) {
          const double aspect = across / down;
          // Picks whichever of height/width and width/height is nearer to the shape on the page. A
          // 400 x 200 image shown 100 points across and 200 down has aspect 0.5, which equals
          // 200/400, so it counts as turned.
          const bool turned = std::fabs(aspect - double(height) / width) < std::fabs(aspect - double(width) / height);
          // Bounds are in points, 72 to the inch. The turned example gives 200 * 72 / 100 = 144
          // pixels per inch. The tolerance of 1 allows for the listed figure being read as a whole
          // number.
          EXPECT_NEAR((turned ? height : width) * 72 / across, r.x_ppi, 1.0) << "object " << r.object;
        }
        ++compared;
      }
      std::vector<int> theirs_on_page;
      for (const PopplerImage& r : on_page) theirs_on_page.push_back(r.object);
      // Compares order and repeats as well as membership: an image drawn twice must appear twice
      // in both lists.
      EXPECT_EQ(ours, theirs_on_page) << "page " << page + 1;
    }
  }
  // Counts drawings whose properties were really compared, so the test cannot pass on skipped
  // files alone.
  EXPECT_GE(compared, 10u);
}

std::string one_page(const std::string& content, const std::string& xobjects, const std::string& objects = "") {
  // Object 5 is a 4 x 2 gray image of eight samples, and `xobjects` gives it its name on the page.
  // The page is 100 points high, which the expected bounds depend on.
  return testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources << /XObject << " +
             xobjects + " >> >> /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n"
             "{{object 5 0}} << /Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceGray "
             "/BitsPerComponent 8 /Length 8 >>\nstream\n\x10\x20\x30\x40\x50\x60\x70\x80\nendstream\nendobj\n" +
             objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

TEST(PageImages, DrawingsHandlesAndBounds) {
  // Each q and Q pair keeps its matrix to one drawing, so the inline image at the end falls on the
  // untouched unit square.
  const OwnedDoc doc = open_bytes(one_page(
      "q 40 0 0 20 10 70 cm /Im Do Q q 80 0 0 40 100 0 cm /Im Do Q BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI",
      "/Im 5 0 R"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_page_image_count(doc.get(), 0), 3);
  // Bounds are measured down from the top of the page. The first image covers y 70 to 90 from the
  // bottom of a 100-point page, so it runs from 100 - 90 = 10 to 100 - 70 = 30. The inline image's
  // unit square becomes 99 to 100, and object 0 marks it as having no number.
  const struct {
    KxRect bounds;
    int object;
  } expected[] = {{{10, 10, 50, 30}, 5}, {{100, 60, 180, 100}, 5}, {{0, 99, 1, 100}, 0}};
  for (int i = 0; i < 3; ++i) {
    KxRect bounds{};
    OwnedObj image(kx_doc_page_image(doc.get(), 0, i, &bounds));
    // Holds for the inline image as well: its handle is a real one that contains a null object,
    // whereas a null handle means failure.
    ASSERT_TRUE(image) << kx_last_error();
    EXPECT_EQ(kx_obj_num(image.get()), expected[i].object) << i;
    EXPECT_EQ(kx_obj_is_null(image.get()), expected[i].object == 0) << i;
    EXPECT_FLOAT_EQ(bounds.x0, expected[i].bounds.x0) << i;
    EXPECT_FLOAT_EQ(bounds.y0, expected[i].bounds.y0) << i;
    EXPECT_FLOAT_EQ(bounds.x1, expected[i].bounds.x1) << i;
    EXPECT_FLOAT_EQ(bounds.y1, expected[i].bounds.y1) << i;
  }
  OwnedObj without_bounds(kx_doc_page_image(doc.get(), 0, 1, nullptr));
  EXPECT_TRUE(without_bounds);
  // A call that returns a handle is turned into 0 for null or 1, as the helper compares numbers.
  // The count calls give their status negated, -10, to keep it apart from a count.
  expect_refusals({
      {"index = count", [&] { return (long long)(kx_doc_page_image(doc.get(), 0, 3, nullptr) != nullptr); }, 0,
       "invalid argument: image 3 out of range (3 images)"},
      {"negative index", [&] { return (long long)(kx_doc_page_image(doc.get(), 0, -1, nullptr) != nullptr); }, 0,
       "invalid argument: image -1 out of range (3 images)"},
      {"page past the last", [&] { return (long long)kx_doc_page_image_count(doc.get(), 1); }, -10,
       "invalid argument: page 1 out of range (document has 1 pages)"},
      {"no document", [&] { return (long long)kx_doc_page_image_count(nullptr, 0); }, -10,
       "invalid argument: document handle must not be NULL"},
  });
}

TEST(PageImages, TheListingFollowsEditsAndUndo) {
  const OwnedDoc doc = open_bytes(one_page("/Im Do", "/Im 5 0 R"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_page_image_count(doc.get(), 0), 1);
  const std::string twice = "/Im Do /Im Do";
  ASSERT_EQ(kx_doc_page_set_contents(doc.get(), 0, reinterpret_cast<const uint8_t*>(twice.data()), twice.size()), 0)
      << kx_last_error();
  // The first count was taken before the edit, so a listing kept from then would still answer 1.
  EXPECT_EQ(kx_doc_page_image_count(doc.get(), 0), 2);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(kx_doc_page_image_count(doc.get(), 0), 1);
  // Index 1 was valid until the undo, and must now be refused like any other index past the end.
  EXPECT_EQ(kx_doc_page_image(doc.get(), 0, 1, nullptr), nullptr);
}

TEST(PageImages, NestedFormsOfABillionFillsListAtOnce) {
  KxDocument* raw = nullptr;
  // Declared before the document and so destroyed after it, which keeps the bytes alive for as
  // long as the handle is in use.
  const std::string bytes = testing::nested_forms_pdf();
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &raw), 0);
  const OwnedDoc doc(raw);
  // The forms draw no images, so 0 is the true answer. A refusal would be negative, so this also
  // shows that the listing was completed and not given up.
  EXPECT_EQ(kx_doc_page_image_count(doc.get(), 0), 0) << kx_last_error();
}

}  // namespace
}  // namespace kx::capi_test
