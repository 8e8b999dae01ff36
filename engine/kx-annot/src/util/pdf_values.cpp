/*
 * Converts between C++ values and PDF objects: text, dates, numbers, rectangles and matrices.
 * Dates are seconds since 1970 in UTC in both directions, with a pair of day-count helpers doing
 * the calendar work. Float lists, rectangles and matrices all go through number_object and so
 * share its rounding. The readers answer unsuitable input with an empty result rather than an
 * error.
 */
#include "kx/annot/pdf_values.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "kx/core/text_string.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/text_format.h"
#include "kx/writer/zlib_compress.h"

namespace kx {

// Needs i < s.size() and moves i forward by at least one byte, so loops over it end. Malformed
// input yields U+FFFD and uses up just the first byte: E2 82 41 gives U+FFFD twice and then 'A'.
char32_t next_utf8_scalar(std::string_view s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // C0 and C1 are left out because they could only start overlong forms; this is why the overlong
  // test below has no case for two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4;
    c = lead & 0x07;
  }
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
    c = (c << 6) | (b & 0x3F);
  }
  const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return c;
}

namespace {

// High byte first, matching the FE FF mark that encode_text_string puts in front.
void append_unit(std::string& out, uint32_t unit) {
  out += static_cast<char>(unit >> 8);
  out += static_cast<char>(unit & 0xFF);
}

// Days since 1970-01-01 of a proleptic Gregorian date (eras of 400 years).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  // Counts years from March, so that a leap day is the last day of its year and shifts no other
  // month.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The fraction yields the days before the month, counted from March: April is month 1, and (153
  // + 2) / 5 = 31. A day past the month's end simply runs on, so 31 February in a common year
  // becomes 3 March.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the era is 4 and doe is 135080; 4 * 146097 + 135080 = 719468, so the result is
  // 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int64_t month;
  int64_t day;
};

// The inverse of days_from_civil, using the same March-based years and 400-year eras.
Civil civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing, otherwise the last day of a leap year would count
  // towards the next one.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, hence the added 1.
  return {yoe + era * 400 + (month <= 2), month, day};
}

// Plain division rounds towards zero. Rounding down puts second -1 on day -1, leaving 86399 as its
// second of the day instead of a negative value.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A missing or non-digit field gives the fallback, while a readable one outside the range is
// clamped, so month 13 becomes 12.
int64_t field_or(std::string_view s, size_t pos, int64_t fallback, int64_t lo, int64_t hi) {
  const std::optional<int64_t> v = parse_digit_field(s, pos, 2);
  return v ? std::clamp(*v, lo, hi) : fallback;
}

}  // namespace

// Takes exactly `width` digits, with no sign or spaces. Testing pos first keeps the subtraction
// from wrapping round. There is no overflow check, so widths must stay small; the calls here use 2
// and 4.
std::optional<int64_t> parse_digit_field(std::string_view s, size_t pos, size_t width) {
  if (pos > s.size() || width > s.size() - pos) return std::nullopt;
  int64_t v = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

Status write_pdf_object(std::string& out, const Object& value) {
  const RefMapper refs = identity_mapper();
  const Stream* stream = value.as_stream();
  if (stream == nullptr) {
    if (!write_object(out, value, refs, 0)) return nesting_error();
    return ok_status();
  }
  // Works on a copy, so the caller's value is unchanged. Length is set from the data actually
  // written, whatever the dictionary said before.
  Dict dict = stream->dict;
  dict.set("Length", Object::from_int(static_cast<int64_t>(stream->data.size())));
  if (!write_dict(out, dict, refs, 0)) return nesting_error();
  out += "\nstream\n";
  out.append(reinterpret_cast<const char*>(stream->data.data()), stream->data.size());
  out += "\nendstream";
  return ok_status();
}

// Pure ASCII is stored as it is; anything else becomes UTF-16 behind a byte order mark, with
// malformed UTF-8 turned into U+FFFD.
Object encode_text_string(std::string_view utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  if (ascii) return Object::new_string(utf8);
  std::string out = "\xFE\xFF";
  // Enough for any input, as no UTF-8 byte leads to more than one two-byte unit.
  out.reserve(2 + utf8.size() * 2);
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = next_utf8_scalar(utf8, i);
    if (c >= 0x10000) {
      // Characters above U+FFFF need a surrogate pair: U+1F600 leaves 0xF600, which splits into
      // D83D and DE00.
      const uint32_t v = c - 0x10000;
      append_unit(out, 0xD800 + (v >> 10));
      append_unit(out, 0xDC00 + (v & 0x3FF));
    } else {
      append_unit(out, c);
    }
  }
  return Object::new_string(out);
}

