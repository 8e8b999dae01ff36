// Appearances written for annotations without one: the border and colours
// every shape starts with, the writer of each subtype, and the run of the
// result under the annotation matrix.
#include <algorithm>
#include <cmath>
#include <limits>

#include "annotation_writers.h"
#include "kx/core/document.h"
#include "kx/render/annotation_appearance.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

// Longer dash arrays are cut to their first values.
constexpr size_t kMaxDashValues = 16;

// An integer or a finite real as a float; reals beyond the float range
// become infinite (explicitly: the plain conversion is undefined there).
std::optional<float> number_of(const Object& value) {
  if (const auto i = value.as_int()) return static_cast<float>(*i);
  const auto r = value.as_real();
  if (!r || !std::isfinite(*r)) return std::nullopt;
  if (std::fabs(*r) > std::numeric_limits<float>::max()) {
    // The infinity lets each caller settle the case: a /CA of 1e40 clamps to opacity 1, while a /W
    // of 1e40 is not finite and falls back to width 1.
    return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(*r > 0 ? 1 : -1));
  }
  return static_cast<float>(*r);
}

// /BS /W, else the third number of /Border, else 1; clamped to 0..1000.
float border_width(const Document& doc, const Dict& dict, const std::optional<Dict>& bs) {
  float w = 1;
  // Once there is a /BS dictionary, /Border is not consulted, even when /W is missing or not a
  // number; the width is then 1.
  if (bs) {
    if (Result<Object> value = doc.get_resolved(*bs, "W")) w = number_of(*value).value_or(1.0f);
  } else if (Result<Object> border = doc.get_resolved(dict, "Border")) {
    const std::vector<float> numbers = finite_numbers(doc, *border);
    // A /Border of [0 0 2] gives width 2, and [0 0] leaves it at 1.
    if (numbers.size() >= 3) w = numbers[2];
  }
  // A width of 5000 becomes 1000 and -2 becomes 0, which paint_operator takes as no border.
  return std::isfinite(w) ? std::clamp(w, 0.0f, 1000.0f) : 1.0f;
}

// The dash of a dashed /BS (its /D, or [3]), else the fourth element of /Border.
std::vector<float> dash_values(const Document& doc, const Dict& dict, const std::optional<Dict>& bs) {
  if (bs) {
    Result<Object> style = doc.get_resolved(*bs, "S");
    // Any other style is solid, whatever /Border says.
    if (!style || !style->is_name("D")) return {};
    Result<Object> dash = doc.get_resolved(*bs, "D");
    if (!dash || dash->is_null()) return {3.0f};
    return finite_numbers(doc, *dash);
  }
  Result<Object> border = doc.get_resolved(dict, "Border");
  if (!border || !border->is_array() || border->as_array()->size() < 4) return {};
  Result<Object> dash = doc.resolve((*border->as_array())[3]);
  return dash ? finite_numbers(doc, *dash) : std::vector<float>{};
}

// Width, dash and colours, as every shape's content starts.
void put_shape_start(float width, const std::vector<float>& dash, const annotation::ShapeInputs& in,
                     std::string& out) {
  annotation::put_numbers(out, {width});
  out += "w ";
  // A dash needs at least one length above zero, so [0 0] writes no d operator and the line stays
  // solid. Negative lengths lose their sign: [3 -2] is written as [3 2].
  if (std::any_of(dash.begin(), dash.end(), [](float d) { return d > 0; })) {
    out += '[';
    const size_t count = std::min(dash.size(), kMaxDashValues);
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) out += ' ';
      out += content_number(std::fabs(dash[i]));
    }
    out += "] 0 d ";
  }
  // Colours go in before the path, since content streams do not allow colour operators between
  // building a path and painting it.
  if (in.stroke) out += *in.stroke + ' ';
  if (in.fill) out += *in.fill + ' ';
}

float opacity(const Document& doc, const Dict& dict) {
  Result<Object> value = doc.get_resolved(dict, "CA");
  const float ca = value ? number_of(*value).value_or(1.0f) : 1.0f;
  return std::clamp(ca, 0.0f, 1.0f);
}

}  // namespace

