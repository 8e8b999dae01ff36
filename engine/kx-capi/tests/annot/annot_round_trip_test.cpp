// Every setter's value survives a full and an incremental save, and one
// undo takes each export's change back whole.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "annot_doc.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

// Checks that values written by the annotation setters are still there after saving and reopening,
// and that undo removes them. A table pairs each setter with a reader that turns the value into
// text, so that one loop can compare any kind of property across the live document, a rewritten
// file and an incrementally updated one. A full rewrite may number objects anew, so there the
// annotation is looked up as the page's first; an update keeps the number 10. Further tests create
// each type, check the key order of a new line annotation, and check how font names are written.
int first_annot(KxDocument* doc) {
  unsigned id = 0;
  return kx_page_annots(doc, 0, &id, 1) > 0 ? static_cast<int>(id) : 0;
}

// Uses the stream's default of six significant digits, so two values count as equal when they
// print alike.
std::string numbers(const float* v, int n) {
  std::ostringstream out;
  for (int i = 0; i < n; ++i) out << v[i] << ' ';
  return out.str();
}

// The setter returns 0 on success. The reader is run on three different documents, so it must
// depend only on the document and the id it is handed.
struct SetterCase {
  const char* name;
  const char* dict;
  std::function<int(KxDocument*, int)> set;
  std::function<std::string(KxDocument*, int)> read;
};

std::string read_rect(KxDocument* d, int id) {
  KxRect r{};
  kx_annot_rect(d, 0, id, &r);
  // Passes the address of the first member and reads four floats from there, which relies on
  // KxRect being four floats in a row. The point and quad readers below do the same with 6 and 8
  // floats.
  return numbers(&r.x0, 4);
}

// The two dictionaries shared by most cases. Kinds that need entries of their own, such as an ink
// list or note text, spell theirs out in the table.
const char* kSquare = "<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] >>";
const char* kLine = "<< /Type /Annot /Subtype /Line /Rect [0 0 300 300] /L [10 10 200 200] >>";

