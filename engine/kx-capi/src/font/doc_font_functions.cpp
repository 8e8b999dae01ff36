// Fonts inside documents, read side and embedding: a font handle embedded
// as a font resource, a document font loaded as a font handle, characters
// encoded and codes measured in a document font.
#include <climits>
#include <cstring>
#include <mutex>

#include "common/frame.h"
#include "common/handle.h"
#include "document/close_hooks.h"
#include "font/doc_font_args.h"
#include "font/font_checks.h"
#include "kx/font/doc_font.h"
#include "kx/font/font_embedding.h"
#include "object/obj_handle.h"

namespace {

using kx::Document;
using kx::Object;
using kx::Result;
using kx::capi::Frame;

// The embedding cache remembers fonts per document; a closed document's
// entries must go with it.
void forget_embedded_fonts(KxDocument* handle) {
  // Reads the id through the handle's document, so the hook has to run while that document is
  // still alive.
  if (handle) kx::forget_document_font_entries(handle->document->id());
}

// Every embedding call comes through here, possibly from several threads; call_once keeps the hook
// from being registered again each time.
void register_embedding_close_hook() {
  static std::once_flag once;
  std::call_once(once, [] { kx::capi::register_close_hook(&forget_embedded_fonts); });
}

}  // namespace

extern "C" {

KX_API KxObj* kx_doc_embed_font(KxDocument* doc, KxFont* font, int flags) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    KX_TRY_ASSIGN(const kx::Font* f, kx::capi::font_of(font));
    // Registered before the embedding, so that no cache entry can exist without the hook that
    // removes it.
    register_embedding_close_hook();
    KX_TRY_ASSIGN(kx::ObjRef ref, kx::embed_font(*d, *f, flags != 0));
    return kx::capi::make_indirect_handle(kx::capi::binding_of(doc), ref).release();
  });
}

KX_API KxObj* kx_doc_embed_font_glyphs(KxDocument* doc, KxFont* font, const int* glyphs, int count) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    KX_TRY_ASSIGN(const kx::Font* f, kx::capi::font_of(font));
    // An empty list is not refused here: count 0 passes, even with a NULL array, and reaches the
    // embedding as no glyphs.
    KX_TRY_ASSIGN(std::vector<uint32_t> ids, kx::capi::glyph_list_arg(glyphs, count, "array"));
    register_embedding_close_hook();
    KX_TRY_ASSIGN(kx::ObjRef ref, kx::embed_font_glyphs(*d, *f, ids));
    return kx::capi::make_indirect_handle(kx::capi::binding_of(doc), ref).release();
  });
}

KX_API KxFont* kx_doc_load_font(KxDocument* doc, KxObj* font) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxFont*> {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    KX_TRY_ASSIGN(Object value, kx::capi::font_value(font));
    KX_TRY_ASSIGN(kx::FontPtr loaded, kx::doc_load_font(*d, value));
    // The new handle starts with one holder, the caller, who gives it up with kx_font_drop. It
    // shares ownership of the font through the pointer moved in.
    return new KxFont(std::move(loaded));
  });
}

KX_API float kx_doc_font_code_advance(KxDocument* doc, KxObj* font, int code) {
  return kx::capi::query_call(0.0f, [&](Frame& frame) -> Result<float> {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    KX_TRY_ASSIGN(Object value, kx::capi::font_value(font));
    return kx::doc_font_code_advance(*d, value, static_cast<uint32_t>(code));
  });
}

// Returns the number of code bytes, or 0 when the character has no usable code. Either output may
// be NULL, so a caller can ask for the length alone.
KX_API int kx_doc_font_encode(KxDocument* doc, KxObj* font, int codepoint, uint8_t* out_code, int* out_glyph) {
  return kx::capi::count_call([&](Frame& frame) -> Result<int> {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    KX_TRY_ASSIGN(Object value, kx::capi::font_value(font));
    KX_TRY_ASSIGN(std::optional<kx::EncodedChar> encoded,
                  kx::doc_font_encode(*d, value, static_cast<char32_t>(static_cast<uint32_t>(codepoint))));
    // Codes longer than 4 bytes count as none, which makes 4 bytes enough room for out_code. On
    // this path neither output is written, so the caller must test the result before reading them.
    if (!encoded || encoded->code.length == 0 || encoded->code.length > 4) return 0;
    if (out_code) std::memcpy(out_code, encoded->code.data.data(), encoded->code.length);
    // A glyph id too large for an int is reported as 0 rather than as a negative number; the code
    // bytes and their length are still given.
    if (out_glyph) *out_glyph = encoded->glyph > uint32_t{INT_MAX} ? 0 : static_cast<int>(encoded->glyph);
    return int{encoded->code.length};
  });
}

}  // extern "C"
