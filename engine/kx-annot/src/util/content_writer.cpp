/*
 * Builds PDF content stream text by appending to one string, operands first and operator last.
 * Numbers all pass through append_content_number, which keeps them free of exponents and
 * non-finite values. The shape methods only construct a path, so the caller must follow them with
 * a painting operator through raw_line. Single operands, strings and names end in a space, ready
 * for the operator that comes next.
 */
#include "kx/annot/content_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "kx/float_to_int.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/text_format.h"

namespace kx {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// The control point distance of a quarter circle drawn as one Bezier curve.
constexpr float kKappa = 0.5523f;

}  // namespace

// Rounds to four decimals and drops trailing zeros: -1.25 scales to -12500, giving "-", then 1,
// then the remainder 2500 cut to "25". NaN and infinities become 0, as PDF has no notation for
// them.
void append_content_number(std::string& out, float x) {
  if (!std::isfinite(x)) {
    out += '0';
    return;
  }
  const double wide = x;
  const double scaled = std::round(wide * 10000.0);
  // Below this limit the scaled value fits an int64_t and a double holds it exactly, so the digit
  // split further down loses nothing.
  if (std::fabs(scaled) >= 1e15) {
    // Beyond four decimals' precision: the integer, saturating at 64 bits.
    const int64_t whole = saturating_cast<int64_t>(std::round(wide));
    if (whole < 0) {
      out += '-';
      // Negated in unsigned arithmetic because the smallest int64_t has no positive counterpart.
      append_decimal(out, static_cast<uint64_t>(0) - static_cast<uint64_t>(whole));
    } else {
      append_decimal(out, static_cast<uint64_t>(whole));
    }
    return;
  }
  int64_t n = static_cast<int64_t>(scaled);
  // Tiny negative values end here too, so "-0" is not written.
  if (n == 0) {
    out += '0';
    return;
  }
  if (n < 0) {
    out += '-';
    n = -n;
  }
  append_decimal(out, static_cast<uint64_t>(n / 10000));
  int64_t r = n % 10000;
  if (r == 0) return;
  char digits[4];
  // Filled from the right with leading zeros kept: a remainder of 25 becomes "0025", as in 3.0025.
  for (int i = 3; i >= 0; --i, r /= 10) digits[i] = static_cast<char>('0' + r % 10);
  // The remainder is not zero here, so some digit stops the loop before it runs off the front.
  size_t len = 4;
  while (digits[len - 1] == '0') --len;
  out += '.';
  out.append(digits, len);
}

void ContentWriter::number(float x) { append_content_number(out_, x); }

void ContentWriter::operand(float x) {
  append_content_number(out_, x);
  out_ += ' ';
}

void ContentWriter::operands(std::span<const float> values, std::string_view op) {
  for (float v : values) operand(v);
  out_ += op;
  out_ += '\n';
}

// The number of components selects grey, RGB or CMYK. Any other count, including none, writes
// nothing and leaves the current colour in force; stroke_color works the same way.
void ContentWriter::fill_color(std::span<const float> c) {
  if (c.size() == 1) operands(c, "g");
  if (c.size() == 3) operands(c, "rg");
  if (c.size() == 4) operands(c, "k");
}

void ContentWriter::stroke_color(std::span<const float> c) {
  if (c.size() == 1) operands(c, "G");
  if (c.size() == 3) operands(c, "RG");
  if (c.size() == 4) operands(c, "K");
}

void ContentWriter::transform(const Matrix& m) {
  const float v[] = {m.a, m.b, m.c, m.d, m.e, m.f};
  operands(v, "cm");
}

void ContentWriter::raw_line(std::string_view bytes) {
  out_ += bytes;
  out_ += '\n';
}

void ContentWriter::hex_string(std::string_view bytes) {
  out_ += '<';
  // Unsigned, since a negative char would shift to a negative table index.
  for (unsigned char c : bytes) {
    out_ += kHexDigits[c >> 4];
    out_ += kHexDigits[c & 15];
  }
  out_ += "> ";
}