std::vector<SetterCase> setter_cases() {
  // Static, so that the lambdas in the returned table can use these arrays without a capture after
  // the function has returned.
  static const float rgb[3] = {0.2f, 0.4f, 0.6f};
  static const float dash[2] = {4, 2};
  static const KxPoint points[3] = {{10, 10}, {100, 20}, {50, 90}};
  static const KxQuad quad{{10, 10}, {60, 10}, {10, 30}, {60, 30}};
  return {
      {"author", kSquare, [](KxDocument* d, int id) { return kx_annot_set_author(d, 0, id, "작성자"); },
       [](KxDocument* d, int id) { return take_text(kx_annot_author(d, 0, id)); }},
      {"contents", kSquare, [](KxDocument* d, int id) { return kx_annot_set_contents(d, 0, id, "memo ( ) \\"); },
       [](KxDocument* d, int id) { return take_text(kx_annot_contents(d, 0, id)); }},
      {"creation date", kSquare, [](KxDocument* d, int id) { return kx_annot_set_creation_date(d, 0, id, 1704132245); },
       [](KxDocument* d, int id) { return std::to_string(kx_annot_creation_date(d, 0, id)); }},
      {"icon", "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] >>",
       [](KxDocument* d, int id) { return kx_annot_set_icon_name(d, 0, id, "Comment"); },
       [](KxDocument* d, int id) { return take_text(kx_annot_icon_name(d, 0, id)); }},
      {"flags", kSquare, [](KxDocument* d, int id) { return kx_annot_set_flags(d, 0, id, 4 | 16); },
       [](KxDocument* d, int id) { return std::to_string(kx_annot_flags(d, 0, id)); }},
      {"colour", kSquare, [](KxDocument* d, int id) { return kx_annot_set_color(d, 0, id, 3, rgb); },
       [](KxDocument* d, int id) {
         int n = 0;
         float c[4];
         kx_annot_color(d, 0, id, &n, c);
         return numbers(c, n);
       }},
      {"interior colour", kSquare, [](KxDocument* d, int id) { return kx_annot_set_interior_color(d, 0, id, 1, rgb); },
       [](KxDocument* d, int id) {
         // Only one of the three numbers in rgb is set here, a gray of 0.2, so the reader has to
         // go by the count it gets back and not by the size of its array.
         int n = 0;
         float c[4];
         kx_annot_interior_color(d, 0, id, &n, c);
         return numbers(c, n);
       }},
      {"opacity", kSquare, [](KxDocument* d, int id) { return kx_annot_set_opacity(d, 0, id, 0.123456f); },
       [](KxDocument* d, int id) { return std::to_string(kx_annot_opacity(d, 0, id)); }},
      {"default appearance", "<< /Type /Annot /Subtype /FreeText /Rect [0 0 200 100] /Contents (Hi) >>",
       [](KxDocument* d, int id) { return kx_annot_set_default_appearance(d, 0, id, "/Arial Bold", 10.5f, 3, rgb); },
       [](KxDocument* d, int id) {
         // Font, size and colour are joined into one text, so a loss of any one of them shows up
         // in the same comparison.
         char* font = nullptr;
         float size = 0;
         int n = 0;
         float c[4];
         kx_annot_default_appearance(d, 0, id, &font, &size, &n, c);
         return take_text(font) + " " + std::to_string(size) + " " + numbers(c, n);
       }},
      {"rectangle", kSquare,
       [](KxDocument* d, int id) {
         const KxRect r{50, 60, 150, 90};
         return kx_annot_set_rect(d, 0, id, &r);
       },
       read_rect},
      {"border width", kSquare, [](KxDocument* d, int id) { return kx_annot_set_border_width(d, 0, id, 3); },
       [](KxDocument* d, int id) { return std::to_string(kx_annot_border_width(d, 0, id)); }},
      {"border style", kSquare, [](KxDocument* d, int id) { return kx_annot_set_border_style(d, 0, id, 1, dash, 2); },
       [](KxDocument* d, int id) { return stored_object(d, id).find("/D [ 4 2 ]") != std::string::npos ? "dashed" : "?"; }},
      {"cloudy border", kSquare, [](KxDocument* d, int id) { return kx_annot_set_border_effect(d, 0, id, 1.5f); },
       [](KxDocument* d, int id) { return std::to_string(kx_annot_border_effect(d, 0, id)); }},
      {"ink stroke", "<< /Type /Annot /Subtype /Ink /Rect [0 0 1 1] /InkList [] >>",
       [](KxDocument* d, int id) { return kx_annot_ink_add_stroke(d, 0, id, points, 3); },
       [](KxDocument* d, int id) {
         // Reads the stroke with index 0, the only one, as the dictionary starts with an empty
         // /InkList. The number of points goes into the text too, so a stroke that came back
         // longer or shorter would differ.
         KxPoint p[3];
         const int n = kx_annot_ink_stroke(d, 0, id, 0, p, 3);
         return std::to_string(n) + ": " + numbers(&p[0].x, 6);
       }},
      {"quads", "<< /Type /Annot /Subtype /Highlight /Rect [0 0 1 1] >>",
       [](KxDocument* d, int id) { return kx_annot_set_quads(d, 0, id, &quad, 1); },
       [](KxDocument* d, int id) {
         KxQuad q{};
         kx_annot_quads(d, 0, id, &q, 1);
         return numbers(&q.p1.x, 8);
       }},
      {"vertices", "<< /Type /Annot /Subtype /Polygon /Rect [0 0 1 1] >>",
       [](KxDocument* d, int id) { return kx_annot_set_vertices(d, 0, id, points, 3); },
       [](KxDocument* d, int id) {
         KxPoint p[3];
         kx_annot_vertices(d, 0, id, p, 3);
         return numbers(&p[0].x, 6);
       }},
      {"line", kLine,
       [](KxDocument* d, int id) { return kx_annot_set_line(d, 0, id, KxPoint{100, 692}, KxPoint{300, 692}); },
       [](KxDocument* d, int id) {
         // The two ends are separate variables, so each is printed on its own; one run of four
         // floats from a.x would not be valid.
         KxPoint a{}, b{};
         kx_annot_line(d, 0, id, &a, &b);
         return numbers(&a.x, 2) + numbers(&b.x, 2);
       }},
      {"line endings", kLine, [](KxDocument* d, int id) { return kx_annot_set_line_endings(d, 0, id, 6, 9); },
       [](KxDocument* d, int id) {
         int s = 0, e = 0;
         kx_annot_line_endings(d, 0, id, &s, &e);
         return std::to_string(s) + " " + std::to_string(e);
       }},
      {"measure", kLine, [](KxDocument* d, int id) { return kx_annot_set_measure(d, 0, id, "1 cm = 1 m", "m", 0.01f); },
       [](KxDocument* d, int id) {
         // The return value is part of the text, so a measure that vanished in a save differs from
         // one that is present even if its strings were empty.
         char* ratio = nullptr;
         char* unit = nullptr;
         float factor = 0;
         const int has = kx_annot_measure(d, 0, id, &ratio, &unit, &factor);
         return std::to_string(has) + take_text(ratio) + "|" + take_text(unit) + "|" + std::to_string(factor);
       }},
  };
}

