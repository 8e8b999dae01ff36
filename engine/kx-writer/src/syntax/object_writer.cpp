/*
 * Turns objects into PDF syntax by appending to a caller's string. write_object and write_dict
 * recurse into each other, pass references through a mapper that can renumber or drop them, and
 * count depth so that deep nesting ends in failure instead of exhausting the stack. Spaces are
 * written just where two tokens would otherwise join, which makes the text already in the output
 * part of the input. Numbers in content streams have their own three-decimal format.
 */
#include "kx/writer/object_writer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kx {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes after which a number, keyword or reference needs no space: white
// space and delimiters end the previous token themselves. A '/' last is an
// empty name, which the next token's characters would join.
constexpr bool ends_token(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\f': case '\r': case ' ':
    case '%': case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}':
      return true;
    default:
      return false;
  }
}

struct NameEscapes {
  bool escape[256] = {};
  constexpr NameEscapes() {
    for (int c = 0; c < 256; ++c) escape[c] = c < 0x21 || c > 0x7E;
    // The '#' must be escaped because it starts an escape itself; the others would end the name
    // early. "A B" is written as /A#20B.
    for (char c : std::string_view("#%()/<>[]{}")) escape[static_cast<unsigned char>(c)] = true;
  }
};
constexpr NameEscapes kNameEscapes;

// Called before tokens that start with a regular character. Strings, names, arrays and
// dictionaries open with a delimiter and need no space.
void separate(std::string& out) {
  if (!out.empty() && !ends_token(static_cast<unsigned char>(out.back()))) out += ' ';
}

void write_integer(std::string& out, int64_t value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

void write_string(std::string& out, std::string_view bytes) {
  size_t unprintable = 0;
  for (unsigned char c : bytes) {
    unprintable += (c < 0x20 || c > 0x7E) && c != '\t' && c != '\n' && c != '\r';
  }
  // An octal escape takes four characters for one byte and hex takes two, so hex is shorter once
  // more than a third of the bytes need octal. Four bytes with two unprintable take 10 characters
  // as a literal and 8 as hex, brackets aside.
  if (3 * unprintable > bytes.size()) return write_hex_string(out, bytes);
  out += '(';
  size_t run = 0;  // start of the bytes copied as they are
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Other control bytes and those past ASCII go as octal escapes: a
    // reader finds an inline image's end by plain ASCII after it, so a
    // string written raw after one would read back as image data.
    const bool octal = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c > 0x7E;
    // Parentheses are escaped even when balanced, so no nesting has to be tracked. A raw carriage
    // return must not stay, since readers turn it into a line feed.
    if (!octal && c != '\n' && c != '\r' && c != '(' && c != ')' && c != '\\') continue;
    out.append(bytes.data() + run, i - run);
    out += '\\';
    if (octal) {
      // Three digits are written even for small values, so that a digit following in the string is
      // not read as part of the escape. 0xE9 becomes \351.
      out += char('0' + (c >> 6));
      out += char('0' + ((c >> 3) & 7));
      out += char('0' + (c & 7));
    } else {
      out += c == '\n' ? 'n' : c == '\r' ? 'r' : char(c);
    }
    run = i + 1;
  }
  out.append(bytes.data() + run, bytes.size() - run);
  out += ')';
}

std::optional<ObjRef> keep_nonzero(const void*, ObjRef ref) {
  // Object number 0 heads the free list and is never a real object, so a reference to it counts as
  // null.
  if (ref.num == 0) return std::nullopt;
  return ref;
}

}  // namespace

Error nesting_error() {
  return Error::limit("object nested deeper than " + std::to_string(kMaxWriteNesting) + " levels");
}

RefMapper identity_mapper() { return RefMapper{nullptr, &keep_nonzero}; }

void write_name(std::string& out, std::string_view name) {
  out += '/';
  size_t run = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!kNameEscapes.escape[c]) continue;
    out.append(name.data() + run, i - run);
    const char escaped[3] = {'#', kHexDigits[c >> 4], kHexDigits[c & 15]};
    out.append(escaped, 3);
    run = i + 1;
  }
  out.append(name.data() + run, name.size() - run);
}

void write_hex_string(std::string& out, std::string_view bytes) {
  const size_t start = out.size();
  out.resize(start + 2 * bytes.size() + 2);
  // Taken after the resize, which may move the buffer.
  char* p = out.data() + start;
  *p++ = '<';
  for (unsigned char c : bytes) {
    *p++ = kHexDigits[c >> 4];
    *p++ = kHexDigits[c & 15];
  }
  *p = '>';
}

