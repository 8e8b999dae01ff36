// Compiling calculator program text into a flat instruction list.
#include <charconv>
#include <cmath>
#include <cstring>

#include "kx/core/text_string.h"
#include "kx/render/ps_calculator.h"

namespace kx {
namespace {

// The order must match the PsOperator enumeration, because ps_operator_named turns an index in
// this table straight into an operator.
constexpr std::string_view kOperatorNames[kPsOperatorCount] = {
    "abs", "add", "atan", "ceiling", "cos", "cvi", "cvr", "div", "exp", "floor", "idiv", "ln", "log",
    "mod", "mul", "neg", "round", "sin", "sqrt", "sub", "truncate", "and", "bitshift", "eq", "ge", "gt",
    "le", "lt", "ne", "not", "or", "xor", "copy", "dup", "exch", "index", "pop", "roll",
};

// NUL is skipped between tokens but does not end a word in ends_word, so a NUL inside a word stays
// part of it.
bool is_skipped_space(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
bool ends_word(uint8_t c) {
  return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == '%' || c == '{' || c == '}';
}

struct Token {
  enum Kind : uint8_t { End, Open, Close, Word } kind = End;
  std::string_view word;
};

// One pass over the text; words are views into it.
class Tokenizer {
 public:
  // Keeps pointers into the text, which must outlive the tokenizer and its tokens.
  explicit Tokenizer(std::span<const uint8_t> text)
      : p_(reinterpret_cast<const char*>(text.data())), end_(p_ + text.size()) {}

  Token next() {
    // Repeats because a comment can be followed by more space or another comment. A default token,
    // whose kind is End, reports the end of the text, and further calls report it again.
    for (;;) {
      while (p_ != end_ && is_skipped_space(static_cast<uint8_t>(*p_))) ++p_;
      if (p_ == end_) return {};
      if (*p_ != '%') break;
      while (p_ != end_ && *p_ != '\n' && *p_ != '\r') ++p_;
    }
    if (*p_ == '{') return ++p_, Token{Token::Open, {}};
    if (*p_ == '}') return ++p_, Token{Token::Close, {}};
    // The first character is known not to end a word, so a word has at least one character and
    // each call makes progress.
    const char* start = p_;
    while (p_ != end_ && !ends_word(static_cast<uint8_t>(*p_))) ++p_;
    return {Token::Word, std::string_view(start, static_cast<size_t>(p_ - start))};
  }

 private:
  const char* p_;
  const char* end_;
};

// Only the first argument is folded, so the second must be given in lower case.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// The value of a decimal literal ([sign] digits [. digits] [e [sign] digits],
// at least one digit in the mantissa) or of inf, infinity and nan in any
// case with an optional sign; nothing for any other word.
std::optional<double> parse_number(std::string_view word) {
  bool negative = false;
  std::string_view body = word;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    // The sign is set aside here and applied to the finished value at the end.
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (equals_ignoring_case(body, "nan")) return negative ? -NAN : NAN;

  // Checks the grammar by hand before converting, so that from_chars sees only well-formed text.
  size_t i = 0;
  int int_digits = 0, frac_digits = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++int_digits;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++frac_digits;
  }
  // Accepts "5." and ".5" but not "." or "e5".
  if (int_digits + frac_digits == 0) return std::nullopt;
  const size_t mantissa_end = i;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
    const size_t digits_start = i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
    if (i == digits_start) return std::nullopt;
  }
  if (i != body.size()) return std::nullopt;

