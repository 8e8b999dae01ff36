/*
 * Turns the calls found in a field's trigger scripts into typed actions and formats values with
 * them. read_field_actions collects the action dictionaries once, then takes the script of each of
 * the triggers F, K, V and C from them. The first three scripts are tokenised into calls, and a
 * matcher for each trigger walks its list until the first call it knows, which alone decides the
 * result. The fourth is compiled whole as a calculation. Argument helpers absorb missing or
 * mistyped arguments, so a matcher sees a default, a clamped number or nothing. format_field_value
 * later applies a format action to a value.
 */
#include "kx/annot/field_actions.h"

#include <array>
#include <cmath>

#include "kx/annot/date_format.h"
#include "kx/annot/field_scripts.h"
#include "kx/annot/form_text.h"
#include "kx/annot/value_masks.h"

namespace kx {

namespace {

// The position is the meaning: a script passes an index, so AFDate_Format(2) gives "mm/dd/yy".
// Reordering entries would change what existing documents show, and a size larger than the list
// would leave empty patterns at its end.
constexpr std::array<std::string_view, 14> kDatePatterns = {
    "m/d",      "m/d/yy",      "mm/dd/yy",     "mm/yy",          "d-mmm",         "d-mmm-yy", "dd-mmm-yy",
    "yy-mm-dd", "mmm-yy",      "mmmm-yy",      "mmm d, yyyy",    "mmmm d, yyyy",  "m/d/yy h:MM tt",
    "m/d/yy HH:MM",
};
constexpr std::array<std::string_view, 4> kTimePatterns = {"HH:MM", "h:MM tt", "HH:MM:ss", "h:MM:ss tt"};

// A decimal literal: optional sign, digits with an optional point, optional
// exponent; nothing else.
std::optional<double> decimal_literal(std::string_view text) {
  std::string_view t = trim_white_space(text);
  // The sign is taken off here and put back at the end, so nearest_double gets "5" for " -5 ". The
  // emptiness tests come first because front() on an empty view is undefined.
  const bool negative = !t.empty() && t.front() == '-';
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  const std::optional<double> v = nearest_double(t);
  if (!v) return std::nullopt;
  return negative ? -*v : *v;
}

// Text goes through decimal_literal, so "2" works as well as 2, and a boolean counts as 1 or 0. An
// array, or text that is no number, gives none, which callers treat like a missing argument.
std::optional<double> as_number(const AfValue& value) {
  if (const double* d = std::get_if<double>(&value.value)) return *d;
  if (const std::string* s = std::get_if<std::string>(&value.value)) return decimal_literal(*s);
  if (const bool* b = std::get_if<bool>(&value.value)) return *b ? 1.0 : 0.0;
  return std::nullopt;
}

// The pointer refers into the caller's vector and is valid only as long as that vector is
// unchanged; null means the call had fewer arguments.
const AfValue* argument(const std::vector<AfValue>& arguments, size_t index) {
  return index < arguments.size() ? &arguments[index] : nullptr;
}

// A whole number in 0..most: a missing or non-finite one gives the default,
// others are truncated and clamped.
uint32_t whole_in_range(const std::vector<AfValue>& arguments, size_t index, uint32_t most, uint32_t fallback) {
  const AfValue* a = argument(arguments, index);
  const std::optional<double> v = a ? as_number(*a) : std::nullopt;
  // NaN must leave here: it would fail both comparisons below and reach the cast.
  if (!v || !std::isfinite(*v)) return fallback;
  const double t = std::trunc(*v);
  // The limits are tested before the cast because converting a double outside the range of
  // uint32_t is undefined. With most = 13, 2.9 gives 2, -4 gives 0 and 99 gives 13.
  return t <= 0 ? 0 : t >= most ? most : static_cast<uint32_t>(t);
}

// Close to JavaScript's truth test, except that the text "false" counts as false here, where a
// script engine takes any text that is not empty as true. The text "0" is true, and NaN is false.
bool truthy(const AfValue& value) {
  if (const double* d = std::get_if<double>(&value.value)) return *d != 0 && !std::isnan(*d);
  if (const std::string* s = std::get_if<std::string>(&value.value)) return !s->empty() && *s != "false";
  if (const bool* b = std::get_if<bool>(&value.value)) return *b;
  return true;  // an array
}

// The fallback stands only for an absent argument; one that is present but empty text is false,
// whatever the fallback.
bool flag(const std::vector<AfValue>& arguments, size_t index, bool fallback) {
  const AfValue* a = argument(arguments, index);
  return a ? truthy(*a) : fallback;
}

// Only real text counts: a number is not turned into text but gives none. The result is a copy, so
// an action built from it does not depend on the list of calls.
std::optional<std::string> text_argument(const std::vector<AfValue>& arguments, size_t index) {
  const AfValue* a = argument(arguments, index);
  const std::string* s = a ? std::get_if<std::string>(&a->value) : nullptr;
  if (s == nullptr) return std::nullopt;
  return *s;
}

bool one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    if (name == n) return true;
  }
  return false;
}

