#include "kx/annot/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "kx/annot/form_text.h"

namespace kx {

namespace {

// What a value may carry around its number, removed in this order: currency
// codes and signs (won, yen and others), then the spaces and apostrophes
// that group digits.
constexpr std::string_view kNumberDecorations[] = {
    "KRW", "USD", "EUR", "JPY",
    "\xEC\x9B\x90",  // U+C6D0, won
    "\xE2\x82\xA9",  // U+20A9, won sign
    "\xEF\xBF\xA6",  // U+FFE6, fullwidth won sign
    "$",
    "\xE2\x82\xAC",  // U+20AC, euro sign
    "\xC2\xA3",      // U+00A3, pound sign
    "\xC2\xA5",      // U+00A5, yen sign
    "\xC2\xA0",      // U+00A0, no-break space
    " ", "'",
};

void remove_all(std::string& s, std::string_view what) {
  // Most values hold none of the decorations: one search for the first
  // byte passes them, and only a matching byte is compared further.
  size_t at = what.empty() ? std::string::npos : s.find(what.front());
  if (at == std::string::npos) return;
  size_t kept = at;
  while (at < s.size()) {
    if (s[at] == what.front() && s.compare(at, what.size(), what) == 0) {
      at += what.size();
    } else {
      s[kept++] = s[at++];
    }
  }
  s.resize(kept);
}

std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> pieces;
  for (size_t from = 0;;) {
    const size_t next = s.find(at, from);
    pieces.push_back(s.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from));
    if (next == std::string_view::npos) return pieces;
    from = next + 1;
  }
}

// Whether the pieces between separators group digits in threes: the first
// holds one to three, every later one exactly three.
bool grouped_in_threes(std::string_view s, char separator) {
  const std::vector<std::string_view> pieces = split(s, separator);
  if (pieces.front().empty() || pieces.front().size() > 3) return false;
  return std::all_of(pieces.begin() + 1, pieces.end(), [](std::string_view p) { return p.size() == 3; });
}

// The separators of a number written with a decimal comma made plain, or
// false: points only between the whole part's groups of three.
bool plain_decimal_comma(std::string& s) {
  const size_t comma = s.find(',');
  const std::string_view whole = std::string_view(s).substr(0, comma);
  if (whole.find('.') != std::string_view::npos && !grouped_in_threes(whole, '.')) return false;
  if (comma != std::string::npos && s.find('.', comma) != std::string::npos) return false;
  remove_all(s, ".");
  std::replace(s.begin(), s.end(), ',', '.');
  return true;
}

// The same with a decimal point: a comma after the last point marks the
// decimals, commas in threes group, one other comma is the decimal mark.
bool plain_decimal_point(std::string& s) {
  const size_t last_comma = s.rfind(',');
  if (last_comma == std::string::npos) return true;
  const size_t last_point = s.rfind('.');
  if (last_point != std::string::npos) {
    if (last_comma > last_point) {
      remove_all(s, ".");
      std::replace(s.begin(), s.end(), ',', '.');
    } else {
      remove_all(s, ",");
    }
    return true;
  }
  if (grouped_in_threes(s, ',')) {
    remove_all(s, ",");
    return true;
  }
  if (std::count(s.begin(), s.end(), ',') == 1) {
    std::replace(s.begin(), s.end(), ',', '.');
    return true;
  }
  return false;
}

// Where the first significant digit of a decimal literal stands: positive
// for a value of at least one.
int64_t decimal_exponent(std::string_view literal) {
  const size_t e = literal.find_first_of("eE");
  const std::string_view mantissa = literal.substr(0, e);
  int64_t exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = literal.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (char d : digits) exponent = std::min<int64_t>(exponent * 10 + (d - '0'), int64_t{1} << 40);
    if (negative) exponent = -exponent;
  }
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return INT64_MIN;
  const int64_t place = first < point ? int64_t(point - first) : -int64_t(first - point - 1);
  return place + exponent;
}

bool has_nonzero_digit(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '1' && c <= '9'; });
}

}  // namespace

