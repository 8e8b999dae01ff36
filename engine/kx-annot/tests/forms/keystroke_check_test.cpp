/*
 * Checks what a text field stores, or why it refuses, when a value is entered, and how plain
 * numbers are written. A small document is built in memory, with fields that carry keystroke and
 * validate scripts, and each entry goes through apply_keystroke against its field's dictionary.
 * Accepted entries are compared with the stored text, refused ones with the error kind and the
 * exact message, so a change of wording fails here too.
 */
#include "kx/annot/keystroke_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kx/annot/number_format.h"
#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

// A field object with the given keystroke and validate scripts.
std::string field(uint32_t num, const std::string& name, const std::string& keystroke,
                  const std::string& validate = "") {
  std::string aa;
  // An empty script leaves its trigger out altogether, so a field can have a range check without a
  // keystroke check, as "Max" does. Scripts come with their parentheses already escaped, since
  // they are placed in a PDF literal string.
  if (!keystroke.empty()) aa += "/K << /S /JavaScript /JS (" + keystroke + ") >> ";
  if (!validate.empty()) aa += "/V << /S /JavaScript /JS (" + validate + ") >> ";
  return "{{object " + std::to_string(num) + " 0}} << /FT /Tx /T (" + name + ") /AA << " + aa + ">> >> endobj\n";
}

TEST(FormatGeneralNumber, PlainNotationAtMostTenDecimals) {
  // Large values are written in full, never with an exponent, and rounding to ten decimals hides
  // binary noise, as in 0.1 + 0.2. A negative value that rounds to zero loses its minus sign, and
  // NaN and infinity give an empty string.
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {1e21, "1000000000000000000000"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.3333333333"}, {2.5, "2.5"},
      {-0.00000000001, "0"},            {-12, "-12"},       {1234.5, "1234.5"},        {0, "0"},
      {std::nan(""), ""},               {-HUGE_VAL, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(format_general_number(c.x), c.text) << c.x;
}

TEST(ApplyKeystroke, StoresPlainNumbersAndRefusesWhatDoesNotFit) {
  // The second argument of AFNumber_Keystroke picks the separators: with 0 a comma groups and a
  // point starts the decimals, with 2 it is the other way round. So "1.234,5" in "Comma" is stored
  // as "1234.5", while "1.5" is refused there.
  const DocPtr doc = testing::object_document(
      field(3, "Total", "AFNumber_Keystroke\\(2, 0\\)") + field(4, "Comma", "AFNumber_Keystroke\\(2, 2\\)") +
      field(5, "Min", "AFNumber_Keystroke\\(2, 0\\)", "AFRange_Validate\\(true, 0, false, 0\\)") +
      field(6, "Max", "", "AFRange_Validate\\(false, 0, true, 10\\)") +
      field(7, "Date", "AFDate_KeystrokeEx\\('mm/dd/yyyy'\\)") + field(8, "Phone", "AFSpecial_Keystroke\\(2\\)") +
      field(9, "SSN", "AFSpecial_KeystrokeEx\\('999-99-9999'\\)") +
      field(10, "Both", "AFNumber_Keystroke\\(0\\)", "AFRange_Validate\\(true, 0, true, 100\\)") +
      "{{object 11 0}} << /Subtype /Widget /Parent 12 0 R >> endobj\n"
      "{{object 12 0}} << /T (name) /Parent 13 0 R /AA << /K << /S /JavaScript /JS (AFNumber_Keystroke\\(\\)) >> >> "
      ">> endobj\n"
      "{{object 13 0}} << /T (person) >> endobj\n"
      "{{object 14 0}} << /FT /Tx /T (Plain) >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const std::string format = "\" does not match the format of field \"";
  // Number entries are stored plain, so "(12)" becomes "-12", but dates, phone numbers and blanks
  // stay as typed. "Max" has no keystroke script, yet "1,000" is still read as a number and found
  // too large, while "ten" is no number and skips the range. Widget 11 takes its script from 12
  // through /Parent, and its message joins the names of 13 and 12 into "person.name".
  const struct {
    uint32_t field;
    const char* entered;
    std::string stored;  // or the refusal's message
    bool refused;
  } cases[] = {
      {3, "1,234.50", "1234.5", false},
      {3, "$1,234.5", "1234.5", false},
      {3, "(12)", "-12", false},
      {3, "12abc", "the value \"12abc" + format + "Total\" (a number is required)", true},
      {3, "  abc", "the value \"  abc" + format + "Total\" (a number is required)", true},
      {3, "  ", "  ", false},
      {4, "1.234,5", "1234.5", false},
      {4, "1,5", "1.5", false},
      {4, "1.5", "the value \"1.5" + format + "Comma\" (a number is required)", true},
      {5, "-1", "the value of field \"Min\" must be greater than or equal to 0", true},
      {5, "0", "0", false},
      {6, "11", "the value of field \"Max\" must be less than or equal to 10", true},
      {6, "1,000", "the value of field \"Max\" must be less than or equal to 10", true},
      {6, "ten", "ten", false},
      {7, "2/3/2021", "2/3/2021", false},
      {7, "2/30/2021", "the value \"2/30/2021" + format + "Date\" (mm/dd/yyyy)", true},
      {8, "555-1234", "555-1234", false},
      {8, "(555) 123-4567", "(555) 123-4567", false},
      {8, "555-12345", "the value \"555-12345" + format + "Phone\" ((999) 999-9999)", true},
      {9, "123456789", "123456789", false},
      {10, "150",
       "the value of field \"Both\" must be greater than or equal to 0 and less than or equal to 100", true},
      {11, "x", "the value \"x" + format + "person.name\" (a number is required)", true},
      {14, " anything ", " anything ", false},
  };
  for (const auto& c : cases) {
    const Result<std::string> r = apply_keystroke(provider, *provider.object_dict(c.field, 0), c.entered);
    // The ASSERT checks come first because a refused result has no value to read and an accepted
    // one has no error.
    if (c.refused) {
      ASSERT_FALSE(r.ok()) << c.entered;
      EXPECT_EQ(r.error().kind(), ErrorKind::InvalidArgument);
      EXPECT_EQ(r.error().message(), c.stored);
    } else {
      ASSERT_TRUE(r.ok()) << c.entered << ": " << r.error().to_string();
      EXPECT_EQ(*r, c.stored);
    }
  }
}

}  // namespace
}  // namespace kx
