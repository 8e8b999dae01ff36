/*
 * Strips or repairs the catalog entries that PDF/A restricts and settles which object number the
 * catalog has from here on. The work is done on a copy of the catalog, stored once at the end.
 * Dictionaries below it that are objects of their own are written to the document at once, while
 * direct ones travel back into the copy. An error midway can therefore leave some of those objects
 * changed and the catalog itself not yet updated.
 */
#include <algorithm>

#include "catalog_stage_p.h"
#include "kx/convert/pdfa/pdfa_actions.h"
#include "kx/convert/pdfa/pdfa_metadata.h"

namespace kx::conversion::pdfa_pass {
namespace {

// A catalog entry's dictionary, wherever it lives: written back under its
// reference, or into the catalog copy when it was direct.
struct Entry {
  // Empty when the value was written directly in its holder.
  std::optional<ObjRef> ref;
  Dict dict;
};

// A missing key, a failed resolve and a value that is no dictionary all give none, and callers
// then leave the entry as it stands. The dictionary returned is a copy: edits count only after
// store_back.
std::optional<Entry> entry_dict(const Document& doc, const Dict& holder, std::string_view key) {
  const Object* value = holder.get(key);
  if (!value) return std::nullopt;
  const Result<Object> resolved = doc.resolve(*value);
  if (!resolved.ok() || !resolved.value().dict_like()) return std::nullopt;
  return Entry{value->as_ref(), *resolved.value().dict_like()};
}

// For a direct entry only the holder changes, so the caller must store the holder afterwards. A
// direct /D goes into the /OCProperties copy, that into the catalog copy, and catalog_stage stores
// the catalog.
Status store_back(const Document& doc, Dict& holder, std::string_view key, Entry entry) {
  if (entry.ref) return doc.set_object(entry.ref->num, entry.ref->gen, Object::from_dict(std::move(entry.dict)));
  holder.set(key, Object::from_dict(std::move(entry.dict)));
  return ok_status();
}

// A version name above 1.7: bytes compared over the shorter length, then
// the longer name is the greater.
bool version_above_1_7(std::string_view v) {
  constexpr std::string_view limit = "1.7";
  // 2.0 differs at the first byte and is above; 1.75 ties over three bytes and is above by its
  // length; 1.7 and a bare 1 tie without being longer and are not.
  const int c = v.substr(0, std::min(v.size(), limit.size())).compare(limit.substr(0, std::min(v.size(), limit.size())));
  return c > 0 || (c == 0 && v.size() > limit.size());
}

// PDF/A-2 forbids /AS in a configuration and asks for a /Name; one already present is kept.
Dict fixed_configuration(Dict config, const std::string& name) {
  config.remove("AS");
  if (!config.get("Name")) config.set("Name", text_string_object(name));
  return config;
}

Status fix_optional_content(const Document& doc, Dict& catalog) {
  std::optional<Entry> properties = entry_dict(doc, catalog, "OCProperties");
  if (!properties) return ok_status();
  Dict& copy = properties->dict;
  if (std::optional<Entry> d = entry_dict(doc, copy, "D")) {
    d->dict = fixed_configuration(std::move(d->dict), "Default");
    KX_TRY(store_back(doc, copy, "D", std::move(*d)));
  }
  if (const Object* configs = copy.get("Configs")) {
    // A /Configs that does not resolve fails the whole stage, whereas a /D that does not is passed
    // over.
    KX_TRY_ASSIGN(const Object resolved, doc.resolve(*configs));
    Array fixed;
    if (const Array* items = resolved.as_array()) {
      for (size_t i = 0; i < items->size(); ++i) {
        const Object& item = (*items)[i];
        const Result<Object> value = doc.resolve(item);
        const Dict* dict = value.ok() ? value.value().dict_like() : nullptr;
        if (!dict) {
          // Kept as written, so the entries after it hold their positions.
          fixed.push_back(item);
          continue;
        }
        // Numbered by position, counting entries that were passed over: a nameless second entry
        // becomes Config 2.
        Dict config = fixed_configuration(*dict, "Config " + std::to_string(i + 1));
        // An indirect configuration is rewritten under its own number, so the array goes on
        // holding the reference.
        if (const std::optional<ObjRef> ref = item.as_ref()) {
          KX_TRY(doc.set_object(ref->num, ref->gen, Object::from_dict(std::move(config))));
          fixed.push_back(item);
        } else {
          fixed.push_back(Object::from_dict(std::move(config)));
        }
      }
    }
    // The rebuilt array is stored directly, even where /Configs was a reference. This replaces the
    // value that configs points to, so it comes after the last use of it.
    copy.set("Configs", Object::from_array(std::move(fixed)));
  }
  return store_back(doc, catalog, "OCProperties", std::move(*properties));
}

}  // namespace

Result<ObjRef> catalog_stage(const Document& doc, PdfaReport& report) {
  KX_TRY_ASSIGN(Dict catalog, doc.catalog());
  ObjRef reference;
  const Dict trailer = doc.trailer();
  const Object* root = trailer.get("Root");
  // A repaired file's /Root may name object 0, which holds no object that
  // can be stored: that catalog moves to a new number, as a direct one does.
  if (const std::optional<ObjRef> ref = root ? root->as_ref() : std::nullopt; ref && ref->num != 0) {
    reference = *ref;
  } else {
    // Stores the catalog still unedited, only to obtain a number; the set_object at the end
    // replaces it with the edited copy.
    KX_TRY_ASSIGN(reference, doc.add_object(Object::from_dict(catalog)));
    doc.set_trailer_entry("Root", Object::from_ref(reference));
  }
  catalog.remove("AA");
  catalog.remove("NeedsRendering");
  if (const std::optional<std::string_view> version = catalog.get_name("Version");
      version && version_above_1_7(*version))
    catalog.remove("Version");
  // An open action may also be a destination array. The walk finds no action dictionary in it and
  // answers false, so it stays.
  if (const Object* open = catalog.get("OpenAction"); open && action_chain_forbidden(doc, *open)) {
    catalog.remove("OpenAction");
    report.changes.emplace_back("removed the open action (script or forbidden action)");
  }
  if (std::optional<Entry> names = entry_dict(doc, catalog, "Names")) {
    // remove hands back the old value, which tells whether the key was there; the name dictionary
    // is written only if one of the two was.
    const bool scripts = names->dict.remove("JavaScript").has_value();
    const bool files = names->dict.remove("EmbeddedFiles").has_value();
    if (scripts) report.changes.emplace_back("removed document scripts");
    if (files) report.changes.emplace_back("removed attached files (PDF/A-2b allows only PDF/A attachments)");
    if (scripts || files) KX_TRY(store_back(doc, catalog, "Names", std::move(*names)));
  }
  if (const Object* perms = catalog.get("Perms")) {
    const Result<Object> resolved = doc.resolve(*perms);
    if (const Dict* dict = resolved.ok() ? resolved.value().dict_like() : nullptr) {
      // PDF/A-2 permits just these two keys in /Perms. The reduced dictionary goes directly into
      // the catalog, and an empty one is dropped altogether.
      Dict kept;
      for (std::string_view key : {"DocMDP", "UR3"})
        if (const Object* value = dict->get(key)) kept.set(key, *value);
      if (kept.empty()) catalog.remove("Perms");
      else catalog.set("Perms", Object::from_dict(std::move(kept)));
    }
  }
  if (std::optional<Entry> form = entry_dict(doc, catalog, "AcroForm")) {
    const bool xfa = form->dict.remove("XFA").has_value();
    const bool appearances = form->dict.remove("NeedAppearances").has_value();
    if (xfa) report.changes.emplace_back("removed the XFA form data");
    if (xfa || appearances) KX_TRY(store_back(doc, catalog, "AcroForm", std::move(*form)));
  }
  KX_TRY(fix_optional_content(doc, catalog));
  // Must come after every edit above, which touched the copy alone. closing_stage reads the
  // catalog from the document again and builds on what is stored here.
  KX_TRY(doc.set_object(reference.num, reference.gen, Object::from_dict(std::move(catalog))));
  return reference;
}

}  // namespace kx::conversion::pdfa_pass
