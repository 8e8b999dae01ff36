// Dates and times as form fields show and read them, through patterns of
// letter groups ("mm/dd/yy", "h:MM tt"): reading is lenient (runs of digits
// and words, English month names, am and pm in English and Korean, missing
// parts completed), writing uses English names and "am"/"pm".
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/number_format.h"

namespace kx {

// One character or letter group of a pattern: a pattern token, or a literal.
struct DateToken {
  std::string text;
  bool pattern = false;
  bool operator==(const DateToken&) const = default;
};

// Reading's components: what a run of digits stands for, and its width.
enum class DatePart : uint8_t { Year, Month, MonthName, Day, Hour, Minute, Second };
struct DateComponent {
  DatePart part = DatePart::Year;
  uint8_t width = 2;
};

// What a text gave; absent parts are completed by build_date.
struct DateParts {
  std::optional<uint64_t> year;
  uint32_t year_digits = 0;
  std::optional<uint32_t> month, day, hour, minute, second;
};

struct DateTimeValue {
  int32_t year = 1;  // 1 to 9999
  int32_t month = 1;
  int32_t day = 1;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  bool operator==(const DateTimeValue&) const = default;
};

std::vector<DateToken> date_format_tokens(std::string_view pattern);

// The groups paired with the components in order; none when a component
// other than the hour, minute or second is left without a group.
std::optional<DateParts> assign_date_groups(std::span<const std::string> groups,
                                            std::span<const DateComponent> components);

// The parts completed (a year of one or two digits in 1950..2049, the
// current year when none is given, am and pm applied) and checked.
std::optional<DateTimeValue> build_date(const DateParts& parts, bool am, bool pm, int32_t current_year);

// The value text read against the pattern, a missing year being this
// year where the user is (local time).
std::optional<DateTimeValue> parse_date_text(std::string_view text, std::string_view pattern);
std::optional<DateTimeValue> parse_date_text(std::string_view text, std::string_view pattern, int32_t current_year);

std::string format_date_value(const DateTimeValue& date, std::string_view pattern);

// The value as a date format shows it: blank as empty text, one that does
// not read unchanged.
FormattedValue format_datetime_value(std::string_view pattern, std::string_view value);

// The calendar year at `now` in the local time zone.
int32_t local_year(std::time_t now);

}  // namespace kx
