/*
 * Computes the value of a compiled calculation, which is either one operation over a list of
 * numbers or a list of script statements. Script expressions are postfix nodes run on a stack that
 * holds numbers and text. Statements run in order and share one map of variables; a statement
 * without a variable sets the result. An empty optional means failure and ends the whole
 * calculation. calculated_value_text then turns a number into the field's text.
 */
#include "kx/annot/calc_evaluate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "kx/annot/number_format.h"

namespace kx {

namespace {

using Kind = CalcNode::Kind;

// The smallest (or largest) of the numbers, NaN passed over; an infinity
// of the other sign when none is a number.
double extreme(std::span<const double> numbers, bool smallest) {
  double best = smallest ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  for (const double x : numbers) {
    if (std::isnan(x)) continue;
    best = smallest ? std::min(best, x) : std::max(best, x);
  }
  return best;
}

std::optional<double> call_value(std::string_view name, std::span<const double> args) {
  // Min and max take any number of arguments, so they are handled before the one-argument check
  // below.
  if (name == "min") return extreme(args, true);
  if (name == "max") return extreme(args, false);
  if (args.size() != 1) return std::nullopt;
  const double x = args.front();
  if (name == "abs") return std::fabs(x);
  if (name == "ceil") return std::ceil(x);
  if (name == "floor") return std::floor(x);
  // Halves go up, as the scripts' rounding does: -2.5 gives -2.
  if (name == "round") return std::floor(x + 0.5);
  if (name == "Number") return x;
  return std::nullopt;
}

// Rounds to a count of decimals but stays a number: 1.25 with 1 digit goes 12.5, 13, 1.3. Halves
// go away from zero here, so -2.5 with 0 digits gives -3, unlike "round" above.
double to_fixed(double x, double digits) {
  // NaN is tested first because clamp would let it through and make the scale NaN. A fraction is
  // cut off, so 2.7 digits means 2.
  const double n = std::isnan(digits) ? 0 : std::trunc(std::clamp(digits, 0.0, 15.0));
  const double scale = std::pow(10.0, n);
  return std::round(x * scale) / scale;
}

// Returns a pointer into the caller's list, good only while that list is unchanged. The first of
// two equal names wins.
const CalcValue* bound(const CalcVariables& variables, std::string_view name) {
  for (const auto& [bound_name, value] : variables) {
    if (bound_name == name) return &value;
  }
  return nullptr;
}

// The expression's value, each variable's value found by `find` (null when
// unbound).
template <typename Find>
std::optional<CalcValue> evaluate_postfix(const CalcExpr& expression, const Find& find,
                                          const FieldValueLookup& lookup) {
  std::vector<CalcValue> stack;
  std::vector<double> args;
  // The top `count` values as numbers, taken off the stack; none when one is text.
  const auto numbers = [&](size_t count) -> bool {
    // Without this check the subtraction below would wrap around on a short stack.
    if (stack.size() < count) return false;
    args.clear();
    // Read from the bottom up, so `args` keeps the source order: 7 - 2 gives {7, 2}.
    for (size_t i = stack.size() - count; i < stack.size(); ++i) {
      const double* x = std::get_if<double>(&stack[i]);
      if (x == nullptr) return false;
      args.push_back(*x);
    }
    stack.resize(stack.size() - count);
    return true;
  };
  for (const CalcNode& node : expression.nodes) {
    switch (node.kind) {
      case Kind::Number: stack.emplace_back(node.number); break;
      // The field's name goes on the stack as text. Until a FieldValue node replaces it with a
      // number, arithmetic on it fails.
      case Kind::FieldRef: stack.emplace_back(node.name); break;
      case Kind::Variable: {
        const CalcValue* value = find(node.name);
        if (value == nullptr) return std::nullopt;
        stack.push_back(*value);
        break;
      }
      case Kind::FieldValue: {
        if (stack.empty()) return std::nullopt;
        const std::string* name = std::get_if<std::string>(&stack.back());
        if (name == nullptr) return std::nullopt;
        const std::optional<std::string> text = lookup(*name);
        if (!text) return std::nullopt;
        // The number takes the name's place on the stack. Text that is no number counts as 0,
        // while a field for which `lookup` gives nothing ends the evaluation.
        stack.back() = parse_af_number(*text, false).value_or(0);
        break;
      }
      case Kind::Negate:
        if (!numbers(1)) return std::nullopt;
        stack.emplace_back(-args[0]);
        break;
      case Kind::Arithmetic: {
        if (!numbers(2)) return std::nullopt;
        const double a = args[0];
        const double b = args[1];
        // Any operator other than +, - and * divides. Dividing by zero follows floating-point
        // rules and gives an infinity or NaN, which calculated_value_text turns into empty text.
        stack.emplace_back(node.op == '+' ? a + b : node.op == '-' ? a - b : node.op == '*' ? a * b : a / b);
        break;
      }
      case Kind::Call: {
        if (!numbers(node.arguments)) return std::nullopt;
        const std::optional<double> x = call_value(node.name, args);
        if (!x) return std::nullopt;
        stack.emplace_back(*x);
        break;
      }
      case Kind::ToFixed:
        if (!numbers(2)) return std::nullopt;
        stack.emplace_back(to_fixed(args[0], args[1]));
        break;
    }
  }
  // A well-formed expression leaves exactly one value. For 1 + 2 * 3 the stack goes 1 2 3, then 1
  // 6, then 7.
  if (stack.size() != 1) return std::nullopt;
  return std::move(stack.back());
}

}  // namespace

std::optional<CalcValue> evaluate_expression(const CalcExpr& expression, const CalcVariables& variables,
                                             const FieldValueLookup& lookup) {
  return evaluate_postfix(
      expression, [&](const std::string& name) { return bound(variables, name); }, lookup);
}

std::optional<double> evaluate_calculation(const Calculation& calculation, const FieldValueLookup& lookup,
                                           std::span<const double> numbers) {
  if (const auto* simple = std::get_if<SimpleCalc>(&calculation)) {
    // An empty list gives 0 for every operation; further down, Average would divide by zero,
    // Product would give 1 and Minimum an infinity.
    if (numbers.empty()) return 0.0;
    switch (simple->operation) {
      case SimpleCalc::Operation::Sum:
      case SimpleCalc::Operation::Average: {
        double sum = 0;
        for (const double x : numbers) sum += x;
        return simple->operation == SimpleCalc::Operation::Sum ? sum : sum / double(numbers.size());
      }
      case SimpleCalc::Operation::Product: {
        double product = 1;
        for (const double x : numbers) product *= x;
        return product;
      }
      case SimpleCalc::Operation::Minimum: return extreme(numbers, true);
      case SimpleCalc::Operation::Maximum: return extreme(numbers, false);
    }
    return std::nullopt;
  }
  const auto* statements = std::get_if<std::vector<CalcStatement>>(&calculation);
  if (statements == nullptr) return std::nullopt;
  // Variables by name: each statement reads and binds its own, which a list
  // searched from the start made quadratic in the statements.
  std::unordered_map<std::string, CalcValue> variables;
  const auto find = [&](const std::string& name) -> const CalcValue* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : &found->second;
  };
  std::optional<double> result;
  for (const CalcStatement& statement : *statements) {
    std::optional<CalcValue> value = evaluate_postfix(statement.expression, find, lookup);
    if (!value) return std::nullopt;
    // A later result replaces an earlier one. The loop still runs on, since a failure in any later
    // statement voids the calculation.
    if (!statement.variable) {
      const double* x = std::get_if<double>(&*value);
      if (x == nullptr) return std::nullopt;
      result = *x;
      continue;
    }
    // Bound only after the expression is evaluated, so `a = a + 1` reads the old `a`.
    variables.insert_or_assign(*statement.variable, std::move(*value));
  }
  return result;
}

std::string calculated_value_text(double x, std::optional<int> decimals) {
  // Infinities and NaN have no text form here and leave the field empty.
  if (!std::isfinite(x)) return {};
  if (!decimals) return format_general_number(x);
  // Style 1: no grouping, "." as the mark.
  std::string text = format_grouped_number(x, uint32_t(std::clamp(*decimals, 0, 15)), 1);
  // The sign is put back only when some digit is not zero, so -0.001 at two decimals shows no
  // minus.
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return std::signbit(x) && !zero ? "-" + text : text;
}

}  // namespace kx