TEST(AnnotRoundTrip, EverySetterSurvivesSavesAndOneUndoTakesItBack) {
  for (const SetterCase& c : setter_cases()) {
    // Each case gets a fresh document, which is why the history can be expected to hold exactly
    // one step.
    OwnedDoc doc = one_annot(c.dict);
    // Kept as text so that the undo at the end can be checked against the whole dictionary, not
    // just the one entry that was set.
    const std::string before = stored_object(doc.get(), 10);
    ASSERT_EQ(c.set(doc.get(), 10), 0) << c.name << ": " << last_error();
    // A setter that touches several entries must still record them as a single step; otherwise the
    // one undo below would take back only part of the change.
    EXPECT_EQ(kx_doc_history_count(doc.get()), 1) << c.name << ": one step";
    // Read from the live document, this is the reference for both saved copies, so rounding done
    // by the setter itself does not count as a loss.
    const std::string value = c.read(doc.get(), 10);

    TempPdf whole(std::string("round-trip-full")), update(std::string("round-trip-update"));
    ASSERT_EQ(kx_doc_save(doc.get(), whole.str().c_str(), "incremental=no"), 0) << last_error();
    save_update(doc.get(), update);
    OwnedDoc rewritten = reopen_file(whole.str());
    OwnedDoc updated = reopen_file(update.str());
    // The id is looked up again because a full rewrite need not keep object numbers.
    EXPECT_EQ(c.read(rewritten.get(), first_annot(rewritten.get())), value) << c.name << " after a rewrite";
    EXPECT_EQ(c.read(updated.get(), 10), value) << c.name << " after an update";

    // The undo comes after both saves, so it also shows that saving leaves the history usable.
    ASSERT_EQ(kx_doc_undo(doc.get()), 0) << c.name;
    EXPECT_EQ(stored_object(doc.get(), 10), before) << c.name << ": undo restores the dictionary";
  }
}

