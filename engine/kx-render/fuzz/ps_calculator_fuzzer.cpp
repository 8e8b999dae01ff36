// Calculator programs: compiling arbitrary text, and running what compiles
// on a few inputs with and without an output count.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kx/render/ps_calculator.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ps_calculator_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  kx::Result<kx::PsProgram> program = kx::ps_compile({data, size});
  if (!program.ok()) {
    const auto kind = program.error().kind();
    // Arbitrary text may fail to compile only as bad syntax or by passing a limit; another kind
    // counts as a fault.
    check(kind == kx::ErrorKind::Syntax || kind == kx::ErrorKind::LimitExceeded, "unexpected error kind");
    return 0;
  }
  const size_t length = program->ops.size();
  check(length <= kx::kPsMaxInstructions, "program longer than the limit");
  for (const kx::PsOp& op : program->ops) {
    if (op.kind == kx::PsOpKind::Jump || op.kind == kx::PsOpKind::JumpIfFalse) {
      // A target equal to length is allowed, as it lands just after the last instruction.
      check(op.target <= length, "jump beyond the end");
    }
  }
  const float inputs[][3] = {{0, 0, 0}, {0.5f, 0.25f, 1}, {1, NAN, -INFINITY}};
  for (const auto& in : inputs) {
    for (size_t count : {size_t{0}, size_t{1}, size_t{4}}) {
      // The 42 shows that results are appended and leave earlier content alone: for a count of 4,
      // out must hold 5 values. A count of 0 must leave just the 42.
      kx::FloatList out{42.0f};
      kx::ps_eval(*program, in, count, out);
      check(out.size() == count + 1 && out[0] == 42.0f, "output count not honoured");
    }
    kx::FloatList all;
    // With no count the result size depends on the program, so only an upper bound is checked.
    kx::ps_eval(*program, in, std::nullopt, all);
    check(all.size() <= 2 * kx::kPsMaxStack + 3, "stack grew past its bound");
  }
  return 0;
}
