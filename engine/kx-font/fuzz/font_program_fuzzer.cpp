// Font programs from arbitrary bytes, as a PDF font file reaches them: the
// hinted load, then recognition alone; every glyph of a loaded program up
// to a bound is outlined, and records are read twice (built once).
//
// Input: 1 byte choosing the hint and the face index, then the program.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kx/font/font_program.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "font_program_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (128u << 10)) return 0;
  const auto hint = kx::FontFormat(data[0] & 3);
  const uint32_t face_index = (data[0] >> 2) & 3;
  auto bytes = kx::SharedBytes::copy_of(kx::Bytes(data + 1, size - 1));
  auto program = kx::FontProgram::from_bytes(bytes, hint, face_index);
  if (!program) program = kx::FontProgram::from_data(bytes);
  if (!program) {
    check(program.error().kind() == kx::ErrorKind::Font || program.error().kind() == kx::ErrorKind::LimitExceeded,
          "a load failed with an error that is not a font error");
    return 0;
  }
  const kx::FontProgram& p = **program;
  check(p.glyph_count() <= 65535, "glyph count above 65535");
  check(p.units_per_em() >= 16 && p.units_per_em() <= 16384, "units per em out of range");
  const uint32_t count = std::min<uint32_t>(p.glyph_count(), 300);
  for (uint32_t g = 0; g < count; ++g) {
    auto path = p.glyph_path(g);
    const kx::GlyphRecord& record = p.glyph_record(g);
    check(std::isfinite(record.advance()), "advance not finite");
    check((path == nullptr) == (record.form() == kx::GlyphOutlineForm::None), "outline and form disagree");
    if (path) check(path->size() == record.segment_count(), "segment count wrong");
  }
  check(p.glyph_path(p.glyph_count()) == nullptr, "a glyph beyond the count");
  (void)p.cap_and_x_height();
  return 0;
}
