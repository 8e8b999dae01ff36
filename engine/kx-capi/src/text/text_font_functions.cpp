// The fonts of a text page: names, style flags, dictionary numbers, and
// their programs as font handles.
#include <string>

#include "common/frame.h"
#include "font/font_handle.h"
#include "kx/text/extraction_context.h"
#include "render/display_list_handle.h"
#include "text/text_page.h"

namespace {

using kx::Result;
using kx::capi::Frame;
using kx::capi::TextPage;

std::string name_of(const kx::text::TextFont& font) { return font.name ? *font.name : std::string(); }

}  // namespace

extern "C" {

KX_API int kx_textpage_font_count(KxTextPage* tp) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    return page->layout().fonts.size();
  });
}

KX_API KxFont* kx_textpage_font(KxTextPage* tp, int index) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxFont*> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextFont* font, page->font(index));
    if (font->type3) return kx::Error::unsupported(name_of(*font) + " is a Type 3 font (no font program)");
    // A page made from a display list loads a program it has not parsed yet
    // through the list's snapshot; a document's page parsed them all when
    // it was made.
    kx::FontPtr loaded = tp->list ? kx::text::load_text_font_handle(*font, *tp->list->snapshot().document)
                                  : kx::text::text_font_handle(*font);
    if (!loaded) return kx::Error::font("no font program available for " + name_of(*font));
    return new KxFont(std::move(loaded));
  });
}

KX_API char* kx_textpage_font_name(KxTextPage* tp, int index) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextFont* font, page->font(index));
    return kx::capi::to_c_text(name_of(*font));
  });
}

KX_API int kx_textpage_font_flags(KxTextPage* tp, int index) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextFont* font, page->font(index));
    return uint64_t{font->style & 0x0Fu};
  });
}

KX_API int kx_textpage_font_obj(KxTextPage* tp, int index) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(const kx::text::TextFont* font, page->font(index));
    return uint64_t{font->object ? font->object->num : 0u};
  });
}

}  // extern "C"