void write_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  // The bound keeps the cast within int64_t. 3.0 is written as 3, and negative zero as 0.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return write_integer(out, static_cast<int64_t>(value));
  // Fixed notation with no precision is the shortest text that reads back
  // exactly; a double's fixed form fits in 330 characters.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  const std::string_view text(buf, static_cast<size_t>(end - buf));
  out.append(text);
  // A whole value past 64-bit integers stays a real: readers refuse such
  // integers.
  if (std::fabs(value) >= 0x1p63 && text.find('.') == std::string_view::npos) out += ".0";
}

// Appends one object. On false the output holds a partial object, so the caller has to discard it.
bool write_object(std::string& out, const Object& value, const RefMapper& mapper, uint32_t depth) {
  if (depth > kMaxWriteNesting) return false;
  switch (value.kind()) {
    case ObjKind::Null:
      separate(out);
      out += "null";
      return true;
    case ObjKind::Bool:
      separate(out);
      out += *value.as_bool() ? "true" : "false";
      return true;
    case ObjKind::Integer:
      separate(out);
      write_integer(out, *value.as_int());
      return true;
    case ObjKind::Real:
      separate(out);
      write_real(out, *value.as_real());
      return true;
    case ObjKind::String:
      write_string(out, *value.as_string());
      return true;
    case ObjKind::Name:
      write_name(out, *value.as_name());
      return true;
    case ObjKind::Array:
      out += '[';
      for (const Object& item : *value.as_array()) {
        if (!write_object(out, item, mapper, depth + 1)) return false;
      }
      out += ']';
      return true;
    case ObjKind::Dict:
    case ObjKind::Stream:
      // The level is added here; write_dict passes its own depth on to its values, so each
      // container costs one level.
      return write_dict(out, *value.dict_like(), mapper, depth + 1);
    case ObjKind::Ref: {
      separate(out);
      const std::optional<ObjRef> mapped = mapper(*value.as_ref());
      if (!mapped) {
        // A dropped reference still needs a token here, because leaving it out of an array would
        // shift the items after it.
        out += "null";
        return true;
      }
      write_integer(out, mapped->num);
      out += ' ';
      write_integer(out, mapped->gen);
      out += " R";
      return true;
    }
  }
  return true;
}

bool write_dict(std::string& out, const Dict& dict, const RefMapper& mapper, uint32_t depth) {
  if (depth > kMaxWriteNesting) return false;
  out += "<<";
  for (const DictEntry& entry : dict) {
    const Object& v = entry.value;
    if (v.is_null()) continue;
    if (const std::optional<ObjRef> ref = v.as_ref()) {
      const std::optional<ObjRef> mapped = mapper(*ref);
      // A dictionary entry with a null value equals an absent one, so the key goes as well. This
      // is why references are handled before write_object sees them.
      if (!mapped) continue;
      write_name(out, entry.key.view());
      // The space is needed because the object number would otherwise continue the name.
      out += ' ';
      write_integer(out, mapped->num);
      out += ' ';
      write_integer(out, mapped->gen);
      out += " R";
      continue;
    }
    write_name(out, entry.key.view());
    if (!write_object(out, v, mapper, depth)) return false;
  }
  out += ">>";
  return true;
}

Result<std::string> serialize_object(const Object& value) {
  std::string out;
  out.reserve(64);
  if (!write_object(out, value, identity_mapper(), 0)) return nesting_error();
  return out;
}

// Rounds to three decimals and drops trailing zeros: -1.25 becomes -1250 thousandths, then "-",
// "1" and ".25". No separator is written, so the caller has to space its operands.
void format_content_number(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += '0';
    return;
  }
  const double thousandths = std::round(static_cast<double>(value) * 1000.0);
  // Tiny negatives such as -0.0004 round to negative zero and are caught here, so "-0" is not
  // written. The upper bound lies just under 2^63 and keeps the cast below in range.
  if (thousandths == 0 || std::fabs(thousandths) >= 9.0e18) {
    // Zero, or beyond what three decimals can express in 64 bits: the value
    // has no fraction worth writing.
    if (thousandths == 0) {
      out += '0';
    } else {
      write_real(out, std::trunc(static_cast<double>(value)));
    }
    return;
  }
  const auto units = static_cast<int64_t>(thousandths);
  // The sign is written apart from the digits, since the whole part of -0.5 is 0 and would lose
  // it.
  if (units < 0) out += '-';
  const uint64_t magnitude = units < 0 ? uint64_t(0) - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  write_integer(out, static_cast<int64_t>(magnitude / 1000));
  uint64_t fraction = magnitude % 1000;
  if (fraction == 0) return;
  char digits[4] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
  // The fraction is not zero here, so trimming stops at a digit before it reaches the point.
  size_t len = 4;
  while (digits[len - 1] == '0') --len;
  out.append(digits, len);
}

}  // namespace kx
