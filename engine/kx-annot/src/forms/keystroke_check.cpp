/*
 * Checks text entered for a field: apply_keystroke reads the field's actions, tests the text
 * against the keystroke format, then against the range, and returns either the text to keep or an
 * error naming the field. The two helpers word the refusal; an empty optional from them means the
 * text passed.
 */
#include "kx/annot/keystroke_check.h"

#include <optional>

#include "kx/annot/date_format.h"
#include "kx/annot/field_actions.h"
#include "kx/annot/form_dictionary.h"
#include "kx/annot/form_text.h"
#include "kx/annot/value_masks.h"

namespace kx {

namespace {

// The keystroke check of the trimmed text: the detail of a refusal, or
// none; a number's plain form goes into `result`.
std::optional<std::string> keystroke_refusal(const KeystrokeAction& action, std::string_view trimmed,
                                             std::string& result) {
  if (const auto* number = std::get_if<NumberKeystroke>(&action)) {
    const std::optional<double> x = parse_af_number(trimmed, number->decimal_comma);
    if (!x) return " (a number is required)";
    result = format_general_number(*x);
    return std::nullopt;
  }
  if (const auto* date = std::get_if<DateTimeFormat>(&action)) {
    if (parse_date_text(trimmed, date->pattern)) return std::nullopt;
    return " (" + date->pattern + ")";
  }
  if (const auto* special = std::get_if<SpecialFormat>(&action)) {
    const std::optional<std::string> digits = special_digits(trimmed);
    if (digits && special_mask(special->kind, digits->size())) return std::nullopt;
    return " (" + std::string(special_kind_mask(special->kind)) + ")";
  }
  // The one alternative left by the branches above. A kind added to KeystrokeAction without its
  // own branch would make std::get throw here.
  const auto& mask = std::get<MaskFormat>(action);
  if (apply_mask(trimmed, mask.mask)) return std::nullopt;
  return " (" + mask.mask + ")";
}

// The refusal of a number out of range, or none.
std::optional<std::string> range_refusal(const RangeCheck& range, double x) {
  // Both limits are inclusive: with 0 and 10, the number 10 passes and 10.5 is refused.
  const bool low = range.minimum && x < *range.minimum;
  const bool high = range.maximum && x > *range.maximum;
  if (!low && !high) return std::nullopt;
  if (range.minimum && range.maximum) {
    return "greater than or equal to " + format_general_number(*range.minimum) + " and less than or equal to " +
           format_general_number(*range.maximum);
  }
  if (range.minimum) return "greater than or equal to " + format_general_number(*range.minimum);
  return "less than or equal to " + format_general_number(*range.maximum);
}

}  // namespace

Result<std::string> apply_keystroke(const DocProvider& provider, const Dict& field, std::string_view entered) {
  const FieldActions actions = read_field_actions(provider, field);
  const std::string name = qualified_field_name(provider, field);
  std::string result(entered);
  const std::string_view trimmed = trim_white_space(entered);
  // Blank text skips the check, so a field can be emptied whatever its format.
  if (actions.keystroke && !trimmed.empty()) {
    if (const std::optional<std::string> detail = keystroke_refusal(*actions.keystroke, trimmed, result)) {
      return Error::invalid_argument("the value \"" + std::string(entered) + "\" does not match the format of field \"" +
                                     name + "\"" + *detail);
    }
  }
  if (actions.range && !is_blank(result)) {
    // The keystroke check has to come first: for a number it has rewritten `result` in plain form,
    // so a decimal comma is no longer expected here. Text that does not parse as a number passes
    // without a range check.
    if (const std::optional<double> x = parse_af_number(result, false)) {
      if (const std::optional<std::string> bounds = range_refusal(*actions.range, *x)) {
        return Error::invalid_argument("the value of field \"" + name + "\" must be " + *bounds);
      }
    }
  }
  return result;
}

}  // namespace kx
