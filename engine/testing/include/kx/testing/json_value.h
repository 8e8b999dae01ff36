// Just enough JSON for the tests that compare with qpdf's JSON output:
// objects keep their member order; numbers keep their text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/testing/utf8.h"

namespace kx::testing {

// A recursive-descent parser fills a tree of these values from a text view, with one cursor that
// moves forward through the text. The value's kind says which of the other fields holds its
// content; the rest keep their defaults. Each parsing step returns false on malformed input, and
// that result passes straight up to the caller, so a tree is complete only when the whole parse
// returns true. Numbers are never converted, so comparisons see them exactly as written.
struct JsonValue {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool flag = false;
  std::string text;  // a number's text or a string's UTF-8
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // Linear search, so with duplicate keys the first one wins. A value that is not an object has no
  // members and gives nullptr. The pointer refers into this value and lasts only while its members
  // stay unchanged.
  const JsonValue* get(std::string_view key) const {
    for (const auto& [k, v] : members) {
      if (k == key) return &v;
    }
    return nullptr;
  }
};

// Holds a view, so the text must outlive the parser. The cursor is never rewound: use one parser
// per text.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : s_(text) {}

  // Pass a fresh value, since strings, items and members are appended to it. Anything but blanks
  // after the top-level value fails the parse.
  bool parse(JsonValue& out) {
    if (!value(out, 0)) return false;
    blanks();
    return pos_ == s_.size();
  }

 private:
  void blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
  }
  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  bool hex4(uint32_t& unit) {
    if (pos_ + 4 > s_.size()) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') unit |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') unit |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') unit |= static_cast<uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }
  bool string(std::string& out) {
    if (pos_ >= s_.size() || s_[pos_] != '"') return false;
    ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= s_.size()) return false;
      c = s_[pos_++];
      switch (c) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'u': {
          uint32_t unit = 0;
          if (!hex4(unit)) return false;
          if (unit >= 0xD800 && unit < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            uint32_t low = 0;
            if (!hex4(low)) return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          }
          encode_utf8(out, unit);
          break;
        }
        // Covers the quote, backslash and slash escapes, which stand for themselves.
        default: out.push_back(c);
      }
    }
    if (pos_ >= s_.size()) return false;
    ++pos_;
    return true;
  }
  bool value(JsonValue& out, int depth) {
    // Bounds the recursion, and so the stack: the outermost value has depth 0, so 513 nested
    // arrays parse and 514 do not.
    if (depth > 512) return false;
    blanks();
    if (pos_ >= s_.size()) return false;
    const char c = s_[pos_];
    if (c == '{') {
      out.kind = JsonValue::Object;
      ++pos_;
      blanks();
      if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
      for (;;) {
        blanks();
        std::string key;
        if (!string(key)) return false;
        blanks();
        if (pos_ >= s_.size() || s_[pos_++] != ':') return false;
        JsonValue member;
        if (!value(member, depth + 1)) return false;
        out.members.emplace_back(std::move(key), std::move(member));
        blanks();
        // After a comma the loop demands another member, so a trailing comma before the brace
        // fails.
        if (pos_ < s_.size() && s_[pos_] == ',') { ++pos_; continue; }
        return pos_ < s_.size() && s_[pos_++] == '}';
      }
    }
    if (c == '[') {
      out.kind = JsonValue::Array;
      ++pos_;
      blanks();
      if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
      for (;;) {
        JsonValue item;
        if (!value(item, depth + 1)) return false;
        out.items.push_back(std::move(item));
        blanks();
        if (pos_ < s_.size() && s_[pos_] == ',') { ++pos_; continue; }
        return pos_ < s_.size() && s_[pos_++] == ']';
      }
    }
    if (c == '"') {
      out.kind = JsonValue::String;
      return string(out.text);
    }
    if (literal("null")) return out.kind = JsonValue::Null, true;
    if (literal("true")) return out.kind = JsonValue::Bool, out.flag = true, true;
    if (literal("false")) return out.kind = JsonValue::Bool, out.flag = false, true;
    const size_t start = pos_;
    while (pos_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[pos_]) != std::string_view::npos) ++pos_;
    // No number character was consumed, so this is no value at all; a stray bracket, as in [1,],
    // ends here.
    if (pos_ == start) return false;
    out.kind = JsonValue::Number;
    out.text = std::string(s_.substr(start, pos_ - start));
    return true;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace kx::testing
