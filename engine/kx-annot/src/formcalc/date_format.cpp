/*
 * Reads dates typed into form fields and writes them back in a pattern such as "dd/mm/yyyy".
 * Parsing splits the text into runs of digits and letters, pairs the digit groups by position with
 * the parts the pattern lists, and lets build_date fill gaps and check ranges. When the pattern's
 * order gives no date, a year-first reading is tried. Formatting walks the same tokens that
 * date_format_tokens gives to the parser. Letter case matters in patterns: "mm" is the month, "MM"
 * the minutes.
 */
#include "kx/annot/date_format.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "kx/annot/form_text.h"

namespace kx {

namespace {

// Longer groups stand before their own prefixes because the tokenizer takes the first match; with
// "m" ahead of "mmmm", a month name would read as four single months.
constexpr std::array<std::string_view, 20> kLetterGroups = {
    "yyyy", "yy", "mmmm", "mmm", "mm", "m", "dddd", "ddd", "dd", "d",
    "HH",   "H",  "hh",   "h",   "MM", "M", "ss",   "s",   "tt", "t",
};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
    "December",
};
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
};

constexpr std::string_view kKoreanPm = "\xEC\x98\xA4\xED\x9B\x84";  // 오후
constexpr std::string_view kKoreanAm = "\xEC\x98\xA4\xEC\xA0\x84";  // 오전

// Groups longer than this are no number of a date.
constexpr size_t kMaxGroupDigits = 9;


// Lower case for what the words are compared with (English month names and
// am/pm); other letters have no case that could match them.
char32_t ascii_lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

