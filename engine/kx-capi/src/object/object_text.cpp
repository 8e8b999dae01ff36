/*
 * Turns an object into text by a depth-first walk that appends to the caller's string and never
 * clears it. write_object_text chooses the form by kind; arrays and dictionaries come back to it
 * with the depth raised by one, which bounds the recursion. Strings, names and reals have writers
 * of their own that escape bytes or lay out digits. References are printed as numbers and not
 * followed, so objects that refer to each other cannot make the walk loop.
 */
#include "object/object_text.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace kx::capi {
namespace {

// The outermost value has depth 0 and depth 256 is still written; a value at 257 becomes null.
constexpr unsigned kMaxDepth = 256;
constexpr char kHex[] = "0123456789ABCDEF";

void append_hex(std::string& out, unsigned char byte) {
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

bool printable(std::string_view bytes) {
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E) return false;
  }
  return true;
}

void write_string(std::string_view bytes, std::string& out) {
  // One byte outside 0x20 to 0x7E turns the whole string to hex: the letter a and a line feed give
  // <610A>. An empty string counts as printable and gives ().
  if (printable(bytes)) {
    out.push_back('(');
    for (char c : bytes) {
      if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
    out.push_back(')');
    return;
  }
  out.push_back('<');
  for (char c : bytes) append_hex(out, static_cast<unsigned char>(c));
  out.push_back('>');
}

// The escape sign # is in the set itself, since a bare one would read as the start of an escape. A
// name of A, space, B is written /A#20B.
bool name_byte_escaped(unsigned char b) {
  if (b <= 0x20 || b >= 0x7F) return true;
  return std::string_view("#%()/<>[]{}").find(static_cast<char>(b)) != std::string_view::npos;
}

void write_name(std::string_view bytes, std::string& out) {
  out.push_back('/');
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (name_byte_escaped(b)) {
      out.push_back('#');
      append_hex(out, b);
    } else {
      out.push_back(c);
    }
  }
}

void write_dict(const Dict& dict, std::string& out, unsigned depth) {
  out += "<<";
  for (const DictEntry& entry : dict) {
    out.push_back(' ');
    // In a dictionary at depth 256 the values lie past the limit, so the key is replaced too and
    // each entry reads "null null".
    if (depth + 1 > kMaxDepth) {
      out += "null";
    } else {
      write_name(entry.key.view(), out);
    }
    out.push_back(' ');
    write_object_text(entry.value, out, depth + 1);
  }
  out += " >>";
}

}  // namespace

void write_real_text(double value, std::string& out) {
  // Non-finite values must leave before the parsing below: their text has no exponent, and
  // std::stoi would throw on it.
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-inf" : "inf";
    return;
  }
  // The shortest round-trip digits come in scientific form; they are then
  // laid out positionally (fixed notation would print every digit of the
  // binary value: 1e300 is not 1000...0052504760...).
  char text[64];
  // The longest shortest-form double takes 24 characters, sign and exponent included, so the
  // 64-byte buffer cannot run out and the error code is not looked at.
  const auto written = std::to_chars(text, text + sizeof(text), value, std::chars_format::scientific);
  const std::string_view sci(text, static_cast<size_t>(written.ptr - text));
  const size_t e_at = sci.find('e');
  std::string_view mantissa = sci.substr(0, e_at);
  const int exponent = std::stoi(std::string(sci.substr(e_at + 1)));
  if (mantissa.starts_with('-')) {
    // The sign goes out first so that the layout below handles bare digits; negative zero comes
    // out as -0.
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  // digits d0 d1 ... with the decimal point after position exponent + 1.
  const int point = exponent + 1;
  // 0.00125 is 1.25e-03: digits 125 and point -2, so two zeros go between "0." and the digits.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    // 1500 is 1.5e+03: digits 15 and point 4, so two zeros are added. A whole real therefore
    // prints with no decimal point, just like an integer.
    out += digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    // 12.5 is 1.25e+01: digits 125 and point 2, giving 12, the point, then 5.
    out.append(digits, 0, static_cast<size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<size_t>(point), std::string::npos);
  }
}

void write_object_text(const Object& value, std::string& out, unsigned depth) {
  if (depth > kMaxDepth) {
    out += "null";
    return;
  }
  switch (value.kind()) {
    case ObjKind::Null:
      out += "null";
      return;
    case ObjKind::Bool:
      out += *value.as_bool() ? "true" : "false";
      return;
    case ObjKind::Integer:
      out += std::to_string(*value.as_int());
      return;
    case ObjKind::Real:
      write_real_text(*value.as_real(), out);
      return;
    case ObjKind::String:
      write_string(*value.as_string(), out);
      return;
    case ObjKind::Name:
      write_name(*value.as_name(), out);
      return;
    case ObjKind::Array: {
      out.push_back('[');
      bool first = true;
      for (const Object& item : *value.as_array()) {
        if (!first) out.push_back(' ');
        first = false;
        write_object_text(item, out, depth + 1);
      }
      out.push_back(']');
      return;
    }
    case ObjKind::Dict:
      write_dict(*value.as_dict(), out, depth);
      return;
    case ObjKind::Stream: {
      const Stream& stream = *value.as_stream();
      // The dictionary gets the stream's own depth, as it is not a further level of nesting. Of
      // the data only the byte count is shown.
      write_dict(stream.dict, out, depth);
      out += " stream(";
      out += std::to_string(stream.data.size());
      out += " bytes)";
      return;
    }
    case ObjKind::Ref: {
      const ObjRef ref = *value.as_ref();
      out += std::to_string(ref.num);
      out.push_back(' ');
      out += std::to_string(ref.gen);
      out += " R";
      return;
    }
  }
}

}  // namespace kx::capi
