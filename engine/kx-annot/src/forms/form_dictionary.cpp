#include "kx/annot/form_dictionary.h"

#include <algorithm>
#include <vector>

#include "kx/annot/annot_type.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"

namespace kx {

std::string qualified_field_name(const DocProvider& provider, const Dict& field) {
  std::vector<std::string> parts;
  // Parents are held as their resolved objects: copying each dictionary on
  // the way up cost more than reading the names.
  Object held;
  const Dict* at = &field;
  for (int visited = 0; at != nullptr && visited < kMaxQualifiedNameDepth; ++visited) {
    if (at->get("T") != nullptr) {
      const Object t = provider.get_resolved(*at, "T");
      if (const std::optional<std::string_view> s = t.as_string()) {
        parts.push_back(decode_text_string(*s));
      } else if (const std::optional<std::string_view> name = t.as_name()) {
        parts.push_back(utf8_lossy(*name));
      } else {
        parts.emplace_back();
      }
    }
    Object parent = provider.get_resolved(*at, "Parent");
    held = std::move(parent);
    at = held.dict_like();
  }
  std::reverse(parts.begin(), parts.end());
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += '.';
    joined += parts[i];
  }
  return joined;
}

namespace {

struct DefaultFormFont {
  const char* resource;
  const char* base_font;
  const char* encoding;  // none when null
};

constexpr DefaultFormFont kDefaultFormFonts[] = {
    {"Helv", "Helvetica", "WinAnsiEncoding"},
    {"ZaDb", "ZapfDingbats", nullptr},
};

constexpr std::string_view kDefaultFormAppearance = "/Helv 0 Tf 0 g";

}  // namespace

Status ensure_field_writable(const DocProvider& provider, const Dict& field) {
  if (field_flags(provider, field) & kFieldReadOnly) return Error::invalid_argument("the field is read-only");
  return ok_status();
}

std::vector<ObjRef> field_widgets(const DocProvider& provider, ObjRef field) {
  const std::optional<Dict> dict = provider.object_dict(field.num, field.gen);
  if (!dict) return {};
  const std::vector<Object> kids = dict_array(provider, *dict, "Kids");
  if (kids.empty()) return {field};
  std::vector<ObjRef> widgets;
  for (const Object& kid : kids) {
    const std::optional<ObjRef> ref = kid.as_ref();
    if (!ref) continue;
    const std::optional<Dict> widget = provider.object_dict(ref->num, ref->gen);
    if (widget && widget->get("T") == nullptr) widgets.push_back(*ref);
  }
  return widgets;
}

Result<AcroForm> ensure_acroform(const DocProvider& provider) {
  AcroForm form = acroform_dict(provider).value_or(AcroForm{});
  bool changed = !form.ref;
  const Object* fields = form.dict.get("Fields");
  if (fields == nullptr || !provider.resolve(*fields).value_or(Object::null()).is_array()) {
    form.dict.set("Fields", Object::from_array({}));
    changed = true;
  }
  Dict resources = provider.get_dict(form.dict, "DR").value_or(Dict());
  Dict fonts = provider.get_dict(resources, "Font").value_or(Dict());
  bool font_added = false;
  for (const DefaultFormFont& font : kDefaultFormFonts) {
    if (fonts.get(font.resource) != nullptr) continue;
    Dict made = dict_from_entries({
        {"Type", Object::new_name("Font")},
        {"Subtype", Object::new_name("Type1")},
        {"BaseFont", Object::new_name(font.base_font)},
    });
    if (font.encoding != nullptr) made.set("Encoding", Object::new_name(font.encoding));
    KX_TRY_ASSIGN(const ObjRef ref, provider.add_object(Object::from_dict(std::move(made))));
    fonts.set(font.resource, Object::from_ref(ref));
    font_added = true;
  }
  if (font_added) {
    resources.set("Font", Object::from_dict(std::move(fonts)));
    form.dict.set("DR", Object::from_dict(std::move(resources)));
    changed = true;
  }
  if (form.dict.get("DA") == nullptr) {
    form.dict.set("DA", Object::new_string(kDefaultFormAppearance));
    changed = true;
  }
  // A true /NeedAppearances is kept: widgets without an appearance of their
  // own rely on it in other readers.
  if (form.dict.get("NeedAppearances") == nullptr) {
    form.dict.set("NeedAppearances", Object::from_bool(false));
    changed = true;
  }
  if (changed) KX_TRY(store_acroform(provider, form.ref, form.dict));
  if (std::optional<AcroForm> stored = acroform_dict(provider)) return std::move(*stored);
  return form;
}

Status store_acroform(const DocProvider& provider, const std::optional<ObjRef>& ref, Dict form) {
  if (ref) return provider.set_object(ref->num, ref->gen, Object::from_dict(std::move(form)));
  KX_TRY_ASSIGN(const ObjRef added, provider.add_object(Object::from_dict(std::move(form))));
  KX_TRY_ASSIGN(Dict catalog, provider.catalog());
  catalog.set("AcroForm", Object::from_ref(added));
  return provider.set_catalog(std::move(catalog));
}

std::optional<Dict> object_as_dict(const Object& value) {
  if (const Dict* dict = value.dict_like()) return *dict;
  return std::nullopt;
}

Error no_acroform_error() { return Error::not_found("no AcroForm"); }

}  // namespace kx
