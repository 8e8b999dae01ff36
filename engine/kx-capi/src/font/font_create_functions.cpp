// Making font handles (from files, bytes and the installed fonts) and their
// holder count. Keep and drop run no frame: they cannot fail.
#include <string>

#include "common/frame.h"
#include "font/font_checks.h"
#include "kx/font/cjk_fonts.h"
#include "kx/font/installed_fonts.h"
#include "kx/font/substitute_fonts.h"

namespace {

using kx::FontPtr;
using kx::Result;
using kx::capi::Frame;

// The count starts at 1 and that holder is whoever receives the pointer, so no keep is needed
// after a load.
KxFont* new_handle(FontPtr font) { return new KxFont(std::move(font)); }

// The installed font a lookup found, or not found with the message.
Result<KxFont*> found_or(FontPtr font, std::string message) {
  // The lookups report a miss as an empty pointer. Without this test the caller would get a handle
  // around no font, and the query functions dereference the font without looking.
  if (!font) return kx::Error::not_found(std::move(message));
  return new_handle(std::move(font));
}

}  // namespace

extern "C" {

KX_API KxFont* kx_font_keep(KxFont* font) {
  // Relaxed order is enough, since the caller already holds the handle and it cannot be deleted
  // meanwhile.
  if (font) font->handles.fetch_add(1, std::memory_order_relaxed);
  return font;
}

KX_API void kx_font_drop(KxFont* font) {
  if (!font) return;
  // fetch_sub gives the count before the decrement, so 1 means this was the last holder: after one
  // keep, the first drop sees 2 and the second sees 1 and deletes. The acquire-release order makes
  // every other holder's use of the handle happen before the delete.
  if (font->handles.fetch_sub(1, std::memory_order_acq_rel) == 1) delete font;
}

KX_API KxFont* kx_font_load_file(const char* path, int face_index) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxFont*> {
    KX_TRY_ASSIGN(std::string_view file, kx::capi::required_text(path, "path"));
    KX_TRY_ASSIGN(uint32_t face, kx::capi::face_index_arg(face_index));
    KX_TRY_ASSIGN(FontPtr font, kx::Font::load_file(std::string(file), face));
    return new_handle(std::move(font));
  });
}

KX_API KxFont* kx_font_load_memory(const uint8_t* data, size_t len, int face_index) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxFont*> {
    KX_TRY_ASSIGN(uint32_t face, kx::capi::face_index_arg(face_index));
    // The bytes are copied, so the caller may free or reuse data as soon as the call returns. The
    // face index is checked first, which spares the copy when it is negative.
    kx::SharedBytes bytes = kx::SharedBytes::copy_of(kx::capi::input_bytes(data, len));
    KX_TRY_ASSIGN(FontPtr font, kx::Font::load_memory(std::move(bytes), face));
    return new_handle(std::move(font));
  });
}

KX_API KxFont* kx_font_base14(const char* name) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxFont*> {
    KX_TRY_ASSIGN(std::string_view n, kx::capi::required_text(name, "name"));
    return found_or(kx::base14_substitute_font(n), "no system font for '" + std::string(n) + "'");
  });
}

KX_API KxFont* kx_font_system(const char* family, int bold, int italic) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxFont*> {
    KX_TRY_ASSIGN(std::string_view f, kx::capi::required_text(family, "family"));
    return found_or(kx::find_system_font(f, bold != 0, italic != 0), "no system font '" + std::string(f) + "'");
  });
}

KX_API KxFont* kx_font_system_cjk(const char* lang, int serif) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxFont*> {
    KX_TRY_ASSIGN(std::string_view tag, kx::capi::required_text(lang, "lang"));
    return found_or(kx::system_cjk_font(tag, serif != 0), "no CJK system font for '" + std::string(tag) + "'");
  });
}

}  // extern "C"
