#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "appearance_fixture.h"
#include "kx/annot/appearance_font.h"
#include "kx/annot/stored_appearance.h"
#include "saved_file_check.h"

namespace kx {
namespace {

using Fixture = testing::AppearanceFixture;
using testing::bbox_of;
using testing::content_of;
using testing::count_of;
using testing::pdf_text;

std::string resources_of(std::string_view annot) {
  const std::optional<GeneratedAppearance> ap = Fixture(annot).generate();
  return ap ? pdf_text(Object::from_dict(ap->resources)) : "(none)";
}

std::string icon(std::string_view name, const Rect& box, std::vector<float> fill, float stroke) {
  ContentWriter w;
  w.icon(name, box, fill, std::vector<float>{stroke});
  return w.take();
}

// The size of the first Tf operator, or "(none)".
std::string font_size_of(const std::string& content) {
  const size_t tf = content.find(" Tf\n");
  if (tf == std::string::npos) return "(none)";
  const size_t start = content.rfind(' ', tf - 1) + 1;
  return content.substr(start, tf - start);
}

TEST(TextAppearance, IconHangsFromTheTopLeftCorner) {
  // 30 x 30: the 20 x 20 square at the top left, drawn at scale 1.
  const std::string note = content_of("<< /Subtype /Text /Rect [0 0 30 30] >>");
  EXPECT_TRUE(note.starts_with("q\n1 0 0 1 0 10 cm\n1 w\n1 J\n1 j\n1 1 0 rg\n0.25 G\n3 1 m\n")) << note;
  EXPECT_EQ(note, icon("Note", {0, 10, 20, 30}, {1, 1, 0}, 0.25f));
  EXPECT_EQ(bbox_of("<< /Subtype /Text /Rect [0 0 30 30] >>"), "[0 0 30 30]");
  // 10 x 40: a 10 x 10 square at the top.
  EXPECT_TRUE(content_of("<< /Subtype /Text /Rect [0 0 10 40] >>").starts_with("q\n0.5 0 0 0.5 0 30 cm\n"));

  struct Case {
    const char* entries;
    std::string content;
  };
  const Rect box{0, 10, 20, 30};
  for (const Case& c : {
           Case{"/Name /Graph /C [0 0 1]", icon("Graph", box, {0, 0, 1}, 0.25f)},
           // An unknown name: the empty group of the attempt, then the note.
           Case{"/Name /Nonsense", icon("Nonsense", box, {1, 1, 0}, 0.25f) + note},
           Case{"/Name (Graph)", note},
           Case{"/CA 0.5", "/GS0 gs\n" + note},
       }) {
    EXPECT_EQ(content_of(std::string("<< /Subtype /Text /Rect [0 0 30 30] ") + c.entries + " >>"), c.content)
        << c.entries;
  }
  EXPECT_EQ(resources_of("<< /Subtype /Text /Rect [0 0 30 30] >>"), "<<>>");
}

TEST(FileAttachmentAppearance, IconFillsTheRectangle) {
  const Rect rect{10, 10, 50, 30};
  const std::string attachment = "<< /Subtype /FileAttachment /Rect [10 10 50 30] ";
  EXPECT_EQ(content_of(attachment + ">>"), icon("PushPin", rect, {0.3f, 0.3f, 0.8f}, 0.2f));
  EXPECT_TRUE(content_of(attachment + ">>").starts_with("q\n1 0 0 1 20 10 cm\n1 w\n1 J\n1 j\n0.3 0.3 0.8 rg\n0.2 G\n"));
  EXPECT_EQ(content_of(attachment + "/Name /Paperclip /C [1] >>"), icon("Paperclip", rect, {1}, 0.2f));
  EXPECT_EQ(content_of(attachment + "/Name /Unknown >>"),
            icon("Unknown", rect, {0.3f, 0.3f, 0.8f}, 0.2f) + icon("PushPin", rect, {0.3f, 0.3f, 0.8f}, 0.2f));
}

TEST(CaretAppearance, OneFilledMark) {
  EXPECT_EQ(content_of("<< /Subtype /Caret /Rect [0 0 10 20] >>"),
            "0 0 1 rg\n0 0 m\n4 0 4.5 20 5 20 c\n5.5 20 6 0 10 0 c\nh\nf\n");
  EXPECT_EQ(content_of("<< /Subtype /Caret /Rect [0 0 10 20] /C [1 0 0] /CA 0.5 >>"),
            "/GS0 gs\n1 0 0 rg\n0 0 m\n4 0 4.5 20 5 20 c\n5.5 20 6 0 10 0 c\nh\nf\n");
  EXPECT_EQ(bbox_of("<< /Subtype /Caret /Rect [10 20 0 0] >>"), "[0 0 10 20]");
}

TEST(StampAppearance, LabelsComeFromTheNameInCapitals) {
  struct Case {
    const char* entries;
    const char* operand;
  };
  for (const Case& c : {
           Case{"/Name /NotApproved", "(NOT APPROVED) Tj"},
           Case{"/Name /TopSecret", "(TOP SECRET) Tj"},
           Case{"/Name /SBDraft", "(SBDRAFT) Tj"},
           Case{"/Name /#23abc /Contents (Reviewed copy)", "(REVIEWED COPY) Tj"},
           Case{"/Contents /ForComment", "(FOR COMMENT) Tj"},
           Case{"", "(DRAFT) Tj"},
           Case{"/Name 5 /Contents 7", "(DRAFT) Tj"},
           // Beyond ASCII by the Unicode properties and case mapping: "étéÀ", "Straße".
           Case{"/Contents <FEFF00E9007400E900C0>", "(\\311T\\311 \\300) Tj"},
           Case{"/Contents <FEFF005300740072006100DF0065>", "(STRASSE) Tj"},
       }) {
    const std::string content = content_of(std::string("<< /Subtype /Stamp /Rect [0 0 200 60] ") + c.entries + " >>");
    EXPECT_NE(content.find(c.operand), std::string::npos) << c.entries << ": " << content;
  }
  EXPECT_EQ(resources_of("<< /Subtype /Stamp /Rect [0 0 200 60] >>"),
            "<</Font<</F0<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold/Encoding/WinAnsiEncoding>>>>>>");
}

TEST(StampAppearance, FrameWidthFollowsTheHeight) {
  // 24 high: width 1, a rounded frame inside it, the label centred.
  const std::string stamp = content_of("<< /Subtype /Stamp /Rect [0 0 120 24] /Name /Approved >>");
  ContentWriter frame;
  frame.rounded_rect({1, 1, 119, 23}, 22.0f / 6);
  EXPECT_TRUE(stamp.starts_with("0.75 0 0 RG\n1 w\n" + frame.bytes() + "S\nBT\n0.75 0 0 rg\n/F0 ")) << stamp;
  EXPECT_TRUE(stamp.ends_with("(APPROVED) Tj\nET\n")) << stamp;
  EXPECT_NE(content_of("<< /Subtype /Stamp /Rect [0 0 400 200] >>").find("\n4 w\n"), std::string::npos);
  EXPECT_NE(content_of("<< /Subtype /Stamp /Rect [0 0 400 48] /C [0 0 1] /CA 0.5 >>")
                .find("/GS0 gs\n0 0 1 RG\n2 w\n"),
            std::string::npos);
  // Too low for a frame: colour and width only, no font.
  EXPECT_EQ(content_of("<< /Subtype /Stamp /Rect [0 0 100 2] >>"), "0.75 0 0 RG\n1 w\n");
  EXPECT_EQ(resources_of("<< /Subtype /Stamp /Rect [0 0 100 2] >>"), "<<>>");
  // Room for the frame but not for text.
  const std::string narrow = content_of("<< /Subtype /Stamp /Rect [0 0 8 24] >>");
  EXPECT_TRUE(narrow.ends_with("S\n")) << narrow;
  EXPECT_EQ(narrow.find("BT"), std::string::npos);
}

TEST(FreeTextAppearance, AutomaticSizeShrinksUntilTheTextFits) {
  struct Case {
    std::string contents;
    const char* size;
  };
  // The box is 194 x 94 inside the default border: six lines at 12, seven at
  // 10.8, eight at 9.72.
  const std::string words = "Kestrel draws the text of this box in Helvetica and shrinks it by a tenth at a time "
                            "until every wrapped line fits both across and down the box it was given.";
  for (const Case& c : {
           Case{"Hello", "12"},
           Case{"1\\n2\\n3\\n4\\n5\\n6", "12"},
           Case{"1\\n2\\n3\\n4\\n5\\n6\\n7", "10.8"},
           Case{"1\\n2\\n3\\n4\\n5\\n6\\n7\\n8", "9.72"},
           Case{words + " " + words.substr(0, 100), "10.8"},
           Case{words + " " + words + " " + words.substr(0, 30), "9.72"},
       }) {
    const std::string content = content_of("<< /Subtype /FreeText /Rect [0 0 200 100] /DA (/Helv 0 Tf) /Contents (" +
                                           c.contents + ") >>");
    EXPECT_EQ(font_size_of(content), c.size) << c.contents;
  }
  EXPECT_EQ(font_size_of(content_of("<< /Subtype /FreeText /Rect [0 0 200 100] /DA (/Helv 9 Tf) /Contents (" +
                                    words + words + words + words + ") >>")),
            "9");
}

TEST(FreeTextAppearance, BackgroundBorderTextAndFont) {
  // Background, border in the /DA colour, the text clipped to its box.
  EXPECT_EQ(content_of("<< /Subtype /FreeText /Rect [0 0 200 100] /IC [1 1 0.5] /DA (/Helv 10 Tf 0 0 1 rg) "
                       "/Contents (Hello) /Q 1 >>"),
            "1 1 0.5 rg\n0 0 200 100 re\nf\n0 0 1 RG\n1 w\n0.5 0.5 199 99 re\nS\n"
            "q\n3 3 194 94 re\nW\nn\nBT\n0 0 1 rg\n/Helv 10 Tf\n1 0 0 1 88.61 88.82 Tm\n(Hello) Tj\nET\nQ\n");
  EXPECT_EQ(resources_of("<< /Subtype /FreeText /Rect [0 0 200 100] /DA (/Helv 10 Tf) /Contents (Hello) >>"),
            "<</Font<</Helv<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>>>>>");
  // No border: the text sits 2 inside the rectangle; /C colours the border,
  // the text stays in the /DA colour (black without one).
  EXPECT_EQ(content_of("<< /Subtype /FreeText /Rect [0 0 100 50] /BS << /W 0 >> /Contents (A) /Q 2.9 "
                       "/DA (/Helv 10 Tf) >>"),
            "q\n2 2 96 46 re\nW\nn\nBT\n0 g\n/Helv 10 Tf\n1 0 0 1 91.33 39.82 Tm\n(A) Tj\nET\nQ\n");
  EXPECT_TRUE(content_of("<< /Subtype /FreeText /Rect [0 0 100 50] /C [1 0 0] /BS << /W 2 /S /D >> >>")
                  .starts_with("1 0 0 RG\n2 w\n[3 ] 0 d\n1 1 98 48 re\nS\n"));
  // An empty /DA: Helv, black; an empty text: no text object and no font.
  EXPECT_EQ(content_of("<< /Subtype /FreeText /Rect [0 0 100 50] >>"), "0 G\n1 w\n0.5 0.5 99 49 re\nS\n");
  EXPECT_EQ(resources_of("<< /Subtype /FreeText /Rect [0 0 100 50] /CA 0.5 >>"),
            "<</ExtGState<</GS0<</Type/ExtGState/CA 0.5/ca 0.5>>>>>>");
  // A font the /DA names in another form is written under its own name.
  EXPECT_EQ(resources_of("<< /Subtype /FreeText /Rect [0 0 100 50] /DA (/Arial,Bold 9 Tf) /Contents (x) >>"),
            "<</Font<</Arial,Bold<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold/Encoding/WinAnsiEncoding>>>>>>");
}

TEST(FreeTextAppearance, CalloutLineWithItsEnding) {
  const std::string rect = "<< /Subtype /FreeText /Rect [0 0 200 100] /C [1 0 0] ";
  ContentWriter arrow;
  draw_line_ending(arrow, "OpenArrow", {100, 100}, {-0.70710678f, -0.70710678f}, 1, true);
  EXPECT_EQ(content_of(rect + "/CL [100 100 150 150] /LE [/OpenArrow /None] >>"),
            "1 0 0 RG\n1 w\n0.5 0.5 199 99 re\nS\nq\n1 0 0 RG\n1 w\n100 100 m\n150 150 l\nS\n1 0 0 rg\n" +
                arrow.bytes() + "Q\n");
  EXPECT_TRUE(arrow.bytes().starts_with("102.1213 106.364 m\n100 100 l\n")) << arrow.bytes();
  EXPECT_EQ(bbox_of(rect + "/CL [100 100 150 150] >>"), "[-6 -6 206 156]");
  // Three points and a trailing number; the box takes the whole points only.
  EXPECT_EQ(content_of(rect + "/BS << /W 0 >> /CL [-10 50 -20 60 -30 70 400] >>"),
            "q\n1 0 0 RG\n1 w\n-10 50 m\n-20 60 l\n-30 70 l\nS\n1 0 0 rg\nQ\n");
  EXPECT_EQ(bbox_of(rect + "/CL [-10 50 -20 60 -30 70 400] >>"), "[-36 -6 206 106]");
  // Three numbers draw no callout but still widen the box.
  EXPECT_EQ(content_of(rect + "/CL [100 100 150] >>"), "1 0 0 RG\n1 w\n0.5 0.5 199 99 re\nS\n");
  EXPECT_EQ(bbox_of(rect + "/CL [100 100 150] >>"), "[-6 -6 206 106]");
}

// Text beyond the standard fonts goes to the Korean fallback font: a Type0
// font under the same resource name, the text as two-byte glyph ids.
TEST(TextKindAppearances, HangulUsesTheFallbackFont) {
  if (!appearance_fallback_program()) GTEST_SKIP() << "no Korean fallback font installed";
  struct Case {
    const char* annot;
    const char* resource;
  };
  for (const Case& c : {Case{"<< /Subtype /Stamp /Rect [0 0 200 60] /Contents <FEFFAC00B098> >>", "F0"},
                        Case{"<< /Subtype /FreeText /Rect [0 0 200 60] /DA (/Helv 10 Tf) /Contents <FEFFAC00B098> >>",
                             "Helv"}}) {
    const std::optional<GeneratedAppearance> ap = Fixture(c.annot).generate();
    ASSERT_TRUE(ap) << c.annot;
    const Dict* fonts = ap->resources.get_dict("Font");
    ASSERT_NE(fonts, nullptr) << c.annot;
    const Dict* font = fonts->get_dict(c.resource);
    ASSERT_NE(font, nullptr) << c.annot;
    EXPECT_EQ(font->get_name("Subtype"), "Type0") << c.annot;
    EXPECT_NE(ap->content.find("> Tj\n"), std::string::npos) << ap->content;
    EXPECT_EQ(ap->content.find("(?" "?)"), std::string::npos) << ap->content;
  }
}

TEST(TextKindAppearances, UnusableRectanglesGiveNoAppearance) {
  for (const char* kind : {"Text", "FileAttachment", "Caret", "Stamp", "FreeText"}) {
    for (const char* rect : {"", "/Rect [0 0 10]", "/Rect [0 0 10 /X]", "/Rect 5", "/Rect [0 0 1000000000000000000000000000000000000000 10]"}) {
      const std::string annot = std::string("<< /Subtype /") + kind + " " + rect + " /Contents (x) >>";
      EXPECT_EQ(content_of(annot), "(none)") << annot;
    }
  }
}

TEST(TextKindAppearances, HugeTextStaysBounded) {
  // 10 MB of text: only the first kMaxAppearanceTextBytes are laid out.
  const std::string huge(10u << 20, 'x');
  for (const char* annot : {// One character a line: the most lines the text can make.
                            "/Subtype /FreeText /Rect [0 0 8 800] /BS << /W 0 >> /DA (/Helv 0 Tf)",
                            "/Subtype /Stamp /Rect [0 0 600 100] /Name /#"}) {
    const std::string content = content_of(std::string("<< ") + annot + " /Contents (" + huge + ") >>");
    // A stamp shows it in capitals.
    const auto letters = std::count_if(content.begin(), content.end(), [](char c) { return c == 'x' || c == 'X'; });
    EXPECT_EQ(static_cast<size_t>(letters), kMaxAppearanceTextBytes) << annot;
    EXPECT_LE(content.size(), 10u << 20) << annot;
  }
  // The cap never splits a character: "AB" and then 3-byte euro signs.
  std::string euros = "<FEFF00410042";
  for (size_t i = 0; i < kMaxAppearanceTextBytes / 2; ++i) euros += "20AC";
  const std::string content =
      content_of("<< /Subtype /FreeText /Rect [0 0 600 800] /DA (/Helv 0 Tf) /Contents " + euros + "> >>");
  EXPECT_EQ(count_of(content, "\\200"), (kMaxAppearanceTextBytes - 2) / 3);
}

// A page of a stamp and a text box, stored and saved, reads back through
// independent tools: its text by pdftotext, its fonts by pdffonts.
TEST(TextKindAppearances, SavedAppearancesReadBack) {
  testing::AnnotPageFixture f(
      "[10 0 R 11 0 R]",
      "{{object 10 0}} << /Type /Annot /Subtype /Stamp /Rect [10 220 190 280] /Name /NotApproved >> endobj\n"
      "{{object 11 0}} << /Type /Annot /Subtype /FreeText /Rect [10 20 190 200] /DA (/Helv 12 Tf 0 g) "
      R"x(/Contents (Hello \( \) \\ ET BT) >> endobj)x"
      "\n");
  for (const AnnotId id : {AnnotId{10}, AnnotId{11}}) {
    const std::optional<GeneratedAppearance> ap = generate_appearance(f.provider, f.dict(id));
    ASSERT_TRUE(ap) << id;
    ASSERT_TRUE(store_normal_appearance(f.page, id, *ap).ok()) << id;
  }
  const testing::SavedFile file(*f.doc);
  ASSERT_FALSE(file.path.empty());
  if (!testing::have_tool("pdftotext") || !testing::have_tool("pdffonts")) {
    GTEST_SKIP() << "pdftotext or pdffonts is not installed";
  }
  const std::optional<testing::ToolOutput> text = testing::run_tool({"pdftotext", "-q", file.path.string(), "-"});
  const std::optional<testing::ToolOutput> fonts = testing::run_tool({"pdffonts", file.path.string()});
  ASSERT_TRUE(text && fonts);
  EXPECT_NE(text->out.find("NOT APPROVED"), std::string::npos) << text->out;
  EXPECT_NE(text->out.find("Hello ( ) \\ ET BT"), std::string::npos) << text->out;
  // Both standard fonts as plain Type 1, not embedded, not subset.
  for (const char* font : {"Helvetica-Bold", "Helvetica "}) {
    const size_t at = fonts->out.find(font);
    ASSERT_NE(at, std::string::npos) << fonts->out;
    const std::string row = fonts->out.substr(at, fonts->out.find('\n', at) - at);
    EXPECT_NE(row.find("Type 1"), std::string::npos) << row;
    EXPECT_NE(row.find("WinAnsi"), std::string::npos) << row;
    EXPECT_NE(row.find(" no  no  no"), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace kx