void ContentWriter::literal_string(std::string_view bytes) {
  out_ += '(';
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out_ += "\\n";
    } else if (c == '\r') {
      // A raw carriage return inside a literal string would be read back as a line feed, so it
      // must be escaped.
      out_ += "\\r";
    } else if (c == '(' || c == ')' || c == '\\') {
      out_ += '\\';
      out_ += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7E) {
      out_ += '\\';
      // Always three octal digits, so that a digit following in the text is not taken into the
      // escape: 0xE9 becomes \351.
      out_ += static_cast<char>('0' + (c >> 6));
      out_ += static_cast<char>('0' + ((c >> 3) & 7));
      out_ += static_cast<char>('0' + (c & 7));
    } else {
      out_ += static_cast<char>(c);
    }
  }
  out_ += ") ";
}

// Without a positive length nothing is written and the current dash stays, as PDF does not allow a
// pattern of zeros alone. Otherwise negative lengths lose their sign, {-3, 2} giving 3 and 2, and
// at most 16 entries are kept.
void ContentWriter::dash(std::span<const float> values) {
  bool any_positive = false;
  for (float v : values) any_positive = any_positive || !(v <= 0);
  if (!any_positive) return;
  out_ += '[';
  for (size_t i = 0; i < values.size() && i < 16; ++i) operand(std::fabs(values[i]));
  out_ += "] 0 d\n";
}

void ContentWriter::name(std::string_view bytes) {
  write_name(out_, bytes);
  out_ += ' ';
}

// Takes corners but writes width and height; an inverted rectangle gets size 0 instead of a
// negative one.
void ContentWriter::rect(const Rect& r) {
  const float w = r.x1 - r.x0;
  const float h = r.y1 - r.y0;
  const float v[] = {r.x0, r.y0, w > 0 ? w : 0, h > 0 ? h : 0};
  operands(v, "re");
}

// Four curves, one per quarter, counterclockwise from the rightmost point. An inverted side counts
// as 0, which collapses that axis onto the centre.
void ContentWriter::ellipse(const Rect& r) {
  const float cx = (r.x0 + r.x1) / 2;
  const float cy = (r.y0 + r.y1) / 2;
  const float rx = std::max(r.x1 - r.x0, 0.0f) / 2;
  const float ry = std::max(r.y1 - r.y0, 0.0f) / 2;
  const float kx = kKappa * rx;
  const float ky = kKappa * ry;
  move_to(cx + rx, cy);
  curve_to(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  curve_to(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  curve_to(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  curve_to(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  out_ += "h\n";
}

void ContentWriter::rounded_rect(const Rect& rc, float radius) {
  const float w = rc.x1 - rc.x0 > 0 ? rc.x1 - rc.x0 : 0;
  const float h = rc.y1 - rc.y0 > 0 ? rc.y1 - rc.y0 : 0;
  // Limited to half of the shorter side so that opposite corners cannot overlap: a 10 x 4 box with
  // radius 3 gets 2.
  float r = std::min(std::min(radius, w / 2), h / 2);
  // Written as a negation so that a NaN radius also falls back to the plain rectangle.
  if (!(r > 0)) r = 0;
  if (r == 0) return rect(rc);
  const float k = kKappa * r;
  // A positive r implies a positive width and height, so the corners are in order from here on.
  const float x0 = rc.x0, y0 = rc.y0, x1 = rc.x1, y1 = rc.y1;
  move_to(x0 + r, y0);
  line_to(x1 - r, y0);
  curve_to(x1 - r + k, y0, x1, y0 + r - k, x1, y0 + r);
  line_to(x1, y1 - r);
  curve_to(x1, y1 - r + k, x1 - r + k, y1, x1 - r, y1);
  line_to(x0 + r, y1);
  curve_to(x0 + r - k, y1, x0, y1 - r + k, x0, y1 - r);
  line_to(x0, y0 + r);
  curve_to(x0, y0 + r - k, x0 + r - k, y0, x0 + r, y0);
  out_ += "h\n";
}

void ContentWriter::move_to(float x, float y) {
  const float v[] = {x, y};
  operands(v, "m");
}

void ContentWriter::line_to(float x, float y) {
  const float v[] = {x, y};
  operands(v, "l");
}

void ContentWriter::curve_to(float x1, float y1, float x2, float y2, float x3, float y3) {
  const float v[] = {x1, y1, x2, y2, x3, y3};
  operands(v, "c");
}

}  // namespace kx
