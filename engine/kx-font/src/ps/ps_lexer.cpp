/*
 * Splits PostScript text into tokens and reads the raw binary runs embedded in it. next_token
 * skips white space and comments, then picks the token kind from the first byte; a run of regular
 * characters becomes a number if ps_number accepts all of it, else a keyword. Token text is a view
 * into the input, with string escapes and hex digits left undecoded. Each call starts at pos_ and
 * leaves it just past what was consumed, which read_binary relies on to find its data.
 */
#include "kx/font/ps_lexer.h"

#include <array>
#include <charconv>
#include <cstring>

namespace kx {
namespace {

enum CharClass : uint8_t { kRegular = 0, kWhite = 1, kDelim = 2 };

constexpr std::array<uint8_t, 256> make_classes() {
  // Zero is kRegular, so only white space and delimiters need an entry.
  std::array<uint8_t, 256> t{};
  for (uint8_t c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20}) t[c] = kWhite;
  for (char c : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'}) t[static_cast<uint8_t>(c)] = kDelim;
  return t;
}
constexpr std::array<uint8_t, 256> kClass = make_classes();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Value of a digit or letter in radices up to 36, or 99.
unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A' + 10);
  return 99;
}

// A signed 64-bit integer in `radix` with an optional sign; none on any other
// character, no digits or overflow.
std::optional<int64_t> parse_int(std::string_view s, unsigned radix) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // A negative number may reach 2^63, one more than a positive one.
  const uint64_t limit = negative ? (uint64_t{1} << 63) : (uint64_t{1} << 63) - 1;
  uint64_t v = 0;
  for (char c : s) {
    unsigned d = digit_value(c);
    // This also rejects the 99 of a character that is no digit, as the radix is at most 36.
    if (d >= radix) return std::nullopt;
    // Tests before multiplying, so v never passes the limit. In radix 10 a positive v of
    // 922337203685477580 can still take a 7 but not an 8.
    if (v > (limit - d) / radix) return std::nullopt;
    v = v * radix + d;
  }
  // 2^63 doesn't fit in int64_t, so that value is returned directly instead of being cast and
  // negated.
  if (negative) return v == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(v);
  return static_cast<int64_t>(v);
}

std::optional<double> parse_radix(std::string_view radix_text, std::string_view digits) {
  if (!radix_text.empty() && radix_text[0] == '+') radix_text.remove_prefix(1);
  // Nine digits at most keep the sum below within 32 bits.
  if (radix_text.empty() || radix_text.size() > 9) return std::nullopt;
  unsigned radix = 0;
  for (char c : radix_text) {
    if (!is_digit(c)) return std::nullopt;
    radix = radix * 10 + static_cast<unsigned>(c - '0');
  }
  if (radix < 2 || radix > 36) return std::nullopt;
  // The digits may carry their own sign: 16#FF gives 255 and 16#-FF gives -255.
  auto v = parse_int(digits, radix);
  if (!v) return std::nullopt;
  return static_cast<double>(*v);
}

// A decimal real: optional sign, digits with an optional fraction (at least
// one digit in all), optional exponent.
std::optional<double> parse_real(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // The sign is stripped by hand because from_chars takes no plus. This test then keeps out a
  // second sign and the words inf and nan, which from_chars would accept.
  if (s.empty() || !(is_digit(s[0]) || s[0] == '.')) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole token must be used: 1.2.3 stops at the second dot and is no number.
  if (ptr != s.data() + s.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Tell an underflow (read as 0) from an overflow (not a number).
    size_t e = s.find_first_of("eE");
    // 1e-400 is tiny and reads as 0; 1e400 is not and gives none.
    bool tiny = (e != std::string_view::npos && e + 1 < s.size() && s[e + 1] == '-');
    if (!tiny) {
      std::string_view mantissa = s.substr(0, e);
      size_t dot = mantissa.find('.');
      std::string_view whole = mantissa.substr(0, dot);
      tiny = whole.find_first_not_of('0') == std::string_view::npos;
    }
    if (!tiny) return std::nullopt;
    v = 0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  if (!(v - v == 0)) return std::nullopt;  // infinite or NaN
  return negative ? -v : v;
}

}  // namespace

std::optional<double> ps_number(std::string_view token) {
  if (token.empty()) return std::nullopt;
  if (size_t hash = token.find('#'); hash != std::string_view::npos) {
    return parse_radix(token.substr(0, hash), token.substr(hash + 1));
  }
  // Plain integers are by far the most common number: read them in one pass.
  if (auto v = parse_int(token, 10)) return static_cast<double>(*v);
  // Integers too large for 64 bits also end up here and are read as rounded doubles.
  return parse_real(token);
}

