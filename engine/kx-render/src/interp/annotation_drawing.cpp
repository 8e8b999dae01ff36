// Annotations drawn over the page content: which ones show, the appearance
// each one uses, and the matrices that put the appearance on its rectangle.
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/render/appearance_synthesiser.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

constexpr int64_t kHiddenFlag = 2;
constexpr int64_t kNoRotateFlag = 16;
constexpr int64_t kNoViewFlag = 32;

// The low byte of /F: an integer, or a finite real truncated; 0 otherwise.
int64_t annotation_flags(const Document& doc, const Dict& annotation) {
  Result<Object> value = doc.get_resolved(annotation, "F");
  if (!value) return 0;
  return value->to_integer().value_or(0) & 0xFF;
}

// The key's value resolved as a rectangle with x0 <= x1 and y0 <= y1.
std::optional<Rect> resolved_rect(const Document& doc, const Dict& dict, std::string_view key) {
  Result<Object> value = doc.get_resolved(dict, key);
  return value ? value->as_rect() : std::nullopt;
}

int32_t reduced_rotation(int32_t rotation) {
  const int32_t r = rotation % 360;
  return r < 0 ? r + 360 : r;
}

// The matrix of a NoRotate annotation on a rotated page: upright at the
// page's scale, its upper-left corner where the page puts it. None when the
// render matrix is degenerate.
std::optional<Matrix> upright_matrix(const Matrix& render, const Rect& rect) {
  const double det = double{render.a} * render.d - double{render.b} * render.c;
  const double root = std::sqrt(std::fabs(det));
  if (det == 0 || !std::isfinite(root)) return std::nullopt;
  const auto s = static_cast<float>(root);
  const float s_y = det >= 0 ? s : -s;
  const Point corner = render.transform_point({rect.x0, rect.y1});
  return Matrix{s, 0, 0, s_y, corner.x - s * rect.x0, corner.y - s_y * rect.y1};
}

// The normal appearance of an annotation with an /AP dictionary, as stored
// (so that forms drawn from a reference are cached by it); none when it
// has no usable one.
std::optional<Object> normal_appearance(const Document& doc, const Dict& annotation, const Dict& ap) {
  const Object* normal = ap.get("N");
  if (!normal) return std::nullopt;
  Result<Object> resolved = doc.resolve(*normal);
  if (!resolved) return std::nullopt;
  if (resolved->is_stream()) return *normal;
  const Dict* states = resolved->as_dict();
  if (!states) return std::nullopt;
  // The state /AS names; one the dictionary lacks, or no /AS at all, draws
  // the off state where there is one (a check box whose "on" appearance
  // went missing still shows its empty box).
  const Object* chosen = nullptr;
  if (Result<Object> state = doc.get_resolved(annotation, "AS"); state) {
    if (const std::optional<std::string_view> name = state->as_name()) chosen = states->get(*name);
  }
  if (!chosen) chosen = states->get("Off");
  if (!chosen) return std::nullopt;
  Result<Object> stream = doc.resolve(*chosen);
  if (!stream || !stream->is_stream()) return std::nullopt;
  return *chosen;
}

}  // namespace

void RenderInterpreter::draw_annotations(std::span<const Object> annotations, const Matrix& render,
                                         const Object& page_resources, int32_t rotation) {
  resources_.push_back(page_resources.dict_like() ? page_resources : Object::null());
  const bool rotated = reduced_rotation(rotation) != 0;
  // Scans report what appearance streams hold; made-up ones hold nothing to report.
  const std::shared_ptr<const AppearanceSynthesiser> synthesiser =
      ask_synthesiser_ && sink_ == nullptr ? appearance_synthesiser() : nullptr;
  // Read once, before any is asked for: what the synthesiser keeps it keeps
  // by it (an edit meanwhile moves the page past it).
  const uint64_t revision = synthesiser ? doc_->page_revision(page_index_) : 0;
  for (const Object& stored : annotations) {
    if (stopped_) break;
    Result<Object> resolved = doc_->resolve(stored);
    if (!resolved) continue;
    const Dict* annotation = resolved->dict_like();
    if (!annotation) continue;
    const int64_t flags = annotation_flags(*doc_, *annotation);
    if ((flags & (kHiddenFlag | kNoViewFlag)) != 0) continue;
    if (Result<Object> subtype = doc_->get_resolved(*annotation, "Subtype"); subtype && subtype->is_name("Popup")) {
      continue;
    }
    if (const Object* oc = annotation->get("OC"); oc && !oc_visible(*oc)) continue;
    const std::optional<Rect> rect = resolved_rect(*doc_, *annotation, "Rect");
    if (!rect) continue;

    // Asked exactly when a display list's copy asks, so that both roads
    // draw the same; what it declines is drawn as that copy draws it.
    std::optional<SynthesisedAppearance> made;
    if (synthesiser && *synthesiser && !has_normal_appearance(*doc_, *annotation)) {
      made = (*synthesiser)(*doc_, AppearanceAsk{page_index_, revision, stored.as_ref()}, *annotation);
    }
    // A made-up appearance takes the place of /Rect, as in that copy.
    const Rect placed = made ? synthesised_rect(*made) : *rect;
    Matrix matrix = render;
    if ((flags & kNoRotateFlag) != 0 && rotated) matrix = upright_matrix(render, placed).value_or(render);
    if (made) {
      Stream form{synthesised_form_dict(*made), SharedBytes::adopt(std::move(made->content))};
      draw_appearance(placed, Object::from_stream(std::move(form)), matrix);
      continue;
    }
    Result<Object> ap = doc_->get_resolved(*annotation, "AP");
    if (ap && ap->is_dict()) {
      if (std::optional<Object> appearance = normal_appearance(*doc_, *annotation, *ap->as_dict())) {
        draw_appearance(*rect, *appearance, matrix);
      }
      continue;
    }
    if (sink_ == nullptr) synthesise_appearance(*annotation, matrix, resources_.back());
  }
  resources_.pop_back();
}

void RenderInterpreter::draw_appearance(const Rect& rect, const Object& entry, const Matrix& annotation_matrix) {
  Result<Object> form = doc_->resolve(entry);
  if (!form || !form->is_stream()) return;
  const Dict& dict = form->as_stream()->dict;
  const Rect bbox = resolved_rect(*doc_, dict, "BBox").value_or(rect);
  Matrix own = Matrix::identity();
  if (Result<Object> value = doc_->get_resolved(dict, "Matrix")) own = value->as_matrix().value_or(own);

  const Rect placed = own.transform_rect(bbox);
  float sx = 1;
  float sy = 1;
  if (placed.x1 - placed.x0 > 0 && placed.y1 - placed.y0 > 0) {
    sx = std::max(rect.x1 - rect.x0, 0.0f) / (placed.x1 - placed.x0);
    sy = std::max(rect.y1 - rect.y0, 0.0f) / (placed.y1 - placed.y0);
  }
  const Matrix fit{sx, 0, 0, sy, rect.x0 - sx * placed.x0, rect.y0 - sy * placed.y0};

  const Matrix saved_ctm = state_.ctm;
  state_.ctm = annotation_matrix;
  draw_form(entry, Matrix::concat(own, fit), false);
  state_.ctm = saved_ctm;
}

}  // namespace kx
