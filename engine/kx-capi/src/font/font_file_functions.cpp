// Font files without a handle: one face of a collection as a file of its
// own, and a TrueType file cut down to a list of glyphs.
#include "common/frame.h"
#include "font/font_checks.h"
#include "kx/font/sfnt_directory.h"
#include "kx/font/truetype_subset.h"

namespace {

using kx::Result;
using kx::Status;
using kx::capi::Frame;

}  // namespace

extern "C" {

KX_API int kx_font_extract_ttc(const uint8_t* data, size_t len, int face_index, KxBuffer* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(uint32_t face, kx::capi::face_index_arg(face_index));
    KX_TRY_ASSIGN(std::vector<uint8_t> file,
                  kx::extract_collection_face(kx::capi::input_bytes(data, len), face));
    kx::capi::hand_out(out, file);
    return kx::ok_status();
  });
}

KX_API int kx_font_subset_ttf(const uint8_t* data, size_t len, const int* glyphs, int count, KxBuffer* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_out(out));
    kx::SubsetOptions options;
    KX_TRY_ASSIGN(options.glyphs, kx::capi::glyph_list_arg(glyphs, count, "array"));
    KX_TRY_ASSIGN(kx::SubsetFont subset, kx::subset_truetype_font(kx::capi::input_bytes(data, len), options));
    // The subsetter hands CFF-flavoured programs back whole; this export
    // promises a TrueType file cut to the glyphs.
    if (!subset.subset) return kx::Error::font("font has no glyf table (CFF outlines)");
    kx::capi::hand_out(out, subset.bytes);
    return kx::ok_status();
  });
}

}  // extern "C"
