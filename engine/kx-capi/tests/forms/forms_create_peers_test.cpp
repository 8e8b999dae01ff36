// Fields of each of the seven kinds made with kx_widget_create on a blank
// page, saved, and read by qpdf (field type and flags), poppler (kinds) and
// pypdf (names and types); a radio button named after a group joins it;
// one undo takes back what one operation made.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "form_agreement.h"
#include "form_peers.h"
#include "kx/testing/corpus.h"

namespace kx::capi_test {
namespace {

using kx::testing::TempDir;

// One row drives both the creation and what the peers must report, so a change to a row changes
// both sides of the test.
struct KindCase {
  int kind;
  KxRect rect;  // display space of a 612 x 792 page
  std::vector<const char*> options;
  // Holds only on a document without fields, where the numbering starts at 1.
  const char* name;       // the engine's name for the first field of the kind
  const char* fieldtype;  // qpdf's
  long long fieldflags;   // qpdf's: the kind's own bits
};

// Three kinds share /Btn and two share /Ch; only the flags tell them apart. A combo box is /Ch
// with KX_FIELD_COMBO, a list box /Ch with 0. The rectangles do not overlap.
const std::vector<KindCase>& kinds() {
  static const std::vector<KindCase> cases = {
      {KX_WIDGET_BUTTON, {50, 50, 150, 80}, {}, "Button1", "/Btn", KX_FIELD_PUSHBUTTON},
      {KX_WIDGET_CHECKBOX, {50, 100, 70, 120}, {}, "CheckBox1", "/Btn", 0},
      {KX_WIDGET_COMBOBOX, {50, 150, 200, 170}, {"One", "Two", "Three"}, "ComboBox1", "/Ch", KX_FIELD_COMBO},
      {KX_WIDGET_LISTBOX, {50, 200, 200, 260}, {"Red", "Green"}, "ListBox1", "/Ch", 0},
      {KX_WIDGET_RADIOBUTTON, {50, 300, 70, 320}, {}, "RadioGroup1", "/Btn", KX_FIELD_RADIO | KX_FIELD_NO_TOGGLE_TO_OFF},
      {KX_WIDGET_SIGNATURE, {50, 350, 250, 400}, {}, "Signature1", "/Sig", 0},
      {KX_WIDGET_TEXT, {50, 450, 250, 470}, {}, "Text1", "/Tx", 0},
  };
  return cases;
}

// A second button of the first radio group, by its name.
constexpr KxRect kJoinedRadio{100, 300, 120, 320};
// Must equal the radio row's name in kinds(), or the second button would not be counted with the
// first.
constexpr const char* kRadioGroup = "RadioGroup1";

// The helpers that return a value check with EXPECT: gtest's ASSERT macros return without one and
// compile only in void functions.
OwnedDoc blank_page() {
  OwnedDoc doc = new_doc();
  KxObj* page = kx_doc_new_page(doc.get(), 612, 792, nullptr, nullptr, 0);
  EXPECT_NE(page, nullptr) << last_error();
  EXPECT_EQ(kx_doc_insert_page(doc.get(), -1, page), 0) << last_error();
  // The page handle is released here even after the insert; the document goes on being used
  // without it.
  kx_obj_free(page);
  return doc;
}

// Every kind once, then the joined radio button: the widget ids.
std::vector<int> create_every_kind(KxDocument* doc) {
  std::vector<int> ids;
  for (const KindCase& k : kinds()) {
    // With a null name the engine picks one, which is checked against the row below. A kind
    // without options passes a count of 0, so its data pointer may be null.
    const int id = kx_widget_create(doc, 0, k.kind, &k.rect, nullptr, k.options.data(),
                                    static_cast<int>(k.options.size()), 0);
    EXPECT_GT(id, 0) << k.name << ": " << last_error();
    EXPECT_EQ(take_text(kx_widget_field_name(doc, 0, id)), k.name);
    EXPECT_EQ(kx_widget_type(doc, 0, id), k.kind) << k.name;
    ids.push_back(id);
  }
  // Here the name is given, and it is taken already: the button becomes a second widget of that
  // field, not an eighth field.
  const int joined = kx_widget_create(doc, 0, KX_WIDGET_RADIOBUTTON, &kJoinedRadio, kRadioGroup, nullptr, 0, 0);
  EXPECT_GT(joined, 0) << last_error();
  EXPECT_EQ(take_text(kx_widget_field_name(doc, 0, joined)), kRadioGroup);
  ids.push_back(joined);
  return ids;
}

// Writes the document in its present state as a whole new file. The undo test calls it at four
// moments of one document, so each call needs a file name of its own.
std::string save_full(KxDocument* doc, const TempDir& dir, const char* name) {
  const std::string path = dir.file(name).string();
  EXPECT_EQ(kx_doc_save(doc, path.c_str(), "incremental=no"), 0) << last_error();
  return path;
}

TEST(FormsCreatePeers, EveryKindReadsAsMadeInQpdfPopplerAndPypdf) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  if (!peer_python()) GTEST_SKIP() << "no python3 with poppler's GLib bindings and pypdf";
  OwnedDoc doc = blank_page();
  create_every_kind(doc.get());
  // Seven fields but eight widgets, as the two radio buttons share one field.
  EXPECT_EQ(kx_doc_field_count(doc.get()), 7);
  EXPECT_EQ(kx_page_widget_count(doc.get(), 0), 8);
  const TempDir dir;
  const std::string saved = save_full(doc.get(), dir, "kinds.pdf");
  EXPECT_TRUE(qpdf_check_clean(saved));

