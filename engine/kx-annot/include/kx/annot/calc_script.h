// The calculate trigger of a form field compiled, never run as JavaScript:
// either one standard sum-style call over named fields, or a few
// statements assigning arithmetic over field values to variables and to
// the result. A script that leaves that subset anywhere is refused whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kx/annot/form_script.h"

namespace kx {

// One node of an expression. An expression is held in postfix order (each
// node after its operands), so that it is built, walked and dropped without
// recursion however long a chain of "+" it holds.
struct CalcNode {
  enum class Kind : uint8_t {
    Number,      // `number`
    FieldRef,    // `name`: the field getField names
    Variable,    // `name`
    FieldValue,  // one operand: the ".value" suffix
    Negate,      // one operand
    Arithmetic,  // two operands; `op` is one of + - * /
    Call,        // `arguments` operands; `name` abs, min, max, ceil, floor, round or Number
    ToFixed,     // two operands: the number and the digits
  };
  Kind kind = Kind::Number;
  double number = 0;
  std::string name;
  char op = 0;
  uint32_t arguments = 0;

  bool operator==(const CalcNode&) const = default;
};

struct CalcExpr {
  std::vector<CalcNode> nodes;  // postfix

  bool operator==(const CalcExpr&) const = default;
};

// A statement's target: the result (event.value) when `variable` is none.
struct CalcStatement {
  std::optional<std::string> variable;
  CalcExpr expression;

  bool operator==(const CalcStatement&) const = default;
};

struct SimpleCalc {
  enum class Operation : uint8_t { Sum, Average, Product, Minimum, Maximum };
  Operation operation = Operation::Sum;
  std::vector<std::string> fields;

  bool operator==(const SimpleCalc&) const = default;
};

// None (no script, or one refused), the statements of a script, or a
// simple calculation.
using Calculation = std::variant<std::monostate, std::vector<CalcStatement>, SimpleCalc>;

// Scripts with more statements are refused.
inline constexpr size_t kMaxCalcStatements = 1000;
// Rules entered deeper than this refuse the script.
inline constexpr uint32_t kMaxCalcDepth = 64;

Calculation compile_calculation(std::string_view text);

// The state of one expression's reading: the tokens, the next one, and the
// expression written so far. Each rule appends its nodes or fails.
struct CalcParser {
  const std::vector<ScriptToken>& tokens;
  size_t pos = 0;
  CalcExpr out;

  const ScriptToken* peek(size_t ahead = 0) const {
    return pos + ahead < tokens.size() ? &tokens[pos + ahead] : nullptr;
  }
};

// The grammar's rules, each entered at a nesting depth.
bool parse_expression(CalcParser& parser, uint32_t depth);
bool parse_term(CalcParser& parser, uint32_t depth);
bool parse_factor(CalcParser& parser, uint32_t depth);
// "(" [expression ("," expression)*] ")": the number of arguments read.
std::optional<uint32_t> parse_call_arguments(CalcParser& parser, uint32_t depth);
// The next token when it is an identifier; the position moves past it.
std::optional<std::string> expect_identifier(CalcParser& parser);
// "(" String ")" after getField: the field's name.
std::optional<std::string> parse_get_field(CalcParser& parser);

}  // namespace kx
