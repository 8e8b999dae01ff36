/*
 * Splits a byte buffer into PDF tokens and reads a few larger pieces, such as an object header.
 * next_token skips white space and comments and picks a reader by the first byte; a reader starts
 * at pos_ and leaves pos_ just past what it took. eat_keyword, read_plain_digits and
 * read_object_header leave pos_ where it was when they fail, so the caller can try something else.
 * Malformed input is tolerated: stray closers are skipped, and an open string ends with the
 * buffer. The name and string readers share scratch_ and clear it before use.
 */
#include "kx/core/lexer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace kx {

namespace char_class {

namespace {
constexpr auto build_table() {
  std::array<uint8_t, 256> t{};
  for (size_t c : {0x00u, 0x09u, 0x0Au, 0x0Cu, 0x0Du, 0x20u}) t[c] |= kWhite;
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) t[static_cast<uint8_t>(c)] |= kDelimiter;
  // A decimal digit carries both bits, so one lookup answers either question.
  for (size_t c = '0'; c <= '9'; ++c) t[c] |= kDigit | kHex;
  for (size_t c = 'a'; c <= 'f'; ++c) t[c] |= kHex;
  for (size_t c = 'A'; c <= 'F'; ++c) t[c] |= kHex;
  return t;
}
constexpr std::array<uint8_t, 256> kBuilt = build_table();
}  // namespace

// Filled from constant expressions, so the table is complete before any dynamic initialiser could
// run a lexer.
const uint8_t kTable[256] = {
#define KX_ROW(i) kBuilt[i], kBuilt[i + 1], kBuilt[i + 2], kBuilt[i + 3], kBuilt[i + 4], kBuilt[i + 5], kBuilt[i + 6], kBuilt[i + 7]
#define KX_ROWS(i) KX_ROW(i), KX_ROW(i + 8), KX_ROW(i + 16), KX_ROW(i + 24)
    KX_ROWS(0),   KX_ROWS(32),  KX_ROWS(64),  KX_ROWS(96),
    KX_ROWS(128), KX_ROWS(160), KX_ROWS(192), KX_ROWS(224),
#undef KX_ROWS
#undef KX_ROW
};

}  // namespace char_class

