/*
 * Turns script text into tokens and picks out the calls whose name starts with "AF" and whose
 * arguments are all plain literals; nothing is evaluated. The text is decoded to scalars once, and
 * the string and number readers share one index, each leaving it just past what it consumed. The
 * call finder then walks the tokens and lets two mutually recursive parsers read the arguments,
 * one for a list and one for a single value. Source the tokenizer has no form for becomes an
 * unsupported token, which no argument accepts, so a call holding one is dropped whole rather than
 * half read.
 */
#include "kx/annot/form_script.h"

#include "kx/annot/form_text.h"
#include "kx/annot/number_format.h"
#include "kx/text/text_unicode.h"

namespace kx {

namespace {

using Kind = ScriptToken::Kind;

bool identifier_start(char32_t c) { return is_form_letter(c) || c == U'$' || c == U'_'; }
bool identifier_part(char32_t c) { return is_form_letter_or_digit(c) || c == U'$' || c == U'_'; }

std::optional<uint32_t> hex_digit(char32_t c) {
  if (c >= U'0' && c <= U'9') return c - U'0';
  if (c >= U'a' && c <= U'f') return c - U'a' + 10;
  if (c >= U'A' && c <= U'F') return c - U'A' + 10;
  return std::nullopt;
}

// The characters [from, to) read as an unsigned 32-bit hexadecimal number
// with one optional leading "+".
std::optional<uint32_t> read_hex(std::u32string_view s, size_t from, size_t to) {
  if (to > s.size() || from >= to) return std::nullopt;
  // The sign counts toward the width the caller asked for, so "\x+4" gives U+0004 from a single
  // digit.
  if (s[from] == U'+') ++from;
  if (from >= to) return std::nullopt;
  uint64_t v = 0;
  for (size_t i = from; i < to; ++i) {
    const std::optional<uint32_t> d = hex_digit(s[i]);
    if (!d) return std::nullopt;
    v = v * 16 + *d;
    // Checked after every digit, so v never exceeds 32 bits before the next multiplication and the
    // 64-bit sum cannot wrap. Leading zeros are harmless at any length, while "100000000" is
    // refused at its ninth digit.
    if (v > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(v);
}

// Surrogates are excluded because they are not characters by themselves and have no valid UTF-8
// form.
bool scalar_value(uint32_t v) { return v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

// The first "}" at or after a position, asked for positions that never go
// back: one search answers every position up to the brace it found (or all
// of them when it found none), so a script of unclosed "\u{" escapes is
// searched once, not once per escape.
class BraceSearch {
 public:
  explicit BraceSearch(std::u32string_view s) : s_(s) {}

  size_t at_or_after(size_t from) {
    // With a brace found at 10, questions from 3 or 7 reuse it, and one from 11 searches again. A
    // search that found nothing is never repeated.
    if (!searched_ || (found_ != std::u32string_view::npos && found_ < from)) {
      found_ = s_.find(U'}', from);
      searched_ = true;
    }
    return found_;
  }

 private:
  // Only a view: the scalars must outlive this object and stay unchanged.
  std::u32string_view s_;
  size_t found_ = std::u32string_view::npos;
  // Tells "not searched yet" from "searched, no brace left", since found_ is npos in both cases.
  bool searched_ = false;
};

// A string from the quotation mark at s[i]; i moves past it.
std::u32string read_string(std::u32string_view s, size_t& i, BraceSearch& braces) {
  // The caller guarantees a quotation mark here. Stepping over it at once also ensures progress
  // when the string is never closed; the text read so far is then the result.
  const char32_t quote = s[i++];
  std::u32string out;
  const size_t n = s.size();
  while (i < n) {
    const char32_t c = s[i];
    if (c == quote) {
      ++i;
      break;
    }
    if (c == U'\n' || c == U'\r') break;  // an unescaped line break ends it, unconsumed
    if (c != U'\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= n) {
      i = n;  // a backslash at the very end is dropped
      break;
    }
    const char32_t e = s[i + 1];
    i += 2;
    switch (e) {
      case U'0': out += U'\0'; break;
      case U'b': out += U'\b'; break;
      case U'f': out += U'\f'; break;
      case U'n': out += U'\n'; break;
      case U'r': out += U'\r'; break;
      case U't': out += U'\t'; break;
      case U'v': out += U'\v'; break;
      case U'\n': break;  // a line continues
      case U'x':
        if (const std::optional<uint32_t> v = read_hex(s, i, i + 2)) {
          // Two hexadecimal digits reach at most 0xFF, so no surrogate check is needed. If they
          // cannot be read, i stays after the "x" and "\xZZ" comes out as "xZZ".
          out += static_cast<char32_t>(*v);
          i += 2;
        } else {
          out += U'x';
        }
        break;
      case U'u':
        if (i < n && s[i] == U'{') {
          const size_t close = braces.at_or_after(i + 1);
          if (close == std::u32string_view::npos) {
            ++i;  // on after the "{"
            break;
          }
          if (const std::optional<uint32_t> v = read_hex(s, i + 1, close); v && scalar_value(*v)) {
            out += static_cast<char32_t>(*v);
          }
          i = close + 1;
        } else if (const std::optional<uint32_t> v = read_hex(s, i, i + 4)) {
          i += 4;
          if (*v >= 0xD800 && *v <= 0xDBFF && i + 1 < n && s[i] == U'\\' && s[i + 1] == U'u') {
            if (const std::optional<uint32_t> low = read_hex(s, i + 2, i + 6); low && *low >= 0xDC00 && *low <= 0xDFFF) {
              out += static_cast<char32_t>(0x10000 + ((*v - 0xD800) << 10) + (*low - 0xDC00));
              i += 6;
              break;
            }
          }
          // A surrogate without its partner is dropped; whatever follows it is then read on its
          // own.
          if (scalar_value(*v)) out += static_cast<char32_t>(*v);
        } else {
          out += U'u';
        }
        break;
      default:
        // Covers escaped quotation marks and backslashes, and any other character, which stands
        // for itself.
        out += e;
        break;
    }
  }
  return out;
}

// A number from s[i] (a digit, or a point before one); i moves past it.
ScriptToken read_number(std::u32string_view s, size_t& i) {
  // Digits and points are taken greedily, so "1.2.3" is one unsupported token, not two numbers.
  // "0x1F" splits into the number 0 and the identifier "x1F", which makes an argument list fail
  // for want of a comma.
  std::string digits;
  const size_t n = s.size();
  while (i < n && (is_ascii_digit(s[i]) || s[i] == U'.')) digits += static_cast<char>(s[i++]);
  if (i < n && (s[i] == U'e' || s[i] == U'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == U'+' || s[j] == U'-')) ++j;
    // The exponent is taken only if a digit follows. In "2em" the index stays on the "e", which
    // then starts an identifier.
    if (j < n && is_ascii_digit(s[j])) {
      for (size_t k = i; k < j; ++k) digits += static_cast<char>(s[k]);
      while (j < n && is_ascii_digit(s[j])) digits += static_cast<char>(s[j++]);
      i = j;
    }
  }
  ScriptToken token;
  if (const std::optional<double> v = nearest_double(digits)) {
    token.kind = Kind::Number;
    token.number = *v;
  }
  return token;  // two points or more: unsupported
}

// The narrowing cast loses nothing because callers pass only ASCII marks.
ScriptToken punctuation(char32_t c) {
  ScriptToken t;
  t.kind = Kind::Punctuation;
  t.punctuation = static_cast<char>(c);
  return t;
}

}  // namespace

std::vector<ScriptToken> tokenize_script(std::string_view script) {
  const std::u32string s = utf8_scalars(script);
  std::vector<ScriptToken> tokens;
  const size_t n = s.size();
  BraceSearch braces(s);
  // The loop header has no step, so every branch must move i forward or the loop would not end.
  // Comments are tested before operators, and ".5" before a lone point, because they share a first
  // character.
  for (size_t i = 0; i < n;) {
    const char32_t c = s[i];
    const char32_t next = i + 1 < n ? s[i + 1] : 0;
    if (text::is_unicode_white_space(c)) {
      ++i;
    } else if (c == U'/' && next == U'/') {
      i += 2;
      while (i < n && s[i] != U'\n' && s[i] != U'\r') ++i;
    } else if (c == U'/' && next == U'*') {
      const size_t end = s.find(U"*/", i + 2);
      i = end == std::u32string::npos ? n : end + 2;
    } else if (c == U'"' || c == U'\'') {
      ScriptToken t;
      t.kind = Kind::String;
      t.text = scalars_utf8(read_string(s, i, braces));
      tokens.push_back(std::move(t));
    } else if (is_ascii_digit(c) || (c == U'.' && is_ascii_digit(next))) {
      tokens.push_back(read_number(s, i));
    } else if (identifier_start(c)) {
      const size_t from = i;
      while (i < n && identifier_part(s[i])) ++i;
      ScriptToken t;
      t.kind = Kind::Identifier;
      t.text = scalars_utf8(std::u32string_view(s).substr(from, i - from));
      tokens.push_back(std::move(t));
    } else if (c == U'=') {
      // "==" and "=>" become one unsupported token, so their "=" is not mistaken for an assignment
      // mark.
      if (next == U'=' || next == U'>') {
        tokens.push_back({});
        i += 2;
      } else {
        tokens.push_back(punctuation(c));
        ++i;
      }
    } else if (c == U'+' || c == U'-' || c == U'*' || c == U'/') {
      // Doubled and compound operators are unsupported as a unit: "++1" is refused as an argument,
      // though "+ +1" is accepted. "//" cannot get here, having been taken as a comment.
      if (next == U'=' || (next == c && c != U'/')) {
        tokens.push_back({});
        i += 2;
      } else {
        tokens.push_back(punctuation(c));
        ++i;
      }
    } else if (std::u32string_view(U"(),.;[]{}").find(c) != std::u32string_view::npos) {
      tokens.push_back(punctuation(c));
      ++i;
    } else {
      tokens.push_back({});
      ++i;
    }
  }
  return tokens;
}

// Expects pos just after the opening mark and leaves it just after the closing one. After a
// failure pos may stand anywhere, so callers must not go on from it. An empty list is valid, but
// "(1,)" fails because a value must follow each comma.
std::optional<std::vector<AfValue>> parse_af_argument_list(const std::vector<ScriptToken>& tokens, size_t& pos,
                                                           char closing, size_t depth) {
  std::vector<AfValue> values;
  if (pos < tokens.size() && tokens[pos].is(closing)) {
    ++pos;
    return values;
  }
  for (;;) {
    std::optional<AfValue> value = parse_af_argument(tokens, pos, depth);
    // The bounds test protects the token lookups below when the input ends before the closing
    // mark.
    if (!value || pos >= tokens.size()) return std::nullopt;
    values.push_back(std::move(*value));
    if (tokens[pos].is(',')) {
      ++pos;
    } else if (tokens[pos].is(closing)) {
      ++pos;
      return values;
    } else {
      return std::nullopt;
    }
  }
}

namespace {

// One value of the given alternative, made in place (GCC 12 warns of the
// vector alternative when a value is moved into the optional).
template <class T>
std::optional<AfValue> af_value(T v) {
  std::optional<AfValue> out(std::in_place);
  out->value.template emplace<T>(std::move(v));
  return out;
}

}  // namespace

// Reads one literal at pos and moves past it. Leading pluses are skipped without converting
// anything, so a string after one stays a string.
std::optional<AfValue> parse_af_argument(const std::vector<ScriptToken>& tokens, size_t& pos, size_t depth) {
  while (pos < tokens.size() && tokens[pos].is('+')) ++pos;
  if (pos >= tokens.size()) return std::nullopt;
  const ScriptToken& t = tokens[pos];
  auto array = [&](size_t list_at, char closing) -> std::optional<AfValue> {
    // Each nested array adds one to the depth; the limit keeps long runs of "[" from exhausting
    // the stack through recursion.
    if (depth >= kMaxAfArrayDepth) return std::nullopt;
    pos = list_at;
    std::optional<std::vector<AfValue>> list = parse_af_argument_list(tokens, pos, closing, depth + 1);
    if (!list) return std::nullopt;
    return af_value<AfArray>(std::move(*list));
  };
  // Looks ahead without running off the end: null stands for a token that does not exist.
  auto at = [&](size_t k) -> const ScriptToken* { return pos + k < tokens.size() ? &tokens[pos + k] : nullptr; };
  switch (t.kind) {
    case Kind::String:
      ++pos;
      return af_value<std::string>(t.text);
    case Kind::Number:
      ++pos;
      return af_value<double>(t.number);
    case Kind::Punctuation:
      if (t.is('-') && at(1) && at(1)->kind == Kind::Number) {
        const double v = at(1)->number;
        pos += 2;
        return af_value<double>(-v);  // the sign bit flipped: minus zero stays
      }
      if (t.is('[')) return array(pos + 1, ']');
      return std::nullopt;
    case Kind::Identifier:
      if (t.text == "true" || t.text == "false" || t.text == "null" || t.text == "undefined") {
        ++pos;
        // "false", "null" and "undefined" all become a false bool, so the result does not tell
        // them apart.
        return af_value<bool>(t.text == "true");
      }
      // Both constructor spellings share the path of the bracketed array, differing only in the
      // closing mark and in how many tokens precede the first element.
      if (t.text == "new" && at(1) && at(1)->is_identifier("Array") && at(2) && at(2)->is('(')) return array(pos + 3, ')');
      if (t.text == "Array" && at(1) && at(1)->is('(')) return array(pos + 2, ')');
      return std::nullopt;
    case Kind::Unsupported:
      return std::nullopt;
  }
  return std::nullopt;
}

std::vector<AfCall> find_af_calls(const std::vector<ScriptToken>& tokens) {
  std::vector<AfCall> calls;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const ScriptToken& t = tokens[i];
    if (t.kind != Kind::Identifier || t.text.size() < 2 || !t.text.starts_with("AF")) continue;
    if (i + 1 >= tokens.size() || !tokens[i + 1].is('(')) continue;
    size_t pos = i + 2;
    // On failure the scan resumes at the next token, so in "AFOuter(AFInner(1))" the outer call is
    // dropped and the inner one is still found.
    if (std::optional<std::vector<AfValue>> arguments = parse_af_argument_list(tokens, pos, ')')) {
      calls.push_back({t.text, std::move(*arguments)});
      // pos is already past the closing parenthesis; the loop's own increment lands on it.
      i = pos - 1;
    }
  }
  return calls;
}

}  // namespace kx