PsToken PsLexer::next_token() {
  const uint8_t* d = data_;
  const size_t n = length_;
  size_t p = pos_;
  // Loops because white space and further comments may follow a comment.
  for (;;) {
    while (p < n && kClass[d[p]] == kWhite) ++p;
    if (p < n && d[p] == '%') {
      while (p < n && d[p] != '\n' && d[p] != '\r') ++p;
      continue;
    }
    break;
  }
  PsToken tok;
  if (p >= n) {
    // Further calls at the end give the same default token.
    pos_ = n;
    return tok;
  }
  auto slice = [d](size_t from, size_t to) {
    return std::string_view(reinterpret_cast<const char*>(d) + from, to - from);
  };
  const uint8_t c = d[p];
  switch (c) {
    case '(': {
      size_t q = p + 1;
      int depth = 1;
      while (q < n) {
        uint8_t b = d[q];
        if (b == '\\') {
          // Skips the escaped byte too, so an escaped parenthesis doesn't change the depth. This
          // can put q one past n, hence the >= test after the loop.
          q += 2;
          continue;
        }
        if (b == '(') {
          ++depth;
        } else if (b == ')') {
          if (depth == 1) break;
          --depth;
        }
        ++q;
      }
      tok.kind = PsToken::String;
      // An unclosed string takes the rest of the input. In a closed one, balanced inner
      // parentheses stay in the text: (a(b)c) gives a(b)c.
      if (q >= n) {
        tok.text = slice(p + 1, n);
        pos_ = n;
      } else {
        tok.text = slice(p + 1, q);
        pos_ = q + 1;
      }
      return tok;
    }
    case ')':
      tok.kind = PsToken::Keyword;
      tok.text = slice(p, p + 1);
      pos_ = p + 1;
      return tok;
    case '/': {
      size_t q = p + 1;
      while (q < n && kClass[d[q]] == kRegular) ++q;
      tok.kind = PsToken::Name;
      tok.text = slice(p + 1, q);
      pos_ = q;
      return tok;
    }
    case '<': {
      if (p + 1 < n && d[p + 1] == '<') {
        tok.kind = PsToken::DictOpen;
        pos_ = p + 2;
        return tok;
      }
      // The text runs to the first closing bracket, or to the end of the input if there is none.
      const void* close = std::memchr(d + p + 1, '>', n - p - 1);
      size_t q = close ? static_cast<size_t>(static_cast<const uint8_t*>(close) - d) : n;
      tok.kind = PsToken::HexString;
      tok.text = slice(p + 1, q);
      pos_ = q < n ? q + 1 : n;
      return tok;
    }
    case '>':
      if (p + 1 < n && d[p + 1] == '>') {
        tok.kind = PsToken::DictClose;
        pos_ = p + 2;
        return tok;
      }
      tok.kind = PsToken::Keyword;
      tok.text = slice(p, p + 1);
      pos_ = p + 1;
      return tok;
    case '[':
      tok.kind = PsToken::ArrayOpen;
      pos_ = p + 1;
      return tok;
    case ']':
      tok.kind = PsToken::ArrayClose;
      pos_ = p + 1;
      return tok;
    case '{':
      tok.kind = PsToken::ProcOpen;
      pos_ = p + 1;
      return tok;
    case '}':
      tok.kind = PsToken::ProcClose;
      pos_ = p + 1;
      return tok;
    default:
      break;
  }
  // The cases above handle each delimiter that can get here, so c is regular and the token has at
  // least one character.
  size_t q = p + 1;
  while (q < n && kClass[d[q]] == kRegular) ++q;
  pos_ = q;
  tok.text = slice(p, q);
  // The first character decides whether parsing is worth trying. A token such as - or 1x fails in
  // ps_number and becomes a keyword.
  if (is_digit(static_cast<char>(c)) || c == '+' || c == '-' || c == '.') {
    if (auto v = ps_number(tok.text)) {
      tok.kind = PsToken::Number;
      tok.number = *v;
      return tok;
    }
  }
  tok.kind = PsToken::Keyword;
  return tok;
}

std::optional<Bytes> PsLexer::read_binary(uint64_t n) {
  PsToken tok = next_token();
  if (tok.kind != PsToken::Keyword && tok.kind != PsToken::Name) return std::nullopt;
  // Exactly one separator byte is dropped after the token. Skipping white space in general would
  // eat data that happens to begin with such a byte.
  if (pos_ < length_) ++pos_;
  // Compares with what is left rather than adding to pos_, which could overflow for a huge n. The
  // token and separator stay consumed on failure.
  if (n > length_ - pos_) return std::nullopt;
  Bytes out(data_ + pos_, static_cast<size_t>(n));
  pos_ += static_cast<size_t>(n);
  return out;
}

}  // namespace kx
