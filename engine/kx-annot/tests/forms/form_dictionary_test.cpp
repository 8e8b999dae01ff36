/*
 * Builds small PDF documents from text templates, or loads one corpus file, and checks what is
 * read from or completed in their form structures: full field names, the inherited read-only flag,
 * the widgets of a field and the catalog's form dictionary. The numbers in the templates are the
 * ones passed to `object_dict` and `ObjRef`, so the two must change together. Tests that only read
 * go straight through a `DocumentProvider`, while those that complete the form open a `ProviderOp`
 * first and commit it before they look at the result.
 */
#include "kx/annot/form_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/form_tree.h"
#include "kx/core/document.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

TEST(QualifiedFieldName, PartsFromTheRootDown) {
  const DocPtr doc = testing::object_document(
      "{{object 3 0}} << /Subtype /Widget /Parent 4 0 R >> endobj\n"
      "{{object 4 0}} << /T (name) /Parent 5 0 R >> endobj\n"
      "{{object 5 0}} << /T <FEFFC774B984> >> endobj\n"  // UTF-16: 이름
      "{{object 6 0}} << /T 7 /Parent 8 0 R >> endobj\n"
      "{{object 8 0}} << /T /a >> endobj\n"
      "{{object 9 0}} << /T (loop) /Parent 10 0 R >> endobj\n"
      "{{object 10 0}} << /Parent 9 0 R >> endobj\n"
      "{{object 11 0}} << /Subtype /Widget >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // Dereferences what `object_dict` returns, so `num` must be an object of the template that holds
  // a dictionary.
  auto name = [&](uint32_t num) { return qualified_field_name(provider, *provider.object_dict(num, 0)); };
  EXPECT_EQ(name(3), "\xEC\x9D\xB4\xEB\xA6\x84.name") << "a widget adds no part";
  // Object 6 has the integer 7 as its /T and object 8 the name /a, which does count as text. The
  // separator is written even for the empty part, giving "a" + "." + "".
  EXPECT_EQ(name(6), "a.") << "a /T that is no text is an empty part";
  // With no /T anywhere on the chain there is no part at all, hence no dot either.
  EXPECT_EQ(name(11), "");
  // A parent loop ends after 64 dictionaries: 32 of them named.
  std::string looped = "loop";
  // Starts at 1 because `looped` already holds the first part. The walk alternates between objects
  // 9 and 10 and only 9 has a /T, so 64 dictionaries give 64 / 2 = 32 parts.
  for (int i = 1; i < 32; ++i) looped += ".loop";
  EXPECT_EQ(name(9), looped);
}

// Names that would not fit are cut between characters, the outer parts
// kept; fields that all refer to one long /T get names of the bound.
TEST(QualifiedFieldName, CutAtItsBound) {
  std::string hangul = "<FEFF";
  for (int i = 0; i < 1000; ++i) hangul += "AC00";  // 가
  hangul += ">";
  std::string fields;
  std::string objects;
  // All 200 fields take their /T from object 9, a string of 200,000 bytes. Uncut, their names
  // would add up to 40 million bytes from a small file.
  for (uint32_t i = 20; i < 220; ++i) {
    fields += std::to_string(i) + " 0 R ";
    objects += "{{object " + std::to_string(i) + " 0}} << /T 9 0 R /FT /Tx >> endobj\n";
  }
  const DocPtr doc = testing::form_document(
      "<< /Fields [" + fields + "] >>",
      "{{object 3 0}} << /T (" + std::string(5000, 'a') + ") >> endobj\n" +
          "{{object 4 0}} << /T (" + std::string(600, 'c') + ") /Parent 5 0 R >> endobj\n" +
          "{{object 5 0}} << /T /" + std::string(600, 'p') + " >> endobj\n" + "{{object 6 0}} << /T " + hangul +
          " >> endobj\n" + "{{object 9 0}} (" + std::string(200000, 'n') + ") endobj\n" + objects);
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  auto name = [&](uint32_t num) { return qualified_field_name(provider, *provider.object_dict(num, 0)); };
  EXPECT_EQ(name(3), std::string(kMaxQualifiedNameBytes, 'a'));
  // The outer part and its dot use 601 bytes, and the inner part gets only what is left of the
  // bound.
  EXPECT_EQ(name(4), std::string(600, 'p') + "." + std::string(kMaxQualifiedNameBytes - 601, 'c'));
  // Adds whole characters while they still fit: 341 of three bytes each make the 1023 bytes of the
  // message below. A cut inside a character would leave stray bytes and fail the comparison.
  std::string cut;
  while (cut.size() + 3 <= kMaxQualifiedNameBytes) cut += "\xEA\xB0\x80";
  EXPECT_EQ(name(6), cut) << "three bytes a character: 1023 of them";
  const std::vector<std::string> names = field_names(provider);
  // Equal names are not merged: one entry is expected for each of the 200 fields.
  ASSERT_EQ(names.size(), 200u);
  // ASSERT rather than EXPECT, so that a failure prints one pair of long names and not two
  // hundred.
  for (const std::string& n : names) ASSERT_EQ(n, std::string(kMaxQualifiedNameBytes, 'n'));
}

// The read-only flag is the lowest bit of /Ff: 3 has it and 2 does not. A real number loses its
// fraction (1.9 counts as 1), and a name counts as no flags. A parent's /Ff applies only when the
// field has none, so an own /Ff of 0 overrides the parent's 1.
TEST(EnsureFieldWritable, ReadOnlyBitOfTheInheritedFlags) {
  const struct {
    const char* entries;
    bool writable;
  } cases[] = {
      {"/Ff 3", false}, {"/Ff 1.9", false}, {"/Ff 2", true},  {"/Ff /One", true},
      {"", true},       {"/Parent 4 0 R", false}, {"/Ff 0 /Parent 4 0 R", true},
  };
  for (const auto& c : cases) {
    // Object 4 is present in each case but matters only where the entries name it as /Parent.
    const DocPtr doc = testing::object_document(std::string("{{object 3 0}} << ") + c.entries +
                                                " >> endobj\n{{object 4 0}} << /Ff 1 >> endobj\n");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const Status status = ensure_field_writable(provider, *provider.object_dict(3, 0));
    EXPECT_EQ(status.ok(), c.writable) << c.entries;
    if (!status.ok()) {
      EXPECT_EQ(status.error(), Error::invalid_argument("the field is read-only"));
    }
  }
}

TEST(FieldWidgets, KidsWithoutNamesHeldAsObjects) {
  const DocPtr doc = testing::object_document(
      "{{object 3 0}} << /T (radio) /Kids [4 0 R 5 0 R 6 0 R << /Subtype /Widget >> 40 0 R] >> endobj\n"
      "{{object 4 0}} << /Subtype /Widget /Parent 3 0 R >> endobj\n"
      "{{object 5 0}} << /T (sub) /Parent 3 0 R >> endobj\n"
      "{{object 6 0}} << /Subtype /Widget /Parent 3 0 R >> endobj\n"
      "{{object 7 0}} << /T (merged) /Subtype /Widget /Kids [] >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // Object 5 is left out because its /T makes it a field of its own, the dictionary written
  // directly in /Kids because it has no object number to return, and 40 because no such object
  // exists.
  EXPECT_EQ(field_widgets(provider, ObjRef{3, 0}), (std::vector<ObjRef>{{4, 0}, {6, 0}}));
  // A field merged with its only widget is its own widget, even when it carries an empty /Kids.
  EXPECT_EQ(field_widgets(provider, ObjRef{7, 0}), (std::vector<ObjRef>{{7, 0}}));
  EXPECT_TRUE(field_widgets(provider, ObjRef{40, 0}).empty());
}

TEST(EnsureAcroform, CompletesWhatIsMissingAndKeepsTheRest) {
  // The three starting points are no form at all, a form written directly in the catalog with an
  // unusable /Fields and its own /Helv, and a form in object 8 that has only /ZaDb.
  const struct {
    const char* acroform;
    const char* fonts;  // the /DR /Font resource names after
    bool need_appearances;
    const char* appearance;
  } cases[] = {
      {"", "Helv ZaDb", false, "/Helv 0 Tf 0 g"},
      {"<< /Fields 5 /DR << /Font << /Helv 9 0 R >> >> /DA (/Cour 0 Tf 0 g) /NeedAppearances true >>",
       "Helv ZaDb", true, "/Cour 0 Tf 0 g"},
      {"8 0 R", "ZaDb Helv", false, "/Helv 0 Tf 0 g"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = testing::form_document(c.acroform,
                                              "{{object 8 0}} << /Fields [] /DR << /Font << /ZaDb 9 0 R >> >> "
                                              "/NeedAppearances false >> endobj\n"
                                              "{{object 9 0}} << /Type /Font /Subtype /Type1 /BaseFont /Mine >> "
                                              "endobj\n");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    ProviderOp op(provider, "edit");
    Result<AcroForm> form = ensure_acroform(provider);
    ASSERT_TRUE(form.ok()) << c.acroform;
    op.commit();
    ASSERT_TRUE(form->ref) << "the form is an object of its own, named by the catalog";
    EXPECT_EQ(provider.catalog()->get_ref("AcroForm"), form->ref);
    // In the second case /Fields was the number 5, which has to be replaced by an array.
    EXPECT_TRUE(provider.get_resolved(form->dict, "Fields").is_array());
    const Dict fonts = *provider.get_dict(*provider.get_dict(form->dict, "DR"), "Font");
    std::string names;
    // Names are joined in the dictionary's own order, so the third case also shows that a missing
    // font is added after those already there.
    for (const DictEntry& entry : fonts) names += (names.empty() ? "" : " ") + std::string(entry.key.view());
    EXPECT_EQ(names, c.fonts) << c.acroform;
    // A /Helv that still points to object 9 is the document's own font and must be left as it was;
    // one that was added must be Helvetica.
    EXPECT_EQ(provider.get_dict(fonts, "Helv")->get_name("BaseFont").value_or(""),
              fonts.get_ref("Helv")->num == 9 ? "Mine" : "Helvetica");
    EXPECT_EQ(form->dict.get_bool("NeedAppearances"), c.need_appearances) << c.acroform;
    EXPECT_EQ(provider.get_resolved(form->dict, "DA").as_string().value_or(""), c.appearance);
  }
}

// One of its three widgets has no appearance and relies on the flag.
TEST(EnsureAcroform, CorpusFormKeepsNeedAppearances) {
  const DocPtr doc =
      testing::document_of_file(testing::corpus_dir() / "py-pdf-samples/010-pdflatex-forms/pdflatex-forms.pdf");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  ProviderOp op(provider, "edit");
  const Result<AcroForm> form = ensure_acroform(provider);
  ASSERT_TRUE(form.ok());
  op.commit();
  EXPECT_EQ(form->dict.get_bool("NeedAppearances"), true);
}

}  // namespace
}  // namespace kx