  // from_chars takes no "+" sign and reads the classic locale whatever the
  // process's locale is.
  double value = 0;
  const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: decide which by the decimal
    // exponent of the first significant digit.
    int64_t exponent = 0;
    if (mantissa_end < body.size()) {
      std::string_view e = body.substr(mantissa_end + 1);
      const bool e_negative = !e.empty() && e[0] == '-';
      if (!e.empty() && (e[0] == '+' || e[0] == '-')) e.remove_prefix(1);
      // Growth stops at 2^40, so an exponent with very many digits cannot overflow, yet stays far
      // larger than any exponent a double can hold.
      for (char c : e) exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t{1} << 40);
      if (e_negative) exponent = -exponent;
    }
    int64_t leading = 0;  // position of the first non-zero digit relative to the point
    size_t k = 0;
    while (k < mantissa_end && (body[k] == '0' || body[k] == '.')) ++k;
    const size_t point = body.find('.');
    const size_t point_at = point == std::string_view::npos || point > mantissa_end ? mantissa_end : point;
    // For "1e400" the leading position is 1 and the sum 401, so the value is infinite. For
    // "0.001e-400" the first non-zero digit is at index 4 and the point at 1, giving -3 and a sum
    // of -403, so the value is 0.
    leading = k < point_at ? static_cast<int64_t>(point_at - k) : -static_cast<int64_t>(k - point_at);
    value = exponent + leading > 0 ? HUGE_VAL : 0.0;
  } else if (ec != std::errc() || ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

Error too_long() { return Error::limit("PostScript function too long"); }

// Appends a compiled procedure, moving its jump targets by where it lands.
void place(std::vector<PsOp>& into, const std::vector<PsOp>& proc) {
  const uint64_t offset = into.size();
  for (PsOp op : proc) {
    // Targets are absolute indices counted from the start of the procedure. Placed at 10, a target
    // of 3 becomes 13; a nested procedure is shifted again each time its parent is placed.
    if (op.kind == PsOpKind::Jump || op.kind == PsOpKind::JumpIfFalse) op.target += offset;
    into.push_back(op);
  }
}

// Compiles one procedure, starting after its "{", up to and past its "}".
Result<std::vector<PsOp>> ps_compile_block(Tokenizer& tokens, uint32_t depth) {
  // Bounds the recursion, which goes one call deeper for each "{".
  if (depth > kPsMaxNesting) return Error::limit("PostScript nesting too deep");
  std::vector<PsOp> out;
  // Procedures compiled but not yet taken by an `if` or `ifelse`.
  std::vector<std::vector<PsOp>> pending;
  const std::vector<PsOp> empty;
  for (;;) {
    const Token token = tokens.next();
    // The end of the text closes a procedure just as "}" does, so missing closing braces are
    // tolerated.
    if (token.kind == Token::End || token.kind == Token::Close) return out;
    if (token.kind == Token::Open) {
      KX_TRY_ASSIGN(auto proc, ps_compile_block(tokens, depth + 1));
      pending.push_back(std::move(proc));
      continue;
    }
    const std::string_view word = token.word;
    if (word == "if") {
      // Takes the latest procedure and discards any earlier ones. With none waiting the body is
      // empty, and the jump then does no more than pop the condition.
      std::vector<PsOp> p = pending.empty() ? empty : std::move(pending.back());
      pending.clear();
      // Jumps to the first instruction after the body: a jump at index 5 with a body of 3 targets
      // 9.
      out.push_back(PsOp::make_jump(PsOpKind::JumpIfFalse, out.size() + 1 + p.size()));
      place(out, p);
    } else if (word == "ifelse") {
      std::vector<PsOp> p2 = pending.empty() ? empty : std::move(pending.back());
      // With a single procedure waiting, it serves as the false branch and the true branch is
      // empty. Moving from the last entry above does not change the size tested here.
      std::vector<PsOp> p1 = pending.size() < 2 ? empty : std::move(pending[pending.size() - 2]);
      pending.clear();
      const uint64_t start = out.size();
      // With start 5, a true branch of 2 and a false branch of 3, this targets 9, where the false
      // branch begins. The true branch fills 6 and 7, and the jump at 8 skips to 12, just past the
      // end.
      out.push_back(PsOp::make_jump(PsOpKind::JumpIfFalse, start + 2 + p1.size()));
      place(out, p1);
      out.push_back(PsOp::make_jump(PsOpKind::Jump, start + 2 + p1.size() + p2.size()));
      place(out, p2);
    } else {
      // A procedure can be used only by an "if" or "ifelse" that follows with no other word in
      // between; any other word drops those waiting.
      pending.clear();
      if (word == "true" || word == "false") {
        out.push_back(PsOp::make_bool(word == "true"));
      } else if (const auto op = ps_operator_named(word)) {
        out.push_back(PsOp::make_operator(*op));
      } else if (const auto number = parse_number(word)) {
        out.push_back(PsOp::make_number(*number));
      } else {
        return Error::syntax("unknown PostScript operator " + utf8_lossy(word));
      }
    }
    // Tested after each word, with placed branches included. Since inner procedures are tested in
    // the same way, no single word can add more than two such bodies and two jumps.
    if (out.size() > kPsMaxInstructions) return too_long();
  }
}

}  // namespace

// Matches exactly, including case. Returns nothing for an unknown word, which ps_compile_block
// then tries as a number.
std::optional<PsOperator> ps_operator_named(std::string_view word) {
  for (int i = 0; i < kPsOperatorCount; ++i) {
    if (kOperatorNames[i] == word) return static_cast<PsOperator>(i);
  }
  return std::nullopt;
}

bool PsOp::operator==(const PsOp& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case PsOpKind::Number:
      // Compares bits, not values: a NaN equals a NaN with the same bits, while 0.0 and -0.0
      // differ.
      return std::memcmp(&number, &other.number, sizeof number) == 0;
    case PsOpKind::Bool:
      return flag == other.flag;
    case PsOpKind::Operator:
      return op == other.op;
    // Covers both jump kinds, which carry a target; the kinds were already found equal.
    default:
      return target == other.target;
  }
}

// Words and stray "}" before the first "{" are skipped, and text after the matching "}" is not
// read. Text without any "{" is an error.
Result<PsProgram> ps_compile(std::span<const uint8_t> text) {
  Tokenizer tokens(text);
  for (Token t = tokens.next(); t.kind != Token::Open; t = tokens.next()) {
    if (t.kind == Token::End) return Error::syntax("PostScript function without '{'");
  }
  KX_TRY_ASSIGN(auto ops, ps_compile_block(tokens, 0));
  return PsProgram{std::move(ops)};
}

}  // namespace kx