namespace {

// Bytes that interrupt the plain copy of a literal string.
constexpr auto kStringSpecial = [] {
  std::array<bool, 256> t{};
  // CR is listed because it is stored as LF; an LF in the input is copied as it is.
  t['('] = t[')'] = t['\\'] = t['\r'] = true;
  return t;
}();

// c must be a hex digit. Setting bit 0x20 folds the case: 'B' is 0x42, becomes 0x62 and gives 11.
inline int hex_value(uint8_t c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// Saturating decimal accumulation.
inline uint64_t add_digit(uint64_t v, uint8_t c) {
  uint64_t r;
  // From UINT64_MAX the next multiplication overflows again, so the value stays there and a later
  // range check still sees it as too large.
  if (__builtin_mul_overflow(v, 10u, &r) || __builtin_add_overflow(r, uint64_t(c - '0'), &r)) {
    return UINT64_MAX;
  }
  return r;
}

}  // namespace

uint64_t Lexer::regular_run_end(uint64_t from) const {
  while (from < size_ && is_regular(data_[from])) ++from;
  return from;
}

void Lexer::skip_comment() {
  // At "%": up to, not including, the next CR or LF.
  uint64_t p = pos_ + 1;
  while (p < size_ && data_[p] != '\n' && data_[p] != '\r') ++p;
  pos_ = p;
}

void Lexer::skip_whitespace() {
  while (pos_ < size_) {
    const uint8_t c = data_[pos_];
    if (is_white_space(c)) {
      ++pos_;
    } else if (c == '%') {
      skip_comment();
    } else {
      break;
    }
  }
}

std::optional<Token> Lexer::next_token() {
  for (;;) {
    skip_whitespace();
    // Set again after each skipped stray byte, so it marks the first byte of the token that is
    // returned.
    token_start_ = pos_;
    if (pos_ >= size_) return std::nullopt;
    const uint8_t c = data_[pos_];
    Token tok;
    switch (c) {
      case '(':
        tok.kind = TokenKind::String;
        read_literal_string(tok);
        return tok;
      case ')':
        ++pos_;  // no string is open: skipped
        continue;
      case '<':
        if (pos_ + 1 < size_ && data_[pos_ + 1] == '<') {
          pos_ += 2;
          tok.kind = TokenKind::DictOpen;
          return tok;
        }
        tok.kind = TokenKind::String;
        read_hex_string(tok);
        return tok;
      case '>':
        if (pos_ + 1 < size_ && data_[pos_ + 1] == '>') {
          pos_ += 2;
          tok.kind = TokenKind::DictClose;
          return tok;
        }
        ++pos_;  // a single ">" is skipped
        continue;
      case '[':
        ++pos_;
        tok.kind = TokenKind::ArrayOpen;
        return tok;
      case ']':
        ++pos_;
        tok.kind = TokenKind::ArrayClose;
        return tok;
      case '{':
        ++pos_;
        tok.kind = TokenKind::ProcOpen;
        return tok;
      case '}':
        ++pos_;
        tok.kind = TokenKind::ProcClose;
        return tok;
      case '/':
        tok.kind = TokenKind::Name;
        read_name(tok);
        return tok;
      case '+':
      case '-':
      case '.':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        // Fails when no digit follows the signs or the point, as in "-" or "+."; pos_ has not
        // moved then, and the same bytes are read as a keyword.
        if (read_number(tok)) return tok;
        break;  // not a number after all: a keyword
      default:
        break;
    }
    // A keyword: the run of regular bytes (at least one: the first byte is
    // regular, as every delimiter was handled above).
    const uint64_t end = regular_run_end(pos_ + 1);
    tok.kind = TokenKind::Keyword;
    // The view points into the input buffer and owns nothing, so it is valid only as long as the
    // buffer is.
    tok.keyword = std::string_view(reinterpret_cast<const char*>(data_ + pos_), end - pos_);
    pos_ = end;
    return tok;
  }
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest to the decimal digits int_digits.frac_digits: "0.3"
// must read as the double written "0.3", or a rewrite writes digits the
// file never held. Up to 15 significant digits one division of exact values
// rounds correctly; longer numbers go through from_chars. Infinite: 0.
double decimal_value(const uint8_t* int_digits, uint64_t int_count, const uint8_t* frac_digits, uint64_t frac_count) {
  while (int_count > 0 && *int_digits == '0') ++int_digits, --int_count;
  while (frac_count > 0 && frac_digits[frac_count - 1] == '0') --frac_count;
  // Both operands are exact here: 15 digits stay below 2^53, and the powers of ten in the table
  // are doubles without rounding. "0.30" loses its outer zeros, leaves the mantissa 3 and gives 3
  // / 10.
  if (int_count + frac_count <= 15 && frac_count <= 22) {
    uint64_t mantissa = 0;
    for (uint64_t i = 0; i < int_count; ++i) mantissa = mantissa * 10 + (int_digits[i] - '0');
    for (uint64_t i = 0; i < frac_count; ++i) mantissa = mantissa * 10 + (frac_digits[i] - '0');
    return static_cast<double>(mantissa) / kPowersOfTen[frac_count];
  }
  std::string text;
  text.reserve(int_count + frac_count + 2);
  text.append(reinterpret_cast<const char*>(int_digits), int_count);
  // The digits before the point may be absent, as in ".5", or all zeros that were stripped above.
  if (text.empty()) text += '0';
  text += '.';
  text.append(reinterpret_cast<const char*>(frac_digits), frac_count);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || !std::isfinite(v)) return 0;
  return v;
}

}  // namespace

// Each "-" flips the sign, so "--5" is 5, and a digit on one side of the point is enough. There is
// no exponent: "1e5" reads as 1, with the rest dropped as trailing bytes. On failure neither pos_
// nor tok has changed.
bool Lexer::read_number(Token& tok) {
  uint64_t p = pos_;
  bool negative = false;
  while (p < size_ && (data_[p] == '+' || data_[p] == '-')) {
    if (data_[p] == '-') negative = !negative;
    ++p;
  }
  const uint64_t int_start = p;
  int64_t value = 0;
  bool overflow = false;
  while (p < size_ && is_digit(data_[p])) {
    // After an overflow value is meaningless, but the loop goes on to find the end of the digits,
    // from which the number is computed again as a Real.
    if (!overflow && (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, data_[p] - '0', &value))) {
      overflow = true;
    }
    ++p;
  }
  const uint64_t int_end = p;
  bool point = false;
  uint64_t frac_start = p;
  if (p < size_ && data_[p] == '.') {
    point = true;
    ++p;
    frac_start = p;
    while (p < size_ && is_digit(data_[p])) ++p;
  }
  const uint64_t frac_end = p;
  if (int_end == int_start && frac_end == frac_start) return false;

  // Whatever regular bytes follow belong to the token and are ignored.
  pos_ = regular_run_end(p);

  // value is a magnitude of at most INT64_MAX, so negating it cannot overflow. The magnitude of
  // -9223372036854775808 is one too large, which makes that number a Real. A point makes a Real
  // too, even in "5.".
  if (!point && !overflow) {
    tok.kind = TokenKind::Integer;
    tok.integer = negative ? -value : value;
    return true;
  }
  const double v = decimal_value(data_ + int_start, int_end - int_start, data_ + frac_start, frac_end - frac_start);
  tok.kind = TokenKind::Real;
  tok.real = negative ? -v : v;
  return true;
}

