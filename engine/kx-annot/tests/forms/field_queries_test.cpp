/*
 * Checks what the field queries read from a widget's dictionary: its value as text, its checked
 * state, its choices, its label and its default appearance. The tests build small documents around
 * object 3 and query that object, with a parent field and a string object on hand for entries that
 * inherit or refer. Many rows hold entries of the wrong type, and they fix whether such an entry
 * is skipped, gives an empty result or hides the value that would otherwise be inherited.
 */
#include "kx/annot/field_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "kx/core/document.h"

namespace kx {
namespace field_queries_test {
namespace {

using testing::form_document;

// Object 3 with the given entries, object 4 a parent field and object 5 a
// string, for entries that inherit or refer.
DocPtr widget_document(const std::string& entries, const std::string& acroform = "") {
  return form_document(acroform, "{{object 3 0}} << " + entries +
                                     " >> endobj\n"
                                     "{{object 4 0}} << /T (parent) /FT /Tx /V (inherited) /TU (Parent label) >> endobj\n"
                                     "{{object 5 0}} (referred) endobj\n");
}

// An array gives its first element and the search goes no further, so [1 (b)] is empty although a
// string follows. A null /V counts as absent and lets the parent's value through. Numbers are
// written plainly: 3.0 becomes "3", and a large real gets its digits in full with no exponent.
TEST(FieldValueText, EachTypeOfValue) {
  const struct {
    // A string that starts with the bytes FE FF is UTF-16 and comes back as UTF-8: D64D becomes ED
    // 99 8D. In the button rows, /Ff 32768 marks a radio button and 65536 a push button, which has
    // no state to show.
    const char* entries;
    const char* text;
  } cases[] = {
      {"/FT /Tx /V 3.0", "3"},
      {"/FT /Tx /V -12", "-12"},
      {"/FT /Tx /V 0.1", "0.1"},
      {"/FT /Tx /V 100000000000000000000.0", "100000000000000000000"},
      {"/FT /Tx /V [(a) (b)]", "a"},
      {"/FT /Tx /V [5 0 R]", "referred"},
      {"/FT /Tx /V [1 (b)]", ""},
      {"/FT /Tx /V []", ""},
      {"/FT /Tx /V <FEFFD64DAE38B3D9>", "\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99"},
      {"/FT /Tx /V /Name", "Name"},
      {"/FT /Tx /V 5 0 R", "referred"},
      {"/FT /Tx /V true", ""},
      {"/FT /Tx", ""},
      {"/Parent 4 0 R", "inherited"},
      {"/V null /Parent 4 0 R", "inherited"},
      // A button without /V shows its own state.
      {"/FT /Btn", "Off"},
      {"/FT /Btn /AS /Yes", "Yes"},
      {"/FT /Btn /Ff 32768 /AS (Yes)", "Off"},
      {"/FT /Btn /Ff 65536", ""},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    EXPECT_EQ(field_value_text(provider, *provider.object_dict(3, 0)), c.text) << c.entries;
  }
}

// A list box that holds several choices reads back all of them, one per
// line; everything else as field_value_text reads it.
TEST(FieldValuesText, EveryChoiceOfAList) {
  // Elements that are not text are passed over here, so [1 (b) true] gives "b", where
  // field_value_text stops at the first element. The line break goes between choices, with none
  // after the last.
  const struct {
    const char* entries;
    const char* text;
  } cases[] = {
      {"/FT /Ch /Ff 2097152 /Opt [(a) (b) (c)] /V [(a) (c)]", "a\nc"},
      {"/FT /Ch /Ff 2097152 /Opt [(a) (b) (c)] /V [(a) 5 0 R (c)]", "a\nreferred\nc"},
      {"/FT /Ch /Ff 2097152 /Opt [(a) (b)] /V [(b)]", "b"},
      {"/FT /Ch /Ff 2097152 /Opt [(a) (b)] /V (b)", "b"},
      {"/FT /Ch /Ff 2097152 /V [1 (b) true]", "b"},
      {"/FT /Ch /V []", ""},
      {"/FT /Tx /V 3.0", "3"},
      {"/Parent 4 0 R", "inherited"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    EXPECT_EQ(field_values_text(provider, *provider.object_dict(3, 0)), c.text) << c.entries;
  }
}

// When /AS is present it decides alone, and any name but exactly "Off" is on, even "Offf". Without
// it /V has to be a name, so the string (On) does not count, and it has to match the widget's on
// state if the appearance gives one: /V /Choice3 leaves a Choice2 button unchecked.
TEST(IsChecked, OwnStateFirstThenTheValue) {
  const struct {
    const char* entries;
    bool checked;
    // The name comes from the normal appearance /N, or from the down appearance /D when /N lists
    // nothing but Off.
    const char* on_state;  // "" for none
  } cases[] = {
      {"/FT /Btn", false, ""},
      {"/FT /Btn /AS /Yes /V /Off", true, ""},
      {"/FT /Btn /AS /Off /V /Yes", false, ""},
      {"/FT /Btn /AS /Offf", true, ""},
      {"/FT /Btn /Ff 32768 /V /Choice2 /AP << /N << /Off 1 0 R /Choice2 1 0 R >> >>", true, "Choice2"},
      {"/FT /Btn /Ff 32768 /V /Choice3 /AP << /N << /Off 1 0 R /Choice2 1 0 R >> >>", false, "Choice2"},
      {"/FT /Btn /V /On", true, ""},
      {"/FT /Btn /V (On)", false, ""},
      {"/FT /Btn /V /Yes /AP << /N << /Off 1 0 R >> /D << /Off 1 0 R /Yes 1 0 R >> >>", true, "Yes"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const Dict widget = *provider.object_dict(3, 0);
    EXPECT_EQ(is_checked(provider, widget), c.checked) << c.entries;
    EXPECT_EQ(on_state_name(provider, widget).value_or(""), c.on_state) << c.entries;
  }
}

// A lone text serves as both export and display text, and a pair gives one of each. The number and
// the one-element array are dropped, but [5 0 R 7] stays with an empty display text because its
// export text can be read.
TEST(ChoiceOptions, TextsAndPairsOthersPassedOver) {
  const DocPtr doc = widget_document("/FT /Ch /Opt [(x) [(e) (Display)] 5 [(one)] /Name [5 0 R 7] 9 0 R]");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  EXPECT_EQ(choice_options(provider, *provider.object_dict(3, 0)),
            (std::vector<ChoiceOption>{{"x", "x"}, {"e", "Display"}, {"Name", "Name"}, {"referred", ""}}));
  const DocPtr plain = widget_document("/FT /Ch /Opt (x)");
  ASSERT_TRUE(plain);
  const DocumentProvider plain_provider(*plain);
  // A single string in place of the /Opt array gives no options.
  EXPECT_TRUE(choice_options(plain_provider, *plain_provider.object_dict(3, 0)).empty());
}

// Items that all refer to one long string stop at the text bound; short
// items at the count bound.
TEST(ChoiceOptions, ReadUpToTheirBounds) {
  const std::string shared(64u << 10, 'x');
  std::string refs;
  // The references have to outnumber what the text bound admits. At 128 KiB an option, 2,000 of
  // them come to 250 MiB; if the bound were raised past that, the list would run out first and the
  // expected count would be wrong.
  for (int i = 0; i < 2000; ++i) refs += "7 0 R ";
  std::string many;
  for (size_t i = 0; i < kMaxChoiceOptions + 100; ++i) many += "(a)";
  const struct {
    std::string opt;
    size_t read;
  } cases[] = {
      // 128 KiB an option, export and display text: the one that passes the bound is the last.
      {"[" + refs + "]", kMaxChoiceTextBytes / (2 * shared.size()) + 1},
      {"[" + many + "]", kMaxChoiceOptions},
  };
  for (const auto& c : cases) {
    const DocPtr doc = form_document(
        "", "{{object 3 0}} << /FT /Ch /Opt " + c.opt + " >> endobj\n{{object 7 0}} (" + shared + ") endobj\n");
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const std::vector<ChoiceOption> options = choice_options(provider, *provider.object_dict(3, 0));
    // A wrong count has to end the test here, since back() on an empty vector is undefined.
    ASSERT_EQ(options.size(), c.read);
    // The last option still holds its whole text: reaching a bound ends the list and does not
    // shorten an item.
    EXPECT_TRUE(options.back().display_text == shared || options.back().display_text == "a");
  }
}

// An empty or numeric /TU is no label, yet it still hides the parent's: the child with /TU () gets
// "parent.child", not "Parent label". A field with no /TU of its own inherits the parent's.
TEST(FieldLabel, TextOfTheTooltipElseTheQualifiedName) {
  const struct {
    const char* entries;
    const char* label;
  } cases[] = {
      {"/T (name) /TU (Your name)", "Your name"},
      {"/T (name) /TU /Tip", "Tip"},
      {"/T (name) /TU ()", "name"},
      {"/T (name) /TU 5", "name"},
      {"/Parent 4 0 R", "Parent label"},
      {"/T (child) /TU () /Parent 4 0 R", "parent.child"},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    EXPECT_EQ(field_label(provider, *provider.object_dict(3, 0)), c.label) << c.entries;
  }
}

TEST(FieldDefaultAppearance, OwnThenTheFormsThenTheFallback) {
  const struct {
    const char* entries;
    const char* acroform;
    // Font name, size and colour components: one component for gray, as from "1 g", and three for
    // "rg". An own /DA of the wrong type, such as 7, leads straight to the fallback, and the
    // form's /DA is not consulted.
    DefaultAppearance appearance;
  } cases[] = {
      {"/DA (/Cour 9 Tf 1 g)", "<< /DA (/Helv 12 Tf 0 0 1 rg) >>", {"Cour", 9, {1}}},
      {"/FT /Tx", "<< /DA (/Helv 12 Tf 0 0 1 rg) >>", {"Helv", 12, {0, 0, 1}}},
      {"/FT /Tx", "<< /Fields [] >>", {"Helv", 0, {0}}},
      {"/FT /Tx", "", {"Helv", 0, {0}}},
      {"/DA 7", "<< /DA (/Helv 12 Tf 0 0 1 rg) >>", {"Helv", 0, {0}}},
  };
  for (const auto& c : cases) {
    const DocPtr doc = widget_document(c.entries, c.acroform);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    EXPECT_EQ(field_default_appearance(provider, *provider.object_dict(3, 0)), c.appearance) << c.entries;
  }
}

}  // namespace
}  // namespace field_queries_test
}  // namespace kx
