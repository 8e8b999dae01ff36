// The form functions' readers and formats over plain text, no document:
// four parameter bytes (decimals, separator style, negative style or
// special kind, flags), then a first line read as pattern, mask and
// currency and the rest as the value; the whole text is a script too.
// Nothing may crash, and what the readers give must hold together: a
// number read is finite, a general number reads back as itself, a mask
// fills into what it then matches, a date read is a real date and comes
// back through a full pattern.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/date_format.h"
#include "kx/annot/form_script.h"
#include "kx/annot/form_text.h"
#include "kx/annot/number_format.h"
#include "kx/annot/value_masks.h"

namespace {

// Scripts are tokenised whole; argument lists are read again from this
// many starting points, each read being linear.
constexpr size_t kMaxReadStarts = 256;

void check(bool holds) {
  if (!holds) __builtin_trap();
}

size_t af_depth(const kx::AfValue& value) {
  const kx::AfArray* items = std::get_if<kx::AfArray>(&value.value);
  if (items == nullptr) return 0;
  size_t deepest = 0;
  for (const kx::AfValue& item : *items) deepest = std::max(deepest, af_depth(item));
  return deepest + 1;
}

void read_script(std::string_view text) {
  const std::vector<kx::ScriptToken> tokens = kx::tokenize_script(text);
  check(tokens.size() <= text.size());
  for (const kx::AfCall& call : kx::find_af_calls(tokens)) {
    check(call.name.starts_with("AF"));
    for (const kx::AfValue& value : call.arguments) check(af_depth(value) <= kx::kMaxAfArrayDepth);
  }
  size_t starts = 0;
  for (size_t i = 0; i < tokens.size() && starts < kMaxReadStarts; ++i) {
    if (!tokens[i].is('(') && !tokens[i].is('[') && i % 64 != 0) continue;
    ++starts;
    size_t pos = i + 1;
    if (std::optional<std::vector<kx::AfValue>> list =
            kx::parse_af_argument_list(tokens, pos, tokens[i].is('[') ? ']' : ')')) {
      check(pos > i && pos <= tokens.size());
      for (const kx::AfValue& value : *list) check(af_depth(value) <= kx::kMaxAfArrayDepth);
    }
    pos = i;
    if (kx::parse_af_argument(tokens, pos)) check(pos > i && pos <= tokens.size());
  }
}

void read_text(std::string_view text) {
  const std::string_view trimmed = kx::trim_white_space(text);
  check(trimmed.data() >= text.data() && trimmed.data() + trimmed.size() <= text.data() + text.size());
  check(kx::trim_white_space(trimmed) == trimmed);
  const std::u32string scalars = kx::utf8_scalars(text);
  check(scalars.size() <= text.size());
  check(kx::utf8_scalars(kx::scalars_utf8(scalars)) == scalars);
}

// The general number of a value reads back as the same text.
void check_general(double x) {
  const std::string text = kx::format_general_number(x);
  check(text.empty() == !std::isfinite(x));
  if (text.empty()) return;
  const std::optional<double> back = kx::parse_af_number(text, false);
  check(back.has_value());
  check(kx::format_general_number(*back) == text);
}

void check_grouped(double x, uint32_t decimals, uint8_t style) {
  const std::string text = kx::format_grouped_number(x, decimals, style);
  if (!std::isfinite(x)) return;
  check(text.size() <= 320 + 320 / 3 + 1 + decimals);
  if (decimals == 0) return;
  const char mark = style == 2 || style == 3 ? ',' : '.';
  const size_t at = text.rfind(mark);
  check(at != std::string::npos && text.size() - at - 1 == decimals);
}

void read_numbers(std::string_view value, const uint8_t* params, std::string_view currency) {
  const uint32_t decimals = (params[3] & 4) ? uint32_t{params[0]} * 257 : params[0];
  for (const bool comma : {false, true}) {
    const std::optional<double> x = kx::parse_af_number(value, comma);
    if (!x) continue;
    check(std::isfinite(*x));
    check_general(*x);
    check_grouped(*x, decimals, params[1]);
  }
  // Raw doubles too: NaN, infinities and subnormals.
  if (value.size() >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, value.data(), sizeof raw);
    check_general(raw);
    check_grouped(raw, decimals, params[1]);
  }
  (void)kx::nearest_double(value);

  kx::NumberFormat number;
  number.decimals = decimals;
  number.separator_style = params[1];
  number.negative_style = params[2];
  number.currency = std::string(currency.substr(0, 16));
  number.currency_before = params[3] & 1;
  const kx::FormattedValue shown = kx::format_number_value(number, value);
  check(!kx::is_blank(value) || shown.text.empty());

  kx::PercentFormat percent;
  percent.decimals = decimals;
  percent.separator_style = params[1];
  percent.percent_before = params[3] & 2;
  (void)kx::format_percent_value(percent, value);
}

void read_masks(std::string_view value, std::string_view mask, uint8_t kind) {
  if (const std::optional<std::string> digits = kx::special_digits(value)) {
    check(digits->size() <= value.size());
    for (const char c : *digits) check(c >= '0' && c <= '9');
  }
  (void)kx::format_special_value(kind, value);
  (void)kx::format_mask_value(mask, value);
  const std::optional<std::string> filled = kx::apply_mask(value, mask);
  // Without "*" the filled text is one of the alternatives to the letter.
  if (filled && mask.find('*') == std::string_view::npos) check(kx::apply_mask(*filled, mask) == filled);
}

bool real_date(const kx::DateTimeValue& d) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= kDays[d.month - 1] && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 &&
         d.second >= 0 && d.second <= 59;
}

void read_dates(std::string_view value, std::string_view pattern, const uint8_t* params) {
  std::vector<kx::DateToken> tokens = kx::date_format_tokens(pattern);
  check(tokens.size() <= pattern.size());
  (void)kx::format_datetime_value(pattern, value);
  constexpr std::string_view kFull = "yyyy-mm-dd HH:MM:ss";
  for (const std::string_view p : {pattern, kFull, std::string_view("mmm d, yyyy h:MM tt")}) {
    const std::optional<kx::DateTimeValue> date = kx::parse_date_text(value, p, 2024);
    if (!date) continue;
    check(real_date(*date));
    check(kx::format_date_value(*date, pattern).size() <= 9 * pattern.size());
    check(kx::parse_date_text(kx::format_date_value(*date, kFull), kFull, 2024) == date);
  }
  // A date of the parameters through the pattern.
  const kx::DateTimeValue made{1 + params[0] * 39, 1 + params[1] % 12, 1 + params[2] % 28,
                               params[3] % 24,    params[2] % 60,     params[1] % 60};
  check(kx::format_date_value(made, pattern).size() <= 9 * pattern.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 16)) return 0;
  const uint8_t* params = data;
  const std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
  const size_t line_end = text.find('\n');
  const std::string_view pattern = text.substr(0, line_end);
  const std::string_view value = line_end == std::string_view::npos ? std::string_view() : text.substr(line_end + 1);

  read_script(text);
  read_script(value);
  for (const std::string_view part : {text, pattern, value}) read_text(part);
  read_numbers(value, params, pattern);
  read_numbers(pattern, params, value);
  read_masks(value, pattern, params[2]);
  read_dates(value, pattern, params);
  return 0;
}
