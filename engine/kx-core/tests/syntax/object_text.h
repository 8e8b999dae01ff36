// Compact text forms of objects and tokens, so that tests state expected
// values as short strings: reals always show a point or exponent (1.0 vs 1),
// strings show unprintable bytes as \xHH, names as #HH.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>

#include "kx/core/lexer.h"
#include "kx/core/object.h"

namespace kx::testing_text {

// Without a precision argument, to_chars writes the shortest digits that read back as the same
// double. It adds no terminating NUL, so the string is built from the returned end pointer.
inline std::string real_text(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof(buf), v);
  std::string s(buf, r.ptr);
  // The letters cover exponents as well as "inf" and "nan", which must not gain a suffix: 1
  // becomes 1.0, while 1e+09 stays as it is.
  if (s.find_first_of(".ein") == std::string::npos) s += ".0";
  return s;
}

inline std::string escaped(std::string_view bytes, char escape) {
  std::string out;
  // Unsigned, so that byte 0xFF is formatted as FF and not sign-extended to FFFFFFFF.
  for (unsigned char c : bytes) {
    // A space is escaped in names but kept in strings. The escape character is escaped as well, so
    // a name holding A#B shows as A#23B and cannot be mistaken for an escaped byte. Parentheses
    // inside strings are left alone.
    if (c < (escape == '#' ? 0x21 : 0x20) || c > 0x7E || c == static_cast<unsigned char>(escape)) {
      char buf[8];
      std::snprintf(buf, sizeof(buf), escape == '#' ? "#%02X" : "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Declared ahead because dict_text() and text() call each other. Both recurse once per nesting
// level, so they do not suit extremely deep values.
inline std::string text(const Object& o);

inline std::string dict_text(const Dict& d) {
  std::string out = "<<";
  bool first = true;
  for (const DictEntry& e : d) {
    if (!first) out += ' ';
    first = false;
    out += '/' + escaped(e.key.view(), '#') + ' ' + text(e.value);
  }
  return out + ">>";
}

inline std::string text(const Object& o) {
  switch (o.kind()) {
    case ObjKind::Null:
      return "null";
    case ObjKind::Bool:
      return *o.as_bool() ? "true" : "false";
    case ObjKind::Integer:
      return std::to_string(*o.as_int());
    case ObjKind::Real:
      return real_text(*o.as_real());
    case ObjKind::String:
      return "(" + escaped(*o.as_string(), '\\') + ")";
    case ObjKind::Name:
      return "/" + escaped(*o.as_name(), '#');
    case ObjKind::Array: {
      std::string out = "[";
      bool first = true;
      for (const Object& e : *o.as_array()) {
        if (!first) out += ' ';
        first = false;
        out += text(e);
      }
      return out + "]";
    }
    case ObjKind::Dict:
      return dict_text(*o.as_dict());
    case ObjKind::Stream:
      // Shows the number of data bytes, not the bytes: an empty dictionary with data "abc" gives
      // stream<<>>#3. Streams with different data of equal length look alike here.
      return "stream" + dict_text(o.as_stream()->dict) + "#" + std::to_string(o.as_stream()->data.size());
    case ObjKind::Ref:
      return std::to_string(o.as_ref()->num) + " " + std::to_string(o.as_ref()->gen) + " R";
  }
  return "?";
}

inline std::string token_text(const Token& t) {
  switch (t.kind) {
    case TokenKind::Integer:
      return std::to_string(t.integer);
    case TokenKind::Real:
      return real_text(t.real);
    case TokenKind::String:
      return "(" + escaped(t.bytes.view(), '\\') + ")";
    case TokenKind::Name:
      return "/" + escaped(t.bytes.view(), '#');
    case TokenKind::ArrayOpen:
      return "[";
    case TokenKind::ArrayClose:
      return "]";
    case TokenKind::DictOpen:
      return "<<";
    case TokenKind::DictClose:
      return ">>";
    case TokenKind::ProcOpen:
      return "{";
    case TokenKind::ProcClose:
      return "}";
    case TokenKind::Keyword:
      // The prefix keeps a keyword apart from the text of other tokens.
      return "kw:" + std::string(t.keyword);
  }
  return "?";
}

// Every token of the input, space separated.
inline std::string all_tokens(std::string_view input) {
  Lexer lexer(input);
  std::string out;
  while (auto t = lexer.next_token()) {
    if (!out.empty()) out += ' ';
    out += token_text(*t);
  }
  return out;
}

}  // namespace kx::testing_text
