/*
 * Works out the geometry and colours of a widget and draws its background and border.
 * widget_characteristics turns the dictionary into a box at the origin, a matrix and border
 * settings; draw_widget_frame writes the frame from these and returns the area left inside, where
 * the builders put the content. The drawing itself is unrotated, since the matrix carries the
 * turn.
 */
#include <algorithm>
#include <cmath>

#include "kx/annot/annot_readers.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/widget_appearance.h"

namespace kx {

namespace {

// /MK /R as a quarter turn: 0, 90, 180 or 270.
int quarter_turn(const DocProvider& provider, const Dict& mk) {
  const std::optional<int64_t> r = provider.get_resolved(mk, "R").to_integer();
  if (!r) return 0;
  // Adding 360 brings negative turns into range: -90 becomes 270, and 450 becomes 90. The division
  // below rounds down to a quarter, so 100 gives 90.
  const int64_t degrees = ((*r % 360) + 360) % 360;
  return int(degrees / 90 * 90);
}

Matrix turn_matrix(int degrees) {
  switch (degrees) {
    case 90: return Matrix{0, 1, -1, 0, 0, 0};
    case 180: return Matrix{-1, 0, 0, -1, 0, 0};
    case 270: return Matrix{0, -1, 1, 0, 0, 0};
    default: return Matrix{1, 0, 0, 1, 0, 0};
  }
}

void shape(ContentWriter& w, const Rect& r, bool round) {
  if (round) {
    w.ellipse(r);
  } else {
    w.rect(r);
  }
}

void polygon(ContentWriter& w, std::initializer_list<Point> points) {
  bool first = true;
  for (const Point& p : points) {
    if (first) {
      w.move_to(p.x, p.y);
    } else {
      w.line_to(p.x, p.y);
    }
    first = false;
  }
  w.raw_line("h");
  w.raw_line("f");
}

}  // namespace

std::optional<WidgetCharacteristics> widget_characteristics(const DocProvider& provider, const Dict& widget) {
  const std::vector<float> rect = number_array(provider, widget, "Rect");
  if (rect.size() != 4 || !std::all_of(rect.begin(), rect.end(), [](float v) { return std::isfinite(v); })) {
    return std::nullopt;
  }
  const Dict mk = provider.get_dict(widget, "MK").value_or(Dict());
  const int turn = quarter_turn(provider, mk);
  float width = std::max(std::fabs(rect[2] - rect[0]), 0.0f);
  float height = std::max(std::fabs(rect[3] - rect[1]), 0.0f);
  // The box is measured before the turn: a widget 100 wide and 20 high, turned by 90, gets a box
  // 20 wide and 100 high, which the matrix lays back to 100 by 20.
  if (turn == 90 || turn == 270) std::swap(width, height);
  WidgetCharacteristics c;
  c.bbox = Rect{0, 0, width, height};
  c.matrix = turn_matrix(turn);
  c.background = color_entry(provider, mk, "BG");
  c.border = color_entry(provider, mk, "BC");
  const BorderStyle border = border_style(provider, widget);
  // Without a border colour the width is zero, so draw_widget_frame neither strokes nor insets.
  c.border_width = c.border.empty() ? 0 : border.width;
  c.border_style = border.style;
  c.dash = border.dash;
  return c;
}

Rect draw_widget_frame(ContentWriter& w, const WidgetCharacteristics& c, bool round) {
  const Rect& b = c.bbox;
  const float d = c.border_width;
  const char style = c.border_style;
  if (!c.background.empty()) {
    w.fill_color(c.background);
    shape(w, b, round);
    w.raw_line("f");
  }
  const bool bevelled = style == 'B' || style == 'I';
  if (d > 0) {
    if (bevelled && !round) {
      std::vector<float> light = {style == 'B' ? 1.0f : 0.5f};
      std::vector<float> dark = {0.75f};
      if (style == 'B') {
        // The shaded side is the background at half strength, so a gray of 0.8 gives 0.4.
        dark = c.background.empty() ? std::vector<float>{0.5f} : c.background;
        if (!c.background.empty()) {
          for (float& v : dark) v *= 0.5f;
        }
      }
      w.fill_color(light);
      polygon(w, {{b.x0 + d, b.y0 + d},
                  {b.x0 + d, b.y1 - d},
                  {b.x1 - d, b.y1 - d},
                  {b.x1 - 2 * d, b.y1 - 2 * d},
                  {b.x0 + 2 * d, b.y1 - 2 * d},
                  {b.x0 + 2 * d, b.y0 + 2 * d}});
      w.fill_color(dark);
      polygon(w, {{b.x1 - d, b.y1 - d},
                  {b.x1 - d, b.y0 + d},
                  {b.x0 + d, b.y0 + d},
                  {b.x0 + 2 * d, b.y0 + 2 * d},
                  {b.x1 - 2 * d, b.y0 + 2 * d},
                  {b.x1 - 2 * d, b.y1 - 2 * d}});
    }
    w.stroke_color(c.border);
    w.operand(d);
    w.raw_line("w");
    if (style == 'D') w.dash(c.dash);
    if (style == 'U') {
      w.move_to(b.x0, b.y0 + d / 2);
      w.line_to(b.x1, b.y0 + d / 2);
      w.raw_line("S");
    } else if (b.x1 - d / 2 > b.x0 + d / 2 && b.y1 - d / 2 > b.y0 + d / 2) {
      // A stroke is centred on its path, so moving the path in by half the width keeps the whole
      // line within the box.
      shape(w, Rect{b.x0 + d / 2, b.y0 + d / 2, b.x1 - d / 2, b.y1 - d / 2}, round);
      w.raw_line("S");
      // Back to solid lines, or the comb dividers that text_value strokes later would be dashed
      // too.
      if (style == 'D') w.raw_line("[] 0 d");
    }
  }
  const float inset = bevelled ? 2 * d : d;
  // Nothing is clamped here: a box 3 wide with an inset of 2 gives x0 = 2 and x1 = 1, so a caller
  // must be ready for an inverted rectangle.
  return Rect{b.x0 + inset, b.y0 + inset, b.x1 - inset, b.y1 - inset};
}

}  // namespace kx