TEST(AnnotRoundTrip, EveryCreatableTypeComesBack) {
  for (int type = 0; type < 28; ++type) {
    // Widgets are left out of the types created here.
    if (type == KX_ANNOT_WIDGET) continue;
    OwnedDoc doc = open_annot_pages({});
    const int id = kx_annot_create(doc.get(), 0, type);
    ASSERT_GT(id, 0) << kx_annot_type_string(type) << ": " << last_error();
    EXPECT_EQ(kx_doc_history_count(doc.get()), 1) << kx_annot_type_string(type);
    TempPdf file("created");
    ASSERT_EQ(kx_doc_save(doc.get(), file.str().c_str(), "incremental=no"), 0);
    OwnedDoc back = reopen_file(file.str());
    const bool popup = type == KX_ANNOT_POPUP;
    // Pop-ups are not listed among a page's annotations, so the expected count for them is 0 and
    // there is no type to read back.
    ASSERT_EQ(kx_page_annot_count(back.get(), 0), popup ? 0 : 1) << kx_annot_type_string(type);
    if (!popup) {
      EXPECT_EQ(kx_annot_type(back.get(), 0, first_annot(back.get())), type);
    }
    ASSERT_EQ(kx_doc_undo(doc.get()), 0);
    // Called without a buffer to get just the count, on the original document and not on the
    // reopened copy.
    EXPECT_EQ(kx_page_annots(doc.get(), 0, nullptr, 0), 0);
  }
}

TEST(AnnotRoundTrip, NewLineKeysInOrder) {
  OwnedDoc doc = open_annot_pages({});
  const int id = kx_annot_create(doc.get(), 0, KX_ANNOT_LINE);
  ASSERT_GT(id, 0) << last_error();
  // The written bytes, since qpdf shows keys sorted.
  TempPdf file("line-keys");
  // An incremental save, so the new object keeps the id that the search below looks for.
  save_update(doc.get(), file);
  const std::string bytes = kx::testing::read_file(file.path());
  // Searches from the end, where an update appends its objects, and includes the line break so
  // that id 5 does not match inside "15 0 obj".
  const size_t start = bytes.rfind("\n" + std::to_string(id) + " 0 obj");
  ASSERT_NE(start, std::string::npos);
  const std::string object = bytes.substr(start, bytes.find("endobj", start) - start);
  size_t at = 0;
  for (const char* key : {"/Type", "/Subtype", "/Rect", "/F", "/M", "/CreationDate", "/T", "/CA", "/C", "/BS",
                          "/L", "/LE", "/P"}) {
    // The key itself, not a longer name starting with it.
    size_t next = object.find(key, at);
    // Moves past hits inside longer names: a search for "/L" that lands on "/LE" sees the letter E
    // after it and goes on. The cast is needed because isalnum is undefined for negative char
    // values.
    while (next != std::string::npos && std::isalnum(static_cast<unsigned char>(object[next + strlen(key)]))) {
      next = object.find(key, next + 1);
    }
    ASSERT_NE(next, std::string::npos) << key << " in " << object;
    // The next key is searched for only after this one, and that is what turns a check for
    // presence into a check of order.
    at = next + 1;
  }
  EXPECT_EQ(object.find("/AP"), std::string::npos) << "creation writes no appearance";
}

TEST(AnnotRoundTrip, DefaultAppearanceFontNamesAreEscaped) {
  OwnedDoc doc = one_annot("<< /Type /Annot /Subtype /FreeText /Rect [0 0 200 100] >>");
  ASSERT_EQ(kx_annot_set_default_appearance(doc.get(), 0, 10, "Arial Bold", 9, 0, nullptr), 0);
  char* font = nullptr;
  // Null is passed for the results that are not wanted, and the call still succeeds.
  ASSERT_EQ(kx_annot_default_appearance(doc.get(), 0, 10, &font, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(take_text(font), "Arial Bold");
  // A default appearance is a string of content operators, so a font name copied in as it stands
  // would end at its first blank and the rest would run as drawing commands: a colour change and a
  // filled rectangle. The setter accepts the name, and the check below shows that the blank in "re
  // f" does not reach the dictionary as such.
  ASSERT_EQ(kx_annot_set_default_appearance(doc.get(), 0, 10, "F1 Tf 1 0 0 rg 0 0 612 792 re f /F2", 9, 0, nullptr),
            0);
  EXPECT_EQ(stored_object(doc.get(), 10).find("re f"), std::string::npos) << "no operator gets in";
}

}  // namespace
}  // namespace kx::capi_test
