// Fonts inside documents, keeping them in shape: ToUnicode entries for the
// codes new text uses, the glyphs a font shows, subsetting one or every
// embedded font, and the Korean fallback test. A failing edit takes back
// only its own stores: an operation the caller opened stays open.
#include <utility>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "font/doc_font_args.h"
#include "font/font_checks.h"
#include "kx/font/cjk_fonts.h"
#include "kx/font/document_subset.h"
#include "kx/font/tounicode_edit.h"

namespace {

using kx::Document;
using kx::Result;
using kx::Status;
using kx::capi::Frame;

}  // namespace

extern "C" {

KX_API int kx_doc_font_add_tounicode(KxDocument* doc, KxObj* font, const int* codes, const int* unicodes,
                                     int count) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    KX_TRY_ASSIGN(kx::ObjRef ref, kx::capi::font_dict_ref(font));
    if (count < 0) return kx::Error::invalid_argument("count must not be negative");
    if (count > 0 && !codes) return kx::Error::invalid_argument("array must not be NULL");
    if (count > 0 && !unicodes) return kx::Error::invalid_argument("unicodes must not be NULL");
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    pairs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (codes[i] < 0) continue;
      pairs.emplace_back(static_cast<uint32_t>(codes[i]), static_cast<uint32_t>(unicodes[i]));
    }
    KX_TRY(kx::doc_font_add_tounicode_codes(*d, ref.num, ref.gen, pairs));
    return kx::ok_status();
  });
}

KX_API int kx_doc_font_used_glyphs(KxDocument* doc, KxObj* font, int* out, int cap) {
  return kx::capi::count_call([&](Frame& frame) -> Result<uint64_t> {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    KX_TRY_ASSIGN(kx::ObjRef ref, kx::capi::font_dict_ref(font));
    const kx::FontRef key = kx::FontRef::of(ref);
    kx::GlyphUsage usage = kx::document_font_glyph_usage(*d, std::set<kx::FontRef>{key});
    const auto it = usage.find(key);
    if (it == usage.end()) return uint64_t{0};
    if (out && cap > 0) {
      int written = 0;
      for (uint32_t glyph : it->second) {
        if (written == cap) break;
        out[written++] = static_cast<int>(glyph);
      }
    }
    return uint64_t{it->second.size()};
  });
}

KX_API int kx_doc_subset_font(KxDocument* doc, KxObj* font, const int* glyphs, int count, int flags) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    KX_TRY_ASSIGN(kx::ObjRef ref, kx::capi::font_dict_ref(font));
    KX_TRY_ASSIGN(std::vector<uint32_t> ids, kx::capi::glyph_list_arg(glyphs, count, "array"));
    KX_TRY(kx::doc_subset_font(*d, ref.num, ref.gen, ids, flags != 0 ? 1u : 0u));
    return kx::ok_status();
  });
}

KX_API int kx_doc_subset_fonts(KxDocument* doc) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(Document * d, frame.document(doc));
    // A font that fails is left whole and named in a document warning; the
    // others are subset all the same.
    kx::subset_document_fonts(*d);
    return kx::ok_status();
  });
}

KX_API int kx_check_korean_font(void) {
  return kx::capi::status_call([&](Frame&) -> Status { return kx::check_korean_font(); });
}

}  // extern "C"
