// Type 3 glyphs: a glyph procedure rendered once into a coverage mask and
// painted in the fill colour from then on, or run in place when it sets its
// own colours (d0), strokes in another colour, or does not fit its mask.
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/float_to_int.h"
#include "kx/render/canvas.h"
#include "kx/render/glyph_shapes.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

// Glyphs whose text space unit is larger than this many device pixels are
// run in place every time.
constexpr float kMaxCachedType3Pixels = 256;
// The farthest from its origin (in device pixels) a glyph's mask is drawn.
constexpr float kMaxType3Reach = 2 * kMaxCachedType3Pixels;

int32_t saturating_i32(double v) {
  if (!(v < 2147483647.0)) return INT32_MAX;
  if (!(v > -2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int64_t floor_quarter(int64_t r) { return r >= 0 ? r / 4 : -((-r + 3) / 4); }

// How far from its origin a glyph may draw on the device: two text space
// units (`unit` pixels each) every way, or farther where the font's
// /FontBBox, taken through the glyph matrix (glyph space to text space to
// device), reaches farther: a bitmap font at FontMatrix [1 0 0 1] draws
// glyphs tens of units large. Never past kMaxType3Reach.
float type3_reach(const RenderFontType3& font, const Matrix& glyph_matrix, float unit) {
  float reach = 2 * unit;
  if (font.bbox && !font.bbox->is_empty()) {
    const Matrix linear{glyph_matrix.a, glyph_matrix.b, glyph_matrix.c, glyph_matrix.d, 0, 0};
    const Rect box = linear.transform_rect(*font.bbox);
    const float farthest = std::max({std::fabs(box.x0), std::fabs(box.y0), std::fabs(box.x1), std::fabs(box.y1)});
    if (farthest > reach) reach = std::min(farthest, kMaxType3Reach);
  }
  return reach;
}

}  // namespace

IRect RenderInterpreter::type3_clip_canvas(const RenderFontType3& font, const Matrix& font_matrix,
                                           const Matrix& trm) const {
  // Only what can show matters for the clip: the glyph's box (when the font
  // gives a usable /FontBBox) within the clip in force and the recorded
  // area, never a full-page canvas for every glyph.
  IRect canvas = IRect::intersect(device_rect_, state_.clip_bounds.is_empty() ? IRect::zero()
                                                                               : state_.clip_bounds.round_out());
  if (font.bbox && !font.bbox->is_empty()) {
    const Rect box = Matrix::concat(font_matrix, trm).transform_rect(*font.bbox);
    if (!box.is_empty()) canvas = IRect::intersect(canvas, Rect{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1}.round_out());
  }
  return canvas;
}

Object RenderInterpreter::type3_resources(const RenderFont& font) const {
  if (font.type3()->resources) return Object::from_dict(*font.type3()->resources);
  if (!resources_.empty()) return resources_.back();
  return Object::null();
}

void RenderInterpreter::run_type3_glyph(const RenderFont& font, Bytes procedure, const Matrix& glyph_matrix) {
  if (!charge_paint()) return;
  if (!save_state()) return;
  const Object resources = type3_resources(font);
  Path saved_path = std::exchange(path_, Path());
  const Matrix saved_tm = text_matrix_;
  const Matrix saved_tlm = text_line_matrix_;
  const bool saved_uncoloured = uncoloured_;
  TextClip saved_clip = std::exchange(text_clip_, TextClip{});
  const Matrix saved_base = std::exchange(base_matrix_, glyph_matrix);
  state_.ctm = glyph_matrix;
  state_.text_render_mode = 0;
  ++type3_depth_;
  type3_fonts_.push_back(font.id());

  run_stream(procedure, resources, false);

  type3_fonts_.pop_back();
  --type3_depth_;
  path_ = std::move(saved_path);
  text_matrix_ = saved_tm;
  text_line_matrix_ = saved_tlm;
  uncoloured_ = saved_uncoloured;
  text_clip_ = std::move(saved_clip);
  base_matrix_ = saved_base;
  restore_state();
}

RenderInterpreter::Type3MaskResult RenderInterpreter::render_type3_mask(const RenderFont& font, Bytes procedure,
                                                                        const Matrix& glyph_matrix,
                                                                        const IRect& canvas) {
  Type3MaskResult out;
  if (!charge_paint() || canvas.is_empty()) {
    out.unusable = true;
    return out;
  }
  Object resources = type3_resources(font);
  if (resources.is_null()) resources = Object::from_dict(Dict());

  RenderInterpreter child(doc_, caches_, glyph_matrix, canvas, page_index_);
  child.anti_alias_ = anti_alias_;
  child.nesting_depth_ = nesting_depth_;
  child.type3_depth_ = type3_depth_ + 1;
  child.operator_count_ = operator_count_;
  child.content_bytes_ = content_bytes_;
  child.form_stack_ = form_stack_;
  child.type3_fonts_ = type3_fonts_;
  child.type3_fonts_.push_back(font.id());
  child.monitor_ = monitor_;
  child.run_stream(procedure, resources, false);
  take_child_end(child);

  out.coloured = !child.glyph_uncoloured_;
  out.stroked = child.stroked_;
  const DisplayItems items = child.finish().items;
  IRect area = IRect::zero();
  for (const DisplayItem& item : items) {
    if (std::optional<IRect> bounds = item.drawing_bounds(); bounds && !bounds->is_empty()) {
      area = area.is_empty() ? *bounds : IRect::unite(area, *bounds);
    }
  }
  area = IRect::intersect(area, canvas);
  if (area.is_empty()) return out;
  out.at_edge = !(area.x0 > canvas.x0 && area.x1 < canvas.x1 && area.y0 > canvas.y0 && area.y1 < canvas.y1);

  Canvas target = Canvas::create(area.x0, area.y0, static_cast<uint32_t>(area.width()),
                                 static_cast<uint32_t>(area.height()), anti_alias_);
  target.set_clip_mask_limit(doc_->limits().clip_mask_bytes);
  target.replay(items);
  if (!canvas_ok(target)) {
    out.unusable = true;
    return out;
  }
  const std::vector<uint8_t> pixels = std::move(target).into_pixels();
  auto mask = std::make_shared<CoverageMask>();
  mask->x0 = area.x0;
  mask->y0 = area.y0;
  mask->width = static_cast<uint32_t>(area.width());
  mask->height = static_cast<uint32_t>(area.height());
  mask->bytes.resize(pixels.size() / 4);
  for (size_t i = 0; i < mask->bytes.size(); ++i) mask->bytes[i] = pixels[4 * i + 3];
  out.mask = std::move(mask);
  return out;
}

void RenderInterpreter::show_type3_glyph(const RenderFont& font, uint32_t code, const Matrix& trm) {
  if (std::find(type3_fonts_.begin(), type3_fonts_.end(), font.id()) != type3_fonts_.end()) {
    caches_->warn("recursive Type 3 font " + font.name() + " ignored");
    return;
  }
  const RenderFontType3& t3 = *font.type3();
  const std::optional<std::string_view> glyph_name = t3.glyph_names.get(static_cast<uint8_t>(code & 0xFF));
  if (!glyph_name) return;
  const Object* entry = t3.char_procs.get(*glyph_name);
  if (!entry) return;
  Result<Object> procedure_object = doc_->resolve(*entry);
  if (!procedure_object || !procedure_object->is_stream()) return;
  const Matrix gm = Matrix::concat(font.font_matrix(), trm);
  if (!gm.is_finite()) return;
  // The procedure's bytes are fetched (decoded once per document) only
  // when it runs or renders.
  SharedContent procedure;
  const auto procedure_bytes = [&]() -> std::optional<Bytes> {
    if (!procedure) procedure = caches_->content_bytes(*doc_, *procedure_object);
    if (!procedure) return std::nullopt;
    return Bytes(*procedure);
  };

  const float size_x = std::hypot(trm.a, trm.b);
  const float size_y = std::hypot(trm.c, trm.d);
  const float size = std::isnan(size_x) ? size_y : std::max(size_x, size_y);
  Type3Entry glyph;
  glyph.state = Type3Entry::State::RunInPlace;
  int64_t px = 0;
  int64_t py = 0;
  if (std::isfinite(size) && size <= kMaxCachedType3Pixels) {
    // A glyph past the last position is not drawn (as below); testing before
    // the quarter-pixel rounding keeps a place beyond int64 (a kerning of
    // 1e22) from being cast.
    if (!(std::fabs(gm.e) < kMaxGlyphPosition) || !(std::fabs(gm.f) < kMaxGlyphPosition)) return;
    const int64_t rx = static_cast<int64_t>(round_half_away(static_cast<double>(gm.e) * 4));
    const int64_t ry = static_cast<int64_t>(round_half_away(static_cast<double>(gm.f) * 4));
    px = floor_quarter(rx);
    py = floor_quarter(ry);
    if (std::llabs(px) >= kMaxGlyphPosition || std::llabs(py) >= kMaxGlyphPosition) return;
    const Type3Key key = Type3Key::make(gm, font.id(), code, static_cast<uint8_t>(rx - 4 * px),
                                        static_cast<uint8_t>(ry - 4 * py));
    if (std::optional<Type3Entry> cached = caches_->text.find_type3(key)) {
      glyph = std::move(*cached);
    } else {
      // The glyph is rendered once on a canvas around its origin; a drawing
      // that reaches the canvas's edge may be cut, so the glyph of a font
      // whose /FontBBox is missing or too small is tried once more on the
      // largest canvas before it is left to run in place (a glyph that sets
      // its own colours runs in place whatever its mask).
      Type3MaskResult result;
      result.unusable = true;
      int32_t pad = 0;
      if (const std::optional<Bytes> bytes = procedure_bytes()) {
        for (const float reach : {type3_reach(t3, gm, size), kMaxType3Reach}) {
          pad = saturating_i32(std::ceil(static_cast<double>(reach) + 8));
          Matrix at_phase = gm;
          at_phase.e = static_cast<float>(pad) + key.phase_x / 4.0f;
          at_phase.f = static_cast<float>(pad) + key.phase_y / 4.0f;
          result = render_type3_mask(font, *bytes, at_phase, IRect{0, 0, 2 * pad, 2 * pad});
          if (stopped_ || result.unusable || result.coloured || !result.at_edge || reach >= kMaxType3Reach) break;
        }
      }
      if (stopped_) return;
      if (!result.unusable) {
        const GlyphMaskRecord moved = glyph_mask_offset({result.mask, uint8_t(result.at_edge ? 1 : 0)}, pad);
        glyph.mask = moved.mask;
        glyph.coloured = result.coloured;
        glyph.state = moved.kind == 2       ? Type3Entry::State::RunInPlace
                      : result.stroked ? Type3Entry::State::Stroked
                                       : Type3Entry::State::Plain;
      }
      caches_->text.insert_type3(key, glyph);
    }
  }

  const uint8_t mode = state_.text_render_mode;
  if (mode >= 4) {
    if (glyph.state != Type3Entry::State::RunInPlace) {
      if (glyph.mask) {
        text_clip_.masks.push_back(MaskShape{glyph.mask, static_cast<int32_t>(px + glyph.mask->x0),
                                             static_cast<int32_t>(py + glyph.mask->y0)});
      }
    } else if (const std::optional<Bytes> bytes = procedure_bytes()) {
      Type3MaskResult result = render_type3_mask(font, *bytes, gm, type3_clip_canvas(t3, font.font_matrix(), trm));
      if (!result.unusable && result.mask) {
        text_clip_.masks.push_back(MaskShape{result.mask, result.mask->x0, result.mask->y0});
      }
    }
    if (mode == 7) return;
  }

  const bool run_in_place = glyph.state == Type3Entry::State::RunInPlace || glyph.coloured ||
                            (glyph.state == Type3Entry::State::Stroked && !state_.fill_matches_stroke());
  if (run_in_place) {
    if (const std::optional<Bytes> bytes = procedure_bytes()) run_type3_glyph(font, *bytes, gm);
    return;
  }
  if (!glyph.mask || !charge_paint()) return;
  fill_shape(MaskShape{glyph.mask, static_cast<int32_t>(px + glyph.mask->x0), static_cast<int32_t>(py + glyph.mask->y0)},
             false, state_.fill_alpha);
}

}  // namespace kx