void Lexer::read_name(Token& tok) {
  const uint64_t start = pos_ + 1;
  uint64_t end = start;
  bool escaped = false;
  while (end < size_ && is_regular(data_[end])) escaped |= data_[end++] == '#';
  pos_ = end;
  const char* run = reinterpret_cast<const char*>(data_ + start);
  const size_t len = end - start;
  // Without a "#" the name is looked up straight from the buffer, with no copy in scratch_.
  if (!escaped) {
    tok.bytes = Name::intern(std::string_view(run, len));
    return;
  }
  scratch_.clear();
  for (size_t i = 0; i < len; ++i) {
    const auto c = static_cast<uint8_t>(run[i]);
    // Both digits must lie inside the name: "A#42" becomes "AB", while "A#4" keeps its "#" as an
    // ordinary byte.
    if (c == '#' && i + 2 < len && is_hex_digit(static_cast<uint8_t>(run[i + 1])) &&
        is_hex_digit(static_cast<uint8_t>(run[i + 2]))) {
      scratch_.push_back(static_cast<char>(hex_value(static_cast<uint8_t>(run[i + 1])) * 16 +
                                           hex_value(static_cast<uint8_t>(run[i + 2]))));
      i += 2;
    } else {
      scratch_.push_back(static_cast<char>(c));
    }
  }
  // Interned after decoding, so "T#79pe" shares the rep of "Type".
  tok.bytes = Name::intern(scratch_);
}

// depth counts the open parentheses. Inner pairs are kept in the result, the outer pair is not.
void Lexer::read_literal_string(Token& tok) {
  scratch_.clear();
  uint64_t p = pos_ + 1;
  int64_t depth = 1;
  while (p < size_) {
    // Copy the run of ordinary bytes in one go.
    const uint64_t run_start = p;
    while (p < size_ && !kStringSpecial[data_[p]]) ++p;
    scratch_.append(reinterpret_cast<const char*>(data_ + run_start), p - run_start);
    if (p >= size_) break;
    const uint8_t c = data_[p++];
    if (c == '(') {
      ++depth;
      scratch_.push_back('(');
    } else if (c == ')') {
      if (--depth == 0) break;
      scratch_.push_back(')');
    } else if (c == '\r') {
      // CR and CR LF both become a single LF.
      scratch_.push_back('\n');
      if (p < size_ && data_[p] == '\n') ++p;
    } else {  // backslash
      if (p >= size_) break;  // a final backslash ends the string
      // The escaped byte is consumed here, so an escaped parenthesis never reaches the depth
      // count.
      const uint8_t e = data_[p++];
      switch (e) {
        case 'n': scratch_.push_back('\n'); break;
        case 'r': scratch_.push_back('\r'); break;
        case 't': scratch_.push_back('\t'); break;
        case 'b': scratch_.push_back('\b'); break;
        case 'f': scratch_.push_back('\f'); break;
        case '\n': break;  // line continuation
        case '\r':
          if (p < size_ && data_[p] == '\n') ++p;
          break;
        default:
          if (e >= '0' && e <= '7') {
            unsigned v = e - '0';
            // Takes up to two more octal digits: "\053" gives 43, a plus sign, and "\400" is 256,
            // of which only the low byte 0 is kept.
            for (int k = 0; k < 2 && p < size_ && data_[p] >= '0' && data_[p] <= '7'; ++k) v = v * 8 + (data_[p++] - '0');
            scratch_.push_back(static_cast<char>(v & 0xFF));
          } else {
            scratch_.push_back(static_cast<char>(e));  // "(", ")", "\\" and any other byte
          }
          break;
      }
    }
  }
  pos_ = p;
  tok.bytes = Name::copy_of(scratch_);
}

void Lexer::read_hex_string(Token& tok) {
  scratch_.clear();
  uint64_t p = pos_ + 1;
  // The first digit of a pair while it waits for the second, or -1.
  int high = -1;
  while (p < size_) {
    const uint8_t c = data_[p++];
    if (c == '>') break;
    if (!is_hex_digit(c)) continue;  // anything else is ignored
    if (high < 0) {
      high = hex_value(c);
    } else {
      scratch_.push_back(static_cast<char>(high * 16 + hex_value(c)));
      high = -1;
    }
  }
  // A last digit without a partner is padded with 0: "<ABC>" gives the bytes AB and C0.
  if (high >= 0) scratch_.push_back(static_cast<char>(high * 16));
  pos_ = p;
  tok.bytes = Name::copy_of(scratch_);
}

