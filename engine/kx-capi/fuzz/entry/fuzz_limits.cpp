// Built into the engine library of fuzz builds alone: tighter limits for
// the documents a fuzz target opens, so that one input's work stays within
// libFuzzer's time limit under the sanitizers (an axial shading whose
// function is a long calculator program spends the whole default budget of
// 2^28 operations in about two minutes there; a page of cairo's with 650 KB
// of content, drawn eight times by the render families' target, 12 s).
#include "document/open_limits.h"
#include "kxengine.h"

namespace {

constexpr kx::Limits fuzz_limits() {
  kx::Limits limits;
  limits.byte_limit = uint64_t{128} << 20;
  limits.pixel_limit = uint64_t{1} << 26;
  limits.alloc_limit = uint64_t{256} << 20;
  limits.decode_budget = uint64_t{64} << 20;
  limits.clip_mask_bytes = uint64_t{32} << 20;
  limits.calculator_budget = uint64_t{1} << 22;
  limits.operator_limit = 100'000;
  // Meshes past it are read again by each band: fuzz-sized meshes reach that road too.
  limits.mesh_byte_limit = uint64_t{1} << 20;
  limits.inspect_budget_floor = uint64_t{32} << 20;
  return limits;
}

constinit const kx::Limits kFuzzLimits = fuzz_limits();

}  // namespace

extern "C" KX_API void kx_fuzz_use_tight_limits(void) { kx::capi::set_open_limits(kFuzzLimits); }
