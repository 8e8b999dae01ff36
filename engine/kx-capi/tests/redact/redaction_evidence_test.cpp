// Redaction judged by what independent tools find in the saved file. The
// evidence page holds 1234567 in every place a redaction must reach; its
// one Redact mark is applied through kx_page_apply_redactions and the file
// saved. Gone: the number from the text the extractors read, from every
// byte of qpdf's uncompressed form (as text, UTF-16BE and hex), the pixels
// under the areas from every image pdfimages finds, and the source images'
// data from every object of the file. Kept: pixels, word boxes and
// annotations outside the areas, and the whole document after one undo.
// The form drawn twice keeps its use outside the areas: its object is the
// one place the number may stay.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/qpdf_form.h"
#include "blanked_pixels.h"
#include "evidence_page.h"
#include "kx/testing/peer_text.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/utf8.h"
#include "redaction_peers.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;
using kx::testing::read_file;
using kx::testing::write_file;

constexpr std::string_view kNumber = "1234567";
constexpr int kFlags = KX_REDACT_BOX_IMAGES | KX_REDACT_PATHS;

// Everything qpdf's JSON tells of the document, stream data included,
// once qpdf has numbered its objects in the order they are reached: the
// writer numbers a document holding redactions afresh (undone or not), and
// the second /ID changes with every save.
std::string whole_json(const kx::testing::TempDir& dir, const std::string& name, const std::string& bytes) {
  const fs::path saved = dir.file(name + ".pdf");
  const fs::path renumbered = dir.file(name + "-qpdf.pdf");
  write_file(saved, bytes);
  const auto run = kx::testing::run_tool(
      {"qpdf", "--object-streams=disable", "--deterministic-id", saved.string(), renumbered.string()});
  if (!run || (run->exit_code != 0 && run->exit_code != 3)) return "(qpdf failed on " + name + ")";
  return json_text(qpdf_json(renumbered, {"--json-stream-data=inline"}));
}

// One run of the evidence page, shared by the tests below: the source, the
// saved result, and what the calls said on the way.
struct Evidence {
  kx::testing::TempDir dir;
  std::string source = evidence_pdf();
  fs::path before = dir.file("before.pdf");
  fs::path after = dir.file("after.pdf");
  int applied = 0;
  std::string error;
  int steps = 0;
  std::string label;
  int incremental_before = -1;
  int incremental_after = -1;
  int saved = -1;
  int undone = -1;
  std::string json_before_edit;
  std::string json_after_undo;

  Evidence() {
    write_file(before, source);
    OwnedDoc doc = open_bytes(source);
    if (!doc) return;
    incremental_before = kx_doc_can_save_incrementally(doc.get());
    json_before_edit = whole_json(dir, "unedited", saved_bytes(doc.get()));
    applied = kx_page_apply_redactions(doc.get(), 0, kFlags);
    error = kx_last_error();
    steps = kx_doc_history_count(doc.get());
    label = take_text(kx_doc_history_label(doc.get(), -1));
    incremental_after = kx_doc_can_save_incrementally(doc.get());
    saved = kx_doc_save(doc.get(), after.string().c_str(), nullptr);
    undone = kx_doc_undo(doc.get());
    json_after_undo = whole_json(dir, "undone", saved_bytes(doc.get()));
  }
};

class RedactionEvidence : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (have_peer_tools()) evidence_ = std::make_unique<Evidence>();
  }
  static void TearDownTestSuite() { evidence_.reset(); }
  void SetUp() override {
    if (!evidence_) GTEST_SKIP() << "qpdf, poppler-utils or mutool missing";
    ASSERT_EQ(evidence_->applied, 1) << evidence_->error;
    ASSERT_EQ(evidence_->saved, 0);
  }
  static const Evidence& e() { return *evidence_; }

 private:
  static std::unique_ptr<Evidence> evidence_;
};

std::unique_ptr<Evidence> RedactionEvidence::evidence_;

