// sh, and the memo of parsed shadings: a shading named by an operator or a
// pattern is parsed once per document and prepared for each use.
#include <new>
#include <utility>

#include "kx/core/document.h"
#include "kx/render/prepared_shading.h"
#include "kx/render/render_interpreter.h"

namespace kx {

// Looks in the memo first and parses on a miss, resolving colour space names through the innermost
// resources. A failed parse is stored as null, so later uses return at once without parsing. An
// object without a key is parsed at every call.
std::shared_ptr<const Shading> Shading::parse(const RenderInterpreter& interp, const Object& object) {
  RenderCaches& caches = *interp.caches();
  const std::optional<RenderCaches::ObjectKey> key = RenderCaches::object_key(object);
  if (key) {
    if (auto hit = caches.find_shading(*key)) return *hit;
  }
  const Document& doc = interp.document();
  std::optional<Dict> colour_spaces;
  if (const Dict* resources = interp.innermost_resources().dict_like()) {
    colour_spaces = doc.get_dict(*resources, "ColorSpace");
  }
  Result<Shading> parsed = from_object(doc, colour_spaces, object);
  std::shared_ptr<const Shading> shading = parsed ? std::make_shared<const Shading>(std::move(*parsed)) : nullptr;
  if (key) caches.insert_shading(*key, object, shading);
  return shading;
}

// The null object is static because a reference is returned, which must stay valid when the
// resource stack is empty.
const Object& RenderInterpreter::innermost_resources() const {
  static const Object kNone = Object::null();
  return resources_.empty() ? kNone : resources_.back();
}

// Fills a region with the named shading: its own BBox under the current matrix, or without one the
// part of the page inside the clip. An unknown name, a failed parse or an empty region draws
// nothing.
void RenderInterpreter::paint_shading(std::string_view name) {
  // Scans for text and images look at no shading: its functions may be
  // long to run and it shows neither.
  if (sink_ || stopped_) return;
  const std::optional<Object> entry = lookup_resource("Shading", name);
  if (!entry) return;
  const std::shared_ptr<const Shading> shading = Shading::parse(*this, *entry);
  if (!shading) return;

  std::optional<DeviceShape> region;
  if (shading->bbox) {
    const Rect& b = *shading->bbox;
    Path path;
    // A box whose corners are reversed gets zero width or height here, not a negative size.
    path.add_rect(b.x0, b.y0, std::max(b.x1 - b.x0, 0.0f), std::max(b.y1 - b.y0, 0.0f));
    region = device_shape_from_path(path, state_.ctm, FillRule::NonZero, doc_->limits());
  } else {
    const Rect& clip = state_.clip_bounds;
    const Rect page = to_rect(device_rect_);
    // The overlap of clip and page: a clip from 0 to 300 on a page 200 wide gives 0 to 200. If
    // they do not meet, x1 is not above x0 and region stays empty.
    const Rect r{std::max(clip.x0, page.x0), std::max(clip.y0, page.y0), std::min(clip.x1, page.x1),
                 std::min(clip.y1, page.y1)};
    if (r.x1 > r.x0 && r.y1 > r.y0) region = RectShape{r.x0, r.y0, r.x1, r.y1};
  }
  if (!region) return;
  record_shading(*shading, state_.ctm, false, std::move(*region), state_.fill_alpha, nullptr);
}

void RenderInterpreter::record_shading(const Shading& shading, const Matrix& matrix, bool use_background,
                                       DeviceShape shape, float alpha, std::shared_ptr<const ImagePaint> mask_paint) {
  // The fill's pending values go to the fill recorded, or nowhere.
  PendingPaint pending = std::exchange(pending_, PendingPaint{});
  const IRect area = drawn_bounds(shape);
  // Written as a negated comparison so that a NaN alpha is turned away as well.
  if (area.is_empty() || !(alpha > 0)) return;
  // The budget starts with the operations earlier shadings left over, and the remainder is written
  // back below, so a run of shadings shares one allowance.
  EvalBudget budget(calculator_left_, [this] { return stop_requested(); });
  // The inner min keeps the unsigned subtraction from wrapping: with a budget of 100 and 120
  // pixels painted it gives 100 - 100 = 0.
  const uint64_t allowance = paint_budget() - std::min(paint_budget(), painted_pixels_);
  // Starts out as an error because the handler below reads its message: if prepare_shading throws,
  // the assignment never happens and this value is still in place.
  Result<PreparedShading> prepared = Error::limit("cannot allocate the prepared shading");
  try {
    prepared = prepare_shading(shading, matrix, use_background, {&budget, area, allowance, doc_->limits().mesh_byte_limit});
  } catch (const std::bad_alloc&) {
    caches_->warn("page " + std::to_string(page_index_ + 1) + ": " + prepared.error().message());
    return;
  }
  calculator_left_ = *budget.operations();
  // A stop heard during preparation ends here without a warning, since the result may be
  // incomplete for that reason alone.
  if (stopped_) return;
  const std::string page = "page " + std::to_string(page_index_ + 1) + ": ";
  const std::string spent = "shading function budget exhausted; the shading is not drawn";
  if (!prepared) {
    // Only a spent limit is reported; other preparation errors leave the shading out silently.
    if (prepared.error().kind() == ErrorKind::LimitExceeded) caches_->warn(page + spent);
    return;
  }

  // A gradient becomes an ordinary fill, so the pending values taken at the top are put back for
  // record_fill to use. The mesh branch below lets them go.
  if (auto* gradient = std::get_if<std::shared_ptr<const ShadingPaint>>(&*prepared)) {
    pending_ = std::move(pending);
    record_fill(std::move(shape), Paint(std::move(*gradient)), alpha, std::move(mask_paint));
    return;
  }
  PreparedMesh& mesh = std::get<PreparedMesh>(*prepared);
  // A table that is present but empty is treated as a spent function budget; no table at all is a
  // normal mesh.
  if (mesh.colour_table && mesh.colour_table->empty()) {
    caches_->warn(page + spent);
    return;
  }
  if (mesh.colours_spent) {
    caches_->warn(page + spent);
    return;
  }
  const bool past_budget = mesh.cut_short;
  const uint64_t painted = mesh.painted;
  MeshItem item;
  item.triangles = std::move(mesh.triangles);
  item.patches = std::move(mesh.patches);
  item.streamed = std::move(mesh.streamed);
  item.colour_table = std::move(mesh.colour_table);
  record_mesh_fill(std::move(shape), std::move(item), alpha);
  // Saturates instead of wrapping, because a wrapped total would look like a fresh budget. At
  // UINT64_MAX - 5 with 10 more painted, the total becomes UINT64_MAX.
  painted_pixels_ = painted_pixels_ > UINT64_MAX - painted ? UINT64_MAX : painted_pixels_ + painted;
  // The page stops only after the mesh has been recorded, so the part that fitted the budget is
  // still shown.
  if (past_budget && !stopped_) {
    stop_page(page + "paint budget exhausted (" + std::to_string(painted_pixels_) +
              " pixels painted); the rest of the page is not drawn");
  }
}

}  // namespace kx
