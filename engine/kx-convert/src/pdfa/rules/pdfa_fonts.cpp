#include "kx/convert/pdfa/pdfa_fonts.h"

#include <string_view>

namespace kx::conversion {

bool font_needs_embedding(const Dict& font) {
  if (font.get_name("Type") != "Font") return false;
  const std::optional<std::string_view> subtype = font.get_name("Subtype");
  // Type3 glyphs are content streams, and a CIDFont is embedded through
  // the Type0 font that uses it.
  return subtype == "Type1" || subtype == "MMType1" || subtype == "TrueType" || subtype == "Type0";
}

bool font_is_embedded(const Document& doc, const Dict& font) {
  std::optional<Dict> holder;  // the dictionary whose /FontDescriptor counts
  if (font.get_name("Subtype") == "Type0") {
    Result<Object> descendants = doc.get_resolved(font, "DescendantFonts");
    if (!descendants.ok() || !descendants->is_array() || descendants->as_array()->empty()) return false;
    Result<Object> first = doc.resolve(descendants->as_array()->front());
    if (!first.ok() || !first->dict_like()) return false;
    holder = *first->dict_like();
  } else {
    holder = font;
  }
  Result<Object> descriptor = doc.get_resolved(*holder, "FontDescriptor");
  if (!descriptor.ok() || !descriptor->is_dict()) return false;
  for (std::string_view key : {"FontFile", "FontFile2", "FontFile3"}) {
    Result<Object> file = doc.get_resolved(*descriptor->as_dict(), key);
    if (file.ok() && file->is_stream()) return true;
  }
  return false;
}

}  // namespace kx::conversion
