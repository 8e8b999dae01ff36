// The writer of appearance content: operators appended to one byte buffer,
// every number through one format (at most four decimals, integers without
// a point, never "-0"), so that all generated content reads the same way.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kx/geometry.h"

namespace kx {

class ContentWriter {
 public:
  // The content number of `x` alone: rounded half away from zero to four
  // decimals, "0" for NaN, infinities and what rounds to zero.
  void number(float x);
  // The number and one space.
  void operand(float x);
  // 1 component: "g", 3: "rg", 4: "k"; any other count appends nothing.
  void fill_color(std::span<const float> components);
  // The same with "G", "RG" and "K".
  void stroke_color(std::span<const float> components);
  void transform(const Matrix& m);
  // The bytes as they are and a line feed.
  void raw_line(std::string_view bytes);
  // "<hex> " with upper-case digits.
  void hex_string(std::string_view bytes);
  // "(escaped) ": bytes outside 0x20..0x7E as octal escapes, so that user
  // text can never end the string or start an operator.
  void literal_string(std::string_view bytes);
  // "[a b ] 0 d" of the absolute values of the first 16; nothing when no
  // value is above 0 (a NaN counts as above 0 and is written 0).
  void dash(std::span<const float> values);
  // "/escaped " with the object syntax's name escapes.
  void name(std::string_view bytes);
  void rect(const Rect& r);
  void ellipse(const Rect& r);
  void rounded_rect(const Rect& r, float radius);
  void move_to(float x, float y);
  void line_to(float x, float y);
  void curve_to(float x1, float y1, float x2, float y2, float x3, float y3);

  // A named icon of the 20 x 20 design grid, scaled uniformly into `r` and
  // centred, in its own q ... Q group. False (and a group with only the
  // set-up) for a name it does not know; the empty name is "Note".
  bool icon(std::string_view name, const Rect& r, std::span<const float> fill, std::span<const float> stroke);
  // The check-box or radio-button symbol of a ZapfDingbats caption
  // character, centred in `r`, in its own q ... Q group: '8' a cross, 'H' a
  // star, 'l' a circle, 'n' a square, 'u' a diamond, anything else a check mark.
  void check_symbol(char32_t caption, const Rect& r, std::span<const float> color);
  // A closed five-pointed star path, point up, neither filled nor stroked.
  void star(float cx, float cy, float outer_radius, float inner_radius);

  const std::string& bytes() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void operands(std::span<const float> values, std::string_view op);

  std::string out_;
};

// The content number of `x` appended to `out` (what ContentWriter::number writes).
void append_content_number(std::string& out, float x);

}  // namespace kx
