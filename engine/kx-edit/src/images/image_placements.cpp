/*
 * Walks a page's content and the forms it draws, and lists the images with the matrix that places
 * each. image_placements starts a PlacementWalk on the page; walk follows the graphics state, and
 * draw records an image or descends into a form. A form drawn by reference is walked under the
 * identity matrix and remembered, so later draws just move its placements. page_images converts
 * the list to device space.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/edit/content_entries.h"
#include "kx/edit/page_images.h"

namespace kx {
namespace {

constexpr size_t kMaxSavedMatrices = 1024;

// A form's placements depend on the resources it is drawn with only when it
// has none of its own: then the caller's resources are part of the key.
struct FormKey {
  uint32_t num = 0;
  uint16_t gen = 0;
  uint64_t resources = 0;  // 0: the form's own
  auto operator<=>(const FormKey&) const = default;
};

// Needs exactly six finite numbers; with anything else the caller leaves the current matrix as it
// was.
std::optional<Matrix> operand_matrix(const std::vector<Object>& operands) {
  if (operands.size() != 6) return std::nullopt;
  double v[6];
  for (size_t i = 0; i < 6; ++i) {
    const std::optional<double> n = operands[i].as_number();
    if (!n || !std::isfinite(*n)) return std::nullopt;
    v[i] = *n;
  }
  return Matrix{float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4]), float(v[5])};
}

// Serves one page: the counters, remembered forms and resource ids are shared by all levels of the
// recursion, so the limits bound the whole walk, not each form.
class PlacementWalk {
 public:
  PlacementWalk(const Document& doc, uint64_t page) : doc_(doc), page_(page) {}

  // Appends what `content` draws under `matrix`; `resources_id` names the
  // resources for the form keys of forms without their own.
  Status walk(Bytes content, const Dict& resources, uint64_t resources_id, const Matrix& matrix, int level,
              std::vector<ImagePlacement>& out) {
    const std::optional<Dict> xobjects = doc_.get_dict(resources, "XObject");
    Matrix ctm = matrix;
    std::vector<Matrix> saved;
    return for_each_content_entry(content, [&](const ContentEntry& e) -> Status {
      if (++operators_ > kMaxImageWalkOperators) return over("content operators", kMaxImageWalkOperators);
      // A full list is not an error: the remaining operations are parsed but add nothing, whereas
      // passing the other limits fails the walk.
      if (out.size() >= kMaxImagePlacements) return ok_status();
      // An inline image has no object to refer to, so its placement carries a null object and is
      // not indirect.
      if (e.inline_image) return add(out, ImagePlacement{Object(), ctm, false, {}});
      const std::vector<Object>& operands = *e.operands;
      if (e.op == "q") {
        if (saved.size() < kMaxSavedMatrices) saved.push_back(ctm);
      } else if (e.op == "Q") {
        if (!saved.empty()) {
          ctm = saved.back();
          saved.pop_back();
        }
      } else if (e.op == "cm") {
        // The operand applies before the current matrix: with a scale of 2 in force, `1 0 0 1 10 0
        // cm` puts the new origin at (20, 0).
        if (const std::optional<Matrix> m = operand_matrix(operands)) ctm = Matrix::concat(*m, ctm);
      } else if (e.op == "Do" && xobjects && !operands.empty()) {
        if (const std::optional<std::string_view> name = operands[0].as_name())
          return draw(*xobjects, *name, resources, resources_id, ctm, level, out);
      }
      return ok_status();
    });
  }

 private:
  Status draw(const Dict& xobjects, std::string_view name, const Dict& resources, uint64_t resources_id,
              const Matrix& ctm, int level, std::vector<ImagePlacement>& out) {
    const Object* entry = xobjects.get(name);
    if (!entry) return ok_status();
    Result<Object> resolved = doc_.resolve(*entry);
    // Names that lead to nothing drawable are skipped, so one broken entry does not hide the
    // page's other images.
    if (!resolved || !resolved->is_stream()) return ok_status();
    const std::optional<ObjRef> ref = entry->as_ref();
    const Dict& dict = resolved->as_stream()->dict;
    const std::optional<std::string_view> subtype = dict.get_name("Subtype");
    if (subtype == std::optional<std::string_view>("Image"))
      return add(out, ImagePlacement{*resolved, ctm, ref.has_value(), ref.value_or(ObjRef{})});
    if (subtype != std::optional<std::string_view>("Form") || level >= kMaxImageWalkFormDepth) return ok_status();
    // Counted before the lookup in `forms_`, so repeated draws of a remembered form use up the
    // limit too.
    if (++form_draws_ > kMaxImageWalkFormDraws) return over("form draws", kMaxImageWalkFormDraws);
    // A form that draws itself, directly or through others, is skipped here; otherwise it would be
    // walked again inside itself.
    if (ref && std::find(stack_.begin(), stack_.end(), *ref) != stack_.end()) return ok_status();

    Matrix form_matrix;
    if (const Object* m = dict.get("Matrix")) {
      // A missing, unreadable or malformed Matrix leaves the identity.
      if (Result<Object> value = doc_.resolve(*m); value) form_matrix = value->as_matrix().value_or(Matrix());
    }
    const Matrix drawn = Matrix::concat(form_matrix, ctm);
    const std::optional<Dict> own = doc_.get_dict(dict, "Resources");
    const Dict& form_resources = own ? *own : resources;
    // Own resources get a fresh id, 2 for the first. Inner forms without resources are keyed by
    // it, so the same form borrowing from two places is remembered separately.
    const uint64_t form_resources_id = own ? ++resources_ids_ : resources_id;
    if (!ref) {
      // A stream stored in place has no identity to remember it by.
      Result<std::vector<uint8_t>> data = doc_.stream_data(*resolved->as_stream());
      if (!data) return ok_status();
      return walk(*data, form_resources, form_resources_id, drawn, level + 1, out);
    }

    // A form with its own resources draws the same wherever it is used, so 0 stands for all its
    // callers.
    const FormKey key{ref->num, ref->gen, own ? 0 : resources_id};
    auto known = forms_.find(key);
    if (known == forms_.end()) {
      std::vector<ImagePlacement> inside;
      Result<std::vector<uint8_t>> data = doc_.stream_data(*resolved->as_stream());
      // A form whose data cannot be read is remembered with an empty list and not tried again.
      if (data) {
        stack_.push_back(*ref);
        const Status walked = walk(*data, form_resources, form_resources_id, Matrix(), level + 1, inside);
        // Popped before the status is checked, so the stack stays balanced when the walk fails.
        stack_.pop_back();
        KX_TRY(walked);
      }
      known = forms_.emplace(key, std::move(inside)).first;
    }
    for (const ImagePlacement& p : known->second) {
      if (out.size() >= kMaxImagePlacements) break;
      // Goes from the image through the form to the page: an image 100 wide at the form's origin,
      // in a form drawn at (10, 20), lands at (10, 20) and stays 100 wide.
      KX_TRY(add(out, ImagePlacement{p.image, Matrix::concat(p.matrix, drawn), p.indirect, p.ref}));
    }
    return ok_status();
  }

  Status add(std::vector<ImagePlacement>& out, ImagePlacement placement) {
    // Counts placements inside forms as well as their copies: a form of 3 images drawn twice from
    // the page makes 3 + 3 + 3 = 9.
    if (++placements_made_ > kMaxImageWalkPlacementsMade) return over("placements", kMaxImageWalkPlacementsMade);
    out.push_back(std::move(placement));
    return ok_status();
  }

  Error over(std::string_view what, uint64_t limit) const {
    return Error::limit("page " + std::to_string(page_ + 1) + ": more than " + std::to_string(limit) + " " +
                        std::string(what) + " to walk for its images");
  }

  const Document& doc_;
  const uint64_t page_;
  std::map<FormKey, std::vector<ImagePlacement>> forms_;  // placements in each form's own space
  std::vector<ObjRef> stack_;                             // the forms being walked
  uint64_t operators_ = 0;
  uint64_t form_draws_ = 0;
  uint64_t placements_made_ = 0;
  uint64_t resources_ids_ = 1;  // 1: the page's
};

}  // namespace

Result<std::vector<ImagePlacement>> image_placements(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  KX_TRY_ASSIGN(const std::vector<uint8_t> content, doc.page_content_bytes(page));
  std::vector<ImagePlacement> out;
  PlacementWalk walk(doc, index);
  // Id 1 matches the start of `resources_ids_`, which is raised before use, so no form's resources
  // share the page's id.
  KX_TRY(walk.walk(content, page.resources, 1, Matrix(), 0, out));
  return out;
}

Result<std::vector<PageImage>> page_images(const Document& doc, uint64_t index) {
  KX_TRY_ASSIGN(const Page page, doc.page(index));
  KX_TRY_ASSIGN(const std::vector<ImagePlacement> placements, image_placements(doc, index));
  const Matrix device = page.device_matrix(1);
  std::vector<PageImage> images;
  images.reserve(placements.size());
  for (const ImagePlacement& p : placements) {
    const Matrix m = Matrix::concat(p.matrix, device);
    // Images fill the unit square, so its transformed bounds are the image's box. A turned image
    // gets a larger one: 100 by 100 at 45 degrees gives about 141 by 141, so the matrix is kept
    // beside it.
    images.push_back(PageImage{p.indirect, p.ref, m.transform_rect(Rect{0, 0, 1, 1}), m});
  }
  return images;
}

}  // namespace kx