bool leap_year(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int64_t days_in_month(int64_t y, int64_t m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

// Days from 1 January 1970 in the proleptic Gregorian calendar.
int64_t days_since_epoch(int64_t y, int64_t m, int64_t d) {
  // January and February are counted with the year before, which puts the leap day at the end of
  // the counted year.
  y -= m <= 2;
  // Rounds down for negative years too, where plain division would round towards zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t year_of_era = y - era * 400;
  // Days since 1 March: March 1 gives 0, and January 1 gives (153 * 10 + 2) / 5 = 306.
  const int64_t day_of_year = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 146097 is the number of days in 400 years, and 719468 the days from 1 March of year 0 to 1
  // January 1970, so that date gives 0.
  return era * 146097 + day_of_era - 719468;
}

int weekday(const DateTimeValue& date) {
  const int64_t days = days_since_epoch(date.year, date.month, date.day);
  // A remainder can be negative in C++, so 7 is added first: day -1 gives (-1 + 7 + 4) % 7 = 3, a
  // Wednesday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

// Pads with zeros but never shortens: 7 with two digits gives "07", and 2024 stays "2024".
void append_number(std::string& out, int64_t v, int min_digits) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  const auto digits = static_cast<int>(end - buf);
  out.append(static_cast<size_t>(std::max(0, min_digits - digits)), '0');
  out.append(buf, end);
}

// Digit groups stay text because their lengths matter later, both for cutting an unseparated date
// and for telling a two-digit year.
struct TextRuns {
  std::vector<std::string> groups;
  std::vector<std::u32string> words;  // lower-cased
};

// Anything that is neither digit nor letter only separates runs: "5 Mar 2024" gives the groups 5
// and 2024 and the word "mar".
TextRuns runs_of(std::u32string_view text) {
  TextRuns runs;
  for (size_t i = 0; i < text.size();) {
    if (is_ascii_digit(text[i])) {
      std::string group;
      for (; i < text.size() && is_ascii_digit(text[i]); ++i) group += static_cast<char>(text[i]);
      runs.groups.push_back(std::move(group));
    } else if (is_form_letter(text[i])) {
      std::u32string word;
      for (; i < text.size() && is_form_letter(text[i]); ++i) word += ascii_lower(text[i]);
      runs.words.push_back(std::move(word));
    } else {
      ++i;
    }
  }
  return runs;
}

std::optional<int32_t> month_named(const std::vector<std::u32string>& words) {
  for (const std::u32string& word : words) {
    // Three letters are enough to tell the English months apart, so "Sep" and "september" both
    // give 9. Shorter words are skipped, which also keeps word[k] in range.
    if (word.size() < 3) continue;
    for (size_t m = 0; m < kMonthNames.size(); ++m) {
      const std::string_view name = kMonthNames[m];
      bool same = true;
      for (size_t k = 0; k < 3; ++k) same = same && word[k] == ascii_lower(static_cast<char32_t>(name[k]));
      if (same) return static_cast<int32_t>(m + 1);
    }
  }
  return std::nullopt;
}

// `width` is how many digits the part takes in a date written without separators, and is 2 even
// for one-letter groups. Weekdays and am/pm marks give no part, as they take no digit group.
std::optional<DatePart> part_of_token(std::string_view token, uint8_t& width) {
  width = 2;
  if (token == "yyyy") {
    width = 4;
    return DatePart::Year;
  }
  if (token == "yy") return DatePart::Year;
  if (token == "mmmm" || token == "mmm") return DatePart::MonthName;
  if (token == "mm" || token == "m") return DatePart::Month;
  if (token == "dd" || token == "d") return DatePart::Day;
  if (token == "HH" || token == "H" || token == "hh" || token == "h") return DatePart::Hour;
  if (token == "MM" || token == "M") return DatePart::Minute;
  if (token == "ss" || token == "s") return DatePart::Second;
  return std::nullopt;
}

std::vector<DateComponent> pattern_components(std::string_view pattern) {
  std::vector<DateComponent> components;
  for (const DateToken& token : date_format_tokens(pattern)) {
    if (!token.pattern) continue;
    uint8_t width = 2;
    const std::optional<DatePart> part = part_of_token(token.text, width);
    if (!part) continue;
    // A part that the pattern repeats is listed once, at its first place.
    const bool listed = std::any_of(components.begin(), components.end(),
                                    [&](const DateComponent& c) { return c.part == *part; });
    if (!listed) components.push_back({*part, width});
  }
  return components;
}

// One group cut into the components' widths, when that is how it reads.
std::vector<std::string> cut_single_group(const std::string& group, std::span<const DateComponent> components) {
  size_t total = 0;
  for (const DateComponent& c : components) total += c.width;
  std::vector<std::string> pieces;
  size_t at = 0;
  for (const DateComponent& c : components) {
    // A part that no longer fits is passed over, so 20240305 can answer a pattern of year, month,
    // day, hour and minute with 2024, 03, 05.
    if (at + c.width > group.size()) continue;
    pieces.push_back(group.substr(at, c.width));
    at += c.width;
  }
  // A cut that leaves digits over is thrown away and the group stays whole.
  if (total == group.size() || (at == group.size() && pieces.size() >= 2)) return pieces;
  return {group};
}

}  // namespace

std::vector<DateToken> date_format_tokens(std::string_view pattern) {
  std::vector<DateToken> tokens;
  tokens.reserve(pattern.size());  // at most one token a character: no regrowth
  for (size_t i = 0; i < pattern.size();) {
    // A backslash makes the next character literal. One at the very end adds nothing, and the step
    // of 2 ends the loop.
    if (pattern[i] == '\\') {
      if (i + 1 < pattern.size()) tokens.push_back({std::string(1, pattern[i + 1]), false});
      i += 2;
      continue;
    }
    // The first letter is compared before the rest: most groups differ there.
    const auto group = std::find_if(kLetterGroups.begin(), kLetterGroups.end(), [&](std::string_view g) {
      return pattern[i] == g.front() && pattern.substr(i).starts_with(g);
    });
    if (group != kLetterGroups.end()) {
      tokens.push_back({std::string(*group), true});
      i += group->size();
    } else {
      // Literals are taken byte by byte; written out in order, they join up again into whole UTF-8
      // characters.
      tokens.push_back({std::string(1, pattern[i]), false});
      ++i;
    }
  }
  return tokens;
}

std::optional<DateParts> assign_date_groups(std::span<const std::string> groups,
                                            std::span<const DateComponent> components) {
  if (groups.empty() || components.empty()) return std::nullopt;
  // Declared out here because `groups` is a span that may point into it for the rest of the
  // function.
  std::vector<std::string> cut;
  if (groups.size() == 1 && components.size() > 1) {
    cut = cut_single_group(groups.front(), components);
    groups = cut;
  }
  DateParts parts;
  // Groups and components pair up by position, and groups left over are ignored.
  for (size_t k = 0; k < components.size(); ++k) {
    const DatePart part = components[k].part;
    if (k >= groups.size()) {
      // A time may be missing and stays unset; a missing year, month or day fails.
      if (part != DatePart::Hour && part != DatePart::Minute && part != DatePart::Second) return std::nullopt;
      continue;
    }
    const std::string& group = groups[k];
    // Nine digits reach at most 999999999, which fits the 32-bit cast below.
    if (group.size() > kMaxGroupDigits) return std::nullopt;
    uint64_t value = 0;
    std::from_chars(group.data(), group.data() + group.size(), value);
    const auto small = static_cast<uint32_t>(value);
    switch (part) {
      case DatePart::Year:
        parts.year = value;
        // The count of digits is kept, not just the value, so that build_date leaves "0024" as the
        // year 24 but reads "24" as 2024.
        parts.year_digits = static_cast<uint32_t>(group.size());
        break;
      case DatePart::Month:
      case DatePart::MonthName:
        parts.month = small;
        break;
      case DatePart::Day:
        parts.day = small;
        break;
      case DatePart::Hour:
        parts.hour = small;
        break;
      case DatePart::Minute:
        parts.minute = small;
        break;
      case DatePart::Second:
        parts.second = small;
        break;
    }
  }
  return parts;
}

// Parts left out become the current year, month 1, day 1 and midnight, or noon when `pm` is set. A
// part out of range gives no date and is not carried over, so 31 April does not become 1 May.
std::optional<DateTimeValue> build_date(const DateParts& parts, bool am, bool pm, int32_t current_year) {
  int64_t year = current_year;
  if (parts.year) {
    const auto y = static_cast<int64_t>(*parts.year);
    // Two-digit years split at 50: 49 gives 2049, 50 gives 1950.
    year = parts.year_digits <= 2 ? y + (y >= 50 ? 1900 : 2000) : y;
  }
  const int64_t month = parts.month.value_or(1);
  const int64_t day = parts.day.value_or(1);
  int64_t hour = pm ? 12 : 0;
  if (parts.hour) {
    hour = *parts.hour;
    // 3 pm becomes 15, 12 pm stays 12, and 12 am becomes 0. An hour already above 12 is left
    // alone.
    if (pm && hour < 12) {
      hour += 12;
    } else if (am && hour == 12) {
      hour = 0;
    }
  }
  const int64_t minute = parts.minute.value_or(0);
  const int64_t second = parts.second.value_or(0);
  // The month is tested before days_in_month is called, since that function indexes by it.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) ||
      hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  return DateTimeValue{static_cast<int32_t>(year),   static_cast<int32_t>(month),  static_cast<int32_t>(day),
                       static_cast<int32_t>(hour),   static_cast<int32_t>(minute), static_cast<int32_t>(second)};
}

std::optional<DateTimeValue> parse_date_text(std::string_view text, std::string_view pattern) {
  // Reads the clock for the year to assume; the overload below takes it as an argument and so does
  // not depend on today's date.
  return parse_date_text(text, pattern, local_year(std::time(nullptr)));
}

std::optional<DateTimeValue> parse_date_text(std::string_view text, std::string_view pattern, int32_t current_year) {
  const std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  const TextRuns runs = runs_of(utf8_scalars(trimmed));
  // Decoded once: every value read asks for them.
  static const std::u32string korean_pm = utf8_scalars(kKoreanPm);
  static const std::u32string korean_am = utf8_scalars(kKoreanAm);
  bool pm = false;
  bool am = false;
  for (const std::u32string& word : runs.words) {
    // The Latin marks must be whole words, or the "p" of "Sep" would count. The Korean ones may be
    // part of a longer word.
    pm = pm || word == U"p" || word == U"pm" || word.find(korean_pm) != std::u32string::npos;
    am = am || word == U"a" || word == U"am" || word.find(korean_am) != std::u32string::npos;
  }
  const std::optional<int32_t> named_month = month_named(runs.words);

  std::vector<DateComponent> components = pattern_components(pattern);
  if (named_month) {
    // A month given as a word uses up no digit group, so its place is removed: with "d mmm yyyy",
    // "5 Mar 2024" then pairs 5 with the day and 2024 with the year.
    std::erase_if(components, [](const DateComponent& c) { return c.part == DatePart::MonthName; });
  } else {
    for (DateComponent& c : components) {
      // Without a month word the place is read as a number, so "5/3/2024" also fits "d mmm yyyy".
      if (c.part == DatePart::MonthName) c.part = DatePart::Month;
    }
  }
  auto complete = [&](std::optional<DateParts> parts) -> std::optional<DateTimeValue> {
    if (!parts) return std::nullopt;
    // A month word wins over any number that was paired with the month.
    if (named_month) parts->month = static_cast<uint32_t>(*named_month);
    return build_date(*parts, am, pm, current_year);
  };
  if (std::optional<DateTimeValue> date = complete(assign_date_groups(runs.groups, components))) return date;

  // Year first, as a machine writes dates, when the first group looks so.
  if (runs.groups.empty()) return std::nullopt;
  const size_t first = runs.groups.front().size();
  // These are the lengths of a lone year, of year, month and day together (4 + 2 + 2), and of the
  // same with a time (8 + 6).
  if (first != 4 && first != 8 && first != 14) return std::nullopt;
  static constexpr DateComponent kYearFirst[] = {{DatePart::Year, 4}, {DatePart::Month, 2},  {DatePart::Day, 2},
                                                 {DatePart::Hour, 2}, {DatePart::Minute, 2}, {DatePart::Second, 2}};
  std::optional<DateParts> parts = assign_date_groups(runs.groups, kYearFirst);
  // The full list fails when a group in a time place is longer than kMaxGroupDigits; the date is
  // then read without the time.
  if (!parts) parts = assign_date_groups(runs.groups, std::span(kYearFirst).first(3));
  return complete(parts);
}

std::string format_date_value(const DateTimeValue& date, std::string_view pattern) {
  std::string out;
  // Clamped so that a date not built by build_date can't index past the month names.
  const size_t month = static_cast<size_t>(std::clamp(date.month, 1, 12) - 1);
  for (const DateToken& token : date_format_tokens(pattern)) {
    const std::string_view t = token.text;
    if (!token.pattern) {
      out += t;
    } else if (t == "yyyy") {
      append_number(out, date.year, 4);
    } else if (t == "yy") {
      append_number(out, date.year % 100, 2);
    } else if (t == "mmmm") {
      out += kMonthNames[month];
    } else if (t == "mmm") {
      out += kMonthNames[month].substr(0, 3);
    } else if (t == "mm" || t == "m") {
      // The length of the group is the least number of digits: March is "03" for "mm" and "3" for
      // "m".
      append_number(out, date.month, t.size());
    } else if (t == "dddd") {
      out += kWeekdayNames[static_cast<size_t>(weekday(date))];
    } else if (t == "ddd") {
      out += kWeekdayNames[static_cast<size_t>(weekday(date))].substr(0, 3);
    } else if (t == "dd" || t == "d") {
      append_number(out, date.day, t.size());
    } else if (t == "HH" || t == "H") {
      append_number(out, date.hour, t.size());
    } else if (t == "hh" || t == "h") {
      // On the 12-hour clock 0 and 12 both show as 12, and 15 shows as 3.
      append_number(out, date.hour % 12 == 0 ? 12 : date.hour % 12, t.size());
    } else if (t == "MM" || t == "M") {
      append_number(out, date.minute, t.size());
    } else if (t == "ss" || t == "s") {
      append_number(out, date.second, t.size());
    } else if (t == "tt") {
      out += date.hour < 12 ? "am" : "pm";
    } else if (t == "t") {
      out += date.hour < 12 ? "a" : "p";
    }
  }
  return out;
}

// The same pattern serves for reading and writing. A blank value gives an empty result, and text
// that is no date comes back as it was.
FormattedValue format_datetime_value(std::string_view pattern, std::string_view value) {
  if (is_blank(value)) return {};
  const std::optional<DateTimeValue> date = parse_date_text(value, pattern);
  if (!date) return {std::string(value), false};
  return {format_date_value(*date, pattern), false};
}

// Fills a local buffer through localtime_r, so no static state is shared between threads. When the
// conversion fails the year is 1970.
int32_t local_year(std::time_t now) {
  std::tm local{};
  if (!localtime_r(&now, &local)) return 1970;
  return local.tm_year + 1900;
}

}  // namespace kx
