// Reads a content stream to its end and checks what every step hands out:
// operator bytes and inline image data lie inside the input, operand lists
// stay within their cap, every step moves forward and the work spent on
// finding image ends stays linear.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kx/core/content_parser.h"

namespace {

bool inside(kx::Bytes input, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return n == 0 || (b >= input.data() && b + n <= input.data() + input.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const kx::Bytes input(data, size);
  kx::ContentParser parser(input);
  std::vector<kx::Object> operands;
  uint64_t last = 0;
  uint64_t images = 0;
  for (size_t steps = 0;; ++steps) {
    if (steps > size) __builtin_trap();
    const kx::ContentOp op = parser.next_op(operands);
    if (operands.size() > kx::kMaxContentOperands) __builtin_trap();
    if (op.is_end()) break;
    if (parser.position() <= last) __builtin_trap();
    last = parser.position();
    if (op.is_operator()) {
      if (op.op.empty() || !inside(input, op.op.data(), op.op.size())) __builtin_trap();
      continue;
    }
    ++images;
    if (!inside(input, op.image.data.data(), op.image.data.size())) __builtin_trap();
    for (const kx::DictEntry& e : op.image.dict) {
      if (auto name = e.value.as_name()) (void)kx::expand_colorspace_abbreviation(*name);
    }
  }
  if (parser.position() != size) __builtin_trap();
  // Each image may look a bounded distance past its end (the text window
  // after "EI", short white-space runs); everything else is seen once.
  if (parser.image_scan_work() > 2 * uint64_t{size} + 256 * images) __builtin_trap();
  return 0;
}
