#include "resources/resource_add.h"

#include <array>
#include <utility>

#include "common/frame.h"
#include "docobj/foreign_refs.h"
#include "kx/core/document.h"
#include "object/obj_edit.h"
#include "object/obj_handle.h"
#include "object/value_args.h"

namespace kx::capi {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kCategories = {{
    {"Font", "F"},
    {"XObject", "X"},
    {"ExtGState", "GS"},
    {"ColorSpace", "CS"},
    {"Pattern", "P"},
    {"Shading", "Sh"},
    {"Properties", "MC"},
}};

// The smallest n from 1 whose name the category does not hold yet.
std::string free_name(const Dict& category, std::string_view prefix) {
  for (uint64_t n = 1;; ++n) {
    std::string candidate = std::string(prefix) + std::to_string(n);
    if (!category.get(candidate)) return candidate;
  }
}

// The given name without its leading slashes; "Im0" and "/Im0" are one name.
Result<std::string> given_name(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  if (text.empty()) return Error::invalid_argument("resource name must not be empty");
  return std::string(text);
}

// The category's value as it reads now: null when there is none, else the
// dictionary (a referenced one resolved); any other kind is refused.
Result<Object> current_category(const KxObj& category) {
  KX_TRY_ASSIGN(Object value, handle_value(category));
  KX_TRY_ASSIGN(const Document* doc, handle_document(category));
  if (doc && value.is_ref()) {
    KX_TRY_ASSIGN(value, doc->resolve(value));
  }
  if (value.is_null() || value.is_dict()) return value;
  return Object::type_error(value, "resource category dictionary");
}

}  // namespace

std::optional<std::string_view> resource_prefix(std::string_view category) {
  for (const auto& [name, prefix] : kCategories) {
    if (name == category) return prefix;
  }
  return std::nullopt;
}

Result<std::string> add_resource(KxObj* resources, const char* category, const char* name, KxObj* obj) {
  if (!resources) return Error::invalid_argument("object handle must not be NULL");
  KX_TRY_ASSIGN(std::string_view category_text, required_text(category, "category"));
  KX_TRY_ASSIGN(std::optional<std::string_view> name_text, optional_text(name, "name"));
  if (!obj) return Error::invalid_argument("object handle must not be NULL");
  KX_TRY_ASSIGN(KxObj * target, check_handle(resources));
  KX_TRY_ASSIGN(Object value, storable_value(obj));
  KX_TRY_ASSIGN(const Document* target_doc, handle_document(*target));
  if (target_doc) {
    KX_TRY(refuse_foreign_references(*obj, *target_doc, value));
  }
  const std::optional<std::string_view> prefix = resource_prefix(category_text);
  if (!prefix) {
    return Error::invalid_argument("unknown resource category '" + std::string(category_text) +
                                   "' (expected Font XObject ExtGState ColorSpace Pattern Shading Properties)");
  }
  const Name category_key = Name::copy_of(category_text);
  KX_TRY_ASSIGN(ObjPtr category_handle, child_handle(*target, PathStep::key(category_key)));
  KX_TRY_ASSIGN(Object existing, current_category(*category_handle));
  std::optional<std::string> chosen;
  if (name_text) {
    KX_TRY_ASSIGN(chosen, given_name(*name_text));
  }

  // The name is chosen inside the store, from the dictionary being changed,
  // so a concurrent addition cannot take the same one in between.
  std::string used;
  auto put = [&](Dict& category_dict) {
    used = chosen ? *chosen : free_name(category_dict, *prefix);
    category_dict.set(used, value);
  };
  if (existing.is_null()) {
    KX_TRY(edit_handle(target, [&](Object& holder) -> Status {
      Dict* dict = holder.dict_mut();
      if (!dict) {
        if (Stream* stream = holder.stream_mut()) dict = &stream->dict;
      }
      if (!dict) return Object::type_error(holder, "dictionary");
      // Another writer may have made the category meanwhile: use it.
      if (Object* present = dict->get_mut(category_key.view()); present && present->is_dict()) {
        put(*present->dict_mut());
        return ok_status();
      }
      Dict fresh;
      put(fresh);
      dict->set(category_key.view(), Object::from_dict(std::move(fresh)));
      return ok_status();
    }));
    return used;
  }
  KX_TRY(edit_handle(category_handle.get(), [&](Object& category_value) -> Status {
    Dict* dict = category_value.dict_mut();
    if (!dict) return Object::type_error(category_value, "resource category dictionary");
    put(*dict);
    return ok_status();
  }));
  return used;
}

}  // namespace kx::capi
