/*
 * Tests the date patterns of form fields: splitting a pattern into tokens, reading typed text
 * against it, and writing a value back out. format_datetime_value joins reading and writing, and
 * hands back the typed text when it cannot be read. The current year is passed to parse_date_text
 * as an argument, and local_year, which finds it from a clock time, is tested by itself under a
 * changed TZ.
 */
#include "kx/annot/date_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kx {
namespace {

// Fixed, so that the expected dates do not depend on the day the tests run.
constexpr int32_t kThisYear = 2026;

DateTimeValue date(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0) {
  return {y, mo, d, h, mi, s};
}

TEST(DateFormatTokens, LetterGroupsBackslashesAndLiterals) {
  using T = DateToken;
  // The flag is true for a field and false for literal text. Three y's split into the field "yy"
  // and a literal "y"; a backslash makes the next letter literal, and one at the very end
  // vanishes.
  EXPECT_EQ(date_format_tokens("yyy-mM\\h\\"),
            (std::vector<T>{{"yy", true}, {"y", false}, {"-", false}, {"m", true}, {"M", true}, {"h", false}}));
  EXPECT_EQ(date_format_tokens("ddddtt"), (std::vector<T>{{"dddd", true}, {"tt", true}}));
}

// Two-digit years turn at 50: 49 reads as 2049 and 50 as 1950, while 150 stays the year 150. Parts
// not typed come from the given year, 1 January and minute zero. An am or pm in the text counts
// even if the pattern has none, so "12:30 am" is 0:30.
TEST(ParseDateText, ReadsAgainstThePatternWithItsFallbacks) {
  const struct {
    const char* text;
    const char* pattern;
    std::optional<DateTimeValue> read;
  } cases[] = {
      {"12/25/2020", "m/d/yy", date(2020, 12, 25)},
      {"2020-12-25", "m/d/yy", date(2020, 12, 25)},  // year first, by the fallback
      {"20201225", "mm/dd/yyyy", date(2020, 12, 25)},
      {"120125", "yymmdd", date(2012, 1, 25)},
      {"Dec 25, 2020", "mmm d, yyyy", date(2020, 12, 25)},
      {"december 25 2020", "mmm d, yyyy", date(2020, 12, 25)},
      {"25 Dec", "d-mmm", date(kThisYear, 12, 25)},
      {"Sun, Mar 7, 2021", "ddd, mmm d, yyyy", date(2021, 3, 7)},
      {"3:45 PM", "h:MM tt", date(kThisYear, 1, 1, 15, 45)},
      {"12:30 am", "HH:MM", date(kThisYear, 1, 1, 0, 30)},
      {"\xEC\x98\xA4\xED\x9B\x84 3:20", "h:MM tt", date(kThisYear, 1, 1, 15, 20)},
      {"5", "HH:MM", date(kThisYear, 1, 1, 5, 0)},
      {"5", "m/d/yy", std::nullopt},
      {"1/5/49", "m/d/yy", date(2049, 1, 5)},
      {"1/5/50", "m/d/yy", date(1950, 1, 5)},
      {"1/5/150", "m/d/yy", date(150, 1, 5)},
      {"2/29/2000", "m/d/yy", date(2000, 2, 29)},
      {"2/29/1900", "m/d/yy", std::nullopt},
      {"2/29/2019", "m/d/yy", std::nullopt},
      {"4/31/2020", "m/d/yy", std::nullopt},
      {"24:00", "HH:MM", std::nullopt},
      {"23:59:59", "HH:MM:ss", date(kThisYear, 1, 1, 23, 59, 59)},
      {"1/1/1234567890", "m/d/yyyy", std::nullopt},  // ten digits
      {"1234567890", "yyyy", std::nullopt},
      {"  ", "m/d/yy", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_date_text(c.text, c.pattern, kThisYear), c.read) << c.text << " / " << c.pattern;
  }
}

// The hour shown with h runs from 12 through 11, so 0 shows as 12 and 13 as 1. A single t gives
// only the first letter of am or pm.
TEST(FormatDateValue, NamesPaddingAndTwelveHours) {
  const struct {
    DateTimeValue value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {date(2020, 12, 25), "m/d/yy", "12/25/20"},
      {date(2020, 12, 25), "yyyy-mm-dd", "2020-12-25"},
      {date(2021, 3, 7), "dddd, mmmm d, yyyy", "Sunday, March 7, 2021"},
      {date(2021, 3, 7), "ddd mmm", "Sun Mar"},
      {date(1970, 1, 1), "dddd", "Thursday"},
      {date(2000, 2, 29), "dddd", "Tuesday"},
      {date(150, 1, 5), "yyyy yy", "0150 50"},
      {date(2026, 1, 1, 15, 45), "h:MM tt", "3:45 pm"},
      {date(2026, 1, 1, 13, 0), "h:MM tt", "1:00 pm"},
      {date(2026, 1, 1, 0, 5, 9), "hh:M:s t", "12:5:9 a"},
      {date(2026, 1, 1, 9), "h\\h", "9h"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_date_value(c.value, c.pattern), c.text) << c.pattern;
}

// A date typed without a year takes the year where the user is: in Seoul
// it is already next year from 15:00 UTC on 31 December.
TEST(LocalYear, IsTheYearOfTheLocalClock) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("TZ", "KST-9", 1);  // Seoul's offset, written out: no zone files needed
  tzset();
  const std::time_t evening_utc = 1798740000;  // 2026-12-31 18:00 UTC, 2027-01-01 03:00 in Seoul
  // EXPECT rather than ASSERT, since returning here would leave the changed TZ to later tests in
  // the process.
  EXPECT_EQ(local_year(evening_utc), 2027);
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_EQ(local_year(evening_utc), 2026);
  // A TZ that was unset is removed again, because an empty TZ does not mean the same as none.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(FormatDatetimeValue, ShowsWhatReadsAndKeepsTheRest) {
  EXPECT_EQ(format_datetime_value("yyyy.mm.dd", "2000/12/31").text, "2000.12.31");
  EXPECT_EQ(format_datetime_value("yyyy.mm.dd", "12/31/2000").text, "12/31/2000");  // month 31
  EXPECT_EQ(format_datetime_value("mm/dd/yyyy", "2020-08-29").text, "08/29/2020");
  // Unreadable text comes back exactly as typed, trailing blank included; text of blanks alone
  // becomes empty.
  EXPECT_EQ(format_datetime_value("mm/dd/yyyy", "soon ").text, "soon ");
  EXPECT_EQ(format_datetime_value("mm/dd/yyyy", " \t").text, "");
}

}  // namespace
}  // namespace kx
