/*
 * Follows form scripts from their text to the action they stand for. A script is split into
 * tokens, its AF calls are collected with their literal arguments, and a selector for the trigger
 * turns them into a format, a keystroke rule or a range. The first tests give scripts straight to
 * the selectors, and format actions are then run on a value so that the defaults and limits show
 * in the text. The last test reads the same kinds of action from the trigger dictionaries of a
 * field in a document.
 */
#include "kx/annot/field_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

std::vector<AfCall> calls(const std::string& script) { return find_af_calls(tokenize_script(script)); }

// The marker "(no action)" keeps a script that gives no format apart from one whose formatted text
// is empty.
std::string shown(const std::string& format_script, std::string_view value) {
  const std::optional<FormatAction> action = format_action_of(calls(format_script));
  return action ? format_field_value(*action, value).text : "(no action)";
}

// Arguments are converted before use: '3' counts as 3, true as 1, 2.9 as 2, and an array falls
// back to the default of two decimals. Out-of-range numbers move to the nearest limit, so -1
// decimals becomes 0. Separator style 9 becomes 4 and groups with apostrophes, although
// format_grouped_number given 9 directly would use style 0.
TEST(FieldActions, FormatTriggerArgumentsAndDefaults) {
  const struct {
    const char* script;
    const char* value;
    const char* shown;
  } cases[] = {
      {"AFNumber_Format()", "1234.5", "1,234.50"},
      {"AFNumber_Format(2, 0, 0, 0, '\xE2\x82\xAC ', false)", "1234.5", "1,234.50\xE2\x82\xAC "},
      {"AFNumber_Format(2, 0, 0, 0, '$', true)", "-1234.5", "-$1,234.50"},
      {"AFNumber_Format(2, 0, 2, 0, '$', true)", "-1234.5", "($1,234.50)"},
      {"AFNumber_Format(2, 0, 0, 0, 5)", "1", "1.00"},  // a currency must be text
      {"AFNumber_Format(-1)", "2.5", "2"},
      {"AFNumber_Format(99)", "1", "1.000000000000000"},
      {"AFNumber_Format('3')", "1", "1.000"},
      {"AFNumber_Format(true)", "1", "1.0"},
      {"AFNumber_Format(new Array(4))", "1", "1.00"},
      {"AFNumber_Format(2.9, 9)", "1234", "1'234.00"},
      {"foo(1); AFZZZ(7); AFNumber_Format(0, 1)", "1234.5", "1234"},  // ties to even
      {"AFDate_FormatEx(5); AFNumber_Format(2)", "1", "(no action)"},  // the first call decides
      {"AFNumber_Keystroke(2, 0)", "1", "(no action)"},                 // not a format function
      {"AFPercent_Format(1, 0, true)", "0.125", "%12.5"},
      {"AFDate_Format(2)", "2020-12-25", "12/25/20"},
      {"AFDate_Format(99)", "2020-12-25", "12/25/20 00:00"},
      {"AFTime_Format(1)", "15:45", "3:45 pm"},
      {"AFDate_FormatEx('yyyy.mm.dd')", "2000/12/31", "2000.12.31"},
      {"AFSpecial_Format(2)", "1234567890", "(123) 456-7890"},
      {"AFSpecial_Format(3)", "111111111", "111-11-1111"},
      {"AFSpecial_KeystrokeEx('999-9999')", "5551234", "555-1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.script, c.value), c.shown) << c.script;
}

TEST(FieldActions, KeystrokeAndValidateTriggers) {
  // Number and percent keystrokes share the NumberKeystroke type. A script without a keystroke
  // action gives false, and std::get throws if the action is of another type.
  auto comma = [](const std::string& script) {
    const std::optional<KeystrokeAction> k = keystroke_action_of(calls(script));
    return k && std::get<NumberKeystroke>(*k).decimal_comma;
  };
  EXPECT_TRUE(comma("AFNumber_Keystroke(2, 2)"));
  // Styles 2 and 3 have a decimal comma; 3.9 is cut to 3 first.
  EXPECT_TRUE(comma("AFPercent_Keystroke(2, 3.9)"));
  EXPECT_FALSE(comma("AFNumber_Keystroke(2, 0)"));
  EXPECT_FALSE(comma("AFNumber_Keystroke(2)"));
  EXPECT_FALSE(keystroke_action_of(calls("AFNumber_Format(2)")));
  // The pattern has to be text, so a number in its place gives no action.
  EXPECT_FALSE(keystroke_action_of(calls("AFDate_KeystrokeEx(3)")));
  EXPECT_EQ(std::get<DateTimeFormat>(*keystroke_action_of(calls("AFTime_Keystroke(2)"))).pattern, "HH:MM:ss");
  // Kind 9 is lowered to 3, the highest, before it is stored.
  EXPECT_EQ(std::get<SpecialFormat>(*keystroke_action_of(calls("AFSpecial_Keystroke(9)"))).kind, 3);

  const struct {
    const char* script;
    // A bound needs a true flag and a readable number. In (1, true) the flag 1 counts as true and
    // the number true as 1, so the minimum is 1. The text 'false' does not count as a true flag.
    // With neither bound there is no check at all.
    std::optional<double> minimum, maximum;
    bool present;
  } ranges[] = {
      {"AFRange_Validate(true, 0, true, 100)", 0, 100, true},
      {"AFRange_Validate(false, 0, true, 100)", std::nullopt, 100, true},
      {"AFRange_Validate(true, '5')", 5, std::nullopt, true},
      {"AFRange_Validate(1, true)", 1, std::nullopt, true},
      {"AFRange_Validate(true, 'x', false, 1)", std::nullopt, std::nullopt, false},
      {"AFRange_Validate('false', 1, 0, 2)", std::nullopt, std::nullopt, false},
      {"AFRange_Validate(true)", std::nullopt, std::nullopt, false},
  };
  for (const auto& r : ranges) {
    const std::optional<RangeCheck> range = range_check_of(calls(r.script));
    ASSERT_EQ(range.has_value(), r.present) << r.script;
    if (range) {
      EXPECT_EQ(range->minimum, r.minimum) << r.script;
      EXPECT_EQ(range->maximum, r.maximum) << r.script;
    }
  }
}

TEST(FieldActions, ReadFromTheFieldsTriggers) {
  // The parentheses of the scripts are escaped because they stand inside PDF strings, which
  // parentheses delimit.
  const DocPtr doc = testing::object_document(
      "{{object 3 0}} << /FT /Tx /T (amount) /AA << "
      "/F << /S /JavaScript /JS (AFNumber_Format\\(0, 0, 0, 0, \"\", true\\);) >> "
      "/K << /S /JavaScript /JS (AFNumber_Keystroke\\(0, 2\\);) >> "
      "/V << /S /JavaScript /JS (AFRange_Validate\\(true, 1, false, 0\\);) >> "
      "/C << /S /JavaScript /JS (AFSimple_Calculate\\('SUM', 'a, b'\\);) >> >> >> endobj\n"
      "{{object 4 0}} << /FT /Tx /T (plain) >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const FieldActions actions = read_field_actions(provider, *provider.object_dict(3, 0));
  ASSERT_TRUE(actions.format);
  EXPECT_EQ(format_field_value(*actions.format, "12,345.6").text, "12,346");
  ASSERT_TRUE(actions.keystroke);
  EXPECT_TRUE(std::get<NumberKeystroke>(*actions.keystroke).decimal_comma);
  ASSERT_TRUE(actions.range);
  EXPECT_EQ(actions.range->minimum, 1);
  // The script passes 0 as the maximum, but its flag is false, so no upper bound is kept.
  EXPECT_FALSE(actions.range->maximum);
  // The names come from one string, 'a, b', split at the comma with the space dropped.
  EXPECT_EQ(actions.calculation, (Calculation{SimpleCalc{SimpleCalc::Operation::Sum, {"a", "b"}}}));

  const FieldActions none = read_field_actions(provider, *provider.object_dict(4, 0));
  EXPECT_FALSE(none.format || none.keystroke || none.range);
  // A missing calculation is the monostate alternative, not an empty optional as for the other
  // three.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(none.calculation));
}

}  // namespace
}  // namespace kx
