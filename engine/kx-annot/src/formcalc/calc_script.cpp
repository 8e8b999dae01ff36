/*
 * Compiles a calculation script into either a simple operation with field names or a list of
 * statements whose expressions are postfix nodes. compile_calculation tokenizes the text, looks
 * for an AFSimple_Calculate call, and otherwise parses statements by recursive descent from
 * expression through term and factor to primary. The parsing functions share one CalcParser: `pos`
 * is the next token to read and `out` collects the nodes. Operands are emitted before their
 * operator, which gives the postfix order. A statement that can't be parsed turns the whole result
 * into std::monostate.
 */
#include "kx/annot/calc_script.h"

#include <algorithm>
#include <array>

#include "kx/annot/form_text.h"

namespace kx {

namespace {

using Kind = CalcNode::Kind;

// Looks without moving. A missing token counts as no match, so callers need no check for the end
// of the script.
bool next_is(const CalcParser& parser, char c, size_t ahead = 0) {
  const ScriptToken* token = parser.peek(ahead);
  return token != nullptr && token->is(c);
}

bool next_is_identifier(const CalcParser& parser, std::string_view name, size_t ahead = 0) {
  const ScriptToken* token = parser.peek(ahead);
  return token != nullptr && token->is_identifier(name);
}

// Moves past the character only when it is there, so a failed take leaves the position as it was.
bool take(CalcParser& parser, char c) {
  if (!next_is(parser, c)) return false;
  ++parser.pos;
  return true;
}

void emit(CalcParser& parser, CalcNode node) { parser.out.nodes.push_back(std::move(node)); }

CalcNode node_of(Kind kind) {
  CalcNode node;
  node.kind = kind;
  return node;
}

// Words that start no primary: statements and constructs outside the subset.
constexpr std::array<std::string_view, 8> kNoPrimary = {"if", "var", "let", "new", "event", "const", "return",
                                                        "function"};

// The names must agree with those call_value knows, or a script would compile and then fail on
// every evaluation. An empty min or max is refused, since it would evaluate to an infinity.
bool math_arity_fits(std::string_view name, uint32_t count) {
  if (name == "abs" || name == "ceil" || name == "floor" || name == "round") return count == 1;
  if (name == "min" || name == "max") return count >= 1;
  return false;
}

// A primary and its suffixes; `depth` is the factor's depth with its signs.
bool parse_primary(CalcParser& parser, uint32_t depth) {
  const ScriptToken* token = parser.peek();
  if (token == nullptr) return false;
  if (token->kind == ScriptToken::Kind::Number) {
    CalcNode number = node_of(Kind::Number);
    number.number = token->number;
    emit(parser, std::move(number));
    ++parser.pos;
  } else if (token->is('(')) {
    ++parser.pos;
    // Brackets add to the depth, so kMaxCalcDepth also bounds the recursion on a long run of "(".
    if (!parse_expression(parser, depth + 2) || !take(parser, ')')) return false;
  } else if (token->kind != ScriptToken::Kind::Identifier) {
    return false;
  } else if (token->text == "this" || token->text == "getField") {
    if (token->text == "this") {
      if (!next_is(parser, '.', 1) || !next_is_identifier(parser, "getField", 2)) return false;
      // Moves on to `getField`, so that both spellings share the steps below.
      parser.pos += 2;
    }
    ++parser.pos;
    std::optional<std::string> name = parse_get_field(parser);
    if (!name) return false;
    CalcNode ref = node_of(Kind::FieldRef);
    ref.name = std::move(*name);
    emit(parser, std::move(ref));
  } else if (token->text == "Math") {
    ++parser.pos;
    if (!take(parser, '.')) return false;
    std::optional<std::string> name = expect_identifier(parser);
    if (!name) return false;
    // The arguments' nodes are emitted during this call, ahead of the Call node: Math.max(1, 2)
    // gives 1, 2, Call with 2 arguments.
    const std::optional<uint32_t> count = parse_call_arguments(parser, depth + 1);
    if (!count || !math_arity_fits(*name, *count)) return false;
    CalcNode call = node_of(Kind::Call);
    call.name = std::move(*name);
    call.arguments = *count;
    emit(parser, std::move(call));
  } else if (token->text == "Number" || token->text == "parseFloat" || token->text == "AFMakeNumber") {
    ++parser.pos;
    const std::optional<uint32_t> count = parse_call_arguments(parser, depth + 1);
    // Comparing the optional itself refuses both a failed parse and a wrong count.
    if (count != 1u) return false;
    CalcNode call = node_of(Kind::Call);
    // All three conversions become the same call, which evaluation passes through unchanged,
    // because a field's value is already a number by then.
    call.name = "Number";
    call.arguments = 1;
    emit(parser, std::move(call));
  } else if (std::find(kNoPrimary.begin(), kNoPrimary.end(), token->text) != kNoPrimary.end()) {
    return false;
  } else {
    CalcNode variable = node_of(Kind::Variable);
    // Whether the name is bound is not checked here; evaluation fails when it is not.
    variable.name = token->text;
    emit(parser, std::move(variable));
    ++parser.pos;
  }
  // Suffixes can follow one another: getField("a").value.toFixed(2) emits FieldRef, FieldValue,
  // Number, ToFixed.
  while (next_is(parser, '.')) {
    if (next_is_identifier(parser, "value", 1)) {
      parser.pos += 2;
      emit(parser, node_of(Kind::FieldValue));
    } else if (next_is_identifier(parser, "toFixed", 1)) {
      parser.pos += 2;
      if (!take(parser, '(')) return false;
      if (take(parser, ')')) {
        // ToFixed takes two numbers off the stack, so a call without digits needs a default Number
        // node in their place.
        emit(parser, node_of(Kind::Number));
      } else if (!parse_expression(parser, depth + 1) || !take(parser, ')')) {
        return false;
      }
      emit(parser, node_of(Kind::ToFixed));
    } else {
      return false;
    }
  }
  return true;
}

std::optional<SimpleCalc::Operation> simple_operation(std::string_view text) {
  std::string name(trim_white_space(text));
  // Upper-cased so that "sum" and " Sum " both match SUM.
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  if (name == "SUM") return SimpleCalc::Operation::Sum;
  if (name == "AVG") return SimpleCalc::Operation::Average;
  if (name == "PRD") return SimpleCalc::Operation::Product;
  if (name == "MIN") return SimpleCalc::Operation::Minimum;
  if (name == "MAX") return SimpleCalc::Operation::Maximum;
  return std::nullopt;
}

// Takes the operation from the first argument and the field names from the second, which may be an
// array or one comma-separated string. Any other second argument leaves the field list empty and
// is not a failure.
Calculation simple_calculation(const AfCall& call) {
  if (call.arguments.size() < 2) return std::monostate{};
  const auto* operation_text = std::get_if<std::string>(&call.arguments[0].value);
  if (operation_text == nullptr) return std::monostate{};
  const std::optional<SimpleCalc::Operation> operation = simple_operation(*operation_text);
  if (!operation) return std::monostate{};
  SimpleCalc simple;
  simple.operation = *operation;
  const AfValue& names = call.arguments[1];
  if (const auto* items = std::get_if<AfArray>(&names.value)) {
    for (const AfValue& item : *items) {
      // Array items that are not text are passed over.
      if (const auto* text = std::get_if<std::string>(&item.value)) {
        simple.fields.emplace_back(trim_white_space(*text));
      }
    }
  } else if (const auto* text = std::get_if<std::string>(&names.value)) {
    std::string_view rest = *text;
    while (true) {
      const size_t comma = rest.find(',');
      // Without a comma the substr takes all that is left. Empty parts are dropped, so "a, ,b"
      // names a and b.
      const std::string_view part = trim_white_space(rest.substr(0, comma));
      if (!part.empty()) simple.fields.emplace_back(part);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return simple;
}

// The target of the statement starting at the parser's position, moved
// past its "="; none when the tokens start no statement.
std::optional<std::optional<std::string>> statement_target(CalcParser& parser) {
  const ScriptToken* token = parser.peek();
  if (token == nullptr || token->kind != ScriptToken::Kind::Identifier) return std::nullopt;
  const std::string& word = token->text;
  // The two optionals mean different things: an empty outer one is a failure, an empty inner one
  // is `event.value`, the script's result.
  std::optional<std::string> variable;
  if (word == "var" || word == "let" || word == "const") {
    ++parser.pos;
    variable = expect_identifier(parser);
    if (!variable) return std::nullopt;
  } else if (word == "event") {
    if (!next_is(parser, '.', 1) || !next_is_identifier(parser, "value", 2)) return std::nullopt;
    parser.pos += 3;
  } else if (word == "this" || word == "Math" || word == "Number" || word == "getField") {
    // These words begin expressions and can't be assigned to.
    return std::nullopt;
  } else {
    variable = word;
    ++parser.pos;
  }
  // A declaration without a value, such as `var x;`, stops here and fails the script.
  if (!take(parser, '=')) return std::nullopt;
  return variable;
}

}  // namespace

// Each operator is emitted right after its right-hand term, which groups from the left: 8 - 3 - 2
// becomes 8 3 - 2 - and gives 3.
bool parse_expression(CalcParser& parser, uint32_t depth) {
  if (depth > kMaxCalcDepth || !parse_term(parser, depth + 1)) return false;
  while (next_is(parser, '+') || next_is(parser, '-')) {
    CalcNode op = node_of(Kind::Arithmetic);
    op.op = parser.peek()->punctuation;
    ++parser.pos;
    if (!parse_term(parser, depth + 1)) return false;
    emit(parser, std::move(op));
  }
  return true;
}

// Multiplication binds tighter because the whole term is emitted before the sum's operator: 1 + 2
// * 3 becomes 1 2 3 * +. The depth is left to parse_factor to check.
bool parse_term(CalcParser& parser, uint32_t depth) {
  if (!parse_factor(parser, depth + 1)) return false;
  while (next_is(parser, '*') || next_is(parser, '/')) {
    CalcNode op = node_of(Kind::Arithmetic);
    op.op = parser.peek()->punctuation;
    ++parser.pos;
    if (!parse_factor(parser, depth + 1)) return false;
    emit(parser, std::move(op));
  }
  return true;
}

bool parse_factor(CalcParser& parser, uint32_t depth) {
  if (depth > kMaxCalcDepth) return false;
  uint32_t signs = 0;
  while (next_is(parser, '+')) {
    ++parser.pos;
    // A plus sign emits no node but still counts as depth, so a long run of signs is refused.
    if (depth + ++signs > kMaxCalcDepth) return false;
  }
  const uint32_t at = depth + signs;
  if (take(parser, '-')) {
    // The recursion emits the operand first, so Negate acts on the factor alone: -2 * 3 becomes 2,
    // Negate, 3, *.
    if (!parse_factor(parser, at + 1)) return false;
    emit(parser, node_of(Kind::Negate));
    return true;
  }
  return parse_primary(parser, at);
}

// Returns how many arguments were parsed, with their nodes already emitted in order. "()" gives 0,
// and "(1,)" fails because an expression must follow each comma.
std::optional<uint32_t> parse_call_arguments(CalcParser& parser, uint32_t depth) {
  if (!take(parser, '(')) return std::nullopt;
  if (take(parser, ')')) return 0u;
  uint32_t count = 0;
  do {
    if (!parse_expression(parser, depth + 1)) return std::nullopt;
    ++count;
  } while (take(parser, ','));
  if (!take(parser, ')')) return std::nullopt;
  return count;
}

std::optional<std::string> expect_identifier(CalcParser& parser) {
  const ScriptToken* token = parser.peek();
  if (token == nullptr || token->kind != ScriptToken::Kind::Identifier) return std::nullopt;
  ++parser.pos;
  return token->text;
}

// Accepts a single string literal in brackets and nothing else, since a computed field name can't
// be resolved here. The position moves only when all three tokens match.
std::optional<std::string> parse_get_field(CalcParser& parser) {
  if (!next_is(parser, '(')) return std::nullopt;
  const ScriptToken* name = parser.peek(1);
  if (name == nullptr || name->kind != ScriptToken::Kind::String || !next_is(parser, ')', 2)) return std::nullopt;
  parser.pos += 3;
  return name->text;
}

Calculation compile_calculation(std::string_view text) {
  const std::vector<ScriptToken> tokens = tokenize_script(text);
  for (const AfCall& call : find_af_calls(tokens)) {
    // The first such call decides the result, and the rest of the script is ignored.
    if (call.name == "AFSimple_Calculate") return simple_calculation(call);
  }
  std::vector<CalcStatement> statements;
  bool has_result = false;
  CalcParser parser{tokens, 0, {}};
  while (parser.pos < tokens.size()) {
    if (take(parser, ';')) continue;
    std::optional<std::optional<std::string>> target = statement_target(parser);
    // The limit is tested before the expression is parsed, so no more than kMaxCalcStatements are
    // ever stored.
    if (!target || statements.size() == kMaxCalcStatements) return std::monostate{};
    parser.out.nodes.clear();
    if (!parse_expression(parser, 0)) return std::monostate{};
    const ScriptToken* after = parser.peek();
    // A statement ends at ";", at the end of the script, or where an identifier follows, which
    // lets scripts leave out semicolons: `a = 1 b = 2` is two statements, `a = 1 2` is refused.
    if (after != nullptr && !take(parser, ';') && after->kind != ScriptToken::Kind::Identifier) {
      return std::monostate{};
    }
    has_result |= !target->has_value();
    statements.push_back({std::move(*target), std::move(parser.out)});
    // The nodes were moved into the statement, so the next one starts from a fresh expression.
    parser.out = CalcExpr{};
  }
  // A script that never assigns `event.value` calculates nothing for the field.
  if (!has_result) return std::monostate{};
  return statements;
}

}  // namespace kx