// The size less one as the upper limit keeps the subscript in bounds: an index of 20 picks the
// last pattern, a missing one the first.
std::string_view date_pattern_at(const std::vector<AfValue>& arguments) {
  return kDatePatterns[whole_in_range(arguments, 0, kDatePatterns.size() - 1, 0)];
}
std::string_view time_pattern_at(const std::vector<AfValue>& arguments) {
  return kTimePatterns[whole_in_range(arguments, 0, kTimePatterns.size() - 1, 0)];
}

using SharedAction = std::variant<DateTimeFormat, SpecialFormat, MaskFormat>;

// Whether the call is one of the date, time, special and mask functions
// both triggers know, their names ending in `suffix` or `suffix_ex`
// ("Format" or "Keystroke"); `action` is then what it asks for, none when
// its arguments give none.
bool shared_call(const AfCall& call, std::string_view suffix, std::string_view suffix_ex,
                 std::optional<SharedAction>& action) {
  const std::string& name = call.name;
  const std::vector<AfValue>& args = call.arguments;
  // The length test makes stem and tail meet exactly, with no gap or overlap. "AFDate_FormatEx"
  // has 15 characters, "AFDate_" and "Format" together 13, so it fails the plain suffix and goes
  // on to the Ex branch.
  auto named = [&](std::string_view stem, std::string_view tail) {
    return name.size() == stem.size() + tail.size() && name.starts_with(stem) && name.ends_with(tail);
  };
  if (named("AFDate_", suffix)) {
    action = DateTimeFormat{std::string(date_pattern_at(args))};
  } else if (named("AFTime_", suffix)) {
    action = DateTimeFormat{std::string(time_pattern_at(args))};
  } else if (named("AFDate_", suffix_ex) || named("AFTime_", suffix_ex)) {
    // When the first argument is not text the action stays empty but the call still counts as
    // known, so the function returns true and the caller stops with no action.
    if (std::optional<std::string> pattern = text_argument(args, 0)) action = DateTimeFormat{std::move(*pattern)};
  } else if (named("AFSpecial_", suffix)) {
    action = SpecialFormat{static_cast<uint8_t>(whole_in_range(args, 0, kMaxSpecialKind, 0))};
  } else if (name == "AFSpecial_KeystrokeEx") {
    // Matched by its full name, whatever suffix was passed, so a format trigger holding this call
    // gets a mask as well.
    if (std::optional<std::string> mask = text_argument(args, 0)) action = MaskFormat{std::move(*mask)};
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The first known call wins, and the rest of the script is not looked at. A known call without
// usable arguments ends the search too: AFDate_FormatEx() followed by AFNumber_Format(2) gives
// none.
std::optional<FormatAction> format_action_of(const std::vector<AfCall>& calls) {
  for (const AfCall& call : calls) {
    const std::string& name = call.name;
    const std::vector<AfValue>& args = call.arguments;
    if (name == "AFNumber_Format") {
      NumberFormat f;
      // Missing arguments give two decimals and style 0. Clamping to the style limits comes before
      // the narrowing to uint8_t. Argument 3 is not read, so the currency text is at index 4.
      f.decimals = whole_in_range(args, 0, kMaxFormatDecimals, 2);
      f.separator_style = static_cast<uint8_t>(whole_in_range(args, 1, kMaxSeparatorStyle, 0));
      f.negative_style = static_cast<uint8_t>(whole_in_range(args, 2, kMaxNegativeStyle, 0));
      f.currency = text_argument(args, 4).value_or("");
      f.currency_before = flag(args, 5, true);
      return f;
    }
    if (name == "AFPercent_Format") {
      PercentFormat f;
      f.decimals = whole_in_range(args, 0, kMaxFormatDecimals, 2);
      f.separator_style = static_cast<uint8_t>(whole_in_range(args, 1, kMaxSeparatorStyle, 0));
      f.percent_before = flag(args, 2, false);
      return f;
    }
    std::optional<SharedAction> shared;
    if (shared_call(call, "Format", "FormatEx", shared)) {
      if (!shared) return std::nullopt;
      // The stated return type gives the visitor one result type for all the alternatives, which
      // std::visit requires, and widens the shared action to the trigger's own variant.
      return std::visit([](auto&& a) -> FormatAction { return std::move(a); }, std::move(*shared));
    }
  }
  return std::nullopt;
}

std::optional<KeystrokeAction> keystroke_action_of(const std::vector<AfCall>& calls) {
  for (const AfCall& call : calls) {
    const std::string& name = call.name;
    const std::vector<AfValue>& args = call.arguments;
    if (one_of(name, {"AFNumber_Keystroke", "AFPercent_Keystroke"})) {
      const AfValue* style = argument(args, 1);
      const std::optional<double> v = style ? as_number(*style) : std::nullopt;
      // The style is truncated but not clamped, unlike in format_action_of: 2.7 counts as 2 and
      // sets the flag, while 9 leaves it unset.
      const bool comma = v && std::isfinite(*v) && (std::trunc(*v) == 2 || std::trunc(*v) == 3);
      return NumberKeystroke{comma};
    }
    std::optional<SharedAction> shared;
    if (shared_call(call, "Keystroke", "KeystrokeEx", shared)) {
      if (!shared) return std::nullopt;
      return std::visit([](auto&& a) -> KeystrokeAction { return std::move(a); }, std::move(*shared));
    }
  }
  return std::nullopt;
}

// A bound needs both its flag and its value present, the flag true and the value finite. The
// arguments (true, 0, false, 100) therefore give a minimum of 0 and no maximum.
std::optional<double> af_range_bound(const std::vector<AfValue>& arguments, size_t f, size_t v) {
  if (f >= arguments.size() || v >= arguments.size() || !truthy(arguments[f])) return std::nullopt;
  const std::optional<double> bound = as_number(arguments[v]);
  if (!bound || !std::isfinite(*bound)) return std::nullopt;
  return bound;
}

std::optional<RangeCheck> range_check_of(const std::vector<AfCall>& calls) {
  for (const AfCall& call : calls) {
    if (call.name != "AFRange_Validate") continue;
    RangeCheck range{af_range_bound(call.arguments, 0, 1), af_range_bound(call.arguments, 2, 3)};
    // A call that sets neither bound gives no check at all, and later range calls are not tried.
    if (!range.minimum && !range.maximum) return std::nullopt;
    return range;
  }
  return std::nullopt;
}

FieldActions read_field_actions(const DocProvider& provider, const Dict& object) {
  FieldActions actions;
  const std::vector<Dict> dicts = field_action_dicts(provider, object);
  if (dicts.empty()) return actions;
  // Searches the dictionaries in their order, and the first one whose script for the trigger is
  // not blank supplies it. No script gives an empty list, for which the matchers return none.
  auto calls_of = [&](std::string_view trigger) -> std::vector<AfCall> {
    const std::optional<std::string> script = field_trigger_script(provider, dicts, trigger);
    return script ? find_af_calls(tokenize_script(*script)) : std::vector<AfCall>{};
  };
  actions.format = format_action_of(calls_of("F"));
  actions.keystroke = keystroke_action_of(calls_of("K"));
  actions.range = range_check_of(calls_of("V"));
  if (const std::optional<std::string> script = field_trigger_script(provider, dicts, "C")) {
    actions.calculation = compile_calculation(*script);
  }
  return actions;
}

FormattedValue format_field_value(const FormatAction& action, std::string_view value) {
  // The visitor needs an overload for every alternative of FormatAction, so an alternative added
  // there has to be handled here before this compiles.
  struct Show {
    std::string_view value;
    FormattedValue operator()(const NumberFormat& f) const { return format_number_value(f, value); }
    FormattedValue operator()(const PercentFormat& f) const { return format_percent_value(f, value); }
    FormattedValue operator()(const DateTimeFormat& f) const { return format_datetime_value(f.pattern, value); }
    FormattedValue operator()(const SpecialFormat& f) const { return format_special_value(f.kind, value); }
    FormattedValue operator()(const MaskFormat& f) const { return format_mask_value(f.mask, value); }
  };
  return std::visit(Show{value}, action);
}

}  // namespace kx