// Text markup takes its own branch and returns early, because its content must not begin with the
// width, dash and colours of the shapes. An annotation without a readable /Rect gives nothing,
// even a Line or Ink whose points lie elsewhere.
std::optional<WrittenAppearance> synthesised_appearance(const Document& doc, const Dict& dict) {
  Result<Object> subtype_value = doc.get_resolved(dict, "Subtype");
  if (!subtype_value || !subtype_value->is_name()) return std::nullopt;
  const std::string_view subtype = *subtype_value->as_name();
  Result<Object> rect_value = doc.get_resolved(dict, "Rect");
  const std::optional<Rect> rect = rect_value ? rect_value->as_rect() : std::nullopt;
  if (!rect) return std::nullopt;

  WrittenAppearance result;
  result.opacity = opacity(doc, dict);
  if (subtype == "Highlight" || subtype == "Underline" || subtype == "StrikeOut" || subtype == "Squiggly") {
    // Multiply lets the text under a highlight show through its fill.
    result.multiply = subtype == "Highlight";
    if (!annotation::write_text_markup(doc, dict, *rect, subtype, result.content)) return std::nullopt;
    return result;
  }

  const std::optional<Dict> bs = doc.get_dict(dict, "BS");
  annotation::ShapeInputs in{doc, dict, *rect, border_width(doc, dict, bs), colour_operator(doc, dict, "C", true),
                             colour_operator(doc, dict, "IC", false)};
  // The writers append to the same string after this start. When one returns false the whole
  // result is dropped, so a lone start is never run.
  std::string& out = result.content;
  put_shape_start(in.border_width, dash_values(doc, dict, bs), in, out);
  // Stays false for a subtype none of the branches knows, which then gives no appearance.
  bool drawn = false;
  if (subtype == "Square") {
    drawn = annotation::write_square(in, out);
  } else if (subtype == "Circle") {
    drawn = annotation::write_circle(in, out);
  } else if (subtype == "Polygon" || subtype == "PolyLine") {
    drawn = annotation::write_polygon(in, subtype == "Polygon", out);
  } else if (subtype == "Line") {
    drawn = annotation::write_line(in, out);
  } else if (subtype == "Ink") {
    drawn = annotation::write_ink(in, out);
  }
  if (!drawn) return std::nullopt;
  return result;
}

// Runs the written content directly instead of through draw_form. Its coordinates are already
// those of /Rect and the annotation's points, so the annotation matrix is enough and no fit to a
// /BBox is needed.
void RenderInterpreter::synthesise_appearance(const Dict& annotation, const Matrix& annotation_matrix,
                                              const Object& page_resources) {
  const std::optional<WrittenAppearance> appearance = synthesised_appearance(*doc_, annotation);
  if (!appearance) return;
  // From here on each change must be undone before returning: restore_state answers this call,
  // while the path, pending clip and base matrix are kept by hand.
  if (!save_state()) return;
  // The page content may have left a path or a pending clip behind.
  Path saved_path = std::move(path_);
  // A moved-from path is valid but not certain to be empty.
  path_.clear();
  const PendingClip saved_clip = pending_clip_;
  pending_clip_ = PendingClip::None;
  const Matrix saved_base = base_matrix_;

  state_.ctm = annotation_matrix;
  base_matrix_ = annotation_matrix;
  // Opacity, soft mask and blend mode are all set outright, so that whatever the page content left
  // in the state does not colour the annotation.
  state_.fill_alpha = state_.stroke_alpha = appearance->opacity;
  state_.soft_mask = nullptr;
  state_.blend_mode = appearance->multiply ? BlendMode::Multiply : BlendMode::Normal;
  run_stream(as_bytes(std::string_view(appearance->content)), page_resources);

  path_ = std::move(saved_path);
  pending_clip_ = saved_clip;
  base_matrix_ = saved_base;
  restore_state();
}

}  // namespace kx
