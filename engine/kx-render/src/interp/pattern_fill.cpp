// Fills with a Pattern colour: shading patterns prepared under the pattern
// matrix (with their Background), tiling patterns as a paint of their cell
// rendered once into a tile, cached per document.
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/float_to_int.h"
#include "kx/render/canvas.h"
#include "kx/render/prepared_shading.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/tiling_pattern.h"
#include "recording_helpers.h"

namespace kx {

namespace {

// A step's absolute value; zero, NaN or infinite falls back on the bbox's extent.
float read_step(const Document& doc, const Dict& dict, std::string_view key, float extent) {
  float step = 0;
  if (Result<Object> v = doc.get_resolved(dict, key); v.ok()) {
    if (auto i = v->as_int()) step = std::fabs(static_cast<float>(*i));
    else if (auto r = v->as_real(); r && std::isfinite(*r)) step = std::fabs(static_cast<float>(*r));
  }
  // An extent that is not positive gives 0 here, which TilingGeometry::parse then rejects.
  if (step == 0 || !std::isfinite(step)) step = extent > 0 ? extent : 0;
  return step;
}

}  // namespace

std::optional<TilingGeometry> TilingGeometry::parse(const Document& doc, const Dict& pattern) {
  Result<Object> box_value = doc.get_resolved(pattern, "BBox");
  if (!box_value) return std::nullopt;
  const std::optional<Rect> box = box_value->as_rect();
  if (!box) return std::nullopt;
  TilingGeometry g;
  // The corners may come in either order: a box of 100 50 0 0 becomes 0 0 100 50, so later code
  // can rely on x0 <= x1 and y0 <= y1.
  g.bbox = {std::min(box->x0, box->x1), std::min(box->y0, box->y1), std::max(box->x0, box->x1),
            std::max(box->y0, box->y1)};
  g.x_step = read_step(doc, pattern, "XStep", g.bbox.x1 - g.bbox.x0);
  g.y_step = read_step(doc, pattern, "YStep", g.bbox.y1 - g.bbox.y0);
  if (!(g.x_step > 0 && std::isfinite(g.x_step) && g.y_step > 0 && std::isfinite(g.y_step))) return std::nullopt;
  return g;
}

std::optional<int64_t> pattern_number(const Document& doc, const Dict& pattern, std::string_view key) {
  Result<Object> v = doc.get_resolved(pattern, key);
  if (!v) return std::nullopt;
  if (auto i = v->as_int()) return *i;
  // Reals are cut toward zero and held to the integer range: 2.0 and 2.9 both read as 2, and 1e30
  // becomes the largest int64_t.
  if (auto r = v->as_real(); r && std::isfinite(*r)) return saturating_cast<int64_t>(std::trunc(*r));
  return std::nullopt;
}

// Dispatches on PatternType: 2 records a shading, 1 records a fill with the paint from
// tiling_paint. A pattern that is malformed or of another type leaves the shape unpainted. The
// pattern in the colour is dereferenced at once, so callers must have one set.
void RenderInterpreter::fill_with_pattern(DeviceShape shape, float alpha, const ColorState& colour,
                                          std::shared_ptr<const ImagePaint> mask_paint) {
  Result<Object> resolved = doc_->resolve(*colour.pattern);
  if (!resolved) return;
  const Dict* dict = resolved->dict_like();
  if (!dict || !(resolved->is_dict() || resolved->is_stream())) return;
  const std::optional<int64_t> type = pattern_number(*doc_, *dict, "PatternType");
  if (!type) return;
  Matrix pattern_matrix = Matrix::identity();
  if (Result<Object> m = doc_->get_resolved(*dict, "Matrix")) pattern_matrix = m->as_matrix().value_or(pattern_matrix);
  // The pattern hangs on base_matrix_, not on the current ctm, so transforms made by the content
  // before painting do not shift it.
  const Matrix p = Matrix::concat(pattern_matrix, base_matrix_);
  if (!p.is_finite()) return;

  if (*type == 2) {
    const Object* entry = dict->get("Shading");
    if (!entry) return;
    const std::shared_ptr<const Shading> shading = Shading::parse(*this, *entry);
    if (!shading) return;
    record_shading(*shading, p, true, std::move(shape), alpha, std::move(mask_paint));
    return;
  }
  if (*type != 1 || !resolved->is_stream()) return;
  std::optional<std::array<uint8_t, 3>> uncoloured;
  // An uncoloured cell takes its colour from the colour being set. Without a base space there is
  // nothing to interpret the components, so black is used.
  if (pattern_number(*doc_, *dict, "PaintType") == std::optional<int64_t>(2)) {
    const auto* space = colour.space->as<PatternSpace>();
    uncoloured = space && space->base ? colour.rgb : std::array<uint8_t, 3>{0, 0, 0};
  }
  std::shared_ptr<const PatternPaint> paint = tiling_paint(*colour.pattern, *resolved->as_stream(), p, uncoloured);
  if (!paint) return;
  record_fill(std::move(shape), Paint(std::move(paint)), alpha, std::move(mask_paint));
}

// Returns a paint over one rendered step of the pattern, taken from the cache or made by running
// the cell in a child interpreter. Null means that nothing is to be painted.
std::shared_ptr<const PatternPaint> RenderInterpreter::tiling_paint(const Object& pattern, const Stream& stream,
                                                                    const Matrix& pm,
                                                                    std::optional<std::array<uint8_t, 3>> colour) {
  const std::optional<TilingGeometry> geometry = TilingGeometry::parse(*doc_, stream.dict);
  if (!geometry) return nullptr;
  const TilingGeometry& g = *geometry;

  // The tile: one step of pattern space at device resolution, at most 2048
  // pixels a side.
  const double w = std::max(1.0, std::ceil(std::hypot(double{pm.a}, double{pm.b}) * g.x_step));
  // The hypotenuse is the device length of one pattern unit along y, so rotation does not change
  // the tile's size: c = 0, d = 2 and a step of 30 give 60 pixels.
  const double h = std::max(1.0, std::ceil(std::hypot(double{pm.c}, double{pm.d}) * g.y_step));
  if (!std::isfinite(w) || !std::isfinite(h)) return nullptr;
  // One factor shrinks both sides, which keeps the proportions: 4096 by 1000 gives s = 0.5 and a
  // tile of 2048 by 500.
  const double s = std::min({2048.0 / w, 2048.0 / h, 1.0});
  // The cap also holds where s * w rounds up past 2048.
  const auto tw = static_cast<uint32_t>(std::clamp(std::ceil(s * w), 1.0, 2048.0));
  const auto th = static_cast<uint32_t>(std::clamp(std::ceil(s * h), 1.0, 2048.0));
  // The scale comes from the rounded side, so a step spans a whole number of pixels and copies
  // meet at the tile's edge. A step of 10.3 at scale 1 gives 11 pixels and a scale of about 1.068.
  const float sx = static_cast<float>(tw) / g.x_step;
  const float sy = static_cast<float>(th) / g.y_step;
  const Matrix cell{sx, 0, 0, sy, -g.bbox.x0 * sx, -g.bbox.y0 * sy};
  const std::optional<Matrix> inverse = pm.invert();
  if (!inverse) return nullptr;
  // False when the axes stay on the pixel grid's directions, quarter turns included; true for
  // other rotations and skews.
  const bool smooth = !((pm.b == 0 && pm.c == 0) || (pm.a == 0 && pm.d == 0));
  auto paint_with = [&](std::shared_ptr<const PatternTile> tile) -> std::shared_ptr<const PatternPaint> {
    if (!tile) return nullptr;
    // The combined matrix first takes device points back to pattern space and then into tile
    // pixels.
    return std::make_shared<const PatternPaint>(PatternPaint{std::move(tile), Matrix::concat(*inverse, cell), smooth});
  };

  const std::optional<RenderCaches::ObjectKey> identity = RenderCaches::object_key(pattern);
  std::optional<RenderCaches::PatternTileKey> key;
  if (identity) {
    // Coefficients are compared at four decimals: 1.00001 and 1 both become 10000 and share a
    // tile. The translation is left out of the key because it does not affect the tile; each paint
    // gets its own placement from the inverse matrix.
    const auto coefficient = [](float v) { return static_cast<float>(round_half_away(double{v} * 10000.0)); };
    key = RenderCaches::PatternTileKey{*identity, {coefficient(pm.a), coefficient(pm.b), coefficient(pm.c),
                                                   coefficient(pm.d)}, colour};
    if (auto hit = caches_->find_pattern_tile(*key)) return paint_with(*hit);
  }
  // A cell that paints with its own pattern would recurse without end. This return comes before
  // the cache insert, so the null is not kept for uses outside the recursion.
  for (const Object& open : form_stack_) {
    if (recording::same_content(open, pattern)) {
      caches_->warn("recursive pattern " + recording::content_key_text(pattern) + " ignored");
      return nullptr;
    }
  }

  std::shared_ptr<const PatternTile> tile;
  const Result<Object> resolved = doc_->resolve(pattern);
  const SharedContent content =
      nesting_depth_ > kMaxNestingDepth || !resolved ? nullptr : caches_->content_bytes(*doc_, *resolved);
  if (content) {
    Object resources = Object::null();
    // The pattern's own resources come first, then the innermost ones in force, then an empty
    // dictionary.
    if (std::optional<Dict> own = doc_->get_dict(stream.dict, "Resources")) resources = Object::from_dict(*own);
    if (resources.is_null()) resources = innermost_resources();
    if (resources.is_null()) resources = Object::from_dict(Dict());

    RenderInterpreter child(doc_, caches_, cell, IRect{0, 0, static_cast<int32_t>(tw), static_cast<int32_t>(th)},
                            page_index_);
    child.nesting_depth_ = nesting_depth_ + 1;
    child.anti_alias_ = anti_alias_;
    // Starting from the parent's totals makes the cell's work draw on the same budgets instead of
    // fresh ones.
    child.operator_count_ = operator_count_;
    child.content_bytes_ = content_bytes_;
    // The set is lent to the child and moved back after the loops. A return added in between would
    // lose it.
    child.counted_forms_ = std::move(counted_forms_);
    child.form_stack_ = form_stack_;
    if (identity) child.form_stack_.push_back(pattern);
    child.type3_fonts_ = type3_fonts_;
    // A cell as long as a page stops with it when the caller asks.
    child.monitor_ = monitor_;
    if (colour) {
      // paint_of takes a solid colour from rgb, so that field carries the colour; the gray space
      // keeps it from being treated as a pattern.
      ColorState c;
      c.space = device_gray_space();
      c.components = FloatList{0.0f};
      c.rgb = *colour;
      child.state_.fill = c;
      child.state_.stroke = c;
      child.uncoloured_ = true;
    }
    // Neighbouring copies let what spills over a step wrap into the tile.
    const bool wide = g.bbox.x1 - g.bbox.x0 > 1.001f * g.x_step;
    // An excess of up to 0.1 % is ignored: a height of 100.05 with a step of 100 is not tall, 120
    // is. With both flags set the cell runs nine times.
    const bool tall = g.bbox.y1 - g.bbox.y0 > 1.001f * g.y_step;
    const RenderCaches::ObjectKey count_key = identity.value_or(RenderCaches::ObjectKey{});
    bool count_bytes = child.counted_forms_.emplace(std::pair{count_key.ref, count_key.payload}, pattern).second;
    for (int i = wide ? -1 : 0; i <= (wide ? 1 : 0); ++i) {
      for (int j = tall ? -1 : 0; j <= (tall ? 1 : 0); ++j) {
        if (child.stopped_) break;
        child.save_state();
        const Matrix m = Matrix::concat(
            Matrix::translate(static_cast<float>(i) * g.x_step, static_cast<float>(j) * g.y_step), cell);
        child.state_.ctm = m;
        // Patterns used inside the cell are placed by base_matrix_, so it must follow each copy.
        child.base_matrix_ = m;
        Path clip;
        clip.add_rect(g.bbox.x0, g.bbox.y0, std::max(g.bbox.x1 - g.bbox.x0, 0.0f),
                      std::max(g.bbox.y1 - g.bbox.y0, 0.0f));
        child.push_clip(device_shape_from_path(clip, m, FillRule::NonZero, doc_->limits()));
        child.run_stream(*content, resources, count_bytes);
        // Later copies run the same content, so at most the first run is asked to count its bytes.
        count_bytes = false;
        child.restore_state();
      }
    }
    counted_forms_ = std::move(child.counted_forms_);
    take_child_end(child);
    // A cell cut short by a budget, a stop or a limit is not a tile to
    // keep: the page stops here, and another page must not reuse the part.
    if (child.stopped_) return nullptr;

    // A cell smaller than its step draws nothing past its bbox, which
    // starts the tile: only that corner is drawn and kept (one pixel more
    // than the bbox covers, against rounding).
    const auto stored_side = [](bool spills, float extent, float scale, uint32_t side) {
      if (spills) return side;
      // With a bbox 10 wide, a step of 40 and a scale of 1, 11 of the tile's 40 columns are kept.
      // The clamp stops the extra pixel from passing the full side.
      return static_cast<uint32_t>(std::clamp(std::ceil(double{extent} * scale) + 1, 1.0, static_cast<double>(side)));
    };
    const uint32_t sw = stored_side(wide, g.bbox.x1 - g.bbox.x0, sx, tw);
    const uint32_t sh = stored_side(tall, g.bbox.y1 - g.bbox.y0, sy, th);
    const DisplayItems items = child.finish().items;
    Canvas canvas = Canvas::create(0, 0, sw, sh, anti_alias_);
    canvas.set_clip_mask_limit(doc_->limits().clip_mask_bytes);
    canvas.replay(items);
    // This return also skips the cache, so a tile from a failed canvas is not reused.
    if (!canvas_ok(canvas)) return nullptr;
    Result<std::shared_ptr<const PatternTile>> made =
        PatternTile::make_part(tw, th, sw, sh, std::move(canvas).into_pixels());
    if (made) {
      tile = std::move(*made);
    } else if (made.error().kind() == ErrorKind::LimitExceeded) {
      // An exceeded limit is reported for the page and the tile is not cached. Other errors leave
      // the tile null, and the pattern paints nothing.
      fail_page(made.error());
      return nullptr;
    }
  }
  if (key) caches_->insert_pattern_tile(*key, pattern, tile);
  return paint_with(std::move(tile));
}

}  // namespace kx
