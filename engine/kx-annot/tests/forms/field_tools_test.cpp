/*
 * Runs field renaming, widget duplication and widget ordering on small PDFs built from object
 * text, then reads the objects back through the same DocumentProvider. Most tests are tables: a
 * case builds its own document, makes one call and compares names, reference lists and errors.
 * Where history_len is taken before the call, a success must add exactly one step and a refusal
 * none, so an operation that touches several objects still undoes as one. The expected strings
 * repeat the object numbers of the fixture text, so the two have to be changed together.
 */
#include "kx/annot/field_tools.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_fill.h"
#include "kx/annot/form_tree.h"
#include "kx/core/document.h"

namespace kx {
namespace field_tools_test {
namespace {

using namespace std::string_view_literals;

using testing::form_document;
using testing::form_pages_document;
using testing::obj;

// A missing object reads as an empty Dict, so the lookups after it fail an expectation instead of
// reading an empty optional. It asks for generation 0 only; widget 8 of the order tests, stored as
// generation 1, is checked through refs_of instead.
Dict at(const DocProvider& provider, uint32_t num) { return provider.object_dict(num, 0).value_or(Dict()); }

// The references of the array under the key, as "N G R" joined by spaces.
std::string refs_of(const DocProvider& provider, const Dict& dict, std::string_view key) {
  // The text keeps the order and the generation of the references, so one string comparison covers
  // membership, position and duplicates at once.
  std::string out;
  for (const Object& item : dict_array(provider, dict, key)) {
    const std::optional<ObjRef> ref = item.as_ref();
    // Items that are not references are dropped, so a dictionary written directly into the array
    // would not show in the text.
    if (!ref) continue;
    if (!out.empty()) out += ' ';
    out += std::to_string(ref->num) + " " + std::to_string(ref->gen) + " R";
  }
  return out;
}

// Generation 0 is fixed, which also holds the objects the tested calls create to generation 0
// wherever this text is compared with refs_of.
std::string ref_text(uint32_t num) { return std::to_string(num) + " 0 R"; }

// ---- rename_field

constexpr const char* kNameRefused = "a field name must not be empty or contain '.'";

// Field a.b.c (widget 5, its own field) beside its sibling a.b.y.
const std::string kNamedTree =
    obj(3, "<< /T (a) /Kids [4 0 R] >>") + obj(4, "<< /T (b) /Parent 3 0 R /Kids [5 0 R 6 0 R] >>") +
    obj(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (c) /Parent 4 0 R /Rect [0 0 100 20] >>") +
    obj(6, "<< /FT /Tx /T (y) /Parent 4 0 R >>");

// Object 5 is both widget and field, so /T changes on 5 itself and only the last part of the
// qualified name moves: " x " turns a.b.c into a.b.x. The taken name " y" is refused after
// trimming, because a.b.y is its sibling, object 6.
TEST(RenameField, TrimsTheNameAndRefusesEmptyDottedOrTakenNames) {
  const struct {
    const char* name;
    const char* full;  // the qualified name after, or the error's message
    // A string_view with its own length, because the accented name is stored as UTF-16 behind a
    // byte order mark: eight bytes, some of them NUL. Read as a const char*, it would end right
    // after the mark.
    std::string_view stored;  // the bytes of /T after
    bool refused;
  } cases[] = {
      {" x ", "a.b.x", "x", false},
      {"\xE3\x80\x80z\xE2\x80\x83", "a.b.z", "z", false},  // ideographic and em spaces
      {"\xC3\xA9t\xC3\xA9", "a.b.\xC3\xA9t\xC3\xA9", "\xFE\xFF\x00\xE9\x00t\x00\xE9"sv, false},
      {".", kNameRefused, "c", true},
      {"", kNameRefused, "c", true},
      {"  ", kNameRefused, "c", true},
      {"p.q", kNameRefused, "c", true},
      {" y", "a field named a.b.y already exists", "c", true},
  };
  for (const auto& c : cases) {
    const DocPtr doc = form_document("<< /Fields [3 0 R] >>", kNamedTree);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const uint64_t steps = doc->history_len();
    const Status status = rename_field(provider, ObjRef{5, 0}, c.name);
    if (c.refused) {
      ASSERT_FALSE(status.ok()) << c.name;
      EXPECT_EQ(status.error(), Error::invalid_argument(c.full));
      // A refusal has to come without a history step, or undo would step over a change that never
      // happened.
      EXPECT_EQ(doc->history_len(), steps) << c.name;
    } else {
      ASSERT_TRUE(status.ok()) << c.name << ": " << status.error().to_string();
      EXPECT_EQ(qualified_field_name(provider, at(provider, 5)), c.full);
      EXPECT_EQ(doc->history_len(), steps + 1) << c.name;
    }
    const Dict field = at(provider, 5);
    // The qualified name is compared as UTF-8, so the encoding on disk shows only in the raw /T.
    // After a refusal it must still be the old "c".
    const Object* t = field.get("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->as_string().value_or("?"), c.stored) << c.name;
  }
}

// A widget with no /T renames its /Parent; the name check walks the form
// only when the name changes, and ends on cycles and trees past 64 levels.
TEST(RenameField, ChecksTheOtherNamesOfTheFormWhenTheNameChanges) {
  std::string deep;  // fields n0 .. n69, each the only kid of the one before
  for (uint32_t i = 0; i < 70; ++i) {
    // Object 10 + i holds field n(i). For i = 0 that is object 10 without /Parent and with /Kids
    // [11 0 R]; for i = 69 it is object 79 with /Parent 78 0 R and no /Kids. The numbers start at
    // 10 to stay clear of widget 5.
    deep += obj(10 + i, "<< /T (n" + std::to_string(i) + ")" + (i > 0 ? " /Parent " + ref_text(9 + i) : "") +
                            (i < 69 ? " /Kids [" + ref_text(11 + i) + "]" : "") + " >>");
  }
  // Without a /Parent its qualified name is just its /T. The cases list it after the cycle or the
  // deep tree, so the walk has to get past those and still finish.
  const std::string widget = obj(5, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (c) /Rect [0 0 100 20] >>");
  // Shares the name c with widget 5. Renaming 5 to " c " trims to the name it already has, so this
  // double must not count as a conflict.
  const std::string other_c = obj(8, "<< /FT /Tx /T (c) >>");
  // Object 4 lists both its parent 3 and itself as kids, one loop over two objects and one over a
  // single object. A walk that followed kids without a stop would not return.
  const std::string cycle =
      obj(3, "<< /T (a) /Kids [4 0 R] >>") + obj(4, "<< /T (b) /Parent 3 0 R /Kids [3 0 R 4 0 R] >>");
  const struct {
    const char* why;
    std::string acroform;
    std::string objects;
    // The object handed to rename_field. It differs from `field` only in the last case, where
    // widget 7 has no /T and the new name lands on its parent 8.
    uint32_t widget;
    const char* name;
    uint32_t field;      // whose /T is checked
    const char* result;  // the /T written, or the error's message
    bool refused;
  } cases[] = {
      {"the own name again, another field of it beside", "<< /Fields [5 0 R 8 0 R] >>", widget + other_c, 5, " c ",
       5, "c", false},
      {"no form: nothing to check against", "", widget + obj(8, "<< /FT /Tx /T (y) >>"), 5, "y", 5, "y", false},
      {"a form without /Fields", "<< >>", widget, 5, "d", 5, "d", false},
      {"a kid cycle", "<< /Fields [3 0 R 5 0 R] >>", cycle + widget, 5, "d", 5, "d", false},
      {"a kid cycle, then a taken name", "<< /Fields [3 0 R 5 0 R] >>", cycle + widget, 5, "a", 5,
       "a field named a already exists", true},
      {"a tree 70 deep", "<< /Fields [10 0 R 5 0 R] >>", deep + widget, 5, "d", 5, "d", false},
      {"a tree 70 deep, then a taken name", "<< /Fields [10 0 R 5 0 R] >>", deep + widget, 5, "n0", 5,
       "a field named n0 already exists", true},
      {"a name taken by a /T in UTF-16", "<< /Fields [5 0 R 8 0 R] >>",
       widget + obj(8, "<< /FT /Tx /T <FEFF0079> >>"), 5, "y", 5, "a field named y already exists", true},
      {"a name taken by a /T that is a name", "<< /Fields [5 0 R 8 0 R] >>", widget + obj(8, "<< /FT /Tx /T /y >>"),
       5, "y", 5, "a field named y already exists", true},
      {"a widget renames its field", "<< /Fields [8 0 R] >>",
       obj(7, "<< /Type /Annot /Subtype /Widget /Parent 8 0 R /Rect [0 0 10 10] >>") +
           obj(8, "<< /FT /Tx /T (old) /Kids [7 0 R] >>"),
       7, "new", 8, "new", false},
  };
  for (const auto& c : cases) {
    const DocPtr doc = form_document(c.acroform, c.objects);
    ASSERT_TRUE(doc) << c.why;
    const DocumentProvider provider(*doc);
    const Status status = rename_field(provider, ObjRef{c.widget, 0}, c.name);
    if (c.refused) {
      ASSERT_FALSE(status.ok()) << c.why;
      EXPECT_EQ(status.error(), Error::invalid_argument(c.result)) << c.why;
      // The untouched /T and the history after a refusal are covered by the test above, so here
      // the message is enough.
      continue;
    }
    ASSERT_TRUE(status.ok()) << c.why << ": " << status.error().to_string();
    EXPECT_EQ(provider.get_resolved(at(provider, c.field), "T").as_string().value_or("?"), std::string_view(c.result))
        << c.why;
  }
  // The document has no object 40. The name "x" is a valid one, so the error can only come from
  // the missing field.
  const DocPtr doc = form_document("<< /Fields [] >>", "");
  ASSERT_TRUE(doc);
  EXPECT_EQ(rename_field(DocumentProvider(*doc), ObjRef{40, 0}, "x").error(), Error::not_found("field not found"));
}

// ---- duplicate_widget

// Page 90 lists a merged text field and widget (10), a link (11), a text
// widget of field 30 (12), a check box of field 31 that is on (13) and a
// signature (14); page 91 lists nothing.
const std::string kPage = "/Annots [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R]";
// Field entries and widget entries in one dictionary, which must be taken apart before a second
// widget can share the field. /AA mixes the two as well: /F formats the field's value, /Fo runs
// when this widget gets the focus. The script asks for two decimals and a thousands separator, so
// 1234.5 is drawn as 1,234.50.
constexpr const char* kMerged =
    "/Type /Annot /Subtype /Widget /FT /Tx /T (name) /TU (tip) /V (1234.5) /Ff 2 /MaxLen 20 /DA (/Helv 12 Tf 0 g) /Q 1 "
    "/Rect [100 100 200 120] /P 90 0 R /F 4 /MK << /BC [0] >> /AA << /F << /S /JavaScript /JS "
    "(AFNumber_Format\\(2, 0, 0, 0, \"\", true\\)) >> /Fo << /S /JavaScript /JS (focus\\(\\)) >> >>";

// The annotations of page 90 and their fields; `merged_extra`: more
// entries of widget 10.
std::string widgets_of_page(const std::string& merged_extra = "") {
  // Widgets 12 and 13 take their type and name from fields 30 and 31, while 10 and 14 are fields
  // themselves. The two states of check box 13 have separate streams, 40 and 41, so a copy that
  // merely pointed at them would be recognised by object number.
  return obj(10, std::string("<< ") + kMerged + merged_extra + " >>") +
         obj(11, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>") +
         obj(12, "<< /Type /Annot /Subtype /Widget /Parent 30 0 R /Rect [300 400 380 420] /P 90 0 R /F 4 >>") +
         obj(13, "<< /Type /Annot /Subtype /Widget /Parent 31 0 R /Rect [10 10 30 30] /P 90 0 R /AS /On "
                 "/MK << /CA (4) >> /AP << /N << /On 40 0 R /Off 41 0 R >> >> >>") +
         obj(14, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (sig) /Rect [0 0 50 20] /P 90 0 R >>") +
         obj(30, "<< /FT /Tx /T (t) /V (x) /Kids [12 0 R] >>") +
         obj(31, "<< /FT /Btn /T (cb) /V /On /Kids [13 0 R] >>") +
         "{{object 40 0}} << /Length 0 >> stream\n\nendstream endobj\n"
         "{{object 41 0}} << /Length 0 >> stream\n\nendstream endobj\n";
}

// The merged field comes first and the tests compare the whole list, so whatever replaces 10 must
// stand at the same index. Link 11 is no field and is not listed.
const std::string kFields = "<< /Fields [10 0 R 30 0 R 31 0 R 14 0 R] >>";

// Copying widget 10 needs a field that both widgets can hang from. The number 10 stays with the
// widget, so the page's /Annots entry remains valid, and a new object takes over the field
// entries. /Fields [10 30 31 14] becomes [N 30 31 14], where N has /Kids [10 copy].
TEST(DuplicateWidget, AMergedFieldIsSplitAndListedWhereItsWidgetWas) {
  const struct {
    const char* why;
    std::string acroform;
    std::string objects;
    uint32_t listing;  // the object whose /Kids listed the widget; 0 for /Fields
    const char* full;
  } cases[] = {
      {"in /Fields", kFields, widgets_of_page(), 0, "name"},
      {"in a parent's /Kids", "<< /Fields [20 0 R 30 0 R 31 0 R 14 0 R] >>",
       widgets_of_page(" /Parent 20 0 R") + obj(20, "<< /T (g) /Kids [10 0 R] >>"), 20, "g.name"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = form_pages_document(c.acroform, {kPage, "/Annots []"}, c.objects);
    ASSERT_TRUE(doc) << c.why;
    const DocumentProvider provider(*doc);
    const uint64_t steps = doc->history_len();
    // Page arguments count from 0: both are page object 90 here, so the copy lands beside its
    // source.
    const Result<uint32_t> id = duplicate_widget(provider, 0, ObjRef{10, 0}, 0);
    ASSERT_TRUE(id.ok()) << c.why << ": " << id.error().to_string();
    EXPECT_EQ(doc->history_len(), steps + 1) << c.why;

    const Dict widget = at(provider, 10);
    const std::optional<ObjRef> parent = widget.get_ref("Parent");
    ASSERT_TRUE(parent) << c.why;
    // In the second case 10 had /Parent 20 before the call. A parent other than 20 shows that a
    // new field was put in between, rather than the copy being hung under the group g.
    ASSERT_NE(parent->num, 20u) << c.why;
    const Dict field = at(provider, parent->num);
    // /DA and /Q go to the field too, although the widget keeps its /DA.
    for (const char* key : {"FT", "T", "TU", "V", "Ff", "MaxLen", "DA", "Q"}) {
      EXPECT_NE(field.get(key), nullptr) << c.why << ": the field has /" << key;
    }
    // What the field now holds must leave the widget. A /T left behind, for example, would make
    // the widget a named field of its own below the new one, and its old /V would hide the shared
    // value.
    for (const char* key : {"FT", "T", "TU", "V", "Ff", "MaxLen"}) {
      EXPECT_EQ(widget.get(key), nullptr) << c.why << ": the widget lost /" << key;
    }
    EXPECT_NE(widget.get("DA"), nullptr) << c.why << ": the widget keeps its appearance keys";
    // The source stays the first kid and the copy follows it.
    EXPECT_EQ(refs_of(provider, field, "Kids"), "10 0 R " + ref_text(*id)) << c.why;
    // The format is the field's, so the copy formats its value too; focus
    // stays the widget's own.
    const Dict field_actions = provider.get_dict(field, "AA").value_or(Dict());
    const Dict widget_actions = provider.get_dict(widget, "AA").value_or(Dict());
    EXPECT_NE(field_actions.get("F"), nullptr) << c.why;
    EXPECT_EQ(widget_actions.get("F"), nullptr) << c.why;
    EXPECT_NE(widget_actions.get("Fo"), nullptr) << c.why;

    if (c.listing == 0) {
      // The new field takes index 0, where 10 stood, and the other three do not move.
      EXPECT_EQ(refs_of(provider, acroform_dict(provider).value_or(AcroForm{}).dict, "Fields"),
                ref_text(parent->num) + " 30 0 R 31 0 R 14 0 R");
      EXPECT_EQ(field.get("Parent"), nullptr);
    } else {
      // The group's only kid is now the new field; listing 10 there as well would give the widget
      // two parents.
      EXPECT_EQ(refs_of(provider, at(provider, c.listing), "Kids"), ref_text(parent->num)) << c.why;
      EXPECT_EQ(field.get_ref("Parent"), (ObjRef{c.listing, 0})) << c.why;
    }
    const Dict copy = at(provider, *id);
    EXPECT_EQ(copy.get_ref("Parent"), parent) << c.why;
    EXPECT_EQ(copy.get_ref("P"), (ObjRef{90, 0})) << c.why;
    EXPECT_EQ(annot_subtype(provider, copy), AnnotType::Widget);
    EXPECT_EQ(qualified_field_name(provider, copy), c.full) << c.why;
    EXPECT_EQ(field_names(provider).front(), c.full) << c.why;
    EXPECT_EQ(field_count(provider), 4u) << c.why << ": one field more widgets, no field more";
    EXPECT_EQ(field_value_text(provider, copy), "1234.5") << c.why;
    const Dict appearances = provider.get_dict(copy, "AP").value_or(Dict());
    // The drawn stream is searched because /V is the plain 1234.5. The formatted text can only be
    // there if the copy found the script on the shared field.
    const std::optional<std::vector<uint8_t>> drawn =
        provider.resolve_stream_data(provider.get_resolved(appearances, "N"));
    ASSERT_TRUE(drawn) << c.why;
    EXPECT_NE(std::string(drawn->begin(), drawn->end()).find("(1,234.50) Tj"), std::string::npos)
        << c.why << ": the copy shows the field's format";
    EXPECT_EQ(refs_of(provider, at(provider, 90), "Annots"), "10 0 R 11 0 R 12 0 R 13 0 R 14 0 R " + ref_text(*id));
  }
}

// Widget 12 is already separate from field 30, so nothing is split: the field gains a kid, the
// target page an annotation, and the source page stays as it was.
TEST(DuplicateWidget, OntoAnotherPageAtTheSameRectangle) {
  const DocPtr doc = form_pages_document(kFields, {kPage, "/Annots []"}, widgets_of_page());
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const Result<uint32_t> id = duplicate_widget(provider, 0, ObjRef{12, 0}, 1);
  ASSERT_TRUE(id.ok()) << id.error().to_string();
  const Result<AnnotPage> source = AnnotPage::open(provider, 0);
  const Result<AnnotPage> target = AnnotPage::open(provider, 1);
  ASSERT_TRUE(source.ok() && target.ok());
  EXPECT_EQ(target->rect(*id).value_or(Rect::zero()), source->rect(12).value_or(Rect{}));
  // The stored numbers are checked besides the rectangle AnnotPage reports, so a shift made alike
  // on writing and reading would still show.
  EXPECT_EQ(provider.get_resolved(at(provider, *id), "Rect").as_rect(), (Rect{300, 400, 380, 420}));
  EXPECT_EQ(at(provider, *id).get_ref("P"), (ObjRef{91, 0}));
  EXPECT_EQ(refs_of(provider, at(provider, 91), "Annots"), ref_text(*id));
  EXPECT_EQ(refs_of(provider, at(provider, 90), "Annots"), "10 0 R 11 0 R 12 0 R 13 0 R 14 0 R");
  EXPECT_EQ(refs_of(provider, at(provider, 30), "Kids"), "12 0 R " + ref_text(*id)) << "field 30 gained a widget";
  EXPECT_EQ(at(provider, *id).get_ref("Parent"), (ObjRef{30, 0}));
}

// Gives one entry per widget in the order asked, with "?" for a widget without /AS, so a missing
// state cannot shorten the list.
std::vector<std::string> states(const DocProvider& provider, std::initializer_list<uint32_t> widgets) {
  std::vector<std::string> out;
  for (const uint32_t w : widgets) out.emplace_back(at(provider, w).get_name("AS").value_or("?"));
  return out;
}

// The copy takes the source's on state (/On, not a made-up /Yes): it shows
// on as the source does, and each turns the other with it.
TEST(DuplicateWidget, ACheckBoxCopyShowsAndTurnsWithItsSource) {
  const DocPtr doc = form_pages_document(kFields, {kPage, "/Annots []"}, widgets_of_page());
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const Result<uint32_t> made = duplicate_widget(provider, 0, ObjRef{13, 0}, 0);
  ASSERT_TRUE(made.ok()) << made.error().to_string();
  const uint32_t copy = *made;
  const Dict dict = at(provider, copy);
  EXPECT_EQ(dict.get_name("AS").value_or("?"), "On");
  const std::optional<Dict> normal = provider.get_dict(*provider.get_dict(dict, "AP"), "N");
  ASSERT_TRUE(normal);
  std::vector<std::string> names;
  for (const DictEntry& entry : *normal) {
    names.emplace_back(entry.key.view());
    EXPECT_TRUE(provider.resolve(entry.value).value_or(Object::null()).is_stream()) << names.back();
    // The keys are the same as the source's, but each must lead to a new stream: On not to 40, Off
    // not to 41.
    EXPECT_NE(entry.value.as_ref().value_or(ObjRef{}).num, entry.key.view() == "On" ? 40u : 41u)
        << "streams of its own";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"On", "Off"}));
  EXPECT_TRUE(is_checked(provider, dict));

  // The call names only the copy, yet widget 13 must change its /AS too, since both are kids of
  // field 31.
  ASSERT_TRUE(set_widget_checked(provider, ObjRef{copy, 0}, false).ok());
  EXPECT_EQ(states(provider, {13, copy}), (std::vector<std::string>{"Off", "Off"}));
  ASSERT_TRUE(set_widget_checked(provider, ObjRef{copy, 0}, true).ok());
  EXPECT_EQ(states(provider, {13, copy}), (std::vector<std::string>{"On", "On"}));
  EXPECT_EQ(at(provider, 31).get_name("V").value_or("?"), "On");
  // Toggled from the source's side this time, to show that the link works both ways. Both were on,
  // so both go off.
  ASSERT_TRUE(toggle_widget(provider, ObjRef{13, 0}).ok());
  EXPECT_EQ(states(provider, {13, copy}), (std::vector<std::string>{"Off", "Off"}));
}

// After each refusal the history, the widget, both /Annots lists and the form are compared with
// what was there before. Messages count pages from 1, so page index 0 reads as "page 1".
TEST(DuplicateWidget, RefusalsLeaveTheDocumentAsItWas) {
  const struct {
    std::string acroform;
    uint64_t page;
    uint32_t widget;
    uint64_t target;
    std::optional<Error> error;  // none: any error (the target page's)
  } cases[] = {
      {kFields, 0, 99, 0, Error::not_found("widget 99 is not on page 1")},
      {kFields, 1, 10, 0, Error::not_found("widget 10 is not on page 2")},
      {kFields, 0, 11, 0, Error::invalid_argument("not a widget")},
      {kFields, 0, 14, 1, Error::invalid_argument("signature fields cannot be duplicated")},
      // Both fail once the merged field has been split.
      {"", 0, 10, 0, Error::not_found("no AcroForm")},
      {kFields, 0, 10, 5, std::nullopt},
  };
  for (const auto& c : cases) {
    const DocPtr doc = form_pages_document(c.acroform, {kPage, "/Annots []"}, widgets_of_page());
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const uint64_t steps = doc->history_len();
    // Taken before the call for the comparison below. Object 99 does not exist and reads as an
    // empty Dict both times.
    const Dict before = at(provider, c.widget);
    const Result<uint32_t> id = duplicate_widget(provider, c.page, ObjRef{c.widget, 0}, c.target);
    ASSERT_FALSE(id.ok()) << c.widget;
    if (c.error) {
      EXPECT_EQ(id.error(), *c.error);
    }
    EXPECT_EQ(doc->history_len(), steps) << c.widget;
    // For the two cases that fail after the split, this shows that widget 10 has its /T, /V and
    // other field entries back.
    EXPECT_EQ(at(provider, c.widget), before) << c.widget;
    EXPECT_EQ(refs_of(provider, at(provider, 90), "Annots"), "10 0 R 11 0 R 12 0 R 13 0 R 14 0 R") << c.widget;
    EXPECT_EQ(refs_of(provider, at(provider, 91), "Annots"), "") << c.widget;
    // In the case without a form, the failed call must not leave a new one behind either.
    EXPECT_EQ(acroform_dict(provider).has_value(), !c.acroform.empty());
    if (!c.acroform.empty()) {
      EXPECT_EQ(refs_of(provider, acroform_dict(provider).value_or(AcroForm{}).dict, "Fields"),
                "10 0 R 30 0 R 31 0 R 14 0 R");
    }
  }
}

// ---- set_widget_order

// Widgets 5 to 8 (8 stored as generation 1) and a link, 3, on page 90,
// which orders its tabs by rows.
DocPtr order_document(const std::string& annots) {
  std::string objects = obj(3, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
  for (uint32_t num = 5; num < 8; ++num) {
    objects += obj(num, "<< /Type /Annot /Subtype /Widget /Rect [0 0 10 10] >>");
  }
  // Written out to carry generation 1. A reorder that rebuilt references from bare ids would write
  // 8 0 R instead of 8 1 R and lose this widget.
  objects += "{{object 8 1}} << /Type /Annot /Subtype /Widget /Rect [0 0 10 10] >> endobj\n";
  // There is no form, as the order is only a matter of the page's /Annots. The second page lists
  // widget 6 as well, so in the refusal test 6 passes there and 5 is the id named in the error.
  return form_pages_document("", {"/Tabs /R /Annots [" + annots + "]", "/Annots [6 0 R]"}, objects);
}

// The link keeps its index and the widgets are dealt out over the remaining places: first the
// given ids, then those not named in their old order. For [3 5 6 7] and ids 7, 5, 7 the places are
// 1 to 3; the second 7 is ignored and 6 follows, giving [3 7 5 6].
TEST(SetWidgetOrder, WidgetsTakeTheGivenOrderInTheWidgetsPlaces) {
  const struct {
    const char* annots;
    std::vector<uint32_t> ids;
    const char* after;
    std::vector<AnnotId> widgets;  // the page's widgets read again
  } cases[] = {
      {"3 0 R 5 0 R 6 0 R 7 0 R", {7, 5, 7}, "3 0 R 7 0 R 5 0 R 6 0 R", {7, 5, 6}},
      {"3 0 R 5 0 R 6 0 R 7 0 R", {}, "3 0 R 5 0 R 6 0 R 7 0 R", {5, 6, 7}},
      {"5 0 R 3 0 R 8 1 R 6 0 R", {8, 6}, "8 1 R 3 0 R 6 0 R 5 0 R", {8, 6, 5}},
      {"8 1 R 3 0 R 5 0 R", {}, "8 1 R 3 0 R 5 0 R", {8, 5}},
  };
  for (const auto& c : cases) {
    const DocPtr doc = order_document(c.annots);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const uint64_t steps = doc->history_len();
    const Status status = set_widget_order(provider, 0, c.ids);
    ASSERT_TRUE(status.ok()) << c.annots << ": " << status.error().to_string();
    // An empty id list keeps the order but still makes a step, because /Tabs is removed.
    EXPECT_EQ(doc->history_len(), steps + 1) << c.annots;
    const Dict page = at(provider, 90);
    EXPECT_EQ(refs_of(provider, page, "Annots"), c.after);
    EXPECT_EQ(page.get("Tabs"), nullptr) << c.annots << ": a row order would override the new one";
    const Result<AnnotPage> reread = AnnotPage::open(provider, 0);
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread->widget_ids(), c.widgets) << c.annots;
  }
}

// The ids are accepted or refused as a whole. In {5, 3} the 5 is a widget, but 3 is a link, so
// neither /Annots nor /Tabs may change.
TEST(SetWidgetOrder, AnIdThatIsNoWidgetOfThePageChangesNothing) {
  const struct {
    uint64_t page;
    std::vector<uint32_t> ids;
    const char* message;
  } cases[] = {
      {0, {5, 3}, "annotation 3 is not a widget of page 1"},
      {0, {99}, "annotation 99 is not a widget of page 1"},
      {1, {6, 5}, "annotation 5 is not a widget of page 2"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = order_document("3 0 R 5 0 R 6 0 R 7 0 R");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const uint64_t steps = doc->history_len();
    const Status status = set_widget_order(provider, c.page, c.ids);
    ASSERT_FALSE(status.ok()) << c.message;
    EXPECT_EQ(status.error(), Error::invalid_argument(c.message));
    EXPECT_EQ(doc->history_len(), steps);
    const Dict page = at(provider, 90);
    EXPECT_EQ(refs_of(provider, page, "Annots"), "3 0 R 5 0 R 6 0 R 7 0 R");
    EXPECT_EQ(page.get_name("Tabs").value_or("?"), "R");
  }
}

}  // namespace
}  // namespace field_tools_test
}  // namespace kx
