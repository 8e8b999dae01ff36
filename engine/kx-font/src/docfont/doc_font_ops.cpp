// The document-font operations of the engine interface: load a document
// font as a font object, encode a character in it, measure a code.
#include "kx/font/doc_font.h"

#include "kx/core/document.h"

namespace kx {

Result<Dict> font_dict_of(const Document& doc, const Object& font) {
  KX_TRY_ASSIGN(Object value, doc.resolve(font));
  if (const Dict* dict = value.dict_like()) return *dict;
  return Error::invalid_argument("not a font dictionary");
}

Result<FontPtr> doc_load_font(const Document& doc, const Object& font) {
  KX_TRY_ASSIGN(Dict dict, font_dict_of(doc, font));
  KX_TRY_ASSIGN(DocFont analysed, DocFont::from_dict(doc, dict));
  FontPtr loaded = analysed.to_font();
  if (!loaded) return Error::font("no font program for " + analysed.base_font());
  return loaded;
}

Result<std::optional<EncodedChar>> doc_font_encode(const Document& doc, const Object& font, char32_t u) {
  KX_TRY_ASSIGN(Dict dict, font_dict_of(doc, font));
  KX_TRY_ASSIGN(DocFont analysed, DocFont::from_dict(doc, dict));
  return analysed.encode(u);
}

Result<float> doc_font_code_advance(const Document& doc, const Object& font, uint32_t code) {
  KX_TRY_ASSIGN(Dict dict, font_dict_of(doc, font));
  KX_TRY_ASSIGN(DocFont analysed, DocFont::from_dict(doc, dict));
  return analysed.code_advance(code) / 1000.0f;
}

}  // namespace kx
