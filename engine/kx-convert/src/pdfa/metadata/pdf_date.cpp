// Dates of the information dictionary ("D:..." form) and of XMP (ISO 8601
// form): reading, writing and the instant they name.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "kx/convert/pdfa/pdfa_metadata.h"
#include "kx/core/text_string.h"
#include "unicode_space.h"

namespace kx::conversion {
namespace {

// Equals 23 * 60 + 59, so a printed offset never has more than 23 in its hour part.
constexpr int32_t kMaxOffsetMinutes = 1439;

bool is_leap_year(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be in 1..12, since it indexes the table.
int32_t days_in_month(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[month - 1];
}

// The month test has to come first, because days_in_month indexes its table with it. Both parsers
// read a year of exactly four digits, so the lower bound refuses years such as "0999". A leap
// second (60) is refused too.
bool fields_valid(const PdfDate& d) {
  if (d.year < 1000 || d.month < 1 || d.month > 12) return false;
  if (d.day < 1 || d.day > days_in_month(d.year, d.month)) return false;
  if (d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59) return false;
  return d.offset_minutes >= -kMaxOffsetMinutes && d.offset_minutes <= kMaxOffsetMinutes;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Callers pass at most four characters already known to be digits, so neither overflow nor a stray
// character is checked here.
int32_t digits_value(std::u32string_view digits) {
  int32_t v = 0;
  for (char32_t c : digits) v = v * 10 + static_cast<int32_t>(c - U'0');
  return v;
}

// Days from 1970-01-01 to the proleptic Gregorian date (negative before it).
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
  // Years are counted from March, which puts the leap day at the very end of a year. January and
  // February therefore belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Integer division truncates toward zero, so negative years are shifted by 399 to round down: -1
  // gives -400 / 400 = -1.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0, 31, 61, 92
  // and so on.
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 400 Gregorian years have 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
  // so the result is 0.
  return era * 146097 + day_of_era - 719468;
}

// The inverse of days_from_civil, for days from 0 on.
void civil_from_days(int64_t days, PdfDate& out) {
  // A negative count would round the wrong way in the divisions below; utc_now holds its seconds
  // at 0 or more for this reason.
  days += 719468;
  const int64_t era = days / 146097;
  const int64_t day_of_era = days - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
  const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t mp = (5 * day_of_year + 2) / 153;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February were counted with the year before, so the year goes up by one for them.
  out.year = static_cast<int32_t>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  out.month = static_cast<int32_t>(month);
  out.day = static_cast<int32_t>(day_of_year - (153 * mp + 2) / 5 + 1);
}

// The offset after a "+" or "-": the first two numbers found among the
// digit runs of the rest, as hours and minutes.
int64_t pdf_offset_minutes(std::u32string_view rest) {
  // Missing numbers stay 0. For "01'30'" the runs are 1 and 30, giving 90 minutes.
  int64_t numbers[2] = {0, 0};
  int found = 0;
  size_t i = 0;
  while (i < rest.size() && found < 2) {
    if (!is_digit(rest[i])) {
      ++i;
      continue;
    }
    int64_t v = 0;
    bool fits = true;
    for (; i < rest.size() && is_digit(rest[i]); ++i) {
      if (fits) v = v * 10 + (rest[i] - U'0');
      // Tested after every digit, so the 64-bit value cannot overflow. A run that is too large is
      // still read to its end but takes no slot.
      if (v > INT32_MAX) fits = false;
    }
    if (fits) numbers[found++] = v;
  }
  return numbers[0] * 60 + numbers[1];
}

// Invariant: pos never passes text.size(), so the subtraction in number() cannot wrap. Callers
// step over a character only after at() has matched it.
struct Cursor {
  std::string_view text;
  size_t pos = 0;

  bool at(char c) const { return pos < text.size() && text[pos] == c; }
  bool done() const { return pos == text.size(); }
  // Exactly `n` ASCII digits.
  bool number(size_t n, int32_t& out) {
    if (text.size() - pos < n) return false;
    int32_t v = 0;
    for (size_t k = 0; k < n; ++k) {
      const char c = text[pos + k];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    // Reached only when all digits matched; a failed read leaves both pos and out as they were.
    pos += n;
    out = v;
    return true;
  }
};

std::string_view trim_xml_space(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Z, +hh:mm or -hh:mm, ending the text.
bool xmp_zone(Cursor& c, int32_t& offset) {
  // Without a zone, or with "Z", the caller's offset is left as it was.
  if (c.done()) return true;
  if (c.at('Z')) {
    ++c.pos;
    return c.done();
  }
  if (!c.at('+') && !c.at('-')) return false;
  const bool negative = c.at('-');
  ++c.pos;
  int32_t hours = 0, minutes = 0;
  if (!c.number(2, hours) || !c.at(':')) return false;
  ++c.pos;
  if (!c.number(2, minutes) || !c.done() || hours > 23 || minutes > 59) return false;
  // The sign covers hours and minutes alike: "-05:30" gives -330.
  offset = (negative ? -1 : 1) * (hours * 60 + minutes);
  return true;
}

std::string two_digits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

std::string year_text(int32_t year) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d", year);
  return buf;
}

// The sign is printed apart from the magnitude, so that -330 comes out as "-", "05" and "30"
// rather than with a minus in both parts. Zero takes "+".
char offset_sign(const PdfDate& d) { return d.offset_minutes < 0 ? '-' : '+'; }
int64_t offset_abs(const PdfDate& d) {
  const int64_t v = d.offset_minutes;
  return v < 0 ? -v : v;
}

}  // namespace

std::optional<PdfDate> parse_pdf_date(std::string_view text) {
  // The views below point into this string, so it has to live as long as they do.
  const std::u32string all = utf8_scalars(text);
  std::u32string_view s = trim_unicode_space(all);
  if (s.substr(0, 2) == U"D:") s.remove_prefix(2);

  size_t run = 0;
  while (run < s.size() && is_digit(s[run])) ++run;
  if (run < 4) return std::nullopt;
  // Digits past the fourteenth are ignored, but the offset sign is looked for after the whole run.
  const std::u32string_view digits = s.substr(0, std::min<size_t>(run, 14));

  PdfDate d;
  d.year = digits_value(digits.substr(0, 4));
  // A field counts only when both of its digits are there.
  int32_t* fields[] = {&d.month, &d.day, &d.hour, &d.minute, &d.second};
  // For "202403151" the month and day are read; the hour would need ten digits and there are nine,
  // so it keeps its default.
  for (size_t k = 0; k < 5; ++k) {
    const size_t at = 4 + 2 * k;
    if (digits.size() >= at + 2) *fields[k] = digits_value(digits.substr(at, 2));
  }

  // Any other character after the digits, "Z" included, is ignored along with what follows.
  if (run < s.size() && (s[run] == U'+' || s[run] == U'-')) {
    const int64_t minutes = pdf_offset_minutes(s.substr(run + 1));
    // Tested while still 64 bits wide, before the value is narrowed.
    if (minutes > kMaxOffsetMinutes) return std::nullopt;
    d.offset_minutes = static_cast<int32_t>(s[run] == U'-' ? -minutes : minutes);
  }
  if (!fields_valid(d)) return std::nullopt;
  return d;
}

std::optional<PdfDate> parse_xmp_date(std::string_view text) {
  Cursor c{trim_xml_space(text)};
  PdfDate d;
  if (!c.number(4, d.year)) return std::nullopt;
  // Each further field is introduced by its separator; the date may stop
  // after the year, the month or the day.
  if (c.at('-')) {
    ++c.pos;
    if (!c.number(2, d.month)) return std::nullopt;
    if (c.at('-')) {
      ++c.pos;
      if (!c.number(2, d.day)) return std::nullopt;
      if (c.at('T')) {
        ++c.pos;
        // An hour needs its minutes: "2024-03-15T10" is refused.
        if (!c.number(2, d.hour) || !c.at(':')) return std::nullopt;
        ++c.pos;
        if (!c.number(2, d.minute)) return std::nullopt;
        if (c.at(':')) {
          ++c.pos;
          if (!c.number(2, d.second)) return std::nullopt;
          if (c.at('.')) {
            // A fraction needs at least one digit; it is read past and dropped, not rounded.
            ++c.pos;
            const size_t start = c.pos;
            while (!c.done() && c.text[c.pos] >= '0' && c.text[c.pos] <= '9') ++c.pos;
            if (c.pos == start) return std::nullopt;
          }
        }
        // A zone only follows a time.
        if (!xmp_zone(c, d.offset_minutes)) return std::nullopt;
      }
    }
  }
  // Unlike parse_pdf_date, this refuses text left over, such as the zone in "2024-03-15Z".
  if (!c.done() || !fields_valid(d)) return std::nullopt;
  return d;
}

// Seconds from 1970-01-01T00:00:00 UTC, negative before it. The offset is subtracted because local
// time ahead of UTC names an earlier instant: 01:00 at +60 on that day gives 0. Dates written with
// different offsets can thus be compared.
int64_t date_instant(const PdfDate& d) {
  const int64_t days = days_from_civil(d.year, d.month, d.day);
  return days * 86400 + int64_t{d.hour} * 3600 + int64_t{d.minute} * 60 + d.second - int64_t{d.offset_minutes} * 60;
}

PdfDate utc_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  if (seconds < 0) seconds = 0;
  PdfDate d;
  civil_from_days(seconds / 86400, d);
  const int64_t of_day = seconds % 86400;
  d.hour = static_cast<int32_t>(of_day / 3600);
  d.minute = static_cast<int32_t>(of_day / 60 % 60);
  d.second = static_cast<int32_t>(of_day % 60);
  return d;
}

// An offset of -330 is written as -05'30', with an apostrophe after the minutes as well.
std::string pdf_date_text(const PdfDate& d) {
  return "D:" + year_text(d.year) + two_digits(d.month) + two_digits(d.day) + two_digits(d.hour) +
         two_digits(d.minute) + two_digits(d.second) + offset_sign(d) + two_digits(offset_abs(d) / 60) + "'" +
         two_digits(offset_abs(d) % 60) + "'";
}

// Writes all fields and a numeric zone, so UTC appears as "+00:00" and not "Z". parse_xmp_date
// reads the result back if the fields are valid.
std::string xmp_date_text(const PdfDate& d) {
  return year_text(d.year) + "-" + two_digits(d.month) + "-" + two_digits(d.day) + "T" + two_digits(d.hour) + ":" +
         two_digits(d.minute) + ":" + two_digits(d.second) + offset_sign(d) + two_digits(offset_abs(d) / 60) + ":" +
         two_digits(offset_abs(d) % 60);
}

}  // namespace kx::conversion