TEST_F(RedactionEvidence, AppliesAsOneStepAndSavesWhole) {
  EXPECT_EQ(e().steps, 1);
  EXPECT_EQ(e().label, "Apply redactions");
  EXPECT_EQ(e().incremental_before, 1);
  EXPECT_EQ(e().incremental_after, 0) << "an update would keep the old content";
  const std::string saved = read_file(e().after);
  EXPECT_NE(saved.compare(0, e().source.size(), e().source), 0) << "a plain save rewrites the file whole";
  EXPECT_TRUE(qpdf_check_clean(e().after.string()));
}

// Page points (user space) of a pdftotext box (top-left origin).
PageRect user_box(const kx::testing::PeerBox& b) { return {b.x0, 400 - b.y1, b.x1, 400 - b.y0}; }

std::string utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) kx::testing::encode_utf8(out, c);
  return out;
}

TEST_F(RedactionEvidence, ExtractorsFindTheNumberOnlyInTheFormsOtherUse) {
  const std::optional<std::string> before = kx::testing::pdftotext_text(e().before, 0);
  const std::optional<std::string> after = kx::testing::pdftotext_text(e().after, 0);
  ASSERT_TRUE(before && after);
  EXPECT_GE(count_of(*before, kNumber), 5u) << "the line, both form uses, the field and the comment";
  EXPECT_EQ(count_of(*after, kNumber), 1u) << *after;
  EXPECT_EQ(count_of(mutool_text(e().after), kNumber), 1u) << mutool_text(e().after);

  std::vector<PageRect> left;
  for (const kx::testing::PeerWord& w : kx::testing::pdftotext_words(e().after, 0)) {
    if (utf8(w.text).find(kNumber) != std::string::npos) left.push_back(user_box(w.box));
  }
  ASSERT_EQ(left.size(), 1u);
  EXPECT_FALSE(meets_evidence_area(left[0])) << left[0].x0 << " " << left[0].y0;
  EXPECT_NEAR(left[0].x0, 202, 0.01) << "the form's use at x 200";
}

