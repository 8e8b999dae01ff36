// Redact annotations applied: areas, overlay, the marks and what lies over
// them deleted, each call one undo step or nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../annot/annot_fixture.h"
#include "kx/annot/redaction.h"

namespace kx {
namespace {

// Page 100 (200 x 300) with "ABC" at (100, 100) and the given /Annots
// objects 10, 11, ...
struct MarkedPage {
  // Each string in annots is the inside of an annotation dictionary, without the brackets and
  // /Type, which make adds.
  explicit MarkedPage(std::vector<std::string> annots, std::string_view content = "BT /F1 10 Tf 100 100 Td (ABC) Tj ET")
      : doc(make(annots, content)), provider(*doc) {}

  static DocPtr make(const std::vector<std::string>& annots, std::string_view content) {
    std::string t = "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                    "{{object 2 0}} << /Type /Pages /MediaBox [0 0 200 300] /Count 1 /Kids [100 0 R] >> endobj\n"
                    "{{object 100 0}} << /Type /Page /Parent 2 0 R /Contents 50 0 R /Resources << /Font << /F1 51 0 R "
                    ">> >> /Annots [";
    // The numbering here must match the loop below that writes the objects. Numbers 10 to 49 are
    // free, so at most 40 annotations fit before they would collide with content stream 50.
    for (size_t i = 0; i < annots.size(); ++i) t += std::to_string(10 + i) + " 0 R ";
    t += "] >> endobj\n{{object 50 0}} << /Length {{streamlen}} >> stream\n";
    t += content;
    // The widths are in thousandths of the font size for A, B and C. With the default content at
    // 10 pt, A spans x 100 to 106, B 106 to 113 and C 113 to 121.
    t += "\nendstream endobj\n{{object 51 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 "
         "/LastChar 67 /Widths [600 700 800] >> endobj\n";
    for (size_t i = 0; i < annots.size(); ++i) {
      t += "{{object " + std::to_string(10 + i) + " 0}} << /Type /Annot " + annots[i] + " >> endobj\n";
    }
    t += "{{xref}}{{trailer}}{{startxref}}";
    return testing::document_of_bytes(testing::PdfFixture::from_template(t).bytes);
  }

  // Read afresh on each call, so a test sees the page as it stands after a redaction or an undo.
  // The result is a copy, and changes to it count only once set_dict stores them.
  Dict page() const { return provider.object_dict(100, 0).value_or(Dict()); }
  // Every content stream of the page now, decoded and joined.
  std::string content() const {
    std::string out;
    // /Contents may be a single stream or an array of them. The resolved value only tells the two
    // apart; for a single stream the unresolved entry is passed on, so both ways end in
    // resolve_stream_data.
    const Object contents = provider.get_resolved(page(), "Contents");
    std::vector<Object> items;
    if (const Array* a = contents.as_array()) items = *a;
    else items.push_back(*page().get("Contents"));
    for (const Object& item : items) {
      if (std::optional<std::vector<uint8_t>> data = provider.resolve_stream_data(item)) {
        out.append(data->begin(), data->end());
        // Separates the streams, so that the last token of one does not run into the first of the
        // next.
        out += '\n';
      }
    }
    return out;
  }
  std::vector<AnnotId> ids() const { return AnnotPage::open(provider, 0).value().annot_ids(); }