// Always UTC, so 0 gives "D:19700101000000Z". The year is clamped to keep its field at four
// digits, since readers find the fields by position.
std::string pdf_date(int64_t seconds) {
  const int64_t days = floor_div(seconds, 86400);
  const int64_t second_of_day = seconds - days * 86400;
  const Civil date = civil_from_days(days);
  std::string out = "D:";
  append_padded_decimal(out, static_cast<uint64_t>(std::clamp<int64_t>(date.year, 0, 9999)), 4);
  append_padded_decimal(out, static_cast<uint64_t>(date.month), 2);
  append_padded_decimal(out, static_cast<uint64_t>(date.day), 2);
  append_padded_decimal(out, static_cast<uint64_t>(second_of_day / 3600), 2);
  append_padded_decimal(out, static_cast<uint64_t>(second_of_day / 60 % 60), 2);
  append_padded_decimal(out, static_cast<uint64_t>(second_of_day % 60), 2);
  out += 'Z';
  return out;
}

// Only the year is required; missing parts default to the start of the period, so "D:2024" is
// midnight UTC on 1 January.
std::optional<int64_t> parse_pdf_date(std::string_view text) {
  if (text.size() >= 2 && text.substr(0, 2) == "D:") text.remove_prefix(2);
  const std::optional<int64_t> year = parse_digit_field(text, 0, 4);
  if (!year) return std::nullopt;
  const int64_t month = field_or(text, 4, 1, 1, 12);
  const int64_t day = field_or(text, 6, 1, 1, 31);
  const int64_t hour = field_or(text, 8, 0, 0, 23);
  const int64_t minute = field_or(text, 10, 0, 0, 59);
  // Allows 60 for a leap second, which simply runs into the next minute.
  const int64_t second = field_or(text, 12, 0, 0, 60);
  int64_t t = days_from_civil(*year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  if (text.size() > 14 && (text[14] == '+' || text[14] == '-')) {
    const int64_t offset =
        parse_digit_field(text, 15, 2).value_or(0) * 3600 + parse_digit_field(text, 18, 2).value_or(0) * 60;
    // Local time ahead of UTC has a plus sign, so the offset is subtracted: 12:00 with +01'00' is
    // 11:00 UTC. The minutes are read at 18, behind the separator at 17.
    t += text[14] == '+' ? -offset : offset;
  }
  return t;
}

int64_t now_seconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int64_t s = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A clock set before 1970 counts as 0.
  return s > 0 ? s : 0;
}

Dict dict_from_entries(DictEntries entries) {
  Dict dict = Dict::with_capacity(entries.size());
  for (const auto& [key, value] : entries) dict.set(key, value);
  return dict;
}

Object dict_object_from_entries(DictEntries entries) { return Object::from_dict(dict_from_entries(entries)); }

// Rounds to four decimals in double, so 0.1f becomes 0.1 without its float tail. Whole values
// below 1e9 in size become integers, and non-finite ones 0.
Object number_object(float x) {
  if (!std::isfinite(x)) return Object::from_int(0);
  const double v = std::round(static_cast<double>(x) * 10000.0) / 10000.0;
  if (v == std::trunc(v) && std::fabs(v) < 1e9) return Object::from_int(static_cast<int64_t>(v));
  return Object::from_real(v);
}

Object rect_to_array(const Rect& r) {
  const float v[] = {r.x0, r.y0, r.x1, r.y1};
  return floats_to_array(v);
}

Object matrix_to_array(const Matrix& m) {
  const float v[] = {m.a, m.b, m.c, m.d, m.e, m.f};
  return floats_to_array(v);
}

Object floats_to_array(std::span<const float> values) {
  Array items;
  items.reserve(values.size());
  for (float v : values) items.push_back(number_object(v));
  return Object::from_array(std::move(items));
}

// Items that are not usable numbers are dropped, not replaced, so the result can be shorter and
// later items move up: [1 /X 2] gives {1, 2}. Callers that need a fixed count must check the size.
std::vector<float> array_to_floats(const Object& value) {
  std::vector<float> out;
  const Array* items = value.as_array();
  if (items == nullptr) return out;
  out.reserve(items->size());
  for (const Object& item : *items) {
    const std::optional<double> n = item.as_number();
    // Values beyond the float range would become infinite: skipped.
    if (n && std::fabs(*n) <= std::numeric_limits<float>::max()) out.push_back(static_cast<float>(*n));
  }
  return out;
}

std::string object_text(const Object& value) {
  if (const auto s = value.as_string()) return decode_text_string(*s);
  if (const auto n = value.as_name()) return utf8_lossy(*n);
  return {};
}

// Reals are cut towards zero, so -2.7 gives -2; NaN and infinities give no value.
std::optional<int64_t> whole_number(const Object& value) {
  if (const std::optional<int64_t> i = value.as_int()) return i;
  const std::optional<double> real = value.as_real();
  if (!real || !std::isfinite(*real)) return std::nullopt;
  const double t = std::trunc(*real);
  // The bound is 2^63, as a double cannot hold the largest int64_t exactly. Converting a value
  // outside the range would be undefined, so it saturates first.
  if (t >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (t <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(t);
}

std::vector<uint8_t> flate_compress(Bytes data) { return zlib_compress(data, 1); }

}  // namespace kx
