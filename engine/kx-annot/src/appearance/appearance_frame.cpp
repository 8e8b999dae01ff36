/*
 * Chooses the function that draws an annotation by its /Subtype and provides what the drawings
 * share: opacity, the graphics state that applies it, and line endings. generate_appearance
 * resolves the subtype, finds its row in a constant table and calls the generator there; a subtype
 * without a row gives no appearance. The drawing helpers write operators straight to the caller's
 * ContentWriter, so the order of calls is the order in the content stream.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "kx/annot/annot_readers.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/stored_appearance.h"
#include "kx/annot/widget_services.h"

namespace kx {
namespace {

// Distance of the control points from the ends of a quarter circle, as a fraction of the radius,
// when one cubic curve draws the quarter.
constexpr float kBezierCircle = 0.5523f;

// The table holds plain function pointers of one signature, so the extra argument is fixed as a
// template parameter, giving one function for each value.
template <bool kCircle>
std::optional<GeneratedAppearance> shape_row(const DocProvider& p, const Dict& d) {
  return shape_appearance(p, d, kCircle);
}
template <bool kClosed>
std::optional<GeneratedAppearance> polygon_row(const DocProvider& p, const Dict& d) {
  return polygon_appearance(p, d, kClosed);
}
template <MarkupKind kKind>
std::optional<GeneratedAppearance> markup_row(const DocProvider& p, const Dict& d) {
  return markup_appearance(p, d, kKind);
}

struct GeneratorRow {
  std::string_view subtype;
  AppearanceGenerator generator;
};

// Widget's appearances come from the form code, through the widget
// services: none while it is not installed, rather than a made-up one.
// A widget's appearance has its own box ([0 0 width height], turned by its
// matrix); a generated appearance is placed by its box, as the other
// generators draw in page space, so the matrix is moved onto /Rect.
std::optional<GeneratedAppearance> widget_row(const DocProvider& provider, const Dict& annot) {
  const WidgetServices& services = widget_services();
  GeneratedAppearance made;
  if (services.appearance == nullptr || !services.appearance(provider, annot, made)) return std::nullopt;
  const std::optional<Rect> rect = read_rect(provider, annot);
  if (!rect) return std::nullopt;
  // The matrix may turn the box away from the origin, so the turned box's corner is what has to
  // land on /Rect. A box of 100 by 20 under [0 1 -1 0 0 0] covers x from -20 to 0; with rect x0 =
  // 50, e grows by 70.
  const Rect turned = made.matrix.transform_rect(made.bbox);
  made.matrix.e += rect->x0 - turned.x0;
  made.matrix.f += rect->y0 - turned.y0;
  return made;
}

constexpr GeneratorRow kGenerators[] = {
    {"Ink", &ink_appearance},
    {"Text", &text_appearance},
    {"Line", &line_appearance},
    {"Caret", &caret_appearance},
    {"Stamp", &stamp_appearance},
    {"Square", &shape_row<false>},
    {"Circle", &shape_row<true>},
    {"Redact", &redact_appearance},
    {"Widget", &widget_row},
    {"Polygon", &polygon_row<true>},
    {"PolyLine", &polygon_row<false>},
    {"FreeText", &free_text_appearance},
    {"Highlight", &markup_row<MarkupKind::Highlight>},
    {"Underline", &markup_row<MarkupKind::Underline>},
    {"StrikeOut", &markup_row<MarkupKind::StrikeOut>},
    {"Squiggly", &markup_row<MarkupKind::Squiggly>},
    {"FileAttachment", &file_attachment_appearance},
};

Point at(Point p, Point d, float k) { return {p.x + k * d.x, p.y + k * d.y}; }

}  // namespace

// The match is exact and case-sensitive. The result is null for a subtype without a row, so
// callers must test it before the call.
AppearanceGenerator appearance_generator(std::string_view subtype) {
  for (const GeneratorRow& row : kGenerators) {
    if (row.subtype == subtype) return row.generator;
  }
  return nullptr;
}

std::optional<GeneratedAppearance> generate_appearance(const DocProvider& provider, const Dict& annot) {
  const Object subtype = provider.get_resolved(annot, "Subtype");
  const auto name = subtype.as_name();
  if (!name || name->empty()) return std::nullopt;
  const AppearanceGenerator generator = appearance_generator(*name);
  if (generator == nullptr) return std::nullopt;
  return generator(provider, annot);
}

float annot_opacity(const DocProvider& provider, const Dict& annot) {
  const Object ca = provider.get_resolved(annot, "CA");
  const std::optional<double> n = ca.as_number();
  // A missing or non-numeric /CA means fully opaque.
  if (!n) return 1;
  // A real beyond the 32-bit range counts as no number.
  if (!std::isfinite(*n) || std::fabs(*n) > std::numeric_limits<float>::max()) return 1;
  // Values outside the range are clamped: 1.5 becomes 1 and -0.5 becomes 0.
  return std::clamp(static_cast<float>(*n), 0.0f, 1.0f);
}

// Affects only what is drawn after it, so call it before the drawing operators. Full opacity
// without multiply is the default state and writes nothing.
void add_opacity_gstate(Dict& resources, ContentWriter& w, float opacity, bool multiply) {
  if (opacity >= 1 && !multiply) return;
  Dict gs;
  gs.set("Type", Object::new_name("ExtGState"));
  // /CA applies to strokes and /ca to fills; both are set so that outline and interior fade alike.
  gs.set("CA", number_object(opacity));
  gs.set("ca", number_object(opacity));
  if (multiply) gs.set("BM", Object::new_name("Multiply"));
  // GS0 here and the operand written for gs below must stay the same name, or the operator finds
  // no state.
  resources.set("ExtGState", dict_object_from_entries({{"GS0", Object::from_dict(std::move(gs))}}));
  w.name("GS0");
  w.raw_line("gs");
}

// Draws the ending at p, where u is the unit direction pointing out of the line. Returns the
// shape's reach r for Square, Circle and Diamond, 0.8 g for ClosedArrow, and 0 for the rest.
float draw_line_ending(ContentWriter& w, std::string_view name, Point p, Point u, float border_width,
                       bool interior) {
  // The size follows the border: widths up to 1 give 6, width 2 gives 9, and from width 19 on it
  // stays at 60.
  const float g = std::min(std::max(border_width, 1.0f) * 3 + 3, 60.0f);
  const float r = g / 2;
  // u turned a quarter clockwise: (1, 0) gives (0, -1).
  const Point n{u.y, -u.x};
  const auto move = [&](Point q) { w.move_to(q.x, q.y); };
  const auto line = [&](Point q) { w.line_to(q.x, q.y); };
  const auto close_fill = [&](bool may_fill) { w.raw_line("h"); w.raw_line(may_fill && interior ? "B" : "b"); };
  if (name == "Butt") {
    move(at(p, n, r));
    line(at(p, n, -r));
    w.raw_line("S");
    return 0;
  }
  if (name == "Slash") {
    // u turned 60 degrees counter-clockwise, from cosine 0.5 and sine 0.866: (1, 0) gives (0.5,
    // 0.866).
    const Point s{0.5f * u.x - 0.866f * u.y, 0.866f * u.x + 0.5f * u.y};
    move(at(p, s, -r));
    line(at(p, s, r));
    w.raw_line("S");
    return 0;
  }
  if (name == "Square") {
    move(at(at(p, u, -r), n, r));
    line(at(at(p, u, r), n, r));
    line(at(at(p, u, r), n, -r));
    line(at(at(p, u, -r), n, -r));
    close_fill(true);
    return r;
  }
  if (name == "Circle") {
    // m points opposite to n, so the four quarter curves run counter-clockwise from u through m,
    // -u and -m back to u. Each control point lies k along the tangent from its end of the
    // quarter.
    const Point m{-n.x, -n.y};
    const float k = kBezierCircle * r;
    const auto curve = [&](Point c1, Point c2, Point e) { w.curve_to(c1.x, c1.y, c2.x, c2.y, e.x, e.y); };
    move(at(p, u, r));
    curve(at(at(p, u, r), m, k), at(at(p, m, r), u, k), at(p, m, r));
    curve(at(at(p, m, r), u, -k), at(at(p, u, -r), m, k), at(p, u, -r));
    curve(at(at(p, u, -r), m, -k), at(at(p, m, -r), u, -k), at(p, m, -r));
    curve(at(at(p, m, -r), u, k), at(at(p, u, r), m, -k), at(p, u, r));
    close_fill(true);
    return r;
  }
  if (name == "Diamond") {
    move(at(p, u, -r));
    line(at(p, n, r));
    line(at(p, u, r));
    line(at(p, n, -r));
    close_fill(true);
    return r;
  }
  const bool reversed = name == "ROpenArrow" || name == "RClosedArrow";
  if (reversed || name == "OpenArrow" || name == "ClosedArrow") {
    // The tip is at p either way; only the side of the barbs changes. With width 1, p = (100, 50)
    // and u = (1, 0), the barbs lie at x = 94, or at x = 106 when reversed, with y = 47 and 53.
    const float back = reversed ? g : -g;
    move(at(at(p, u, back), n, r));
    line(p);
    line(at(at(p, u, back), n, -r));
    if (name == "OpenArrow" || name == "ROpenArrow") {
      w.raw_line("S");
      return 0;
    }
    close_fill(false);
    // Less than the head's full length: 4.8 of 6 at width 1, so a line shortened by this much
    // still reaches into the head.
    return name == "ClosedArrow" ? 0.8f * g : 0;
  }
  // Names not handled above draw nothing and take no length.
  return 0;
}

}  // namespace kx
