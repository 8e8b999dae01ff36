// CFF data from arbitrary bytes: the program reader fails only with the
// font error, the small readers never fail, and every glyph can be drawn.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kx/font/cff.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "cff_fuzzer: %s\n", what);
    std::abort();
  }
}

// Keeps the reads of every result from being optimised away.
volatile double sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const kx::Bytes input(data, size);
  // The readers on their own, over the whole input.
  (void)kx::parse_cff_dict(input);
  if (auto idx = kx::read_cff_index(input, 0, 300)) {
    for (const auto& r : idx->entries) check(r.start <= r.end && r.end <= size, "index entry outside the data");
    (void)kx::first_fd_font_matrix(input, idx->entries);
  }

  auto info = kx::parse_cff_program(input);
  if (!info) {
    check(info.error() == kx::Error::font("invalid CFF font"), "unexpected error");
    return 0;
  }
  const kx::CffFont& font = info->font;
  check(font.glyph_count() >= 1 && font.glyph_count() <= 65535, "glyph count out of range");
  float sum = 0;
  const uint32_t glyphs = font.glyph_count() < 300 ? font.glyph_count() : 300;
  for (uint32_t gid = 0; gid < glyphs; ++gid) {
    (void)font.glyph_name(gid);
    (void)font.cid_for_glyph(gid);
    kx::CffGlyph g = font.glyph(gid);
    if (g.ok) {
      for (const kx::PathSeg& seg : g.path) {
        for (const kx::Point& pt : seg.points()) sum += pt.x + pt.y;
      }
      check(font.glyph_width(gid) == g.width || (g.width && std::isnan(*g.width)), "widths differ");
    }
  }
  for (int code = 0; code < 256; ++code) {
    check(font.glyph_for_code(static_cast<uint8_t>(code)) < font.glyph_count() ||
              font.glyph_for_code(static_cast<uint8_t>(code)) == 0,
          "code maps beyond the glyphs");
  }
  check(!font.glyph(font.glyph_count()).ok, "glyph beyond the count");
  sink = sum;
  return 0;
}