bool Lexer::eat_keyword(std::string_view keyword) {
  const uint64_t start = pos_;
  skip_whitespace();
  const uint64_t end = pos_ + keyword.size();
  // The match must end at the buffer's end or before a byte that is not regular: "obj<<" matches
  // "obj", "object" does not. An empty keyword never matches.
  if (!keyword.empty() && end <= size_ &&
      detail::bytes_equal(reinterpret_cast<const char*>(data_ + pos_), keyword.data(), keyword.size()) &&
      (end == size_ || !is_regular(data_[end]))) {
    pos_ = end;
    return true;
  }
  // Gives back the skipped white space as well.
  pos_ = start;
  return false;
}

// Takes no sign and allows no regular byte right after the digits, so "12a" fails. The value
// saturates; checking its range is left to the caller.
std::optional<uint64_t> Lexer::read_plain_digits() {
  uint64_t p = pos_;
  uint64_t v = 0;
  while (p < size_ && is_digit(data_[p])) v = add_digit(v, data_[p++]);
  if (p == pos_ || (p < size_ && is_regular(data_[p]))) return std::nullopt;
  pos_ = p;
  return v;
}

// Reads a header such as "12 0 obj" and leaves pos_ right after "obj".
std::optional<ObjRef> Lexer::read_object_header() {
  const uint64_t start = pos_;
  skip_whitespace();
  uint64_t p = pos_;
  uint64_t num = 0;
  while (p < size_ && is_digit(data_[p])) num = add_digit(num, data_[p++]);
  // The number must be followed by white space or a delimiter (not the end).
  if (p == pos_ || p >= size_ || is_regular(data_[p]) || num > UINT32_MAX) {
    // Because add_digit saturates, a number with too many digits ends up here instead of wrapping
    // round to a small one.
    pos_ = start;
    return std::nullopt;
  }
  pos_ = p;
  skip_whitespace();
  uint64_t gen = 0;
  if (auto g = read_plain_digits()) {
    gen = *g;
  } else if (pos_ < size_ && data_[pos_] == '-') {
    // A negative generation is accepted, but its value is dropped: "7 -1 obj" gives generation 0.
    ++pos_;
    if (!read_plain_digits()) {
      pos_ = start;
      return std::nullopt;
    }
  } else {
    pos_ = start;
    return std::nullopt;
  }
  if (!eat_keyword("obj")) {
    pos_ = start;
    return std::nullopt;
  }
  // A generation above 65535 also becomes 0, whereas an object number out of range fails the whole
  // header.
  return ObjRef{static_cast<uint32_t>(num), static_cast<uint16_t>(gen > UINT16_MAX ? 0 : gen)};
}

// Call it just after the "<<" or "[" that opened the container, which is why depth starts at 1.
// Both kinds of bracket share this one count, so a "]" can also close a "<<". It ends past the
// matching closer, at a structure keyword, or at the end of the buffer.
void Lexer::skip_container() {
  uint64_t depth = 1;
  uint64_t p = pos_;
  while (p < size_) {
    const uint8_t c = data_[p];
    switch (c) {
      case '%':
        // skip_comment works on pos_, so p is handed over and read back.
        pos_ = p;
        skip_comment();
        p = pos_;
        break;
      case '(': {
        ++p;
        // Brackets inside a string must not change depth. Escapes need no decoding; stepping over
        // the byte after a backslash is enough to ignore an escaped parenthesis.
        uint64_t nest = 1;
        while (p < size_) {
          const uint8_t s = data_[p++];
          if (s == '\\') {
            if (p < size_) ++p;
          } else if (s == '(') {
            ++nest;
          } else if (s == ')' && --nest == 0) {
            break;
          }
        }
        break;
      }
      case '/':
        // Skipped as a whole, so the text of a name is not tested as a structure keyword.
        p = regular_run_end(p + 1);
        break;
      case '<':
        if (p + 1 < size_ && data_[p + 1] == '<') {
          p += 2;
          ++depth;
        } else {
          const void* close = std::memchr(data_ + p + 1, '>', size_ - p - 1);
          p = close ? static_cast<uint64_t>(static_cast<const uint8_t*>(close) - data_) + 1 : size_;
        }
        break;
      case '[':
        ++p;
        ++depth;
        break;
      case '>':
        if (p + 1 < size_ && data_[p + 1] == '>') {
          p += 2;
          if (depth == 1) {
            pos_ = p;
            return;
          }
          --depth;
        } else {
          ++p;
        }
        break;
      case ']':
        ++p;
        if (depth == 1) {
          pos_ = p;
          return;
        }
        --depth;
        break;
      default:
        if (!is_regular(c)) {
          ++p;  // white space and the remaining delimiters
        } else {
          const uint64_t end = regular_run_end(p);
          if (is_structure_keyword(std::string_view(reinterpret_cast<const char*>(data_ + p), end - p))) {
            // pos_ stays on the keyword so that the caller reads it next; a container without its
            // closer therefore does not swallow what follows.
            pos_ = p;
            return;
          }
          p = end;
        }
        break;
    }
  }
  pos_ = size_;
}

}  // namespace kx
