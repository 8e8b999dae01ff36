// Function loading from arbitrary dictionaries: the input is opened as a
// PDF file (repaired when damaged), every object is loaded as a function
// and as a colour space, and what loads is evaluated.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/colour_space.h"
#include "kx/render/function.h"

namespace {

// Aborts so that the fuzzer records a broken rule as a crash; unlike assert, it also works in
// builds with NDEBUG.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "function_load_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  kx::Limits limits;
  // Limits of 16 MiB and 65536 keep a small input from asking for huge amounts of work or memory.
  limits.byte_limit = 16u << 20;
  limits.count_limit = 1u << 16;
  auto source = kx::Source::open(kx::FileData::from_bytes({data, size}), "", limits, true);
  if (!source.ok()) return 0;
  kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  const uint32_t last = std::min<uint32_t>(doc->source().max_object_number(), 64);
  // Finds no colour space for any name, as there are no page resources to look in.
  const kx::ColorSpaceLookup lookup = [](std::string_view) { return std::nullopt; };
  // Four values for each call: all zero, ordinary fractions, and a row with NaN, infinity and
  // numbers outside 0 to 1.
  const float inputs[][4] = {{0, 0, 0, 0}, {0.5f, 0.25f, 0.75f, 1}, {NAN, -1, 2, INFINITY}};
  // Object 0 heads the free list in a PDF and is never a real object, so numbering starts at 1. At
  // most 64 objects are tried, all with generation 0.
  for (uint32_t n = 1; n <= last; ++n) {
    const kx::Object ref = kx::Object::from_ref(n, 0);
    kx::Result<kx::Function> f = kx::Function::load(*doc, ref);
    if (f.ok()) {
      check(f->cost >= 1 && f->cost <= kx::kMaxFunctionCost, "cost outside its bounds");
      check(!f->domain.empty(), "function without domain");
      for (const auto& in : inputs) {
        kx::FloatList out;
        f->eval(in, out);
        // Only a range clamps the outputs, so finite values are demanded only then; without one
        // the evaluation just has to finish.
        if (f->range) {
          for (float v : out) check(std::isfinite(v), "a function with a range gave a non-finite value");
        }
      }
    }
    kx::Result<kx::ColorSpace> cs = kx::ColorSpace::parse(*doc, ref, lookup);
    if (cs.ok()) {
      for (const auto& in : inputs) {
        const kx::Rgb rgb = cs->to_rgb(in);
        // Comparisons with NaN are false, so a NaN component fails this check too.
        for (float v : {rgb.r, rgb.g, rgb.b}) check(v >= 0 && v <= 1, "colour outside 0..1");
      }
    }
  }
  return 0;
}
