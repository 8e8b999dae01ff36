// A compiled calculation given its meaning over the values of other
// fields, which the caller looks up; nothing here touches a document. Any
// failure gives nothing, and the field keeps its value.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kx/annot/calc_script.h"

namespace kx {

// A number, or text (a field's name, from getField).
using CalcValue = std::variant<double, std::string>;

// One run's variables in binding order; a name is bound at most once.
using CalcVariables = std::vector<std::pair<std::string, CalcValue>>;

// A field's value text by its name; none when no field answers to it.
using FieldValueLookup = std::function<std::optional<std::string>(std::string_view name)>;

std::optional<CalcValue> evaluate_expression(const CalcExpr& expression, const CalcVariables& variables,
                                             const FieldValueLookup& lookup);

// The calculated number: a script's result, or a simple calculation over
// `numbers`, the values the caller gathered for its fields.
std::optional<double> evaluate_calculation(const Calculation& calculation, const FieldValueLookup& lookup,
                                           std::span<const double> numbers = {});

// The text to store: with a decimal count, exactly that many decimals
// (never "-0.00"); without, the general form. Empty for NaN and infinities.
std::string calculated_value_text(double x, std::optional<int> decimals = std::nullopt);

}  // namespace kx
