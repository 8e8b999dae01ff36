// What a form field's format, keystroke and validate triggers ask for, read
// from their form-function calls: the format a value is shown in, the check
// a typed value must pass, and the range it must lie in; and a value shown
// through a format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kx/annot/calc_script.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/form_script.h"
#include "kx/annot/number_format.h"

namespace kx {

struct DateTimeFormat {
  std::string pattern;
};
struct SpecialFormat {
  uint8_t kind = 0;  // 0 zip code, 1 zip + 4, 2 phone, 3 social security number
};
struct MaskFormat {
  std::string mask;
};
struct NumberKeystroke {
  bool decimal_comma = false;
};

using FormatAction = std::variant<NumberFormat, PercentFormat, DateTimeFormat, SpecialFormat, MaskFormat>;
using KeystrokeAction = std::variant<NumberKeystroke, DateTimeFormat, SpecialFormat, MaskFormat>;

// Inclusive bounds; at least one is present.
struct RangeCheck {
  std::optional<double> minimum;
  std::optional<double> maximum;
};

struct FieldActions {
  std::optional<RangeCheck> range;
  std::optional<FormatAction> format;
  std::optional<KeystrokeAction> keystroke;
  Calculation calculation;
};

// The first recognised call of each trigger decides it, even when its
// arguments give no action; other calls are passed over.
std::optional<FormatAction> format_action_of(const std::vector<AfCall>& calls);
std::optional<KeystrokeAction> keystroke_action_of(const std::vector<AfCall>& calls);
std::optional<RangeCheck> range_check_of(const std::vector<AfCall>& calls);

// Argument `v` as a finite number when both positions exist and argument
// `f` is true.
std::optional<double> af_range_bound(const std::vector<AfValue>& arguments, size_t f, size_t v);

// The actions of a field or widget dictionary; never fails.
FieldActions read_field_actions(const DocProvider& provider, const Dict& object);

FormattedValue format_field_value(const FormatAction& action, std::string_view value);

}  // namespace kx
