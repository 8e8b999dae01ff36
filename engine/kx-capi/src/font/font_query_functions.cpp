// What a font handle tells: names, outline kind, style, metrics, glyphs,
// advances, measured and wrapped text, glyph outlines, file bytes and digest.
#include <climits>
#include <cstring>

#include "common/frame.h"
#include "font/font_checks.h"
#include "path/path_handle.h"

namespace {

using kx::Font;
using kx::Result;
using kx::Status;
using kx::capi::font_of;
using kx::capi::Frame;

// 1 TrueType outlines, 2 CFF outlines (bare or in OpenType), 3 Type 1.
int outline_kind(const kx::FontProgram& program) {
  // There is no default case, so a compiler that checks enum switches points here when a format is
  // added; a value outside the cases falls through to 0.
  switch (program.format()) {
    case kx::FontFormat::Sfnt:
      return 1;
    case kx::FontFormat::Cff:
    case kx::FontFormat::OpenTypeCff:
      return 2;
    case kx::FontFormat::Type1:
      return 3;
  }
  return 0;
}

// Code points that no int can hold as a scalar read as none.
uint32_t code_point_arg(int codepoint) { return codepoint < 0 ? UINT32_MAX : static_cast<uint32_t>(codepoint); }

}  // namespace

extern "C" {

KX_API char* kx_font_name(KxFont* font) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    return kx::capi::to_c_text(f->name());
  });
}

KX_API int kx_font_kind(KxFont* font) {
  return kx::capi::query_call(0, [&](Frame&) -> Result<int> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    return outline_kind(*f->program());
  });
}

KX_API unsigned kx_font_flags(KxFont* font) {
  return kx::capi::query_call(0u, [&](Frame&) -> Result<unsigned> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    return unsigned{f->flags()};
  });
}

KX_API int kx_font_units_per_em(KxFont* font) {
  return kx::capi::query_call(0, [&](Frame&) -> Result<int> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    // Brace initialization compiles only while every value of the engine's type fits an int, so no
    // clamp is needed here, unlike for the glyph count.
    return int{f->program()->units_per_em()};
  });
}

KX_API int kx_font_glyph_count(KxFont* font) {
  return kx::capi::query_call(0, [&](Frame&) -> Result<int> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    const uint32_t count = f->program()->glyph_count();
    // Clamped rather than cast, so that a huge count never turns negative and makes a caller's
    // loop over the glyphs end at once.
    return count > uint32_t{INT_MAX} ? INT_MAX : static_cast<int>(count);
  });
}

KX_API int kx_font_metrics(KxFont* font, float* ascent, float* descent) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    // Either pointer may be NULL, which lets a caller ask for one metric alone.
    if (ascent) *ascent = f->ascent();
    if (descent) *descent = f->descent();
    return kx::ok_status();
  });
}

KX_API int kx_font_is_embedded_substitute(KxFont* font) {
  return kx::capi::query_call(0, [&](Frame&) -> Result<int> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    return f->substitute() ? 1 : 0;
  });
}

KX_API int kx_font_glyph(KxFont* font, int codepoint) {
  return kx::capi::query_call(0, [&](Frame&) -> Result<int> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    // A negative code point goes in as 4294967295, far above the last Unicode value 0x10FFFF, so
    // it takes the same path as any unmapped character instead of raising an error.
    return int{f->glyph_for_char(code_point_arg(codepoint))};
  });
}

KX_API int kx_font_has_glyph(KxFont* font, int codepoint) {
  return kx::capi::query_call(0, [&](Frame&) -> Result<int> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    // Glyph 0 is by convention the missing-glyph shape, so only a nonzero id counts as having the
    // character. The lookup is the one kx_font_glyph makes, which keeps the two answers in
    // agreement.
    return f->glyph_for_char(code_point_arg(codepoint)) != 0 ? 1 : 0;
  });
}

KX_API float kx_font_advance(KxFont* font, int glyph) {
  return kx::capi::query_call(0.0f, [&](Frame&) -> Result<float> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    // A negative glyph measures 0 and is no error, whereas kx_font_glyph_path refuses it. The
    // upper end is not checked here; such ids go on to the font.
    if (glyph < 0) return 0.0f;
    return f->advance(static_cast<uint32_t>(glyph));
  });
}

KX_API float kx_font_text_width(KxFont* font, const char* text) {
  return kx::capi::query_call(0.0f, [&](Frame&) -> Result<float> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    KX_TRY_ASSIGN(std::string_view t, kx::capi::required_text(text, "text"));
    return f->text_width(t);
  });
}

KX_API char* kx_font_wrap_text(KxFont* font, const char* text, float size, float first_width, float width,
                               int cjk_breaks) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    KX_TRY_ASSIGN(std::string_view t, kx::capi::required_text(text, "text"));
    return kx::capi::to_c_text(f->wrap_text(t, size, first_width, width, cjk_breaks != 0));
  });
}

KX_API KxPath* kx_font_glyph_path(KxFont* font, int glyph) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxPath*> {
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    // The sign test has to come before the cast, which would turn -1 into 4294967295. Ids run from
    // 0 to the count less one: with 500 glyphs, 499 is accepted and 500 refused.
    if (glyph < 0 || static_cast<uint32_t>(glyph) >= f->program()->glyph_count()) {
      return kx::Error::invalid_argument("glyph id out of range");
    }
    std::optional<kx::Path> path = f->glyph_path(static_cast<uint32_t>(glyph));
    // A valid glyph without an outline, as a space often is, gives an empty path rather than NULL,
    // so the caller can tell it from a failure. The new path belongs to the caller.
    return new KxPath(path ? std::move(*path) : kx::Path());
  });
}

KX_API int kx_font_data(KxFont* font, KxBuffer* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    kx::capi::hand_out(out, f->face_data().span());
    return kx::ok_status();
  });
}

KX_API int kx_font_digest(KxFont* font, uint8_t out[16]) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_out(out));
    KX_TRY_ASSIGN(const Font* f, font_of(font));
    const kx::FontDigest digest = f->digest();
    // An array parameter is only a pointer in C and C++, so the 16 in the signature checks nothing
    // and the caller must bring the room. The length copied comes from the digest type; the two
    // have to stay equal if either changes.
    std::memcpy(out, digest.data(), digest.size());
    return kx::ok_status();
  });
}

}  // extern "C"
