/*
 * Gives device CMYK colours a defined meaning by routing them through one embedded ICC profile.
 * add_default_cmyk stores the profile and a colour space that refers to it, then runs two passes
 * over the document. The first lists pages, forms, tiling patterns and Type 3 fonts, and meanwhile
 * rewrites images and shadings that name the device space themselves. The second enters the space
 * as DefaultCMYK in the resources of each listed object, with one set of object numbers keeping
 * shared dictionaries from being stored twice.
 */
#include <optional>
#include <set>
#include <vector>

#include "kx/convert/pdfa/icc_profile.h"
#include "kx/convert/pdfa/pdfa_repair.h"
#include "kx/core/page.h"
#include "repair_p.h"

namespace kx::conversion {
namespace {

// An object whose content can paint in DeviceCMYK; pages carry their index
// for the resources they inherit.
struct Container {
  ObjRef ref;
  // Empty for forms, patterns and fonts, which then have no page to take resources from.
  std::optional<uint64_t> page;
};

bool is_tiling_pattern(const Object& obj) {
  const Object* type = obj.is_stream() ? obj.as_stream()->dict.get("PatternType") : nullptr;
  if (!type || !type->is_number()) return false;
  return type->to_integer() == 1;
}

// The caller must have checked that dict_like() is not null. A Type 3 font is a plain dictionary,
// not a stream, so it is tested before the stream kinds.
bool is_container(const Object& obj) {
  const Dict& dict = *obj.dict_like();
  if (dict.get_name("Subtype") == "Type3") return true;
  return obj.is_stream() && (dict.get_name("Subtype") == "Form" || is_tiling_pattern(obj));
}

// Images and shadings name their space themselves, so DefaultCMYK does not
// reach them; /CMYK is the inline abbreviation some writers use here too.
bool names_device_cmyk(const Dict& dict) {
  const Object* space = dict.get("ColorSpace");
  if (!space || !(space->is_name("DeviceCMYK") || space->is_name("CMYK"))) return false;
  // Resource dictionaries have a ColorSpace key too, so the key counts only in an image or a
  // shading.
  return dict.get_name("Subtype") == "Image" || dict.get("ShadingType");
}

class DefaultCmyk {
 public:
  DefaultCmyk(const Document& doc, ObjRef space) : doc_(doc), space_(Object::from_ref(space)) {}

  // Pages first, then what the object walk finds; images and shadings are
  // pointed at the ICC space on the way.
  Result<std::vector<Container>> find_containers() const;
  Status add_to_resources(const Container& container);

 private:
  Dict resources_of(const Container& container, const Dict& dict) const;

  const Document& doc_;
  const Object space_;
  // Containers and shared resource dictionaries already given DefaultCMYK.
  std::set<uint32_t> seen_;
};

Result<std::vector<Container>> DefaultCmyk::find_containers() const {
  std::vector<Container> containers;
  const uint64_t pages = doc_.page_count();
  for (uint64_t index = 0; index < pages; ++index) {
    const Result<ObjRef> ref = doc_.page_ref(index);
    if (ref.ok()) containers.push_back({ref.value(), index});
  }
  // Pages are not matched by is_container, so this walk does not list them a second time.
  for (const ObjRef ref : doc_.live_object_numbers()) {
    const Result<Object> obj = doc_.object(ref.num);
    if (!obj.ok() || !obj.value().dict_like()) continue;
    if (is_container(obj.value())) containers.push_back({ref, std::nullopt});
    const Dict& dict = *obj.value().dict_like();
    if (!names_device_cmyk(dict)) continue;
    Dict updated = dict;
    updated.set("ColorSpace", space_);
    KX_TRY(detail::store_dict(doc_, ref, obj.value(), std::move(updated)));
  }
  return containers;
}

// An own Resources entry takes precedence, even one that cannot be resolved, which gives an empty
// dictionary. Without the entry a page uses the resources worked out for its index, and other
// containers start empty.
Dict DefaultCmyk::resources_of(const Container& container, const Dict& dict) const {
  const Object* entry = dict.get("Resources");
  if (!entry) {
    if (!container.page) return Dict();
    const Result<Page> page = doc_.page(*container.page);
    return page.ok() ? page.value().resources : Dict();
  }
  const Result<Object> value = doc_.resolve(*entry);
  const Dict* resources = value.ok() ? value.value().dict_like() : nullptr;
  return resources ? *resources : Dict();
}

Status DefaultCmyk::add_to_resources(const Container& container) {
  if (!seen_.insert(container.ref.num).second) return ok_status();
  const Result<Object> obj = doc_.object(container.ref.num);
  if (!obj.ok() || !obj.value().dict_like()) return ok_status();
  const Dict& dict = *obj.value().dict_like();
  Dict resources = resources_of(container, dict);

  Dict spaces = doc_.get_dict(resources, "ColorSpace").value_or(Dict());
  spaces.set("DefaultCMYK", space_);
  const Object* spaces_entry = resources.get("ColorSpace");
  // An indirect ColorSpace dictionary is updated under its own number, so `resources` keeps its
  // reference and other users of that dictionary get the entry too.
  if (const std::optional<ObjRef> shared = spaces_entry ? spaces_entry->as_ref() : std::nullopt) {
    KX_TRY(doc_.set_object(shared->num, shared->gen, Object::from_dict(std::move(spaces))));
  } else {
    resources.set("ColorSpace", Object::from_dict(std::move(spaces)));
  }

  // This looks at the container's own entry, not at inherited resources. A page that inherits them
  // therefore falls through to the end and gets its own full copy, leaving the ancestor's
  // dictionary as it was.
  const Object* resources_entry = dict.get("Resources");
  if (const std::optional<ObjRef> shared = resources_entry ? resources_entry->as_ref() : std::nullopt) {
    // If two pages both refer to resources object 12, the first stores it and the second stops
    // here.
    if (!seen_.insert(shared->num).second) return ok_status();
    const Result<Object> current = doc_.resolve(*resources_entry);
    return detail::store_dict(doc_, *shared, current.ok() ? current.value() : Object(), std::move(resources));
  }
  Dict updated = dict;
  updated.set("Resources", Object::from_dict(std::move(resources)));
  return detail::store_dict(doc_, container.ref, obj.value(), std::move(updated));
}

}  // namespace

Status add_default_cmyk(const Document& doc) {
  Dict profile_dict;
  // N is the number of colour components in the profile, four for CMYK.
  profile_dict.set("N", Object::from_int(4));
  profile_dict.set("Alternate", Object::new_name("DeviceCMYK"));
  const std::vector<uint8_t> profile = generic_cmyk_profile();
  KX_TRY_ASSIGN(const ObjRef profile_ref, doc.add_stream(std::move(profile_dict), Bytes(profile), true));
  // Being an indirect object, the space can be referred to from each place that needs it, and the
  // profile is embedded once.
  KX_TRY_ASSIGN(const ObjRef space,
                doc.add_object(Object::from_array({Object::new_name("ICCBased"), Object::from_ref(profile_ref)})));
  DefaultCmyk step(doc, space);
  // The list is complete before any resources change, so the second pass does not alter what the
  // object walk goes through.
  KX_TRY_ASSIGN(const std::vector<Container> containers, step.find_containers());
  for (const Container& container : containers) KX_TRY(step.add_to_resources(container));
  return ok_status();
}

}  // namespace kx::conversion
