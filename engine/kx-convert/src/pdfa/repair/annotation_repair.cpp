#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "kx/annot/appearance_generators.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/stored_appearance.h"
#include "kx/annot/widget_appearance.h"
#include "kx/convert/pdfa/pdfa_repair.h"
#include "kx/core/page.h"
#include "repair_p.h"

namespace kx::conversion {
namespace {

// Kinds that play media or carry files: PDF/A-2b has no place for them.
constexpr std::string_view kRemovedKinds[] = {"3D", "Sound", "Movie", "Screen", "RichMedia", "FileAttachment"};

constexpr int64_t kHidden = 2;
constexpr int64_t kPrint = 4;
// Invisible, Hidden, NoView and ToggleNoView: an archived page shows and
// prints what it carries.
constexpr int64_t kNotShown = 0x123;
// Hidden and NoView: what a reader never draws on screen.
constexpr int64_t kNotDrawn = 0x22;
// Below this in width or height nothing is visible, so no appearance is needed.
constexpr float kMinAnnotSize = 0.001f;

struct Flags {
  bool present = false;
  int64_t value = 0;
};

// /F as an integer: reals truncated, anything else 0.
Flags read_flags(const Document& doc, const Dict& annot) {
  if (!annot.get("F")) return {};
  const Result<Object> value = doc.get_resolved(annot, "F");
  return {true, value.ok() ? value.value().to_integer().value_or(0) : 0};
}

std::string_view subtype_of(const Document& doc, const Dict& annot) {
  const Result<Object> value = doc.get_resolved(annot, "Subtype");
  if (!value.ok()) return {};
  return value.value().as_name().value_or(std::string_view());
}

bool is_small(const Document& doc, const Dict& annot) {
  const Result<Object> value = doc.get_resolved(annot, "Rect");
  const std::optional<Rect> rect = value.ok() ? value.value().as_rect() : std::nullopt;
  return !rect || rect->x1 - rect->x0 < kMinAnnotSize || rect->y1 - rect->y0 < kMinAnnotSize;
}

bool has_appearance(const Document& doc, const Dict& annot) {
  const std::optional<Dict> appearances = doc.get_dict(annot, "AP");
  return appearances && appearances->get("N");
}

// A hidden annotation is one its author chose not to show: it goes rather
// than turning up in the archive copy.
bool removed_outright(std::string_view subtype, const Flags& flags) {
  if (subtype.empty() || (flags.value & kHidden) != 0) return true;
  return std::find(std::begin(kRemovedKinds), std::end(kRemovedKinds), subtype) != std::end(kRemovedKinds);
}

class PageRepair {
 public:
  PageRepair(const Document& doc, AnnotationRepair& counts) : doc_(doc), provider_(doc), counts_(counts) {}

  Status repair(const Object& entry);
  const std::vector<Object>& annots() const { return annots_; }
  const std::vector<detail::KeptAppearance>& kept() const { return kept_; }
  const DocProvider& provider() const { return provider_; }
  bool changed() const { return changed_; }

 private:
  // Takes the annotation just kept off the page again.
  void take_back() {
    annots_.pop_back();
    changed_ = true;
    ++counts_.removed;
  }
  // False when no appearance could be made and the annotation went.
  Result<bool> make_appearance(ObjRef ref, std::string_view subtype);

