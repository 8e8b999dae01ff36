/*
 * Reads a page's Link annotations as rectangles in display space with resolved targets, and adds a
 * new one from a display rectangle and a target text. Both directions use the page's device matrix
 * at scale 1: page_links applies it and add_link its inverse, so callers work in one coordinate
 * system. Reading leaves out annotations it cannot use, while adding returns an error for a local
 * target it cannot resolve.
 */
#include "kx/annot/page_links.h"

#include <algorithm>
#include <string>

#include "kx/annot/annot_geometry.h"
#include "kx/annot/annot_page.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/page.h"

namespace kx {
namespace {

// A Rect may name its corners in either order: {10, 50, 4, 20} becomes {4, 20, 10, 50}.
Rect ordered(Rect r) {
  return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

// The bounds of the mapped corners; unlike Matrix::transform_rect, a link
// of no width or height keeps its place.
Rect mapped_bounds(const Matrix& m, const Rect& r) {
  const Point corners[4] = {m.transform_point({r.x0, r.y0}), m.transform_point({r.x1, r.y0}),
                            m.transform_point({r.x0, r.y1}), m.transform_point({r.x1, r.y1})};
  return points_box(corners);
}

LinkTarget link_target(const DocProvider& provider, const Dict& link, uint64_t page_index, TargetCache& cache) {
  // Dest wins over A: once the key is there, a destination that fails to resolve gives an empty
  // target and the action is not tried.
  if (link.get("Dest") != nullptr) {
    return resolve_destination(provider, provider.get_resolved(link, "Dest"), &cache).value_or(LinkTarget{});
  }
  if (const std::optional<Dict> action = provider.get_dict(link, "A")) {
    return action_target(provider, *action, page_index, &cache);
  }
  return {};
}

constexpr std::string_view kNamedDestPrefix = "#nameddest=";

}  // namespace

Result<std::vector<PageLink>> page_links(const DocProvider& provider, uint64_t page_index) {
  KX_TRY_ASSIGN(const AnnotPage page, AnnotPage::open(provider, page_index));
  const Matrix to_display = page.table().page().device_matrix(1);
  std::vector<PageLink> links;
  TargetCache cache;
  for (const AnnotId id : page.annot_ids()) {
    Result<Dict> dict = page.annot_dict(id);
    if (!dict.ok() || annot_subtype(provider, *dict) != AnnotType::Link) continue;
    const std::vector<float> rect = number_array(provider, *dict, "Rect");
    // Indices 0 to 3 are read below, so an array of another length drops the link.
    if (rect.size() != 4) continue;
    PageLink link;
    link.target = link_target(provider, *dict, page_index, cache);
    link.rect = mapped_bounds(to_display, ordered({rect[0], rect[1], rect[2], rect[3]}));
    link.id = id;
    links.push_back(std::move(link));
  }
  return links;
}

Result<uint32_t> add_link(const DocProvider& provider, uint64_t page_index, Rect rect, std::string_view target) {
  KX_TRY_ASSIGN(AnnotPage page, AnnotPage::open(provider, page_index));
  const Matrix to_user = page.table().page().device_matrix(1).invert().value_or(Matrix{});
  const Rect user = mapped_bounds(to_user, ordered(rect));
  Object dest;
  Object action;
  // Tested before the plain "#", which would match this prefix too. "#nameddest=intro" stores the
  // string "intro" without looking the name up.
  if (target.starts_with(kNamedDestPrefix)) {
    dest = Object::new_string(target.substr(kNamedDestPrefix.size()));
  } else if (target.starts_with("#")) {
    // A local target is resolved before the annotation is added, so a bad one returns with no link
    // on the page.
    const std::optional<LinkTarget> resolved = resolve_target_text(provider, target);
    if (!resolved) return Error::invalid_argument("bad link target " + std::string(target));
    KX_TRY_ASSIGN(dest, build_xyz_destination(provider, resolved->page, resolved->x, resolved->y, resolved->zoom));
  } else {
    action = dict_object_from_entries({{"S", Object::new_name("URI")}, {"URI", Object::new_string(target)}});
  }
  Dict link = dict_from_entries({
      {"Type", Object::new_name("Annot")},
      {"Subtype", Object::new_name("Link")},
      {"Rect", rect_to_array(user)},
      {"Border", Object::from_array({Object::from_int(0), Object::from_int(0), Object::from_int(0)})},
      {"F", Object::from_int(4)},
      {"Dest", std::move(dest)},
      {"A", std::move(action)},
  });
  KX_TRY_ASSIGN(const AnnotId id, page.add_annot(std::move(link)));
  return uint32_t{id};
}

}  // namespace kx
