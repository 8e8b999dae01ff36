// The limits documents carry from their opening through the C interface:
// the defaults, or those installed for documents opened afterwards (as the
// fuzz build installs tighter ones); a handle keeps the limits it was
// opened with, and its renders keep them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/handle.h"
#include "document/open_limits.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/writer/png_encoder.h"
#include "kxengine.h"

namespace {

// The template supplies the header, the cross-reference table and the trailer, so the objects can
// be edited without counting offsets by hand.
std::string one_page_pdf() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >> endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// A 200 x 100 page of `count` triangle clips, each nested in a q of its own
// (so each holds a mask), filled blue.
std::string nested_clips_pdf(int count) {
  // No Q closes any q, so the saved states pile up and all the clips are still held when the fill
  // is drawn. Balanced pairs would release each mask before the next one.
  std::string content;
  for (int i = 0; i < count; ++i) content += "q 10 10 m 190 12 l 100 90 l h W n\n";
  // The fill covers the whole page, so the clip alone decides where blue appears.
  content += "0 0 1 rg 0 0 200 100 re f\n";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length " +
             std::to_string(content.size()) + " >>\nstream\n" + content +
             "\nendstream endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// Two fields differ from the defaults, which is enough for the equality checks to tell the two
// sets apart.
constexpr kx::Limits tight_limits() {
  kx::Limits limits;
  limits.calculator_budget = 1024;
  limits.pixel_limit = 4096;
  return limits;
}

TEST(OpenLimits, DocumentsOpenedAfterwardsCarryTheInstalledLimits) {
  static constexpr kx::Limits kDefaults = kx::Limits::defaults();
  static constexpr kx::Limits kTight = tight_limits();
  const std::string bytes = one_page_pdf();
  kx::testing::TempDir dir;
  const auto path = dir.file("one.pdf");
  kx::testing::write_file(path, bytes);

  // Opened before the limits change, to show later that a new setting does not reach back to an
  // open handle.
  KxDocument* before = nullptr;
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &before), 0) << kx_last_error();
  EXPECT_EQ(before->document->limits(), kDefaults);

  const auto image = dir.file("one.png");
  const kx::Pixmap pixels = kx::Pixmap::create(2, 2, kx::ColorKind::gray(), false).value();
  const std::vector<uint8_t> png = kx::encode_png(pixels, kx::PngCompression::default_choice()).value();
  kx::testing::write_file(image, std::string(png.begin(), png.end()));

  // This setting is shared by the openings that follow, so it is put back as soon as the four
  // handles exist. The checks then run with the defaults installed and can pass only if each
  // document kept its own limits.
  kx::capi::set_open_limits(kTight);
  KxDocument* from_memory = nullptr;
  KxDocument* from_file = nullptr;
  KxDocument* made = nullptr;
  KxDocument* from_image = nullptr;
  // Each way to get a document is tried: from memory, from a file, newly made, and from an image.
  // One that bypassed the installed limits would fail the comparison.
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &from_memory), 0) << kx_last_error();
  ASSERT_EQ(kx_open(path.c_str(), nullptr, &from_file), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_new(&made), 0) << kx_last_error();
  ASSERT_EQ(kx_open_image(image.c_str(), &from_image), 0) << kx_last_error();
  kx::capi::set_open_limits(kDefaults);

  for (KxDocument* doc : {from_memory, from_file, made, from_image}) EXPECT_EQ(doc->document->limits(), kTight);
  EXPECT_EQ(before->document->limits(), kDefaults) << "an open handle keeps its limits";
  KxDocument* again = nullptr;
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &again), 0);
  EXPECT_EQ(again->document->limits(), kDefaults);
  for (KxDocument* doc : {before, from_memory, from_file, made, from_image, again}) kx_close(doc);
}

// The program opens files and the thumbnailer opens bytes: a page's renders
// through either door, on both roads, stop at the limits its document was
// opened with, and draw it under the defaults.
TEST(OpenLimits, RendersThroughEitherDoorKeepTheDocumentsLimits) {
  static constexpr kx::Limits kDefaults = kx::Limits::defaults();
  // At one byte per pixel a 200 x 100 mask takes 20,000 bytes, so 300 need 6,000,000. The limit
  // here is 1,048,576, which has room for about 52.
  static constexpr kx::Limits kTightClips = [] {
    kx::Limits limits;
    limits.clip_mask_bytes = uint64_t{1} << 20;  // 300 masks take some 6 MB
    return limits;
  }();
  const std::string bytes = nested_clips_pdf(300);
  kx::testing::TempDir dir;
  const auto path = dir.file("clips.pdf");
  kx::testing::write_file(path, bytes);

  for (const kx::Limits* limits : {&kTightClips, &kDefaults}) {
    const bool tight = limits == &kTightClips;
    kx::capi::set_open_limits(*limits);
    KxDocument* from_file = nullptr;
    KxDocument* from_memory = nullptr;
    ASSERT_EQ(kx_open(path.c_str(), nullptr, &from_file), 0) << kx_last_error();
    ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &from_memory), 0) << kx_last_error();
    // Restored before the renders, so a limit error in the tight run must come from the document
    // and not from the current setting.
    kx::capi::set_open_limits(kDefaults);
    for (KxDocument* doc : {from_file, from_memory}) {
      SCOPED_TRACE(tight ? "tight clip limit" : "default limits");
      // Zeroed because both records are freed at the end of the loop, even after a render that
      // failed and gave no pixels.
      KxPixmap direct{};
      KxPixmap listed{};
      const int direct_status = kx_render_page(doc, 0, 1.0f, 0, &direct);
      // Copied at once, since the next render call may replace or clear the stored message.
      const std::string direct_error = direct_status ? kx_last_error() : "";
      const int listed_status = kx_doc_render(doc, 0, nullptr, nullptr, 0, nullptr, &listed);
      const std::string listed_error = listed_status ? kx_last_error() : "";
      if (tight) {
        EXPECT_EQ(direct_status, KX_ERR_LIMIT);
        EXPECT_EQ(listed_status, KX_ERR_LIMIT);
        // rfind with position 0 tests only the start of the text, so this is a prefix check that
        // leaves the details free.
        EXPECT_EQ(direct_error.rfind("limit exceeded", 0), 0u) << direct_error;
        EXPECT_EQ(listed_error.rfind("limit exceeded", 0), 0u) << listed_error;
      } else {
        ASSERT_EQ(direct_status, 0) << direct_error;
        ASSERT_EQ(listed_status, 0) << listed_error;
        for (const KxPixmap* p : {&direct, &listed}) {
          ASSERT_EQ(p->width, 200);
          // Three bytes per pixel, so this is the red byte at column 100 of row 40. PDF's y axis
          // points up, which puts row 40 near y = 60, where the triangle spans roughly x 66 to
          // 135. Blue has red 0, and unpainted white would give 255.
          EXPECT_EQ(p->data[size_t{40} * p->stride + 100 * 3], 0) << "blue inside the triangle";
          EXPECT_EQ(p->data[size_t{95} * p->stride + 100 * 3 + 2], 255) << "white outside it";
        }
      }
      kx_free_pixmap(&direct);
      kx_free_pixmap(&listed);
    }
    kx_close(from_file);
    kx_close(from_memory);
  }
}

}  // namespace