  const Document& doc_;
  const DocumentProvider provider_;
  AnnotationRepair& counts_;
  std::vector<Object> annots_;
  std::vector<detail::KeptAppearance> kept_;
  bool changed_ = false;
};

Status PageRepair::repair(const Object& entry) {
  const Result<Object> resolved = doc_.resolve(entry);
  const Dict* found = resolved.ok() ? resolved.value().dict_like() : nullptr;
  if (!found) {
    changed_ = true;
    return ok_status();
  }
  Dict annot = *found;
  const std::string_view subtype = subtype_of(doc_, annot);
  const Flags flags = read_flags(doc_, annot);
  if (removed_outright(subtype, flags)) {
    changed_ = true;
    ++counts_.removed;
    // What a shown media or attachment annotation drew stays on the page.
    if ((flags.value & kNotDrawn) == 0 && !subtype.empty()) {
      KX_TRY_ASSIGN(const std::optional<detail::KeptAppearance> appearance, detail::kept_appearance(doc_, annot));
      if (appearance) {
        kept_.push_back(*appearance);
        ++counts_.drawn;
      }
    }
    return ok_status();
  }
  // A pop-up may leave /F out; one that gives it must print like the rest.
  if (subtype != "Popup" || flags.present) annot.set("F", Object::from_int((flags.value & ~kNotShown) | kPrint));
  const bool small = is_small(doc_, annot);
  const bool drawn = has_appearance(doc_, annot);
  ObjRef ref;
  if (const std::optional<ObjRef> stored = entry.as_ref()) {
    ref = *stored;
    KX_TRY(detail::store_dict(doc_, ref, resolved.value(), std::move(annot)));
  } else {
    // A direct annotation becomes an object, so that /Popup, /Parent and
    // the forms code can refer to it.
    KX_TRY_ASSIGN(ref, doc_.add_object(Object::from_dict(std::move(annot))));
    changed_ = true;
  }
  annots_.push_back(Object::from_ref(ref));
  if (subtype != "Link" && subtype != "Popup" && !small && !drawn) {
    KX_TRY_ASSIGN(const bool made, make_appearance(ref, subtype));
    if (!made) return ok_status();
  }
  return detail::reduce_to_normal_appearance(doc_, ref);
}

Result<bool> PageRepair::make_appearance(ObjRef ref, std::string_view subtype) {
  if (subtype == "Widget") {
    const Result<bool> made = refresh_widget_appearance(provider_, ref);
    if (!made.ok() || !made.value()) {
      take_back();
      return false;
    }
    ++counts_.generated;
    return true;
  }
  KX_TRY_ASSIGN(const Object stored, doc_.object(ref.num));
  const Dict* annot = stored.dict_like();
  const std::optional<GeneratedAppearance> appearance =
      annot ? generate_appearance(provider_, *annot) : std::nullopt;
  if (!appearance) {
    take_back();
    return false;
  }
  KX_TRY_ASSIGN(const ObjRef form, new_form_xobject(provider_, std::nullopt, *appearance));
  Dict updated = *annot;
  Dict appearances;
  appearances.set("N", Object::from_ref(form));
  updated.set("AP", Object::from_dict(std::move(appearances)));
  KX_TRY(detail::store_dict(doc_, ref, stored, std::move(updated)));
  ++counts_.generated;
  return true;
}

Status repair_page(const Document& doc, uint64_t index, AnnotationRepair& counts) {
  const Result<Page> page = doc.page(index);
  if (!page.ok() || page.value().annots.empty()) return ok_status();
  const Result<ObjRef> page_ref = doc.page_ref(index);
  if (!page_ref.ok()) return ok_status();
  PageRepair repair(doc, counts);
  for (const Object& entry : page.value().annots) KX_TRY(repair.repair(entry));
  if (!repair.changed()) return ok_status();
  KX_TRY_ASSIGN(const Object stored, doc.object(page_ref.value().num));
  const Dict* dict = stored.dict_like();
  if (!dict) return ok_status();
  Dict updated = *dict;
  updated.set("Annots", Object::from_array(repair.annots()));
  KX_TRY(detail::store_dict(doc, page_ref.value(), stored, std::move(updated)));
  return detail::draw_kept_appearances(repair.provider(), index, repair.kept());
}

}  // namespace

Result<AnnotationRepair> repair_annotations(const Document& doc) {
  AnnotationRepair counts;
  const uint64_t pages = doc.page_count();
  for (uint64_t index = 0; index < pages; ++index) KX_TRY(repair_page(doc, index, counts));
  return counts;
}

}  // namespace kx::conversion
