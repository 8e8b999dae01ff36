/*
 * Reads font objects through the document and records the edit stamp of each reference given to
 * resolve(). reads_unchanged() compares those stamps with the document's current ones, which tells
 * a caller whether a result built from the reads still holds.
 */
#include "kx/text/font_reader.h"

#include "kx/core/document.h"

namespace kx::text {

void FontReader::note(ObjRef r) {
  for (const Read& read : reads_) {
    // A repeated read keeps its first stamp, so an edit between two reads still counts as a
    // change.
    if (read.ref == r) return;
  }
  reads_.push_back({r, doc_.edit_stamp(r.num, r.gen)});
}

std::optional<Object> FontReader::resolve(const Object& obj) {
  if (const auto r = obj.as_ref()) note(*r);
  Result<Object> resolved = doc_.resolve(obj);
  if (!resolved) return std::nullopt;
  return std::move(*resolved);
}

std::optional<Object> FontReader::get(const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  if (!value) return std::nullopt;
  return resolve(*value);
}

std::optional<Dict> FontReader::get_dict(const Dict& dict, std::string_view key) {
  std::optional<Object> value = get(dict, key);
  if (!value) return std::nullopt;
  if (const Dict* d = value->dict_like()) return *d;
  return std::nullopt;
}

bool reads_unchanged(const Document& doc, const std::vector<FontReader::Read>& reads) {
  for (const FontReader::Read& read : reads) {
    if (doc.edit_stamp(read.ref.num, read.ref.gen) != read.stamp) return false;
  }
  return true;
}

}  // namespace kx::text
