// The calculator functions (FunctionType 4): parsing the program text and
// running it on a stack of at most 100 values within a step budget.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "kx/float_to_int.h"
#include "kx/text/color_function.h"

namespace kx::text {

// A parsed operator is stored as its index here, so "add" is 1, and run_operator turns the index
// back into the name. The count of 40 is repeated in operator_index. "if" and "ifelse" are absent
// because parse_block handles them itself.
const std::string_view kCalcOperatorNames[40] = {
    "abs",  "add",   "and",  "atan",  "bitshift", "ceiling", "copy", "cos",      "cvi",   "cvr",
    "div",  "dup",   "eq",   "exch",  "exp",      "false",   "floor", "ge",      "gt",    "idiv",
    "index", "le",   "ln",   "log",   "lt",       "mod",     "mul",  "ne",       "neg",   "not",
    "or",   "pop",   "roll", "round", "sin",      "sqrt",    "sub",  "true",     "truncate", "xor"};

namespace {

constexpr size_t kMaxTokens = 100000;
// Bounds the recursion of both the parser and the runner; the outermost block is depth 0 in the
// parser.
constexpr uint32_t kMaxBlockDepth = 64;
constexpr size_t kMaxStack = 100;

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes one UTF-8 sequence at `i`; a malformed one reads as U+FFFD of one byte.
char32_t next_scalar(Bytes text, size_t& i) {
  const uint8_t b = text[i];
  if (b < 0x80) {
    ++i;
    return b;
  }
  const int len = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > text.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits: for C3 A9 it is 0x1F, leaving 3, and (3 << 6) |
  // 0x29 gives U+00E9.
  char32_t c = b & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) {
    const uint8_t cont = text[i + static_cast<size_t>(k)];
    // Only the lead byte is consumed on failure, so a brace following a broken sequence is still
    // read as a brace.
    if ((cont & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  // Two-byte sequences need no overlong test, as lead bytes C0 and C1 were already refused.
  const bool overlong = (len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF));
  if (overlong || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(len);
  return c;
}

// Words split at white space, each brace a token of its own.
std::optional<std::vector<std::string>> tokenize(Bytes text) {
  std::vector<std::string> tokens;
  std::string word;
  // Ends the current word, if any, and returns false once the token limit is passed. The clear()
  // is needed because a moved-from string has no specified content.
  const auto flush = [&] {
    if (!word.empty()) tokens.push_back(std::move(word));
    word.clear();
    return tokens.size() <= kMaxTokens;
  };
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = next_scalar(text, i);
    if (is_unicode_space(c)) {
      if (!flush()) return std::nullopt;
    } else if (c == '{' || c == '}') {
      if (!flush()) return std::nullopt;
      tokens.emplace_back(1, static_cast<char>(c));
      if (tokens.size() > kMaxTokens) return std::nullopt;
    } else if (c == 0xFFFD && i - start == 1 && text[start] >= 0x80) {
      word += "\xEF\xBF\xBD";
    } else {
      word.append(reinterpret_cast<const char*>(text.data() + start), i - start);
    }
  }
  if (!flush()) return std::nullopt;
  return tokens;
}

// A decimal number: optional sign, digits, optional fraction and exponent.
std::optional<float> parse_number(const std::string& token) {
  // The grammar is checked by hand before strtod runs, because strtod alone would also take "inf",
  // "nan" and hexadecimal. "5." and ".5" pass, while "." and "1e" fail. A value too large for a
  // float is refused too, so parsed numbers are finite.
  size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  size_t digits = 0;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) ++j;
    size_t exp_digits = 0;
    while (j < token.size() && token[j] >= '0' && token[j] <= '9') ++j, ++exp_digits;
    if (exp_digits == 0) return std::nullopt;
    i = j;
  }
  if (i != token.size()) return std::nullopt;
  const double v = std::strtod(token.c_str(), nullptr);
  const auto f = static_cast<float>(v);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

std::optional<uint8_t> operator_index(const std::string& token) {
  for (uint8_t i = 0; i < 40; ++i) {
    if (kCalcOperatorNames[i] == token) return i;
  }
  return std::nullopt;
}

// Reads operations into `out` until the matching brace, with `pos` shared by all recursion levels.
// Inner blocks wait in `pending` until an "if" or "ifelse" claims them: "{ dup 0 lt { neg } if }"
// becomes dup, 0, lt and one If whose then_block holds neg.
bool parse_block(const std::vector<std::string>& tokens, size_t& pos, uint32_t depth, CalcBlock& out) {
  if (depth > kMaxBlockDepth) return false;
  std::vector<std::shared_ptr<const CalcBlock>> pending;
  while (pos < tokens.size()) {
    const std::string& token = tokens[pos++];
    if (token == "}") return true;
    if (token == "{") {
      auto block = std::make_shared<CalcBlock>();
      if (!parse_block(tokens, pos, depth + 1, *block)) return false;
      // "ifelse" takes two blocks at most, so a third in a row can never be claimed.
      if (pending.size() == 2) return false;
      pending.push_back(std::move(block));
      continue;
    }
    if (token == "if" || token == "ifelse") {
      const bool is_if = token == "if";
      if (pending.size() != (is_if ? 1u : 2u)) return false;
      CalcOp op;
      op.kind = is_if ? CalcOp::Kind::If : CalcOp::Kind::IfElse;
      op.then_block = pending[0];
      if (!is_if) op.else_block = pending[1];
      pending.clear();
      out.push_back(std::move(op));
      continue;
    }
    // After a block only another block, a closing brace or a conditional may follow.
    if (!pending.empty()) return false;
    CalcOp op;
    if (std::optional<float> n = parse_number(token)) {
      op.number = *n;
    } else if (std::optional<uint8_t> index = operator_index(token)) {
      op.kind = CalcOp::Kind::Operator;
      op.op = *index;
    } else {
      return false;
    }
    out.push_back(std::move(op));
  }
  // Running out of tokens ends a block as well, so a program lacking its final braces still
  // parses.
  return true;
}

int64_t to_int(float v) { return saturating_cast<int64_t>(std::trunc(v)); }

}  // namespace

std::optional<CalcBlock> parse_calculator(Bytes text) {
  std::optional<std::vector<std::string>> tokens = tokenize(text);
  if (!tokens || tokens->empty() || (*tokens)[0] != "{") return std::nullopt;
  // Token 0 is the opening brace checked above. Tokens after its matching brace are not looked at.
  size_t pos = 1;
  CalcBlock program;
  if (!parse_block(*tokens, pos, 0, program)) return std::nullopt;
  return program;
}

namespace {

// Returns false on too few operands, a full stack or an out-of-range count. Operands may already
// be popped by then, so a failed run leaves the stack without a meaningful result. `op` must be
// below 40.
bool run_operator(uint8_t op, std::vector<float>& st) {
  const auto push = [&](float v) {
    if (st.size() >= kMaxStack) return false;
    // Infinities and NaN become 0, so an operator never pushes a non-finite value: 0 raised to -1
    // gives 0.
    st.push_back(std::isfinite(v) ? v : 0.0f);
    return true;
  };
  const auto pop = [&](float& v) {
    if (st.empty()) return false;
    v = st.back();
    st.pop_back();
    return true;
  };
  float a = 0;
  float b = 0;
  const std::string_view name = kCalcOperatorNames[op];
  // Operators of one operand.
  static constexpr std::string_view kUnary[] = {"neg", "abs", "sqrt", "sin", "cos", "ln", "log", "cvi",
                                                "truncate", "floor", "ceiling", "round", "not", "dup", "pop"};
  if (std::find(std::begin(kUnary), std::end(kUnary), name) != std::end(kUnary)) {
    if (!pop(a)) return false;
    if (name == "neg") return push(-a);
    if (name == "abs") return push(std::fabs(a));
    if (name == "sqrt") return push(std::sqrt(std::max(a, 0.0f)));
    // Operands are in degrees and the factor turns them into radians, so 90 sin is 1.
    if (name == "sin") return push(std::sin(a * 0.017453292f));
    if (name == "cos") return push(std::cos(a * 0.017453292f));
    if (name == "ln") return push(a > 0 ? std::log(a) : 0.0f);
    if (name == "log") return push(a > 0 ? std::log10(a) : 0.0f);
    // The stack holds floats only, with no integer type to convert to, which makes cvi the same as
    // truncate and cvr below a no-op.
    if (name == "cvi" || name == "truncate") return push(std::trunc(a));
    if (name == "floor") return push(std::floor(a));
    if (name == "ceiling") return push(std::ceil(a));
    if (name == "round") return push(std::round(a));
    if (name == "not") {
      // There is no boolean type either: 0 and 1 are negated as truth values, anything else
      // bitwise, so 5 gives -6.
      if (a == 0) return push(1);
      if (a == 1) return push(0);
      return push(static_cast<float>(~to_int(a)));
    }
    if (name == "dup") return push(a) && push(a);
    return true;  // pop
  }
  if (name == "true") return push(1);
  if (name == "false") return push(0);
  if (name == "cvr") return true;
  if (name == "copy") {
    if (!pop(a)) return false;
    // The count itself is already popped. With 1 2 3 left, a count of 2 gives 1 2 3 2 3; a
    // negative count copies nothing.
    const int64_t n = std::max<int64_t>(to_int(a), 0);
    if (static_cast<uint64_t>(n) > st.size() || st.size() + static_cast<size_t>(n) > kMaxStack) return false;
    const size_t from = st.size() - static_cast<size_t>(n);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) st.push_back(st[from + i]);
    return true;
  }
  if (name == "index") {
    if (!pop(a)) return false;
    const int64_t n = std::max<int64_t>(to_int(a), 0);
    if (static_cast<uint64_t>(n) >= st.size()) return false;
    // Index 0 is the top: with 7 8 9 on the stack, an index of 2 pushes 7.
    return push(st[st.size() - 1 - static_cast<size_t>(n)]);
  }
  if (name == "roll") {
    if (!pop(b) || !pop(a)) return false;
    const int64_t n = std::max<int64_t>(to_int(a), 0);
    if (static_cast<uint64_t>(n) > st.size()) return false;
    // Must come before the remainder below, which would divide by zero.
    if (n == 0) return true;
    // Reduces the shift to 0..n-1, a negative one wrapping round. For 10 20 30 with n 3, j 1 gives
    // 30 10 20, and j -1 becomes 2 and gives 20 30 10.
    int64_t j = to_int(b) % n;
    if (j < 0) j += n;
    const auto first = st.end() - n;
    std::rotate(first, st.end() - j, st.end());
    return true;
  }
  // From here on operators take two operands, `b` from the top and `a` from beneath it.
  if (!pop(b) || !pop(a)) return false;
  const int64_t ia = to_int(a);
  const int64_t ib = to_int(b);
  if (name == "add") return push(a + b);
  if (name == "sub") return push(a - b);
  if (name == "mul") return push(a * b);
  if (name == "div") return push(b == 0 ? 0.0f : a / b);
  if (name == "idiv" || name == "mod") {
    if (ib == 0) return push(0);
    // This quotient does not fit in 64 bits, and both the division and the remainder would be
    // undefined.
    if (ia == INT64_MIN && ib == -1) return push(name == "idiv" ? static_cast<float>(INT64_MIN) : 0.0f);
    return push(static_cast<float>(name == "idiv" ? ia / ib : ia % ib));
  }
  if (name == "atan") {
    float deg = std::atan2(a, b) * 57.29578f;
    // atan2 yields -180 to 180 degrees; negative angles move up a full turn, so -1 0 atan gives
    // 270 rather than -90.
    if (deg < 0) deg += 360;
    return push(deg);
  }
  if (name == "exp") return push(std::pow(a, b));
  if (name == "eq") return push(a == b ? 1.0f : 0.0f);
  if (name == "ne") return push(a != b ? 1.0f : 0.0f);
  if (name == "gt") return push(a > b ? 1.0f : 0.0f);
  if (name == "ge") return push(a >= b ? 1.0f : 0.0f);
  if (name == "lt") return push(a < b ? 1.0f : 0.0f);
  if (name == "le") return push(a <= b ? 1.0f : 0.0f);
  if (name == "and") return push(static_cast<float>(ia & ib));
  if (name == "or") return push(static_cast<float>(ia | ib));
  if (name == "xor") return push(static_cast<float>(ia ^ ib));
  if (name == "bitshift") {
    // Left shifts run on the unsigned value to avoid signed overflow, and distances are capped at
    // 63 because shifting by 64 or more is undefined. 1 3 bitshift gives 8; -8 -1 bitshift keeps
    // the sign and gives -4.
    const uint64_t ua = static_cast<uint64_t>(ia);
    if (ib >= 0) return push(static_cast<float>(static_cast<int64_t>(ua << std::min<int64_t>(ib, 63))));
    return push(static_cast<float>(ia >> (ib <= -63 ? 63 : -ib)));
  }
  if (name == "exch") return push(b) && push(a);
  return false;
}

}  // namespace

// `steps` is passed by reference, so nested blocks draw on the same budget, and a conditional
// costs one step besides those of the block it runs.
bool run_calculator(const CalcBlock& program, std::vector<float>& stack, uint32_t& steps, uint32_t depth) {
  if (depth > kMaxBlockDepth) return false;
  for (const CalcOp& op : program) {
    if (steps == 0) return false;
    --steps;
    switch (op.kind) {
      case CalcOp::Kind::Number:
        if (stack.size() >= kMaxStack) return false;
        stack.push_back(op.number);
        break;
      case CalcOp::Kind::Operator:
        if (!run_operator(op.op, stack)) return false;
        break;
      case CalcOp::Kind::If:
      case CalcOp::Kind::IfElse: {
        if (stack.empty()) return false;
        const float cond = stack.back();
        stack.pop_back();
        // An If has no else_block, so a zero condition selects a null pointer and nothing runs.
        const std::shared_ptr<const CalcBlock>& block =
            cond != 0 ? op.then_block : op.else_block;
        if (block && !run_calculator(*block, stack, steps, depth + 1)) return false;
        break;
      }
    }
  }
  return true;
}

}  // namespace kx::text
