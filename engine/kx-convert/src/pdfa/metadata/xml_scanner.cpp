// Reads markup one construct at a time; each search for a terminator starts
// where the last ended, so the work is linear in the input.
#include "xml_scanner.h"

#include <algorithm>
#include <cstdint>

#include "kx/core/text_string.h"

namespace kx::conversion {
namespace {

// Longest reference looked at: "&#x10FFFF;" and a little slack, so that a
// stray "&" never searches far for its ";".
constexpr size_t kMaxReference = 12;

XmlToken text_token(std::string text) {
  XmlToken t;
  t.kind = XmlToken::Kind::Text;
  t.text = std::move(text);
  return t;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// "<" counts as an end so that a name in an unclosed tag does not swallow the markup after it.
bool ends_name(char c) { return is_space(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

bool decode_number(std::string_view digits, int base, char32_t& out) {
  if (digits.empty()) return false;
  uint32_t v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    // Tested after each digit, so v is at most 0x10FFFF before the next multiplication and cannot
    // wrap, however long the number.
    if (v > 0x10FFFF) return false;
  }
  // NUL and the surrogate range are not characters XML can name; the caller then copies the
  // reference as written.
  if (v == 0 || (v >= 0xD800 && v <= 0xDFFF)) return false;
  out = v;
  return true;
}

// The character a reference body (between "&" and ";") stands for.
bool decode_reference(std::string_view body, std::string& out) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [name, c] : kEntities) {
    if (body == name) {
      out += c;
      return true;
    }
  }
  // Needs "#" and at least one more character, as body[1] is read next. A bare "#x" gets through
  // here and fails in decode_number for want of digits.
  if (body.size() < 2 || body[0] != '#') return false;
  char32_t c = 0;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  if (!decode_number(body.substr(hex ? 2 : 1), hex ? 16 : 10, c)) return false;
  append_utf8(out, c);
  return true;
}

}  // namespace

// A single pass: decoded output is not read again, so "&amp;lt;" becomes "&lt;" and not "<".
void append_xml_decoded(std::string& out, std::string_view raw) {
  size_t i = 0;
  while (i < raw.size()) {
    const size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      return;
    }
    out.append(raw.substr(i, amp - i));
    // The position is relative to the "&": in "&lt;" it is 3, so the body has 3 - 1 = 2
    // characters.
    const size_t semi = raw.substr(amp, kMaxReference).find(';');
    if (semi != std::string_view::npos && decode_reference(raw.substr(amp + 1, semi - 1), out)) {
      i = amp + semi + 1;
    } else {
      // Only the "&" is consumed, so a reference right behind it still decodes: "&b&lt;" gives
      // "&b<".
      out += '&';
      i = amp + 1;
    }
  }
}

// When the terminator is missing, the position moves to the end, which makes next() finish the
// scan.
bool XmlScanner::skip_past(std::string_view terminator) {
  const size_t end = in_.find(terminator, pos_);
  if (end == std::string_view::npos) {
    pos_ = in_.size();
    return false;
  }
  pos_ = end + terminator.size();
  return true;
}

XmlToken XmlScanner::next() {
  while (pos_ < in_.size()) {
    if (in_[pos_] != '<') {
      // With no further "<", find gives npos, the largest size_t, and min turns it into the end of
      // the input.
      const size_t end = std::min(in_.find('<', pos_), in_.size());
      std::string text;
      append_xml_decoded(text, in_.substr(pos_, end - pos_));
      pos_ = end;
      return text_token(std::move(text));
    }
    // Comments and CDATA also begin with "<!", so they must be tested before the general
    // declaration.
    const std::string_view rest = in_.substr(pos_);
    if (rest.starts_with("<!--")) {
      // Steps over the opener first, so that its own dashes cannot serve as part of the
      // terminator.
      pos_ += 4;
      if (!skip_past("-->")) break;
    } else if (rest.starts_with("<![CDATA[")) {
      const size_t start = pos_ + 9;
      pos_ = start;
      if (!skip_past("]]>")) break;
      // Copied without decoding, since "&" has no special meaning in CDATA. The position is
      // already past "]]>", hence the 3.
      return text_token(std::string(in_.substr(start, pos_ - 3 - start)));
    } else if (rest.starts_with("<?")) {
      pos_ += 2;
      if (!skip_past("?>")) break;
    } else if (rest.starts_with("<!")) {
      // A declaration; internal subsets are not expected in a packet.
      pos_ += 2;
      if (!skip_past(">")) break;
    } else if (rest.size() >= 2 && !ends_name(rest[1])) {
      // "/" ends a name, so end tags fail this test and are caught by the next one.
      return tag();
    } else if (rest.starts_with("</")) {
      return tag();
    } else {
      // A stray "<": character data.
      ++pos_;
      // Character data may therefore arrive in pieces: "a < b" gives "a ", "<" and " b". Callers
      // have to join adjacent text tokens themselves.
      return text_token("<");
    }
  }
  pos_ = in_.size();
  return XmlToken{};
}

// Expects the position to be on "<". Consuming it at once guarantees progress even when the tag
// turns out to be unclosed.
XmlToken XmlScanner::tag() {
  XmlToken t;
  t.kind = XmlToken::Kind::Start;
  ++pos_;  // "<"
  if (pos_ < in_.size() && in_[pos_] == '/') {
    t.kind = XmlToken::Kind::End;
    ++pos_;
  }
  const size_t name_start = pos_;
  while (pos_ < in_.size() && !ends_name(in_[pos_])) ++pos_;
  t.name.assign(in_.substr(name_start, pos_ - name_start));

  while (pos_ < in_.size()) {
    const char c = in_[pos_];
    if (c == '>') {
      ++pos_;
      return t;
    }
    if (c == '/' && pos_ + 1 < in_.size() && in_[pos_ + 1] == '>') {
      t.self_closing = true;
      pos_ += 2;
      return t;
    }
    if (c == '<') return t;  // an unclosed tag: the next markup starts here
    if (is_space(c) || c == '/' || c == '=') {
      ++pos_;
      continue;
    }
    // An attribute: name, "=", a quoted value; one without a value is
    // dropped.
    const size_t attr_start = pos_;
    while (pos_ < in_.size() && !ends_name(in_[pos_])) ++pos_;
    std::string name(in_.substr(attr_start, pos_ - attr_start));
    while (pos_ < in_.size() && is_space(in_[pos_])) ++pos_;
    // Continuing without moving lets the outer loop judge the current character afresh, be it ">",
    // "<" or the next name.
    if (pos_ >= in_.size() || in_[pos_] != '=') continue;
    ++pos_;
    while (pos_ < in_.size() && is_space(in_[pos_])) ++pos_;
    // An unquoted value is then read as a name and dropped: a=b c="1" yields only c.
    if (pos_ >= in_.size() || (in_[pos_] != '"' && in_[pos_] != '\'')) continue;
    const char quote = in_[pos_++];
    // Only the same kind of quote closes the value, so ">", "<" and the other quote may stand
    // inside it.
    const size_t close = in_.find(quote, pos_);
    if (close == std::string_view::npos) break;
    std::string value;
    append_xml_decoded(value, in_.substr(pos_, close - pos_));
    t.attributes.emplace_back(std::move(name), std::move(value));
    pos_ = close + 1;
  }
  // The input ended inside the tag.
  pos_ = in_.size();
  return XmlToken{};
}

}  // namespace kx::conversion