  // Must be declared before provider, which is built from *doc; members are initialised in the
  // order of declaration.
  DocPtr doc;
  DocumentProvider provider;
};

// Lies within B, which spans 106 to 113. The centres of A (103) and C (117) are outside it. /IC is
// red, for the overlay.
constexpr const char* kRedactOverB = "/Subtype /Redact /Rect [107 95 112 110] /IC [1 0 0]";

TEST(AnnotRedaction, AreasFromQuadPointsElseRect) {
  struct Case {
    const char* name;
    const char* entries;
    size_t quads;
    Rect first;
  };
  // Eight numbers make one quad, so the last four of the twelve are left over and ignored, and
  // /Rect is not used once a quad exists. The corners of [60 70 50 40] are sorted to 50 40 60 70.
  // The flat rect has no width, from x 50 to 50, and gives no area at all.
  const Case cases[] = {
      {"quad points", "/QuadPoints [0 10 10 10 0 0 10 0]", 1, {0, 0, 10, 10}},
      {"twelve numbers", "/QuadPoints [0 10 10 10 0 0 10 0 1 2 3 4] /Rect [50 50 60 60]", 1, {0, 0, 10, 10}},
      {"rect ordered", "/Rect [60 70 50 40]", 1, {50, 40, 60, 70}},
      {"flat rect", "/Rect [50 40 50 70]", 0, {}},
      {"nothing", "", 0, {}},
  };
  for (const Case& c : cases) {
    MarkedPage page({std::string("/Subtype /Redact ") + c.entries});
    const RedactionAreas areas = annot_redaction_areas(page.provider, page.provider.object_dict(10, 0).value());
    ASSERT_EQ(areas.quads.size(), c.quads) << c.name;
    // There is no first rectangle to look at when no area is expected.
    if (c.quads > 0) {
      EXPECT_EQ(areas.rects[0], c.first) << c.name;
    }
  }
}

TEST(AnnotRedaction, OneMarkIsOneStep) {
  MarkedPage page({kRedactOverB, "/Subtype /Square /Rect [0 200 20 220]"});
  const uint64_t before = page.doc->history_len();
  Result<RedactionCounts> counts = apply_redaction(page.provider, 0, 10, redact_flags::kFillColor);
  ASSERT_TRUE(counts.ok()) << counts.error().message();
  EXPECT_EQ(counts->glyphs_removed, 1u);
  EXPECT_EQ(page.doc->history_len(), before + 1);
  EXPECT_EQ(page.doc->history_label(page.doc->history_len() - 1), std::string(kApplyRedactionLabel));
  EXPECT_EQ(page.ids(), (std::vector<AnnotId>{11}));
  const std::string content = page.content();
  // A number in TJ is subtracted, in thousandths of the font size. -700 therefore moves on by the
  // 7 points B took, and C stays at x 113.
  EXPECT_NE(content.find("[(A)-700(C)] TJ"), std::string::npos) << content;
  // The overlay takes its colour from /IC and traces the four corners of /Rect.
  EXPECT_NE(content.find("1 0 0 rg\n107 95 m\n112 95 l\n112 110 l\n107 110 l\nh\nf\nQ"), std::string::npos) << content;
  EXPECT_TRUE(page.doc->holds_applied_redactions());
  // A single undo must bring back the mark and the page's reference to stream 50 together, since
  // the call made a single step.
  ASSERT_TRUE(page.doc->undo());
  EXPECT_EQ(page.ids(), (std::vector<AnnotId>{10, 11}));
  EXPECT_EQ(page.page().get("Contents")->as_ref(), (ObjRef{50, 0}));
}

TEST(AnnotRedaction, WhatLiesOverTheAreaGoesUnlessOnlyTextIsOrAnnotationsAreKept) {
  const std::vector<std::string> annots = {
      kRedactOverB,
      "/Subtype /FreeText /Rect [100 90 130 105] /Contents (ABC) /DA (/Helv 10 Tf 0 g)",
      "/Subtype /Link /Rect [105 98 115 104] /A << /S /URI /URI (http://example.com/ABC) >>",
      "/Subtype /Square /Rect [0 200 20 220]",
  };
  {
    MarkedPage page(annots);
    // The mark covers x 107 to 112 and y 95 to 110. The free text and the link both meet it and go
    // with the mark, and the square at y 200 stays.
    ASSERT_TRUE(apply_redaction(page.provider, 0, 10, 0).ok());
    EXPECT_EQ(page.ids(), (std::vector<AnnotId>{13}));
    // The object itself is gone too, not only its entry in /Annots.
    EXPECT_FALSE(page.provider.object_dict(11, 0).has_value());
  }
  {
    MarkedPage page(annots);
    ASSERT_TRUE(apply_redaction(page.provider, 0, 10, redact_flags::kTextOnly).ok());
    // The mark, object 10, is used up even when everything else lying over the area is kept.
    EXPECT_EQ(page.ids(), (std::vector<AnnotId>{11, 12, 13}));
    EXPECT_EQ(page.content().find(" f\n"), std::string::npos) << "no overlay:\n" << page.content();
  }
  {
    // An erase: the text under the mark goes, every annotation over it stays.
    MarkedPage page(annots);
    Result<RedactionCounts> counts = apply_redaction(page.provider, 0, 10, redact_flags::kKeepAnnotations);
    ASSERT_TRUE(counts.ok()) << counts.error().message();
    EXPECT_EQ(counts->glyphs_removed, 1u);
    EXPECT_EQ(page.ids(), (std::vector<AnnotId>{11, 12, 13}));
  }
}

TEST(AnnotRedaction, OverlayWithoutAreasAndWithText) {
  {
    // With neither /QuadPoints nor /Rect the mark has no area. Applying it still succeeds and
    // removes the mark, and the overlay is written with a fill that has no path before it.
    MarkedPage page({"/Subtype /Redact"});
    ASSERT_TRUE(apply_redaction(page.provider, 0, 10, 0).ok());
    EXPECT_NE(page.content().find("q\n0 g\nf\nQ"), std::string::npos) << page.content();
    EXPECT_TRUE(page.ids().empty());
  }
  {
    MarkedPage page({"/Subtype /Redact /Rect [20 20 120 40] /OverlayText (Withheld) /Q 1 /DA (/Helv 12 Tf 1 g)"});
    ASSERT_TRUE(apply_redaction(page.provider, 0, 10, 0).ok());
    const std::string content = page.content();
    // The size comes from /DA, but the font is named by a new page resource, because Helv is not a
    // name the page's own resources know.
    EXPECT_NE(content.find("/KxRedact0 12 Tf"), std::string::npos) << content;
    EXPECT_NE(content.find("(Withheld) Tj"), std::string::npos) << content;
    const std::optional<Dict> resources = page.provider.get_dict(page.page(), "Resources");
    const std::optional<Dict> fonts = page.provider.get_dict(*resources, "Font");
    // The new font joins F1 and does not replace it; the page's text still needs F1.
    ASSERT_TRUE(fonts && fonts->get("KxRedact0") && fonts->get("F1"));
  }
}

TEST(AnnotRedaction, ThePageOperationAppliesEveryMarkInOneStep) {
  // The marks are objects 10 and 12, with a highlight between them. The second mark spans 113.5 to
  // 120 and so holds the centre of C at 117.
  MarkedPage page({kRedactOverB, "/Subtype /Highlight /QuadPoints [0 10 10 10 0 0 10 0]",
                   "/Subtype /Redact /Rect [113.5 95 120 110] /IC [0 0 0 0]"});
  const uint64_t before = page.doc->history_len();
  Result<uint32_t> applied = apply_page_redactions(page.provider, 0, redact_flags::kFillColor);
  ASSERT_TRUE(applied.ok()) << applied.error().message();
  EXPECT_EQ(*applied, 2u);
  EXPECT_EQ(page.doc->history_len(), before + 1);
  // Steps count from 0, so the length before the call is the index of the step it added.
  EXPECT_EQ(page.doc->history_label(before), std::string(kApplyRedactionsLabel));
  const std::string content = page.content();
  // B and C are neighbours, so their advances join into one number: 700 + 800 = 1500.
  EXPECT_NE(content.find("[(A)-1500] TJ"), std::string::npos) << content;
  EXPECT_NE(content.find("0 0 0 0 k"), std::string::npos) << "the overlay keeps its CMYK colour:\n" << content;
  // The highlight is no redaction mark and lies at 0 to 10, away from both areas, so it stays.
  EXPECT_EQ(page.ids(), (std::vector<AnnotId>{11}));

  // Nothing left to apply: no step.
  EXPECT_EQ(apply_page_redactions(page.provider, 0, 0).value(), 0u);
  EXPECT_EQ(page.doc->history_len(), before + 1);
}

TEST(AnnotRedaction, FailuresLeaveNothing) {
  {
    MarkedPage page({"/Subtype /Highlight /QuadPoints [0 10 10 10 0 0 10 0]"});
    Result<RedactionCounts> counts = apply_redaction(page.provider, 0, 10, 0);
    ASSERT_FALSE(counts.ok());
    EXPECT_EQ(counts.error().message(), "not a Redact annotation");
  }
  {
    // Forms nested past the renderer's depth under the area.
    std::string content = "BT /F1 10 Tf 100 100 Td (ABC) Tj ET /N0 Do";
    MarkedPage page({kRedactOverB}, content);
    Dict resources = page.provider.get_dict(page.page(), "Resources").value();
    Dict xobjects;
    const uint32_t first = 200;
    // Makes forms 200 to 229, where each calls the next one N in resources of its own. The page
    // names the first N0, which its content already draws.
    for (uint32_t i = 0; i < 30; ++i) {
      Dict form = dict_from_entries({{"Type", Object::new_name("XObject")},
                                     {"Subtype", Object::new_name("Form")},
                                     {"BBox", rect_to_array({0, 0, 200, 300})}});
      form.set("Resources", dict_object_from_entries(
                                {{"XObject", dict_object_from_entries({{"N", Object::from_ref(first + i + 1, 0)}})}}));
      ASSERT_TRUE(page.provider.set_object(first + i, 0, Object::new_stream(form, as_bytes("/N Do"), false)).ok());
    }
    xobjects.set("N0", Object::from_ref(first, 0));
    resources.set("XObject", Object::from_dict(xobjects));
    Dict dict = page.page();
    dict.set("Resources", Object::from_dict(resources));
    // The dictionaries edited above are copies, so the page draws the forms only once this is
    // stored.
    ASSERT_TRUE(page.provider.set_dict(100, 0, dict).ok());
    // Taken after the set-up, whose stores are undo steps as well.
    const uint64_t before = page.doc->history_len();
    Result<RedactionCounts> counts = apply_redaction(page.provider, 0, 10, 0);
    ASSERT_FALSE(counts.ok());
    EXPECT_EQ(counts.error().message(), "content too complex to redact");
    // A failed call must leave the history, the mark, the page's content reference and the
    // document's record of applied redactions as they were.
    EXPECT_EQ(page.doc->history_len(), before);
    EXPECT_EQ(page.ids(), (std::vector<AnnotId>{10}));
    EXPECT_EQ(page.page().get("Contents")->as_ref(), (ObjRef{50, 0}));
    EXPECT_FALSE(page.doc->holds_applied_redactions());
  }
}

}  // namespace
}  // namespace kx