std::optional<double> nearest_double(std::string_view literal) {
  if (literal.empty() || !((literal.front() >= '0' && literal.front() <= '9') || literal.front() == '.')) {
    return std::nullopt;  // no sign, nor "inf" and "nan"
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), v);
  if (end != literal.data() + literal.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) return decimal_exponent(literal) > 0 ? HUGE_VAL : 0.0;
  if (ec != std::errc()) return std::nullopt;
  return v;
}

std::optional<double> parse_af_number(std::string_view text, bool decimal_comma) {
  std::string_view t = trim_white_space(text);
  bool negative = false;
  if (t.size() > 1 && t.front() == '(' && t.back() == ')') {
    t = t.substr(1, t.size() - 2);
    negative = true;
  }
  std::string s(t);
  for (std::string_view decoration : kNumberDecorations) remove_all(s, decoration);
  bool percent = false;
  if (!s.empty() && s.back() == '%') {
    s.pop_back();
    percent = true;
  }
  if (!s.empty() && s.back() == '-') {
    s.pop_back();
    negative = !negative;
  }
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    if (s.front() == '-') negative = !negative;
    s.erase(0, 1);
  }
  const bool only_number_chars =
      std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.'; });
  const bool has_digit = std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!only_number_chars || !has_digit) return std::nullopt;
  if (!(decimal_comma ? plain_decimal_comma(s) : plain_decimal_point(s))) return std::nullopt;
  if (std::count(s.begin(), s.end(), '.') > 1) return std::nullopt;
  std::optional<double> read = nearest_double(s);
  if (!read) return std::nullopt;
  double v = *read;
  if (percent) v /= 100;
  if (negative) v = -v;
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string format_grouped_number(double x, uint32_t decimals, uint8_t separator_style) {
  decimals = std::min<uint32_t>(decimals, 65535);
  if (separator_style > kMaxSeparatorStyle) separator_style = 0;
  // A double's whole part has at most 309 digits.
  std::string plain(320 + size_t{decimals}, '\0');
  const auto written =
      std::to_chars(plain.data(), plain.data() + plain.size(), std::fabs(x), std::chars_format::fixed, int(decimals));
  plain.resize(static_cast<size_t>(written.ptr - plain.data()));
  const size_t point = plain.find('.');
  const std::string_view whole = std::string_view(plain).substr(0, point);
  const char group = separator_style == 0 ? ',' : separator_style == 2 ? '.' : separator_style == 4 ? '\'' : '\0';
  const char mark = separator_style == 2 || separator_style == 3 ? ',' : '.';
  std::string out;
  out.reserve(plain.size() + whole.size() / 3);
  for (size_t i = 0; i < whole.size(); ++i) {
    if (group != '\0' && i > 0 && (whole.size() - i) % 3 == 0) out += group;
    out += whole[i];
  }
  if (point != std::string::npos) {
    out += mark;
    out.append(plain, point + 1);
  }
  return out;
}

std::string format_general_number(double x) {
  if (!std::isfinite(x)) return {};
  char buf[340];
  const auto written = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 10);
  std::string text(buf, written.ptr);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

FormattedValue format_number_value(const NumberFormat& format, std::string_view value) {
  if (is_blank(value)) return {};
  const std::optional<double> x = parse_af_number(value, false);
  if (!x) return {std::string(value), false};
  std::string body = format_grouped_number(*x, format.decimals, format.separator_style);
  if (!format.currency.empty()) body = format.currency_before ? format.currency + body : body + format.currency;
  // A negative value that rounds to zero shows no sign.
  if (*x < 0 && has_nonzero_digit(format_grouped_number(*x, format.decimals, 1))) {
    switch (format.negative_style) {
      case 1:
        return {body, true};
      case 2:
        return {"(" + body + ")", false};
      case 3:
        return {"(" + body + ")", true};
      default:
        return {"-" + body, false};
    }
  }
  return {body, false};
}

FormattedValue format_percent_value(const PercentFormat& format, std::string_view value) {
  if (is_blank(value)) return {};
  const std::optional<double> x = parse_af_number(value, false);
  if (!x) return {std::string(value), false};
  const double y = *x * 100;
  const std::string body = format_grouped_number(y, format.decimals, format.separator_style);
  std::string text = format.percent_before ? "%" + body : body + "%";
  if (y < 0 && has_nonzero_digit(body)) text = "-" + text;
  return {text, false};
}

}  // namespace kx
