// Values of corpus forms as their format and keystroke triggers show and
// take them, and the kinds that show their value as it is.
#include "kx/annot/formatted_value.h"

#include <gtest/gtest.h>

#include <string>

#include "form_fixture.h"
#include "kx/annot/field_actions.h"
#include "kx/annot/form_tree.h"
#include "kx/annot/keystroke_check.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

// Keeps a document and the provider reading it together. The document is declared first because
// the provider is built on a reference to it, so it is created before the provider and destroyed
// after it. If the file can't be opened, the provider stays null, so a test must assert that doc
// is set before it calls field().
struct CorpusForm {
  DocPtr doc;
  std::unique_ptr<DocumentProvider> provider;

  explicit CorpusForm(const std::string& path) : doc(testing::document_of_file(testing::corpus_dir() / path)) {
    if (doc) provider = std::make_unique<DocumentProvider>(*doc);
  }
  // A name that isn't found records a failure and gives an empty dictionary, so the test goes on
  // to its other checks. ASSERT_TRUE can't be used here because it returns without a value.
  Dict field(const std::string& name) const {
    const std::optional<ObjRef> ref = find_field_by_name(*provider, name);
    EXPECT_TRUE(ref) << name;
    return ref ? provider->object_dict(ref->num, ref->gen).value_or(Dict()) : Dict();
  }
};

TEST(FieldFormattedValue, CorpusFieldsAsTheirFormatShowsThem) {
  const struct {
    const char* file;
    const char* field;
    const char* shown;
  } cases[] = {
      {"pdf-lib/sample_form.pdf", "Telephone_Home", "(123) 456-7890"},
      {"pdf-lib/sample_form.pdf", "Telephone_Work", "(098) 765-4321"},
      {"pdf-lib/sample_form.pdf", "SSN", "111-11-1111"},
      {"pdf-lib/sample_form.pdf", "Birthdate", "08/29/2020"},
      {"pdfcpu/samples/form/demo/korean.pdf", "dob2", "2000.12.31"},
  };
  for (const auto& c : cases) {
    const CorpusForm form(c.file);
    ASSERT_TRUE(form.doc) << c.file;
    const FormattedValue value = field_formatted_value(*form.provider, form.field(c.field));
    EXPECT_EQ(value.text, c.shown) << c.field;
    EXPECT_FALSE(value.red) << c.field;
  }
}

TEST(FieldFormattedValue, CorpusKeystrokesTakeAndRefuse) {
  const CorpusForm update("pdf-lib/with_update_sections.pdf");
  ASSERT_TRUE(update.doc);
  const Dict amount = update.field("AMT");
  // The keystroke step drops the grouping comma, and the format puts it back: "12,345.6" is stored
  // as "12345.6", and that stored text is shown as "12,346", with no decimals.
  const Result<std::string> taken = apply_keystroke(*update.provider, amount, "12,345.6");
  ASSERT_TRUE(taken.ok());
  EXPECT_EQ(*taken, "12345.6");
  const FieldActions actions = read_field_actions(*update.provider, amount);
  ASSERT_TRUE(actions.format);
  EXPECT_EQ(format_field_value(*actions.format, *taken).text, "12,346");
  EXPECT_EQ(apply_keystroke(*update.provider, amount, "12abc").error(),
            Error::invalid_argument(
                "the value \"12abc\" does not match the format of field \"AMT\" (a number is required)"));

  const CorpusForm sample("pdf-lib/sample_form.pdf");
  ASSERT_TRUE(sample.doc);
  // A field with a digit pattern gives the pattern itself as the reason, where a number field says
  // that a number is required. "1234" is one digit short of 99999.
  EXPECT_EQ(apply_keystroke(*sample.provider, sample.field("ZIP"), "1234").error(),
            Error::invalid_argument("the value \"1234\" does not match the format of field \"ZIP\" (99999)"));
}

// Only text and combo box fields go through their format; a widget reads
// its field's value and actions through /Parent.
TEST(FieldFormattedValue, KindsThatShowTheirValueAsItIs) {
  // The backslashes escape the script's parentheses inside the PDF literal string that holds it.
  // The script asks for two decimals and grouping commas, so 1234.5 becomes "1,234.50".
  const std::string format = "/AA << /F << /S /JavaScript /JS (AFNumber_Format\\(2, 0, 0, 0, '', true\\)) >> >>";
  const DocPtr doc = testing::form_document(
      "", "{{object 3 0}} << /FT /Tx /V (1234.5) " + format + " >> endobj\n" +
              "{{object 4 0}} << /FT /Ch /Ff 131072 /V (1234.5) " + format + " >> endobj\n" +
              "{{object 5 0}} << /FT /Ch /V (1234.5) " + format + " >> endobj\n" +
              "{{object 6 0}} << /Subtype /Widget /Parent 3 0 R >> endobj\n" +
              "{{object 7 0}} << /FT /Tx /V (-5) /AA << /F << /S /JavaScript /JS "
              "(AFNumber_Format\\(2, 0, 1\\)) >> >> >> endobj\n" +
              "{{object 8 0}} << /FT /Tx /V (1234.5) >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  // Objects 4 and 5 differ only in the combo box flag, so 5 is a list box and keeps "1234.5"
  // despite its format. Object 7 shows -5 as "5.00": its sign is told by the red flag alone.
  // Object 8 has no format, so its value comes back unchanged.
  const struct {
    uint32_t object;
    FormattedValue shown;
  } cases[] = {
      {3, {"1,234.50", false}}, {4, {"1,234.50", false}}, {5, {"1234.5", false}},
      {6, {"1,234.50", false}}, {7, {"5.00", true}},      {8, {"1234.5", false}},
  };
  for (const auto& c : cases) {
    const Dict field = *provider.object_dict(c.object, 0);
    EXPECT_EQ(field_formatted_value(provider, field), c.shown) << c.object;
    // The callback gives the same text as the full result but has no place for the red flag.
    EXPECT_EQ(formatted_value_callback(provider, field), c.shown.text) << c.object;
  }
}

}  // namespace
}  // namespace kx
