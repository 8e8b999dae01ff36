#include "kx/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace kx {
namespace {

// Length in bytes of the Unicode White_Space character that starts at `i`,
// or 0. The text is UTF-8; bytes that do not form one of these characters
// (invalid sequences included) are simply not white space.
size_t space_len_at(std::string_view s, size_t i) {
  const size_t left = s.size() - i;
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 == 0x20 || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
  if (b0 == 0xC2) {  // U+0085, U+00A0
    if (left < 2) return 0;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    return (b1 == 0x85 || b1 == 0xA0) ? 2 : 0;
  }
  if (b0 < 0xE1 || b0 > 0xE3 || left < 3) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  const auto b2 = static_cast<unsigned char>(s[i + 2]);
  bool space = false;
  if (b0 == 0xE1) {
    space = b1 == 0x9A && b2 == 0x80;  // U+1680
  } else if (b0 == 0xE2) {
    if (b1 == 0x80) {
      // U+2000..U+200A, U+2028, U+2029, U+202F
      space = (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF;
    } else {
      space = b1 == 0x81 && b2 == 0x9F;  // U+205F
    }
  } else {
    space = b1 == 0x80 && b2 == 0x80;  // U+3000
  }
  return space ? 3 : 0;
}

// Length of the white-space character that ends just before `end`, or 0.
// Every multi-byte white-space character starts with a lead byte, so
// matching its full length backwards cannot land inside another character.
size_t space_len_before(std::string_view s, size_t end) {
  for (size_t len = 1; len <= 3 && len <= end; ++len) {
    if (space_len_at(s.substr(0, end), end - len) == len) return len;
  }
  return 0;
}

size_t skip_spaces(std::string_view s, size_t pos) {
  while (pos < s.size()) {
    const size_t len = space_len_at(s, pos);
    if (len == 0) break;
    pos += len;
  }
  return pos;
}

// Reads the value after an equals sign at `pos`; leaves `pos` after the
// comma that ends it, or at the end of the text.
Result<std::string> parse_value(std::string_view text, size_t& pos, std::string_view key) {
  pos = skip_spaces(text, pos);
  if (pos < text.size() && text[pos] == '"') {
    std::string value;
    ++pos;
    for (;;) {
      const size_t special = text.find_first_of("\"\\", pos);
      if (special == std::string_view::npos || (text[special] == '\\' && special + 1 == text.size())) {
        return Error::invalid_argument("unterminated quote in option '" + std::string(key) + "'");
      }
      value.append(text.substr(pos, special - pos));
      if (text[special] == '"') {
        pos = special + 1;
        break;
      }
      // The escaped byte is taken as it is; the rest of a multi-byte
      // character follows as ordinary bytes.
      value.push_back(text[special + 1]);
      pos = special + 2;
    }
    pos = skip_spaces(text, pos);
    if (pos == text.size()) return value;
    if (text[pos] != ',') {
      return Error::invalid_argument("unexpected text after quoted value of '" + std::string(key) + "'");
    }
    ++pos;
    return value;
  }
  const size_t comma = text.find(',', pos);
  const size_t end = comma == std::string_view::npos ? text.size() : comma;
  std::string value(trim_spaces(text.substr(pos, end - pos)));
  pos = comma == std::string_view::npos ? text.size() : comma + 1;
  return value;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t count_digits(std::string_view s, size_t pos) {
  size_t n = 0;
  while (pos + n < s.size() && is_digit(s[pos + n])) ++n;
  return n;
}

// The parts of a decimal number "[+-]digits[.digits][(e|E)[+-]digits]",
// where either digit run of the mantissa may be empty but not both.
struct DecimalParts {
  std::string_view int_digits;
  std::string_view frac_digits;
  int64_t exponent = 0;  // saturated far beyond any float's range
};

std::optional<DecimalParts> split_decimal(std::string_view v) {
  DecimalParts parts;
  size_t i = 0;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  parts.int_digits = v.substr(i, count_digits(v, i));
  i += parts.int_digits.size();
  if (i < v.size() && v[i] == '.') {
    ++i;
    parts.frac_digits = v.substr(i, count_digits(v, i));
    i += parts.frac_digits.size();
  }
  if (parts.int_digits.empty() && parts.frac_digits.empty()) return std::nullopt;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    const size_t digits = count_digits(v, i);
    if (digits == 0) return std::nullopt;
    for (size_t k = 0; k < digits; ++k) {
      parts.exponent = std::min<int64_t>(parts.exponent * 10 + (v[i + k] - '0'), 1'000'000'000);
    }
    if (negative) parts.exponent = -parts.exponent;
    i += digits;
  }
  if (i != v.size()) return std::nullopt;
  return parts;
}

// Decimal exponent of the leading non-zero digit (the value lies in
// [10^e, 10^(e+1))), or nothing when every digit is zero.
std::optional<int64_t> leading_exponent(const DecimalParts& parts) {
  const size_t in_int = parts.int_digits.find_first_not_of('0');
  if (in_int != std::string_view::npos) {
    return static_cast<int64_t>(parts.int_digits.size() - in_int - 1) + parts.exponent;
  }
  const size_t in_frac = parts.frac_digits.find_first_not_of('0');
  if (in_frac != std::string_view::npos) return -static_cast<int64_t>(in_frac + 1) + parts.exponent;
  return std::nullopt;
}

std::optional<float> parse_f32(std::string_view v) {
  const std::optional<DecimalParts> parts = split_decimal(v);
  if (!parts) return std::nullopt;
  // from_chars refuses a leading plus; the grammar was checked above, so
  // what follows it is a number (never "inf", "nan" or hex).
  const std::string_view digits = v[0] == '+' ? v.substr(1) : v;
  float value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Out of range is either too large (refused) or so small that it
    // rounds to zero, which is a finite single-precision value.
    const std::optional<int64_t> e = leading_exponent(*parts);
    if (e && *e >= 0) return std::nullopt;
    return v[0] == '-' ? -0.0f : 0.0f;
  }
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> parse_i64(std::string_view v) {
  const size_t sign = (!v.empty() && (v[0] == '+' || v[0] == '-')) ? 1 : 0;
  if (v.size() == sign || count_digits(v, sign) != v.size() - sign) return std::nullopt;
  const std::string_view digits = v[0] == '+' ? v.substr(1) : v;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<bool> parse_bool(std::string_view v) {
  if (v.size() > 5) return std::nullopt;
  std::string lower(v);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "1" || lower == "yes" || lower == "on" || lower == "true") return true;
  if (lower == "0" || lower == "no" || lower == "off" || lower == "false") return false;
  return std::nullopt;
}

Error bad_value(std::string_view key, std::string_view value, std::string_view expected) {
  std::string msg = "option ";
  msg.append(key).append("=").append(value).append(": expected ").append(expected);
  return Error::invalid_argument(std::move(msg));
}

}  // namespace

std::string_view trim_spaces(std::string_view s) {
  size_t begin = 0, end = s.size();
  while (begin < end) {
    const size_t len = space_len_at(s.substr(0, end), begin);
    if (len == 0) break;
    begin += len;
  }
  while (end > begin) {
    const size_t len = space_len_before(s, end);
    if (len == 0) break;
    end -= len;
  }
  return s.substr(begin, end - begin);
}

Result<OptionList> OptionList::parse(std::string_view text) {
  OptionList list;
  // Keys are trimmed slices of `text`, so the index can point into it.
  std::unordered_map<std::string_view, size_t> index;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t key_end = text.find_first_of("=,", pos);
    const bool has_value = key_end != std::string_view::npos && text[key_end] == '=';
    const size_t raw_end = key_end == std::string_view::npos ? text.size() : key_end;
    const std::string_view key = trim_spaces(text.substr(pos, raw_end - pos));
    pos = key_end == std::string_view::npos ? text.size() : key_end + 1;

    std::string value;
    if (has_value) {
      // The value's own errors come before the empty-key error.
      KX_TRY_ASSIGN(value, parse_value(text, pos, key));
      if (key.empty()) return Error::invalid_argument("option with empty key");
    } else {
      if (key.empty()) continue;  // empty entries are allowed: ",,", a trailing comma
      value = "yes";              // a bare key switches a yes/no option on
    }

    const auto [it, inserted] = index.try_emplace(key, list.entries_.size());
    if (inserted) {
      list.entries_.push_back({std::string(key), std::move(value)});
    } else {
      list.entries_[it->second].value = std::move(value);  // last value wins, first position stays
    }
  }
  return list;
}

const OptionList::Entry* OptionList::find(std::string_view key) const {
  for (const Entry& e : entries_) {
    if (e.key == key) return &e;
  }
  return nullptr;
}

std::optional<std::string_view> OptionList::get(std::string_view key) const {
  const Entry* e = find(key);
  if (!e) return std::nullopt;
  return std::string_view(e->value);
}

std::vector<std::string> OptionList::unknown_keys(std::span<const std::string_view> known) const {
  std::vector<std::string> unknown;
  for (const Entry& e : entries_) {
    if (std::find(known.begin(), known.end(), e.key) == known.end()) unknown.push_back(e.key);
  }
  return unknown;
}

Result<std::optional<float>> OptionList::get_f32(std::string_view key) const {
  const Entry* e = find(key);
  if (!e) return std::optional<float>();
  const std::optional<float> v = parse_f32(e->value);
  if (!v) return bad_value(key, e->value, "number");
  return v;
}

Result<std::optional<int64_t>> OptionList::get_i64(std::string_view key) const {
  const Entry* e = find(key);
  if (!e) return std::optional<int64_t>();
  const std::optional<int64_t> v = parse_i64(e->value);
  if (!v) return bad_value(key, e->value, "integer");
  return v;
}

Result<std::optional<bool>> OptionList::get_bool(std::string_view key) const {
  const Entry* e = find(key);
  if (!e) return std::optional<bool>();
  const std::optional<bool> v = parse_bool(e->value);
  if (!v) return bad_value(key, e->value, "yes/no");
  return v;
}

}  // namespace kx
