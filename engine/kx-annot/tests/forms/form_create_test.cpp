/*
 * Creates form fields on a one-page document and checks their names, their defaults for each kind,
 * how radio buttons join a group, and where a widget lands on a turned page. create_widget returns
 * the widget's object number, which the tests feed to the field queries. Documents are shared by
 * all cases of a test, so the cases depend on their order: each widget made takes a name or a
 * state that the next one must avoid.
 */
#include "kx/annot/form_create.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

#include "kx/annot/annot_type.h"
#include "kx/annot/field_queries.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_tree.h"
#include "kx/core/document.h"
#include "../appearance/saved_file_check.h"
#include "kx/testing/json_value.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

using testing::expect_qpdf_accepts;

// One 612 x 792 page (object 3), turned when asked, and a form whose fields
// are `fields` over `objects`; no form at all when `fields` is empty.
DocPtr page_document(const std::string& fields = "", const std::string& objects = "", int rotate = 0) {
  // The double-braced markers are left for PdfFixture::from_template to fill in. Objects 1 to 3
  // are taken here, so the caller's objects need higher numbers.
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R";
  // With no fields the catalog gets no /AcroForm at all, which makes the first create_widget start
  // a form as well.
  if (!fields.empty()) text += " /AcroForm << /Fields [" + fields + "] >>";
  text += " >> endobj\n{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
          "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " +
          std::to_string(rotate) + " >> endobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
}

// A missing object reads as an empty Dict, so a wrong id fails an expectation rather than an
// optional access.
Dict object_at(const DocProvider& provider, uint32_t num) { return provider.object_dict(num, 0).value_or(Dict()); }

std::string name_of(const DocProvider& provider, uint32_t widget) {
  return qualified_field_name(provider, object_at(provider, widget));
}

// Page and rectangle are the same for all widgets made this way, so they lie on top of each other;
// the tests that use it do not look at positions.
Result<uint32_t> make(const DocProvider& provider, FieldKind kind, std::optional<std::string> name = std::nullopt,
                      std::vector<std::string> options = {}, uint32_t flags = 0) {
  return create_widget(provider, 0, kind, Rect{100, 100, 200, 120}, name, options, flags);
}

TEST(CreateWidget, NamesNoFieldUsesYet) {
  // The form holds Text1 and Text1.Total. Object 12 is also called Total but is not listed in
  // /Fields, so the plain name Total is still free.
  const DocPtr doc = page_document("10 0 R", "{{object 10 0}} << /T (Text1) /Kids [11 0 R] >> endobj\n"
                                             "{{object 11 0}} << /T (Total) /FT /Tx /Parent 10 0 R >> endobj\n"
                                             "{{object 12 0}} << /T (Total) >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const struct {
    FieldKind kind;
    // No name and an empty name differ: none gives the kind's name with a number from 1 up, while
    // an empty one tries the bare kind first. Hence "Text", and on the second try "Text4", as 1 to
    // 3 are taken by then.
    std::optional<std::string> name;
    const char* made;
  } cases[] = {
      {FieldKind::Text, std::nullopt, "Text2"},  // Text1 is an intermediate field
      {FieldKind::Text, std::nullopt, "Text3"},
      {FieldKind::Text, std::string(""), "Text"},
      {FieldKind::Text, std::string(""), "Text4"},
      {FieldKind::Text, std::string("Total"), "Total"},
      {FieldKind::Text, std::string("Total"), "Total1"},
      {FieldKind::CheckBox, std::nullopt, "CheckBox1"},
      {FieldKind::RadioGroup, std::string("CheckBox1"), "CheckBox11"},
  };
  for (const auto& c : cases) {
    // The last case asks for a radio button under the name of an existing check box. It cannot
    // join that field, so a 1 is appended to CheckBox1, giving CheckBox11.
    const Result<uint32_t> id = make(provider, c.kind, c.name);
    ASSERT_TRUE(id.ok()) << c.made << ": " << id.error().to_string();
    EXPECT_EQ(name_of(provider, *id), c.made);
  }
  EXPECT_EQ(make(provider, FieldKind::Unknown).error(), Error::invalid_argument("unknown widget kind"));
  // A bare number cast to a kind gets the same refusal as Unknown.
  EXPECT_EQ(make(provider, static_cast<FieldKind>(8)).error(), Error::invalid_argument("unknown widget kind"));
}

