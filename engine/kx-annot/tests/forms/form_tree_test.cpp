#include "kx/annot/form_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "kx/annot/annot_type.h"
#include "kx/core/document.h"

namespace kx {
namespace {

using testing::form_document;
using testing::obj;

// The object numbers of an array entry's references, in order.
std::vector<uint32_t> numbers_of(const DocProvider& provider, const Dict& dict, std::string_view key) {
  std::vector<uint32_t> numbers;
  for (const Object& item : dict_array(provider, dict, key)) {
    if (const std::optional<ObjRef> ref = item.as_ref()) numbers.push_back(ref->num);
  }
  return numbers;
}

TEST(FieldWalk, EachFieldOnceInDocumentOrder) {
  const DocPtr doc = form_document(
      "<< /Fields [3 0 R 4 0 R 3 0 R << /T (direct) >> 9 0 R 5 0 R] >>",
      // A field with a field kid and a widget kid is intermediate; its
      // widget kid is not a field.
      obj(3, "<< /T (a) /Kids [5 0 R 6 0 R] >>") + obj(5, "<< /T (b) /Parent 3 0 R >>") +
          obj(6, "<< /Subtype /Widget /Parent 3 0 R >>") +
          // Widgets only: one terminal field.
          obj(4, "<< /T (c) /Kids [7 0 R 8 0 R] >>") + obj(7, "<< /Subtype /Widget /Parent 4 0 R >>") +
          obj(8, "<< /Subtype /Widget /Parent 4 0 R >>") +
          // A kid that leads back to its parent.
          obj(9, "<< /T (loop) /Kids [10 0 R] >>") + obj(10, "<< /T (inner) /Parent 9 0 R /Kids [9 0 R] >>"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const size_t warnings = doc->warnings().size();
  EXPECT_EQ(field_count(provider), 3u);
  EXPECT_EQ(field_names(provider), (std::vector<std::string>{"a.b", "c", "direct"}));
  EXPECT_EQ(find_field_by_name(provider, "a.b"), (ObjRef{5, 0}));
  EXPECT_EQ(find_field_by_name(provider, "c"), (ObjRef{4, 0}));
  EXPECT_EQ(find_field_by_name(provider, "direct"), std::nullopt) << "a direct field has no reference to give";
  EXPECT_EQ(find_field_by_name(provider, "loop.inner"), std::nullopt);
  EXPECT_EQ(doc->warnings().size(), warnings) << "a field listed twice is no fault worth a warning";
}

TEST(FieldWalk, NoFormNoFields) {
  const DocPtr doc = form_document("", "");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  EXPECT_EQ(acroform_dict(provider), std::nullopt);
  EXPECT_EQ(field_count(provider), 0u);
  EXPECT_TRUE(field_names(provider).empty());
  EXPECT_TRUE(remove_form_field(provider, ObjRef{3, 0}).ok());
}

TEST(FieldWalk, FieldsDeeperThan64LevelsAreNotVisited) {
  for (const uint32_t depth : {64u, 65u}) {
    std::string objects;
    for (uint32_t level = 0; level < depth; ++level) {
      objects += obj(10 + level, "<< /T (f) /Kids [" + std::to_string(11 + level) + " 0 R] >>");
    }
    objects += obj(10 + depth, "<< /T (leaf) >>");
    const DocPtr doc = form_document("<< /Fields [10 0 R] >>", objects);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    EXPECT_EQ(field_count(provider), depth == 64 ? 1u : 0u) << depth;
  }
}

// Direct fields whose kids are one shared array that holds them again: the
// walk reads each once instead of doubling at every level.
TEST(FieldWalk, SharedKidsArrayIsReadOnceWithOneWarning) {
  const DocPtr doc = form_document("<< /Fields [<< /T (r) /Kids 5 0 R >>] >>",
                                   obj(5, "[<< /T (a) /Kids 5 0 R >> << /T (b) /Kids 5 0 R >>]"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const size_t warnings = doc->warnings().size();
  size_t visited = 0;
  walk_fields(provider, [&](const FieldNode&) { return ++visited, true; });
  EXPECT_EQ(visited, 3u);
  EXPECT_EQ(doc->warnings().size(), warnings + 1);
  EXPECT_EQ(field_count(provider), 0u);
}

TEST(FieldWalk, StopsAtItsBoundWithOneWarning) {
  const DocPtr doc = form_document("<< /Fields [3 0 R 4 0 R 5 0 R 6 0 R] >>",
                                   obj(3, "<< /T (a) >>") + obj(4, "<< /T (b) >>") + obj(5, "<< /T (c) >>") +
                                       obj(6, "<< /T (d) >>"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const size_t warnings = doc->warnings().size();
  std::vector<uint32_t> visited;
  walk_fields(provider, [&](const FieldNode& node) { return visited.push_back(node.ref->num), true; }, 3);
  EXPECT_EQ(visited, (std::vector<uint32_t>{3, 4, 5}));
  ASSERT_EQ(doc->warnings().size(), warnings + 1);
  EXPECT_EQ(doc->warnings().back(), "form fields read in part: more than 3 fields");
  walk_fields(provider, [&](const FieldNode&) { return true; }, 4);
  EXPECT_EQ(doc->warnings().size(), warnings + 1) << "a walk that reads every field is not cut";
}

// A kid whose table entry leads nowhere sends the reader to rebuild the
// table by scanning, after the open read the catalog. A trailer past the
// end of the file naming nothing, or an object that is no catalog, must not
// take the form away from the walks that follow.
TEST(FieldWalk, FormOutlivesARepairAfterTheOpen) {
  for (const char* junk_root : {"0 0 R", "2 0 R"}) {
    testing::PdfFixture file = testing::PdfFixture::from_template(
        "{{header}}\n{{object 1 0}} << /Pages 2 0 R /AcroForm << /Fields [3 0 R 4 0 R] >> >> endobj\n"
        "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n" +
        obj(3, "<< /T (a) /Kids [5 0 R] >>") + obj(4, "<< /T (b) >>") + obj(5, "<< /T (c) /Parent 3 0 R >>") +
        "{{xref}}\n{{trailer}}\n{{startxref}}\ntrailer << /Root " + junk_root + " >>\n");
    file.replace("5 0 obj", "5 0 bad");
    const DocPtr doc = testing::document_of_bytes(file.bytes);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    for (int walk = 0; walk < 2; ++walk) {
      EXPECT_EQ(field_names(provider), (std::vector<std::string>{"a", "b"})) << junk_root << " " << walk;
    }
    EXPECT_EQ(provider.root_ref(), (ObjRef{1, 0})) << junk_root;
  }
}

// An object whose value is a reference stands for what its chain leads to,
// on every road and within the same bound: the form's field walk, a page's
// resources, and a dictionary by number from the file, the document and
// the provider, before the chain is cached and after.
TEST(FieldWalk, ObjectsThatAreReferencesReadAsTheirChainsEnd) {
  struct Case {
    uint32_t links;  // objects 100, 101, ... holding a reference each
    bool reached;
  };
  static_assert(Source::kMaxReferenceChain == 32);
  for (const Case c : {Case{1, true}, Case{31, true}, Case{32, false}}) {
    SCOPED_TRACE(c.links);
    std::string text =
        "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [100 0 R] >> >> endobj\n"
        "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
        "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources 100 0 R >> endobj\n"
        "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
        "{{object 300 0}} << /T (far) /FT /Tx /Font << /F1 5 0 R >> >> endobj\n";
    for (uint32_t i = 0; i < c.links; ++i) {
      const uint32_t next = i + 1 == c.links ? 300 : 101 + i;
      text += "{{object " + std::to_string(100 + i) + " 0}} " + std::to_string(next) + " 0 R endobj\n";
    }
    text += "{{xref}}\n{{trailer}}\n{{startxref}}\n";
    const DocPtr doc = testing::document_of_bytes(testing::PdfFixture::from_template(text).bytes);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    auto check_by_number = [&](const char* when) {
      SCOPED_TRACE(when);
      const std::optional<Dict> from_file = doc->source().object_dict(100);
      const Result<std::optional<Dict>> from_document = doc->object_dict(100);
      const std::optional<Dict> from_provider = provider.object_dict(100, 0);
      // The document tells a chain too long as resolve does.
      if (!from_document.ok()) {
        EXPECT_EQ(from_document.error().kind(), ErrorKind::LimitExceeded);
      }
      EXPECT_EQ(from_file.has_value(), c.reached);
      EXPECT_EQ(from_document.ok() && from_document->has_value(), c.reached);
      EXPECT_EQ(from_provider.has_value(), c.reached);
      if (!c.reached) return;
      EXPECT_EQ(from_file->get_name("FT"), "Tx");
      EXPECT_EQ((*from_document)->get_name("FT"), "Tx");
      EXPECT_EQ(from_provider->get_name("FT"), "Tx");
    };
    check_by_number("uncached");

    std::vector<std::string> kinds;
    walk_fields(provider, [&](const FieldNode& node) {
      kinds.push_back(std::string(node.dict.get_name("FT").value_or("")));
      return true;
    });
    EXPECT_EQ(kinds, c.reached ? std::vector<std::string>{"Tx"} : std::vector<std::string>{});
    const Result<Page> page = doc->page(0);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page->resources.get("Font") != nullptr, c.reached);
    check_by_number("cached");
  }
}

TEST(FieldKind, ByTypeAndFlags) {
  const struct {
    const char* entries;
    FieldKind kind;
    int32_t flags;
  } cases[] = {
      {"/FT /Btn /Ff 98304", FieldKind::Button, 0x18000},
      {"/FT /Btn /Ff 32768", FieldKind::RadioGroup, 0x8000},
      {"/FT /Btn /Ff 0", FieldKind::CheckBox, 0},
      {"/FT /Btn /Ff 65536.9", FieldKind::Button, 65536},
      {"/FT /Ch /Ff 131072", FieldKind::ComboBox, 0x20000},
      {"/FT /Ch", FieldKind::ListBox, 0},
      {"/FT /Sig", FieldKind::Signature, 0},
      {"/FT /Tx /Ff 3.9", FieldKind::Text, 3},
      {"/FT /Tx /Ff /Three", FieldKind::Text, 0},
      {"/FT /Tx /Ff 1000000000000.0", FieldKind::Text, 2147483647},
      {"/FT /Tx /Ff -4294967296", FieldKind::Text, -2147483647 - 1},
      {"/FT (Tx)", FieldKind::Unknown, 0},
      {"/FT /Text", FieldKind::Unknown, 0},
      {"/Ff 1", FieldKind::Unknown, 1},
      // Inherited from the parent; a null of its own does not hide it.
      {"/FT null /Parent 4 0 R", FieldKind::ComboBox, 0x20001},
      {"/FT 5 0 R /Ff 1 /Parent 4 0 R", FieldKind::ListBox, 1},
  };
  for (const auto& c : cases) {
    const DocPtr doc = form_document("", obj(3, std::string("<< ") + c.entries + " >>") +
                                             obj(4, "<< /FT /Ch /Ff 131073 >>") + obj(5, "/Ch"));
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const Dict field = *provider.object_dict(3, 0);
    EXPECT_EQ(field_kind(provider, field), c.kind) << c.entries;
    EXPECT_EQ(field_flags(provider, field), c.flags) << c.entries;
  }
}

TEST(FieldOfWidget, ParentReferenceUnlessTheWidgetIsItsOwnField) {
  const DocPtr doc = form_document("", obj(3, "<< /Subtype /Widget /Parent 9 0 R >>") +
                                           obj(4, "<< /Subtype /Widget /T (own) /Parent 9 0 R >>") +
                                           obj(5, "<< /Subtype /Widget /Parent << /T (direct) >> >>") +
                                           obj(6, "<< /Subtype /Widget >>"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const struct {
    uint32_t widget;
    uint32_t field;
  } cases[] = {{3, 9}, {4, 4}, {5, 5}, {6, 6}, {40, 40}};
  for (const auto& c : cases) EXPECT_EQ(field_of_widget(provider, ObjRef{c.widget, 0}).num, c.field) << c.widget;
}

TEST(RemoveFormField, UnlinksUpToTheFormAndItsOrder) {
  const DocPtr doc = form_document(
      "8 0 R",
      obj(8, "<< /Fields [3 0 R 4 0 R 4 0 R << /T (kept) >> 9 0 R] /CO [4 0 R 3 0 R] >>") +
          obj(3, "<< /T (text) /Kids [5 0 R 6 0 R] >>") + obj(5, "<< /Subtype /Widget /Parent 3 0 R >>") +
          obj(6, "<< /Subtype /Widget /Parent 3 0 R >>") + obj(4, "<< /T (merged) /Subtype /Widget >>") +
          obj(9, "<< /T (p) /Kids [10 0 R] >>") + obj(10, "<< /T (q) /Parent 9 0 R /Kids [11 0 R] >>") +
          obj(11, "<< /Subtype /Widget /Parent 10 0 R >>"));
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  ProviderOp op(provider, "edit");
  auto form = [&] { return acroform_dict(provider)->dict; };

  ASSERT_TRUE(remove_form_field(provider, ObjRef{5, 0}).ok());
  EXPECT_EQ(numbers_of(provider, *provider.object_dict(3, 0), "Kids"), std::vector<uint32_t>{6});
  EXPECT_EQ(numbers_of(provider, form(), "Fields"), (std::vector<uint32_t>{3, 4, 4, 9}));

  // Listed twice: both go, from /CO too; the direct field stays.
  ASSERT_TRUE(remove_form_field(provider, ObjRef{4, 0}).ok());
  EXPECT_EQ(numbers_of(provider, form(), "Fields"), (std::vector<uint32_t>{3, 9}));
  EXPECT_EQ(dict_array(provider, form(), "Fields").size(), 3u);
  EXPECT_EQ(numbers_of(provider, form(), "CO"), std::vector<uint32_t>{3});

  // The only widget of q: q and then p are left without kids and unlinked,
  // but stay in the file.
  ASSERT_TRUE(remove_form_field(provider, ObjRef{11, 0}).ok());
  EXPECT_TRUE(dict_array(provider, *provider.object_dict(10, 0), "Kids").empty());
  EXPECT_TRUE(dict_array(provider, *provider.object_dict(9, 0), "Kids").empty());
  EXPECT_EQ(numbers_of(provider, form(), "Fields"), std::vector<uint32_t>{3});
  EXPECT_EQ(field_names(provider), (std::vector<std::string>{"text", "kept"}));
  op.commit();
}

}  // namespace
}  // namespace kx
