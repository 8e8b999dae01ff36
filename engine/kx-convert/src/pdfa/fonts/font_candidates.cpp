// Which fonts the step embeds: every indirect font dictionary that must
// carry a program and does not.
#include "font_embedding_p.h"
#include "kx/convert/pdfa/pdfa_font_embedding.h"
#include "kx/convert/pdfa/pdfa_fonts.h"

namespace kx::conversion {

std::string report_name(const Dict& font) {
  const Object* base = font.get("BaseFont");
  return base && base->is_name() ? font_base_name(*base) : std::string("(unnamed)");
}

std::vector<FontCandidate> font_candidates(const Document& doc) {
  std::vector<FontCandidate> out;
  for (ObjRef ref : doc.live_object_numbers()) {
    Result<Object> value = doc.object(ref.num);
    if (!value || !value->is_dict()) continue;
    const Dict& dict = *value->as_dict();
    if (!font_needs_embedding(dict) || font_is_embedded(doc, dict)) continue;
    out.push_back({ref, dict, report_name(dict)});
  }
  return out;
}

}  // namespace kx::conversion
