/*
 * Checks the appearance streams drawn for form widgets, by refreshing a widget and searching the
 * resulting content for PDF operators. Most tests build a one-widget document with
 * widget_document, and refreshed() runs the edit and returns the drawn text. The expected numbers
 * follow from the widget's /Rect, border and flags, so a change in padding or drawing order shows
 * up here. Other tests bound the output for huge values and lists, name the widgets that must stay
 * untouched, and make sure that streams shared between widgets are never written over.
 */
#include "kx/annot/widget_appearance.h"

#include "kx/annot/appearance_generators.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "kx/core/document.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace widget_appearance_test {
namespace {

using testing::form_document;

// A page 2 with widget 3 on it, the widget's entries given.
DocPtr widget_document(const std::string& entries, const std::string& more = "") {
  // Object 3 is field and widget in one, so the same reference serves for both. The form's default
  // font size of 0 means automatic sizing, and a case that needs a fixed size gives its own /DA.
  return form_document("<< /Fields [3 0 R] /DA (/Helv 0 Tf 0 g) >>",
                       "{{object 3 0}} << /Type /Annot /Subtype /Widget /T (f) " + entries + " >> endobj\n" + more);
}

// The marker text keeps a missing stream apart from an empty one, which gives an empty string.
std::string stream_text(const DocProvider& provider, const Object& value) {
  const std::optional<std::vector<uint8_t>> data = provider.resolve_stream_data(value);
  return data ? std::string(data->begin(), data->end()) : std::string("(no stream)");
}

// The widget refreshed, then the content of its /AP /N (or of the state).
std::string refreshed(const DocProvider& provider, const std::string& state = "") {
  // The edit runs inside an operation and is committed before the widget is read back. Cases that
  // expect no change can't use this helper, because it requires a refresh that reports true.
  ProviderOp op(provider, "edit");
  const Result<bool> changed = refresh_widget_appearance(provider, ObjRef{3, 0});
  EXPECT_TRUE(changed.ok() && *changed);
  op.commit();
  const Dict widget = *provider.object_dict(3, 0);
  const Dict ap = *provider.get_dict(widget, "AP");
  // Without a state /N must be a stream itself; with one, /N is a dictionary and the state names
  // the stream in it.
  if (state.empty()) return stream_text(provider, *ap.get("N"));
  return stream_text(provider, *provider.get_dict(ap, "N")->get(state));
}

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(WidgetAppearance, TextFieldFrameAndClip) {
  const DocPtr doc =
      widget_document("/FT /Tx /V (Hello) /Rect [0 0 100 20] /MK << /BC [0] >> /BS << /W 1 >> /AP << /N 9 0 R "
                      "/D 9 0 R /R 9 0 R >> /AS /Off",
                      "{{object 9 0}} << /Length 0 >> stream\n\nendstream endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const std::string content = refreshed(provider);
  // Each search starts where the last piece was found, so the pieces must come in this order. The
  // border's path is inset by half its width, which turns 100 by 20 into 0.5 0.5 99 19. The clip
  // is inset by 3 at the sides and 1 at top and bottom, which leaves 94 by 18.
  size_t at = 0;
  for (const char* piece : {"/Tx BMC", "0 G", "1 w", "0.5 0.5 99 19 re", "S", "3 1 94 18 re", "W", "n", "BT",
                            "(Hello) Tj", "ET", "Q", "EMC"}) {
    const size_t found = content.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " in\n" << content;
    at = found;
  }
  const Dict widget = *provider.object_dict(3, 0);
  const Dict ap = *provider.get_dict(widget, "AP");
  EXPECT_EQ(ap.size(), 1u) << "only /N is left";
  EXPECT_NE(ap.get_ref("N")->num, 9u) << "a new stream, never the old one";
  // A text field's /N is a single stream, so an old /AS would have no state to select.
  EXPECT_EQ(widget.get("AS"), nullptr);
}

TEST(WidgetAppearance, BareCheckBoxGetsBothStates) {
  // The on state takes the first name in the old /N that isn't Off, here Agree, and is called Yes
  // when there is none. Further states such as Third are dropped. The current state follows /V or
  // an old /AS, and is Off when neither is there.
  const struct {
    const char* entries;
    const char* on;
    const char* state;
  } cases[] = {
      {"/FT /Btn /Rect [0 0 12 12]", "Yes", "Off"},
      {"/FT /Btn /V /Yes /Rect [0 0 12 12]", "Yes", "Yes"},
      {"/FT /Btn /Rect [0 0 12 12] /AP << /N << /Off 9 0 R /Agree 9 0 R /Third 9 0 R >> /D << /Off 9 0 R >> >>",
       "Agree", "Off"},
      {"/FT /Btn /AS /Agree /Rect [0 0 12 12] /AP << /N << /Agree 9 0 R >> >>", "Agree", "Agree"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries, "{{object 9 0}} << /Length 0 >> stream\n\nendstream endobj\n");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    // Every on state is drawn as a check mark, whose curves show as the " c" operator, even where
    // the old /N had an empty stream for it.
    const std::string on = refreshed(provider, c.on);
    EXPECT_NE(on.find(" c"), std::string::npos) << "a check mark is drawn: " << on;
    const Dict widget = *provider.object_dict(3, 0);
    const Dict normal = *provider.get_dict(*provider.get_dict(widget, "AP"), "N");
    ASSERT_EQ(normal.size(), 2u) << c.entries;
    EXPECT_EQ(normal.entries()[0].key.view(), c.on);
    EXPECT_EQ(normal.entries()[1].key.view(), "Off");
    EXPECT_NE(normal.get_ref("Off")->num, 9u);
    EXPECT_EQ(widget.get_name("AS"), c.state) << c.entries;
    // A check box keeps the /D it came with, unlike the text field above, which is left with /N
    // only.
    EXPECT_EQ(provider.get_dict(widget, "AP")->get("D") != nullptr, std::string(c.entries).find("/D") != std::string::npos);
  }
}

TEST(WidgetAppearance, BuiltFromTheFieldsState) {
  // The flags in /Ff pick the drawing: 8192 hides the text behind asterisks, 16777216 splits it
  // into cells, 65536 makes a push button and 131072 a combo box. A combo box shows an option's
  // second string, and a list starts at row /TI, so (a) is scrolled out of sight. The red of a
  // negative number replaces the blue from /DA.
  const struct {
    const char* entries;
    std::vector<std::string> pieces;  // in order
    std::vector<std::string> absent;
    // Each divider between cells takes one "m", so five cells need four. The 1-wide border leaves
    // 98 of the 100 units, each cell is 98 / 5 = 19.6 wide, and the first divider stands at 1 +
    // 19.6 = 20.6. With the huge /MaxLen no divider is drawn, hence 0. The default of -1 skips the
    // count.
    int moves = -1;  // the number of "m" operators, when it matters
  } cases[] = {
      // A quarter turn swaps the box's sides.
      {"/FT /Tx /Rect [0 0 100 20] /MK << /R 90 >>", {"/Tx BMC", "Q", "EMC"}, {"re\nS"}},
      {"/FT /Tx /Ff 16777216 /MaxLen 5 /V (1234567) /Rect [0 0 100 20] /MK << /BC [0] >>",
       {"20.6 0 m", "20.6 20 l", "S", "(1) Tj", "(5) Tj"},
       {"(6) Tj"},
       4},
      // A /MaxLen so long that its cells would be too thin for a stroke.
      {"/FT /Tx /Ff 16777216 /MaxLen 2147483647 /V (12) /Rect [0 0 100 20] /MK << /BC [0] >>",
       {"(1) Tj", "(2) Tj"},
       {},
       0},
      {"/FT /Tx /Ff 8192 /V (abc) /Rect [0 0 100 20]", {"(***) Tj"}, {"abc"}},
      {"/FT /Tx /V (-5) /DA (/Helv 10 Tf 0 0 1 rg) /AA << /F << /S /JavaScript /JS (AFNumber_Format\\(2, 0, 1\\)) >> >> "
       "/Rect [0 0 100 20]",
       {"1 0 0 rg", "(5.00) Tj"},
       {"0 0 1 rg"}},
      {"/FT /Btn /Ff 65536 /Rect [0 0 60 20] /MK << /CA (Go) >>", {"0.75 g", "(Go) Tj"}, {"/Tx BMC"}},
      {"/FT /Btn /Ff 65536 /Rect [0 0 60 20] /MK << /TP 1 >>", {"q", "Q"}, {"0.75 g", " f\n"}},
      {"/FT /Ch /Ff 131072 /V (e) /Opt [[(e) (Shown)]] /Rect [0 0 100 20]", {"/Tx BMC", "(Shown) Tj"}, {}},
      {"/FT /Ch /V (b) /I [1] /TI 1 /Opt [(a) (b) (c)] /Rect [0 0 100 40]",
       {"0.6 0.75 0.85 rg", "(b) Tj", "(c) Tj"},
       {"(a) Tj"}},
      {"/FT /Sig /Rect [0 0 100 20] /MK << /BC [0] >>", {"q", "0 G", "S", "Q"}, {"BT"}},
      {"/FT /Tx /V (x) /Rect [0 0 100 20] /MK << /BC [1 0 0] /BG [1] >> /BS << /S /B /W 1 >>",
       {"1 g", "0 0 100 20 re", "f", "0.5 g", "1 0 0 RG"},
       {}},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const std::string content = refreshed(provider);
    size_t at = 0;
    for (const std::string& piece : c.pieces) {
      const size_t found = content.find(piece, at);
      ASSERT_NE(found, std::string::npos) << c.entries << ": " << piece << " in\n" << content;
      at = found;
    }
    // These pieces may not occur anywhere in the content, whatever the position of the last match.
    for (const std::string& piece : c.absent) EXPECT_EQ(content.find(piece), std::string::npos) << c.entries;
    if (c.moves >= 0) {
      EXPECT_EQ(count(content, " m\n"), size_t(c.moves)) << c.entries;
    }
  }
  // A quarter turn makes the form's own box 20 by 100. Its matrix takes (x, y) to (-y, x), so the
  // box covers 100 by 20 again once turned. It then lies left of the origin, from x = -100 to 0,
  // and needs no offset, since a viewer fits the turned box to /Rect.
  const DocPtr turned = widget_document("/FT /Tx /Rect [0 0 100 20] /MK << /R 90 >>");
  const DocumentProvider provider(*turned);
  refreshed(provider);
  const Result<Object> form = provider.resolve(*provider.get_dict(*provider.object_dict(3, 0), "AP")->get("N"));
  ASSERT_TRUE(form.ok() && form->is_stream());
  const Dict& d = form->as_stream()->dict;
  EXPECT_EQ(provider.get_resolved(d, "BBox").as_rect(), (Rect{0, 0, 20, 100}));
  EXPECT_EQ(provider.get_resolved(d, "Matrix").as_matrix(), (Matrix{0, 1, -1, 0, 0, 0}));
}

// A list draws at most 256 rows and 16 KiB of their text, however tall its
// box, small its font or long its rows; the rows share one font.
TEST(WidgetAppearance, ListRowsBounded) {
  std::string rows;
  for (int i = 0; i < 3000; ++i) rows += "(r" + std::to_string(i) + ") ";
  std::string shared;
  // All 300 rows refer to one string object, so a small file asks for 300 times 20000 characters
  // of text.
  for (int i = 0; i < 300; ++i) shared += "9 0 R ";
  std::string korean;
  for (int i = 0; i < 300; ++i) korean += "<FEFFAC00B098B2E4> ";  // 가나다
  // The first two cases meet the row limit: 256 rows from r0 end at r255, and with /TI 10 they run
  // from r10 to r265. The third meets the text limit inside its first row, which is cut to 16384
  // characters and leaves nothing for the others. An empty last means that the case has no last
  // row to look for.
  const struct {
    std::string entries;
    size_t rows;
    std::string first, last, past;  // rows drawn first and last, and one not drawn
  } cases[] = {
      {"/Opt [" + rows + "] /Rect [0 0 100 10000000]", 256, "(r0) Tj", "(r255) Tj", "(r256) Tj"},
      {"/Opt [" + rows + "] /TI 10 /Rect [0 0 100 100] /DA (/Helv 0.001 Tf 0 g)", 256, "(r10) Tj", "(r265) Tj",
       "(r266) Tj"},
      {"/Opt [" + shared + "] /Rect [0 0 100 100000]", 1, "(" + std::string(16u << 10, 'x') + ") Tj", "", ""},
      {"/Opt [" + korean + "] /Rect [0 0 100 100000]", 256, "/KxCJK", "", ""},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document("/FT /Ch " + c.entries,
                                       "{{object 9 0}} (" + std::string(20000, 'x') + ") endobj\n");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const std::string content = refreshed(provider);
    EXPECT_LT(content.size(), 64u << 10) << c.first.substr(0, 10);
    EXPECT_EQ(count(content, " Tj\n"), c.rows) << c.first.substr(0, 10);
    EXPECT_NE(content.find(c.first), std::string::npos) << c.first.substr(0, 10);
    if (!c.last.empty()) {
      EXPECT_NE(content.find(c.last), std::string::npos) << c.last;
      EXPECT_EQ(content.find(c.past), std::string::npos) << c.past;
    }
    const Result<Object> form = provider.resolve(*provider.get_dict(*provider.object_dict(3, 0), "AP")->get("N"));
    ASSERT_TRUE(form.ok() && form->is_stream());
    const std::optional<Dict> resources = provider.get_dict(form->as_stream()->dict, "Resources");
    ASSERT_TRUE(resources);
    // One entry in /Font, even for 256 Korean rows, shows that a font isn't added again for each
    // row.
    EXPECT_EQ(provider.get_dict(*resources, "Font")->size(), 1u) << c.first.substr(0, 10);
  }
}

// A long value lays out as much text as a FreeText does, whatever shows it.
TEST(WidgetAppearance, LongValuesLaidOutInPart) {
  // In a multiline box 10 wide at size 12, each "x" gets a line of its own. Every word costs two
  // bytes with its space, so the limit allows kMaxAppearanceTextBytes / 2 lines.
  std::string words;
  for (int i = 0; i < 100000; ++i) words += "x ";
  const std::string line(100000, 'x');
  const std::string laid(kMaxAppearanceTextBytes, 'x');
  // Single-line text is cut at the limit and drawn by one operator. The closing parenthesis in the
  // searched piece proves that the text ends exactly there. The password case has as many
  // asterisks as the plain case has letters.
  const struct {
    std::string entries;
    std::string piece;
    size_t times;
  } cases[] = {
      {"/FT /Tx /Ff 4096 /V (" + words + ") /Rect [0 0 10 1000000] /DA (/Helv 12 Tf 0 g)", "(x) Tj",
       kMaxAppearanceTextBytes / 2},
      {"/FT /Tx /V (" + line + ") /Rect [0 0 100 20]", "(" + laid + ") Tj", 1},
      {"/FT /Tx /Ff 8192 /V (" + line + ") /Rect [0 0 100 20]",
       "(" + std::string(kMaxAppearanceTextBytes, '*') + ") Tj", 1},
      {"/FT /Ch /Ff 131072 /V (" + line + ") /Rect [0 0 100 20]", "(" + laid + ") Tj", 1},
      {"/FT /Btn /Ff 65536 /MK << /CA (" + line + ") >> /Rect [0 0 100 20]", "(" + laid + ") Tj", 1},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const std::string content = refreshed(provider);
    EXPECT_LT(content.size(), 2u << 20) << c.entries.substr(0, 20);
    EXPECT_EQ(count(content, c.piece), c.times) << c.entries.substr(0, 20);
  }
}

TEST(WidgetAppearance, WhatIsLeftAlone) {
  // In order: a signature that already has a value, a /Rect with only three numbers, an unknown
  // field type, and an annotation that isn't a widget. The last one relies on the later of two
  // /Subtype keys counting, since widget_document has already written /Widget.
  const struct {
    const char* entries;
  } cases[] = {
      {"/FT /Sig /V 9 0 R /Rect [0 0 100 20] /AP << /N 9 0 R >>"},
      {"/FT /Tx /V (x) /Rect [0 0 100]"},
      {"/FT /Frob /Rect [0 0 100 20]"},
      {"/Subtype /Link /FT /Tx /Rect [0 0 100 20]"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries, "{{object 9 0}} << /Length 0 >> stream\n\nendstream endobj\n");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const Dict before = *provider.object_dict(3, 0);
    const Result<bool> changed = refresh_widget_appearance(provider, ObjRef{3, 0});
    ASSERT_TRUE(changed.ok()) << c.entries;
    // Having nothing to draw is a success that reports false and leaves the dictionary equal to
    // what it was. Only a widget that doesn't exist is an error.
    EXPECT_FALSE(*changed) << c.entries;
    EXPECT_EQ(*provider.object_dict(3, 0), before) << c.entries;
  }
  const DocPtr doc = widget_document("/FT /Tx");
  const DocumentProvider provider(*doc);
  EXPECT_EQ(refresh_widget_appearance(provider, ObjRef{40, 0}).error(), Error::not_found("widget not found"));
}

// Ten check boxes of the corpus form draw through two shared streams: one
// refreshed gets streams of its own and the others keep theirs.
TEST(WidgetAppearance, SharedStreamsAreNotOverwritten) {
  const DocPtr doc = testing::document_of_file(testing::corpus_dir() / "pdfcpu/samples/form/demo/korean.pdf");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const std::optional<ObjRef> box = find_field_by_name(provider, "cb11");
  ASSERT_TRUE(box);
  const std::vector<ObjRef> widgets = field_widgets(provider, *box);
  ASSERT_EQ(widgets.size(), 1u);
  const Dict before = *provider.object_dict(widgets[0].num, widgets[0].gen);
  // These entries hold references to the old streams, so reading them again after the edit shows
  // whether the shared streams still have their old content.
  const Dict states = *provider.get_dict(*provider.get_dict(before, "AP"), "N");
  std::vector<std::string> shared;
  for (const DictEntry& e : states) shared.push_back(stream_text(provider, e.value));
  ProviderOp op(provider, "edit");
  ASSERT_TRUE(refresh_field_appearances(provider, *box).ok());
  op.commit();
  size_t i = 0;
  for (const DictEntry& e : states) EXPECT_EQ(stream_text(provider, e.value), shared[i++]) << e.key.view();
  const Dict after = *provider.get_dict(*provider.get_dict(*provider.object_dict(widgets[0].num, 0), "AP"), "N");
  // Each new state must point to another object than before. The lookup needs the refresh to keep
  // the old state names, because a name missing from the old dictionary would give a null pointer
  // here.
  for (const DictEntry& e : after) EXPECT_NE(e.value, *states.get(e.key.view())) << e.key.view();
}

}  // namespace
}  // namespace widget_appearance_test
}  // namespace kx
