#include "kx/render/page_preload.h"

#include "kx/core/document.h"

namespace kx {

std::vector<Object> resource_font_entries(const Document& doc, const Dict& resources, size_t max) {
  std::vector<Object> out;
  Result<Object> fonts = doc.get_resolved(resources, "Font");
  if (!fonts) return out;
  const Dict* dict = fonts->dict_like();
  if (!dict) return out;
  for (const DictEntry& e : *dict) {
    if (out.size() >= max) break;
    if (e.value.is_ref() || e.value.is_dict()) out.push_back(e.value);
  }
  return out;
}

}  // namespace kx