TEST(CreateWidget, EachKindWithItsDefaults) {
  const DocPtr doc = page_document();
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const struct {
    FieldKind kind;
    std::vector<std::string> options;
    // The flags create_widget adds by itself, since make passes 0: 0x10000 is push button, 0x20000
    // is combo, and 0xC000 is radio (0x8000) with no toggle to off (0x4000). qpdf's list below
    // shows them in decimal as 65536, 131072 and 49152.
    int32_t flags;
    const char* type;
    const char* value;  // field_value_text
  } cases[] = {
      {FieldKind::Button, {}, 0x10000, "Btn", ""},
      {FieldKind::CheckBox, {}, 0, "Btn", "Off"},
      {FieldKind::ComboBox, {"x"}, 0x20000, "Ch", ""},
      {FieldKind::ListBox, {"a", "b"}, 0, "Ch", ""},
      {FieldKind::RadioGroup, {}, 0xC000, "Btn", "Off"},
      {FieldKind::Signature, {}, 0, "Sig", ""},
      {FieldKind::Text, {"o"}, 0, "Tx", ""},
  };
  for (const auto& c : cases) {
    const Result<uint32_t> id = make(provider, c.kind, std::nullopt, c.options);
    ASSERT_TRUE(id.ok()) << int(c.kind) << ": " << id.error().to_string();
    const Dict widget = object_at(provider, *id);
    EXPECT_EQ(field_kind(provider, widget), c.kind);
    EXPECT_EQ(field_flags(provider, widget), c.flags) << int(c.kind);
    // A kind without flags must have no /Ff at all rather than a written 0, which field_flags
    // alone could not tell apart.
    EXPECT_EQ(inherited_entry(provider, widget, "Ff").is_null(), c.flags == 0) << int(c.kind);
    EXPECT_EQ(inherited_entry(provider, widget, "FT").as_name().value_or(""), c.type);
    EXPECT_EQ(field_value_text(provider, widget), c.value) << int(c.kind);
    // The text field was given the option "o" too, and it has to be found there as well.
    EXPECT_EQ(choice_options(provider, widget).size(), c.options.size()) << int(c.kind);
    EXPECT_TRUE(provider.get_dict(widget, "AP")) << "drawn: " << int(c.kind);
    EXPECT_EQ(widget.get_ref("P"), (ObjRef{3, 0}));
  }
  const std::optional<AcroForm> form = acroform_dict(provider);
  ASSERT_TRUE(form);
  // Bit 1 says that signatures exist and bit 2 that the file may only be appended to; the
  // signature field is the reason for both.
  EXPECT_EQ(form->dict.get_number("SigFlags"), 3.0);
  EXPECT_EQ(field_count(provider), 7u);
  const Dict list = object_at(provider, find_field_by_name(provider, "ListBox1")->num);
  // Size 0 in a default appearance leaves the font size to be fitted to the field.
  EXPECT_EQ(inherited_entry(provider, list, "DA").as_string().value_or(""), "/Helv 0 Tf 0 g");
  // What qpdf reads of the saved file: each field's type and flags.
  if (testing::have_tool("qpdf")) {
    expect_qpdf_accepts(*doc);
    const testing::SavedFile saved(*doc);
    const std::optional<testing::ToolOutput> out =
        testing::run_tool({"qpdf", "--json=2", "--json-key=acroform", saved.path.string()});
    ASSERT_TRUE(out);
    testing::JsonValue json;
    ASSERT_TRUE(testing::JsonParser(out->out).parse(json));
    // Keyed by full name, so the order in which qpdf lists the fields does not matter.
    std::map<std::string, std::string> seen;
    for (const testing::JsonValue& f : json.get("acroform")->get("fields")->items) {
      seen[f.get("fullname")->text] = f.get("fieldtype")->text + " " + f.get("fieldflags")->text;
    }
    EXPECT_EQ(seen, (std::map<std::string, std::string>{{"Button1", "/Btn 65536"},
                                                        {"CheckBox1", "/Btn 0"},
                                                        {"ComboBox1", "/Ch 131072"},
                                                        {"ListBox1", "/Ch 0"},
                                                        {"RadioGroup1", "/Btn 49152"},
                                                        {"Signature1", "/Sig 0"},
                                                        {"Text1", "/Tx 0"}}));
  }
  // The radio button's field is an object of its own holding the widget.
  const ObjRef group = *find_field_by_name(provider, "RadioGroup1");
  EXPECT_EQ(field_widgets(provider, group).size(), 1u);
  EXPECT_EQ(on_state_name(provider, object_at(provider, field_widgets(provider, group)[0].num)), "Choice1");
}

// Buttons made with the same name become widgets of one field, and each needs an on state of its
// own, or choosing one would turn on the others with it. The states run Choice1, Choice2, Choice3.
TEST(CreateWidget, RadioButtonsJoinTheirGroupUnderAFreeState) {
  const DocPtr doc = page_document();
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const Result<uint32_t> first = make(provider, FieldKind::RadioGroup, std::string("r"));
  const Result<uint32_t> second = make(provider, FieldKind::RadioGroup, std::string("r"));
  const Result<uint32_t> third = make(provider, FieldKind::RadioGroup, std::string("r"));
  ASSERT_TRUE(first.ok() && second.ok() && third.ok());
  EXPECT_EQ(on_state_name(provider, object_at(provider, *third)), "Choice3");
  EXPECT_EQ(field_count(provider), 1u) << "the group gained widgets, not fields";
  // Choice2 deleted: the next button takes its state, not a second Choice3.
  ProviderOp op(provider, "edit");
  // The removal runs inside an operation opened by the caller, unlike create_widget, which makes
  // its own history step.
  ASSERT_TRUE(remove_form_field(provider, ObjRef{*second, 0}).ok());
  op.commit();
  const Result<uint32_t> fourth = make(provider, FieldKind::RadioGroup, std::string("r"));
  ASSERT_TRUE(fourth.ok());
  // Two buttons are left, so numbering by count would give Choice3, which the third button still
  // uses. The first free number is 2.
  EXPECT_EQ(on_state_name(provider, object_at(provider, *fourth)), "Choice2");
}

// A quarter turn swaps the axes: the displayed box is 100 wide and 20 high, the stored one 20 wide
// and 100 high.
TEST(CreateWidget, DisplaySpaceOnATurnedPageAndOneStep) {
  const DocPtr doc = page_document("", "", 90);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const uint64_t steps = doc->history_len();
  const Result<uint32_t> id = create_widget(provider, 0, FieldKind::Text, Rect{10, 20, 110, 40}, std::nullopt, {}, 0);
  ASSERT_TRUE(id.ok()) << id.error().to_string();
  EXPECT_EQ(doc->history_len(), steps + 1) << "the form, the field, the widget and its look are one step";
  // Displayed x runs along the page's y; displayed y from its left edge.
  EXPECT_EQ(provider.get_resolved(object_at(provider, *id), "Rect").as_rect(), (Rect{20, 10, 40, 110}));
  // A single undo must also take away the form, which did not exist before the call.
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(acroform_dict(provider), std::nullopt);
}

}  // namespace
}  // namespace kx