// That text without the object whose original number is `kept` (its text
// up to its endstream).
std::string without_object(std::string text, int kept) {
  const size_t start = text.find("%% Original object ID: " + std::to_string(kept) + " 0\n");
  EXPECT_NE(start, std::string::npos) << "object " << kept;
  if (start == std::string::npos) return text;
  const size_t end = text.find("endstream", start);
  return text.erase(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST_F(RedactionEvidence, NoByteSpellsTheNumberOutsideTheKeptForm) {
  // The form the uncovered use draws is the source's, unchanged.
  const JsonValue json = qpdf_json(e().after);
  const JsonValue* page = qpdf_first_page(json);
  ASSERT_NE(page, nullptr);
  const JsonValue* resources = page->get("/Resources");
  if (resources && resources->kind == JsonValue::String) resources = qpdf_value(json, resources->text);
  const JsonValue* xobjects = resources ? resources->get("/XObject") : nullptr;
  const JsonValue* form = xobjects ? xobjects->get("/Fm") : nullptr;
  ASSERT_NE(form, nullptr) << json_text(resources);
  const int kept = std::atoi(form->text.c_str());
  const auto data = kx::testing::run_tool(
      {"qpdf", "--show-object=" + std::to_string(kept), "--filtered-stream-data", e().after.string()});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->out, kFormContent);

  const std::string source = without_object(qdf_text(e().before), kFormObject);
  const std::string rest = without_object(qdf_text(e().after), kept);
  EXPECT_GE(count_of(source, kNumber), 4u) << "the source holds the number outside the form";
  for (const std::string& spelling : spellings(kNumber)) {
    EXPECT_EQ(count_of(rest, spelling), 0u) << "a hit for " << printable(spelling);
  }
}

// A partly covered image is drawn from a blanked copy: the source's
// samples must not stay in the file under any name.
TEST_F(RedactionEvidence, NoObjectKeepsTheSourceImages) {
  const std::string source = qdf_text(e().before);
  const std::string saved = qdf_text(e().after);
  const std::vector<std::string> data = evidence_image_data();
  for (size_t i = 0; i < data.size(); ++i) {
    ASSERT_EQ(count_of(source, data[i]), 1u) << kEvidenceImages[i].what;
    EXPECT_EQ(count_of(saved, data[i]), 0u) << kEvidenceImages[i].what << " is still in the file";
  }
}

TEST_F(RedactionEvidence, ImagesAreBlankedExactlyWhereTheAreasCoverPixelCentres) {
  const std::vector<std::string> types = pdfimages_types(e().before);
  ASSERT_EQ(types.size(), std::size(kEvidenceImages));
  EXPECT_EQ(pdfimages_types(e().after), types);
  std::vector<uint32_t> channels;
  for (const PlacedImage& image : kEvidenceImages) channels.push_back(image.channels);
  const auto originals = pdfimages_png(e().before, channels);
  const auto redacted = pdfimages_png(e().after, channels);
  ASSERT_EQ(originals.size(), channels.size());
  ASSERT_EQ(redacted.size(), channels.size());
  for (size_t i = 0; i < channels.size(); ++i) {
    const PlacedImage& image = kEvidenceImages[i];
    ASSERT_TRUE(originals[i] && redacted[i]) << image.what;
    // What pdfimages writes for an unpainted stencil sample: the source's
    // reading of one (row 0, x 4).
    static_assert(!stencil_paints(4, 0));
    const int blank = image.role == ImageRole::Stencil ? originals[i]->pixels[4] : 0;
    const BlankedPixels result = blanked_pixels(*originals[i], *redacted[i], image, in_evidence_area, blank);
    EXPECT_EQ(result.covered, static_cast<int>(image.width * image.height / 2)) << image.what << ": its lower half";
    EXPECT_EQ(result.wrong, 0) << image.what;
  }
}

TEST_F(RedactionEvidence, PixelsOutsideTheAreasStay) {
  const kx::testing::TempDir dir;
  const auto before = kx::testing::render_reference_page("pdftoppm", e().before, 1, 72, false, dir.path());
  const auto after = kx::testing::render_reference_page("pdftoppm", e().after, 1, 72, false, dir.path());
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->width, 400u);
  ASSERT_EQ(after->width, before->width);
  ASSERT_EQ(after->height, before->height);
  const auto grown = [](const PageRect& r, float by) { return PageRect{r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; };
  int wrong = 0, overlay = 0;
  for (uint32_t y = 0; y < before->height; ++y) {
    for (uint32_t x = 0; x < before->width; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = 400 - (static_cast<float>(y) + 0.5f);
      bool near_area = false, inside = false, in_image = false;
      for (size_t i = 0; i < std::size(kEvidenceAreas); ++i) {
        near_area |= grown(kEvidenceAreas[i], 2).contains(px, py);
        // The first area carries the overlay text.
        inside |= i > 0 && grown(kEvidenceAreas[i], -2).contains(px, py);
      }
      for (const PlacedImage& image : kEvidenceImages) in_image |= grown(image.placed, 2).contains(px, py);
      const uint8_t* a = before->at(x, y);
      const uint8_t* b = after->at(x, y);
      for (int c = 0; c < 3; ++c) {
        if (inside) {
          overlay += b[c] != 0;
        } else if (!near_area && std::abs(a[c] - b[c]) > (in_image ? 2 : 0) && wrong++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(b[c]) << " where " << int(a[c]);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(overlay, 0) << "samples of the areas not painted black by the overlay";
}

bool same_box(const kx::testing::PeerBox& a, const kx::testing::PeerBox& b) {
  return std::fabs(a.x0 - b.x0) <= 0.01f && std::fabs(a.y0 - b.y0) <= 0.01f && std::fabs(a.x1 - b.x1) <= 0.01f &&
         std::fabs(a.y1 - b.y1) <= 0.01f;
}

TEST_F(RedactionEvidence, WordsAndGlyphsOutsideTheAreasKeepTheirBoxes) {
  const auto before = kx::testing::pdftotext_words(e().before, 0);
  const auto after = kx::testing::pdftotext_words(e().after, 0);
  ASSERT_FALSE(before.empty());
  int compared = 0;
  for (const kx::testing::PeerWord& w : before) {
    // Poppler sets a vertical font's glyph boxes an em above where they are
    // drawn, and parts a vertical run into words by its gaps, which change
    // when glyphs go: words within an em of an area, or of the vertical
    // column, are left to the glyph comparison below.
    const PageRect box = user_box(w.box);
    if (meets_evidence_area(box, 12) || box.meets(kVerticalColumn)) continue;
    ++compared;
    const bool found = std::any_of(after.begin(), after.end(), [&](const kx::testing::PeerWord& v) {
      return v.text == w.text && same_box(v.box, w.box);
    });
    EXPECT_TRUE(found) << utf8(w.text) << " at " << w.box.x0 << "," << w.box.y0;
  }
  EXPECT_EQ(compared, 7) << "the name and footer lines and the form's other use";

  // MuPDF's characters, each with its quad, part nothing into words (those
  // of the removed annotations' appearances aside).
  const auto quad_box = [](const kx::testing::PeerChar& c) {
    kx::testing::PeerBox b{c.quad[0], c.quad[1], c.quad[0], c.quad[1]};
    for (int i = 2; i < 8; i += 2) {
      b.x0 = std::min(b.x0, c.quad[i]);
      b.x1 = std::max(b.x1, c.quad[i]);
      b.y0 = std::min(b.y0, c.quad[i + 1]);
      b.y1 = std::max(b.y1, c.quad[i + 1]);
    }
    return b;
  };
  const auto glyphs_before = kx::testing::mutool_chars(e().before, 0);
  const auto glyphs_after = kx::testing::mutool_chars(e().after, 0);
  int kept = 0;
  for (const kx::testing::PeerChar& c : glyphs_before) {
    const kx::testing::PeerBox box = quad_box(c);
    const PageRect page_box = user_box(box);
    if (meets_evidence_area(page_box) ||
        std::any_of(std::begin(kRemovedAnnotations), std::end(kRemovedAnnotations),
                    [&](const PageRect& r) { return r.meets(page_box); })) {
      continue;
    }
    ++kept;
    const bool found = std::any_of(glyphs_after.begin(), glyphs_after.end(), [&](const kx::testing::PeerChar& d) {
      return d.c == c.c && same_box(quad_box(d), box);
    });
    EXPECT_TRUE(found) << "U+" << std::hex << static_cast<uint32_t>(c.c) << std::dec << " at " << box.x0 << ","
                       << box.y0;
  }
  EXPECT_GE(kept, 40) << "the lines' glyphs and the vertical 5 5 -";
}

TEST_F(RedactionEvidence, AnnotationsOverTheAreasGoAndTheOthersStayByteForByte) {
  const std::vector<std::string> before = qpdf_page_annotations(qpdf_json(e().before));
  ASSERT_EQ(before.size(), 6u);
  // In /Annots order: free text, widget, link, square, note, mark; the
  // square and the note lie off the areas.
  EXPECT_EQ(qpdf_page_annotations(qpdf_json(e().after)), (std::vector<std::string>{before[3], before[4]}));
  const std::optional<QpdfForm> form = qpdf_form(e().after.string());
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->widgets.empty()) << "the covered field left the form";
}

TEST_F(RedactionEvidence, UndoRestoresTheWholeDocument) {
  EXPECT_EQ(e().undone, 0) << last_error();
  ASSERT_GT(e().json_before_edit.size(), 1000u);
  EXPECT_EQ(e().json_after_undo, e().json_before_edit);
}

}  // namespace
}  // namespace kx::capi_test
