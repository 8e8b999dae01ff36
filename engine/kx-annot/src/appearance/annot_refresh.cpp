/*
 * Redraws an annotation's normal appearance when it is missing, stale or the caller forces it, and
 * tells whether anything changed. Widgets go to the installed widget services; other types go
 * through generate_appearance and store_normal_appearance. Both roads write inside a ProviderOp,
 * and clear the engine and caller marks only after its commit, so a failure on the way leaves the
 * marks standing.
 */
#include "kx/annot/annot_readers.h"
#include "kx/annot/appearance_generators.h"
#include "kx/annot/pdf_values.h"
#include "kx/annot/stored_appearance.h"
#include "kx/annot/widget_services.h"

namespace kx {
namespace {

// The kinds whose /Rect follows their drawing: their geometry lives in other
// entries (/L, /Vertices, /InkList, /QuadPoints), so the box is derived.
bool rect_follows_drawing(AnnotType type) {
  switch (type.code) {
    case AnnotType::Line:
    case AnnotType::Polygon:
    case AnnotType::PolyLine:
    case AnnotType::Highlight:
    case AnnotType::Underline:
    case AnnotType::Squiggly:
    case AnnotType::StrikeOut:
    case AnnotType::Ink:
      return true;
    default:
      return false;
  }
}

}  // namespace

Result<bool> refresh_appearance(AnnotPage& page, AnnotId id, bool force) {
  const DocProvider& provider = page.provider();
  id = page.current_id(id);
  KX_TRY_ASSIGN(const Dict dict, page.annot_dict(id));
  const AnnotType type = annot_subtype(provider, dict);
  const bool has_appearance = normal_appearance_stream(provider, dict).has_value();
  // An appearance marked as the engine's is redrawn, unless it is also marked as the caller's,
  // which wins.
  const bool stale = has_engine_appearance(provider, id) && !has_caller_appearance(provider, id);
  if (!force && has_appearance && !stale) {
    clear_engine_appearance(provider, id);
    return false;
  }
  // Widget appearances are the form code's; without it the stored one stays.
  if (type == AnnotType::Widget) {
    const WidgetServices& services = widget_services();
    if (services.refresh == nullptr) return false;
    KX_TRY_ASSIGN(const uint32_t widget, page.object_number(id));
    ProviderOp op(provider, kEditLabel);
    KX_TRY_ASSIGN(const bool changed, services.refresh(provider, ObjRef{widget, 0}));
    op.commit();
    clear_caller_appearance(provider, widget);
    clear_engine_appearance(provider, widget);
    return changed;
  }
  const bool never_drawn = type == AnnotType::Link || type == AnnotType::Popup;
  // A stamp that has an appearance keeps it even when stale; only force redraws it. Links and
  // pop-ups are not drawn even then.
  const std::optional<GeneratedAppearance> appearance =
      never_drawn || (type == AnnotType::Stamp && has_appearance && !force)
          ? std::nullopt
          : generate_appearance(provider, dict);
  if (!appearance) {
    clear_engine_appearance(provider, id);
    return false;
  }

  // Promotion first: it is an undo step of its own.
  KX_TRY_ASSIGN(const uint32_t num, page.object_number(id));
  ProviderOp op(provider, kEditLabel);
  const Rect& box = appearance->bbox;
  // The box can serve as /Rect only under an identity matrix, where it is already in page space. A
  // box without width or height, such as x0 = x1 = 100, leaves /Rect alone.
  const bool rect_moves =
      rect_follows_drawing(type) && appearance->matrix.is_identity() && box.x1 > box.x0 && box.y1 > box.y0;
  KX_TRY(store_normal_appearance(page, num, *appearance, rect_moves ? std::optional<Rect>(box) : std::nullopt));
  op.commit();
  clear_caller_appearance(provider, num);
  clear_engine_appearance(provider, num);
  return true;
}

}  // namespace kx
