/*
 * Normalises /Contents to a flat list so that edits can insert at either end, then collapses it
 * again.
 */
#include "contents/content_entries.h"

#include "kx/core/document.h"

namespace kx::capi {

std::vector<Object> page_content_entries(const Document& doc, const Dict& page) {
  const Object* contents = page.get("Contents");
  if (!contents) return {};
  auto resolved = doc.resolve(*contents);
  if (!resolved.ok() || resolved->is_null()) return {};
  if (const Array* items = resolved->as_array()) return *items;
  // Returns the unresolved value, so a stream held by reference stays a reference.
  return {*contents};
}

Object contents_value(std::vector<Object> entries) {
  if (entries.size() == 1) return std::move(entries.front());
  return Object::from_array(std::move(entries));
}

}  // namespace kx::capi
