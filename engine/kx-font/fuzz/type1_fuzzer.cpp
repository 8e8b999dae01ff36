// Type 1 programs from arbitrary bytes: parsing never fails except with the
// font error, and every glyph's outline can be asked for.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kx/font/type1.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "type1_fuzzer: %s\n", what);
    std::abort();
  }
}

// Keeps the reads of every result from being optimised away.
volatile double sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  auto parsed = kx::Type1Program::parse(kx::Bytes(data, size));
  if (!parsed) {
    check(parsed.error() == kx::Error::font("Type 1 font has no CharStrings"), "unexpected error");
    return 0;
  }
  const kx::Type1Program& p = *parsed;
  check(p.glyph_count() >= 1 && p.glyph_count() <= 65535, "glyph count out of range");
  check(p.glyph_name(0) == ".notdef", ".notdef not first");
  float sum = 0;
  const uint32_t glyphs = p.glyph_count() < 300 ? p.glyph_count() : 300;
  for (uint32_t gid = 0; gid < glyphs; ++gid) {
    auto name = p.glyph_name(gid);
    check(name.has_value(), "glyph without a name");
    check(p.glyph_for_name(*name).has_value(), "name not found");
    if (auto outline = p.glyph_outline(gid)) {
      check(std::isfinite(outline->advance), "advance not finite");
      for (const kx::PathSeg& seg : outline->path) {
        for (const kx::Point& pt : seg.points()) sum += pt.x + pt.y;
      }
    }
  }
  for (int code = 0; code < 256; ++code) {
    if (auto g = p.glyph_for_code(static_cast<uint8_t>(code))) check(*g < p.glyph_count(), "code maps beyond the glyphs");
  }
  check(!p.glyph_outline(p.glyph_count()).has_value(), "outline beyond the glyph count");
  sink = sum;
  return 0;
}
