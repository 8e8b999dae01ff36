/*
 * Draws named annotation icons and check marks as PDF content operators. icon() looks its name up
 * in a table of small path programs, and IconPainter reads the program token by token, calling
 * back into the same ContentWriter. check_symbol draws most marks directly and uses the painter
 * for its default one. Both wrap their output in q and Q, so colours, line widths and the matrix
 * do not leak into what the caller writes next.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "kx/annot/content_writer.h"

namespace kx {
namespace {

// The icons as path programs on the 20 x 20 grid: an operator, then its
// numbers. "rr" is a rounded rectangle (corners, radius), "re" and "ell" take
// corners, "star" centre and radii, "sf" strokes in the fill colour from then on.
struct IconProgram {
  std::string_view name;
  std::string_view program;
};

// Names match exactly, including case. State set inside a program lasts until its end: in "Help"
// the "w 2" follows the painted disc, so it widens the hook but not the disc's outline.
constexpr IconProgram kIcons[] = {
    {"Note",
     "m 3 1 l 13 1 l 17 5 l 17 19 l 3 19 h B m 13 1 l 13 5 l 17 5 S m 6 8 l 14 8 S m 6 11 l 14 11 S "
     "m 6 14 l 14 14 S"},
    {"Comment", "rr 1.5 6 18.5 18.5 3 B m 5 6.5 l 4 1.5 l 10 6.5 h B m 5 14 l 15 14 S m 5 10.5 l 13 10.5 S"},
    {"Key", "ell 2 10 10 18 B ell 4.5 12.5 7.5 15.5 f w 2.5 m 9 11 l 18 2 S m 14 6 l 16.5 8.5 S m 16 4 l 18.5 6.5 S"},
    {"Help",
     "ell 1 1 19 19 B w 2 m 6.5 13 c 6.5 17.5 13.5 17.5 13.5 13.5 c 13.5 10.5 10 10.5 10 7.5 S "
     "ell 8.8 3 11.2 5.4 f"},
    {"NewParagraph", "m 10 18 l 3 9 l 17 9 h B m 4 6 l 16 6 S m 4 3 l 12 3 S"},
    {"Paragraph", "re 2 2 18 18 B w 1.5 ell 5 10 11 16 f m 10 4 l 10 16 S m 13 4 l 13 16 S m 8 16 l 15 16 S"},
    {"Insert", "m 10 18 l 2 2 l 18 2 h B"},
    {"Check", "w 3 sf m 3 10 l 8 4 l 17.5 16 S"},
    {"Circle", "w 3 sf ell 2.5 2.5 17.5 17.5 S"},
    {"Cross", "w 3 sf m 3 3 l 17 17 S m 3 17 l 17 3 S"},
    {"Crosshairs", "w 1.5 sf ell 3 3 17 17 S m 10 1 l 10 19 S m 1 10 l 19 10 S"},
    {"Star", "star 10 9 9.5 4 B"},
    {"RightArrow", "m 2 7 l 11 7 l 11 2.5 l 18.5 10 l 11 17.5 l 11 13 l 2 13 h B"},
    {"RightPointer", "m 3 2 l 18 10 l 3 18 l 6 10 h B"},
    {"UpArrow", "m 7 2 l 7 11 l 2.5 11 l 10 18.5 l 17.5 11 l 13 11 l 13 2 h B"},
    {"UpLeftArrow", "m 2.5 17.5 l 12.5 17.5 l 9 14 l 17 6 l 14 3 l 6 11 l 2.5 7.5 h B"},
    {"Graph", "re 2 2 6 9 B re 8 2 12 15 B re 14 2 18 12 B m 1 2 l 19 2 S"},
    {"PushPin", "m 7 18 l 13 18 l 12 11 l 15 8 l 5 8 l 8 11 h B w 1.5 m 10 8 l 10 1.5 S"},
    {"Paperclip",
     "w 2 sf m 13 15 l 13 5 c 13 1.5 7 1.5 7 5 l 7 16 c 7 18.5 11 18.5 11 16 l 11 6.5 c 11 5 9 5 9 6.5 "
     "l 9 14 S"},
    {"Tag", "m 2 10 l 8 17 l 18 17 l 18 3 l 8 3 h B ell 7 8.5 10 11.5 f"},
};

// The next space-separated token of `rest`, taken off its front.
std::string_view next_token(std::string_view& rest) {
  // An empty token means the program is used up, which is what ends the loop in run(). Tokens are
  // views into the program text, not copies.
  const size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  // For the last token find() gives npos, the largest size_t, so min() picks the remaining length.
  const size_t end = std::min(rest.find(' '), rest.size());
  const std::string_view token = rest.substr(0, end);
  rest.remove_prefix(end);
  return token;
}

class IconPainter {
 public:
  // Keeps a reference and a span without owning either, so the writer and the colour values must
  // outlive the painter.
  IconPainter(ContentWriter& w, std::span<const float> fill) : w_(w), fill_(fill) {}

  // An operator takes its numbers without checking what the tokens are, so a program must give
  // exactly as many as the operator reads; one too few would swallow the next operator as a 0.
  void run(std::string_view program) {
    std::string_view rest = program;
    for (std::string_view op = next_token(rest); !op.empty(); op = next_token(rest)) {
      if (op == "m" || op == "l") {
        // Separate declarators are initialised from left to right, so x is read before y. Two
        // arg() calls inside one argument list would have no fixed order.
        const float x = arg(rest), y = arg(rest);
        op == "m" ? w_.move_to(x, y) : w_.line_to(x, y);
      } else if (op == "c") {
        float v[6];
        for (float& x : v) x = arg(rest);
        w_.curve_to(v[0], v[1], v[2], v[3], v[4], v[5]);
      } else if (op == "re" || op == "ell" || op == "rr") {
        Rect r;
        r.x0 = arg(rest);
        r.y0 = arg(rest);
        r.x1 = arg(rest);
        r.y1 = arg(rest);
        if (op == "re") w_.rect(r);
        if (op == "ell") w_.ellipse(r);
        // The radius is read only here, after the four corners; "re" and "ell" have no fifth
        // number.
        if (op == "rr") w_.rounded_rect(r, arg(rest));
      } else if (op == "star") {
        const float cx = arg(rest), cy = arg(rest), outer = arg(rest), inner = arg(rest);
        w_.star(cx, cy, outer, inner);
      } else if (op == "w") {
        // Programs put the operator first, PDF puts it last: "w 2.5" comes out as "2.5 w".
        w_.operand(arg(rest));
        w_.raw_line("w");
      } else if (op == "sf") {
        // For icons made of lines alone, such as "Check", which would otherwise appear in the
        // stroke colour. With an empty fill nothing is written and the stroke colour stays.
        w_.stroke_color(fill_);
      } else {
        w_.raw_line(op);  // h, B, f, S
      }
    }
  }

 private:
  // from_chars takes explicit bounds, which suits a token that has no terminating zero. A token
  // that is no number leaves the value 0.
  static float arg(std::string_view& rest) {
    const std::string_view token = next_token(rest);
    float v = 0;
    std::from_chars(token.data(), token.data() + token.size(), v);
    return v;
  }

  ContentWriter& w_;
  std::span<const float> fill_;
};

}  // namespace

// Places ten corners 36 degrees apart, starting straight up, with even ones on the outer radius
// and odd ones on the inner. "star 10 9 9.5 4" thus starts at (10, 18.5). The path is closed but
// not painted; the caller adds the painting operator.
void ContentWriter::star(float cx, float cy, float outer_radius, float inner_radius) {
  constexpr float kDegree = 3.14159265358979f / 180.0f;
  for (int k = 0; k < 10; ++k) {
    const float angle = (90.0f + 36.0f * static_cast<float>(k)) * kDegree;
    const float radius = k % 2 == 0 ? outer_radius : inner_radius;
    const float x = cx + radius * std::cos(angle);
    const float y = cy + radius * std::sin(angle);
    k == 0 ? move_to(x, y) : line_to(x, y);
  }
  raw_line("h");
}

// Scales the 20 x 20 grid evenly to fit `r` and centres it. An unknown name paints nothing and
// returns false, but the q and Q written around it still balance.
bool ContentWriter::icon(std::string_view name, const Rect& r, std::span<const float> fill,
                         std::span<const float> stroke) {
  // std::max keeps a NaN size, so that std::fmin then takes the other side.
  const float w = std::max(r.x1 - r.x0, 0.01f);
  const float h = std::max(r.y1 - r.y0, 0.01f);
  // A 40 x 20 rectangle gives min(2, 1) = 1, and the matrix below then shifts the icon right by
  // (40 - 20) / 2 = 10. The 0.01 floor on the sides keeps the scale above zero for empty or
  // inverted rectangles.
  const float s = std::fmin(w / 20, h / 20);
  raw_line("q");
  transform(Matrix{s, 0, 0, s, r.x0 + (w - 20 * s) / 2, r.y0 + (h - 20 * s) / 2});
  // Set after the matrix, so the line width is in grid units and grows with the icon.
  raw_line("1 w");
  raw_line("1 J");
  raw_line("1 j");
  fill_color(fill);
  stroke_color(stroke);
  const std::string_view wanted = name.empty() ? std::string_view("Note") : name;
  const IconProgram* found = nullptr;
  for (const IconProgram& icon : kIcons) {
    if (icon.name == wanted) found = &icon;
  }
  if (found != nullptr) IconPainter(*this, fill).run(found->program);
  raw_line("Q");
  return found != nullptr;
}

// '8' gives a cross, 'H' a star, 'l' a disc, 'n' a square and 'u' a diamond; any other caption
// gets a tick. Sizes are fractions of the shorter side and the mark is centred in `rc`.
void ContentWriter::check_symbol(char32_t caption, const Rect& rc, std::span<const float> color) {
  const float cx = (rc.x0 + rc.x1) / 2;
  const float cy = (rc.y0 + rc.y1) / 2;
  const float l = std::min(std::max(rc.x1 - rc.x0, 0.0f), std::max(rc.y1 - rc.y0, 0.0f));
  const float r = 0.28f * l;
  raw_line("q");
  fill_color(color);
  stroke_color(color);
  switch (caption) {
    case U'8':
      // Thickness follows the size but stays at least 1: a side of 20 gives 2.4, a side of 5 gives
      // 1.
      operand(std::max(0.12f * l, 1.0f));
      raw_line("w");
      raw_line("1 J");
      move_to(cx - r, cy - r);
      line_to(cx + r, cy + r);
      raw_line("S");
      move_to(cx - r, cy + r);
      line_to(cx + r, cy - r);
      raw_line("S");
      break;
    case U'H':
      // A five-pointed star reaches up by its full outer radius but down by only about 0.81 of it,
      // so the centre is lowered a little to make the mark look centred.
      star(cx, cy - 0.03f * l, 0.36f * l, 0.15f * l);
      raw_line("f");
      break;
    case U'l':
      ellipse(Rect{cx - 0.25f * l, cy - 0.25f * l, cx + 0.25f * l, cy + 0.25f * l});
      raw_line("f");
      break;
    case U'n':
      rect(Rect{cx - r, cy - r, cx + r, cy + r});
      raw_line("f");
      break;
    case U'u': {
      const float q = 0.32f * l;
      move_to(cx, cy + q);
      line_to(cx + q, cy);
      line_to(cx, cy - q);
      line_to(cx - q, cy);
      raw_line("h");
      raw_line("f");
      break;
    }
    default:
      // Maps the 20 x 20 grid onto a centred square of side l: for l = 10 the scale is 0.5 and the
      // origin lies 5 left of and below the centre.
      transform(Matrix{l / 20, 0, 0, l / 20, cx - l / 2, cy - l / 2});
      IconPainter(*this, color).run("m 3 10 l 5.5 12.5 l 8.5 9 l 15 17 l 17.5 15 l 8.5 3.5 h f");
      break;
  }
  raw_line("Q");
}

}  // namespace kx
