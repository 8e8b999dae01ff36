#include "kx/annot/form_dictionary.h"

#include <algorithm>
#include <vector>

#include "kx/annot/annot_type.h"
#include "kx/annot/pdf_values.h"
#include "kx/core/text_string.h"

namespace kx {

std::string partial_name_text(const Object& t, size_t room) {
  // Two bytes of UTF-16 may give one of text; a byte order mark and a
  // character cut at the end are spare.
  const size_t read = 2 * room + 8;
  if (const std::optional<std::string_view> s = t.as_string()) return decode_text_string(s->substr(0, read));
  if (const std::optional<std::string_view> name = t.as_name()) return utf8_lossy(name->substr(0, read));
  return {};
}

std::string qualified_field_name(const DocProvider& provider, const Dict& field) {
  // Parents are held as their resolved objects: copying each dictionary on
  // the way up cost more than reading the names.
  std::vector<Object> parents;
  const Dict* at = &field;
  for (int visited = 1; visited < kMaxQualifiedNameDepth; ++visited) {
    Object parent = provider.get_resolved(*at, "Parent");
    if (parent.dict_like() == nullptr) break;
    parents.push_back(std::move(parent));
    at = parents.back().dict_like();
  }
  // Outermost first, so that a cut keeps the start of the name.
  std::vector<const Dict*> chain;
  for (auto it = parents.rbegin(); it != parents.rend(); ++it) chain.push_back(it->dict_like());
  chain.push_back(&field);
  std::string joined;
  bool first = true;
  for (const Dict* dict : chain) {
    const Object* t = dict->get("T");
    if (t == nullptr) continue;
    if (joined.size() >= kMaxQualifiedNameBytes) break;
    if (!first) joined += '.';
    first = false;
    const Result<Object> name = provider.resolve(*t);
    joined += partial_name_text(name.ok() ? *name : Object::null(), kMaxQualifiedNameBytes - joined.size());
  }
  if (joined.size() > kMaxQualifiedNameBytes) {
    size_t end = kMaxQualifiedNameBytes;
    // Back to the first byte of the character the cut goes through.
    while (end > 0 && (static_cast<unsigned char>(joined[end]) & 0xC0) == 0x80) --end;
    joined.resize(end);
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