  const std::optional<QpdfForm> qpdf = qpdf_form(saved);
  ASSERT_TRUE(qpdf);
  // The pointers lead into qpdf->widgets, so that result must stay alive and unchanged while the
  // map is used.
  std::map<std::string, std::vector<const QpdfWidget*>> by_name;
  for (const QpdfWidget& w : qpdf->widgets) by_name[w.fullname].push_back(&w);
  ASSERT_EQ(by_name.size(), kinds().size());
  for (const KindCase& k : kinds()) {
    // A name qpdf lacks gives an empty list here, which the size check below then reports.
    const std::vector<const QpdfWidget*>& widgets = by_name[k.name];
    ASSERT_EQ(widgets.size(), k.kind == KX_WIDGET_RADIOBUTTON ? 2u : 1u) << k.name;
    for (const QpdfWidget* w : widgets) {
      EXPECT_EQ(w->fieldtype, k.fieldtype) << k.name;
      // The whole flag word is compared, so a stray bit such as read-only or required fails too.
      EXPECT_EQ(w->fieldflags, k.fieldflags) << k.name;
      // qpdf counts pages from 1, the engine's calls from 0.
      EXPECT_EQ(w->page, 1) << k.name;
    }
  }

  // The saved file as the engine reads it, held against qpdf and poppler
  // widget by widget (names, kinds, flags, values, states).
  OwnedDoc reopened = open_form_file(saved, "");
  ASSERT_TRUE(reopened);
  const std::vector<OurWidget> read = our_widgets(reopened.get());
  FormFigures figures;
  compare_with_qpdf("created", read, *qpdf, figures);
  const std::optional<FormPeers> peers = form_peers(saved, "");
  ASSERT_TRUE(peers);
  ASSERT_EQ(peers->poppler_error, "");
  compare_with_poppler("created", reopened.get(), read, *peers, figures);
  // Multisets, because a set would fold the two radio buttons into one: RadioGroup1 must hold the
  // radio kind twice.
  std::map<std::string, std::multiset<int>> poppler_kinds, made_kinds;
  for (const PopplerWidget& p : peers->poppler.at(0)) poppler_kinds[p.name].insert(p.kind);
  for (const KindCase& k : kinds()) made_kinds[k.name].insert(k.kind);
  made_kinds[kRadioGroup].insert(KX_WIDGET_RADIOBUTTON);
  EXPECT_EQ(poppler_kinds, made_kinds);

  ASSERT_EQ(peers->pypdf_error, "");
  // pypdf is compared by field, not by widget, so the radio group appears once and seven entries
  // are expected. A field without a type reads as "" and fails the comparison.
  std::map<std::string, std::string> pypdf_types, made_types;
  for (const auto& [name, field] : peers->pypdf) pypdf_types[name] = field.type.value_or("");
  for (const KindCase& k : kinds()) made_types[k.name] = k.fieldtype;
  EXPECT_EQ(pypdf_types, made_types);
}

TEST(FormsCreatePeers, OneUndoTakesBackEveryWidgetMadeInOneOperation) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  OwnedDoc doc = blank_page();
  const TempDir dir;
  // The blank page as qpdf reads it is the measure for the undone file, so the test does not
  // assume what a new document holds.
  const std::optional<QpdfForm> blank = qpdf_form(save_full(doc.get(), dir, "blank.pdf"));
  ASSERT_TRUE(blank);
  // Taken after the page was inserted, so steps made by that do not matter: only the difference of
  // one counts.
  const int steps = kx_doc_history_position(doc.get());

  // Without this operation around them the eight creations would each be a step, and one undo
  // would take back only the last.
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "Add fields"), 0);
  create_every_kind(doc.get());
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
  EXPECT_EQ(kx_doc_history_position(doc.get()), steps + 1);
  const std::optional<QpdfForm> made = qpdf_form(save_full(doc.get(), dir, "made.pdf"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->widgets.size(), 8u);

  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << last_error();
  // The engine's own counts come first; the saved file then shows whether the undo also reached
  // what is written out.
  EXPECT_EQ(kx_doc_field_count(doc.get()), 0);
  EXPECT_EQ(kx_page_widget_count(doc.get(), 0), 0);
  const std::string undone_path = save_full(doc.get(), dir, "undone.pdf");
  EXPECT_TRUE(qpdf_check_clean(undone_path));
  const std::optional<QpdfForm> undone = qpdf_form(undone_path);
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->has_acroform, blank->has_acroform);
  EXPECT_EQ(undone->need_appearances, blank->need_appearances);
  EXPECT_EQ(undone->widgets.size(), blank->widgets.size());

  ASSERT_EQ(kx_doc_redo(doc.get()), 0) << last_error();
  const std::optional<QpdfForm> redone = qpdf_form(save_full(doc.get(), dir, "redone.pdf"));
  ASSERT_TRUE(redone);
  // Names with types are compared, not object ids, which a full save may number anew. The multiset
  // keeps "RadioGroup1 /Btn" twice, so a redo that lost the joined button would fail.
  std::multiset<std::string> made_names, redone_names;
  for (const QpdfWidget& w : made->widgets) made_names.insert(w.fullname + " " + w.fieldtype);
  for (const QpdfWidget& w : redone->widgets) redone_names.insert(w.fullname + " " + w.fieldtype);
  EXPECT_EQ(redone_names, made_names);
}

}  // namespace
}  // namespace kx::capi_test
