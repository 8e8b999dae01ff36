// The PostScript token reader over arbitrary bytes: every token borrows from
// the input, the position only moves forward (to the end), numbers are
// finite, and binary reads after any token stay within the data.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kx/font/ps_lexer.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ps_tokens_fuzzer: %s\n", what);
    std::abort();
  }
}

// Keeps the reads of every result from being optimised away.
volatile double sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const kx::Bytes input(data, size);
  kx::PsLexer lexer(input);
  size_t last = 0;
  uint64_t checksum = 0;
  for (;;) {
    kx::PsToken t = lexer.next_token();
    check(lexer.position() <= size, "position beyond the end");
    if (t.kind == kx::PsToken::End) {
      check(lexer.position() == size, "end before the end of the data");
      break;
    }
    check(lexer.position() > last, "no progress");
    last = lexer.position();
    if (t.kind == kx::PsToken::Number) check(std::isfinite(t.number), "number not finite");
    if (!t.text.empty()) {
      const auto* p = reinterpret_cast<const uint8_t*>(t.text.data());
      check(p >= data && p + t.text.size() <= data + size, "text outside the input");
      checksum += p[0] + p[t.text.size() - 1];
    }
  }
  // Binary reads from every few positions.
  for (size_t at = 0; at < size; at += 1 + size / 64) {
    kx::PsLexer binary(input);
    binary.set_position(at);
    const uint64_t n = at % 7;
    if (auto bytes = binary.read_binary(n)) {
      check(bytes->size() == n, "binary of the wrong length");
      check(bytes->data() >= data && bytes->data() + n <= data + size, "binary outside the input");
      check(binary.position() <= size, "binary position beyond the end");
    }
  }
  sink = checksum;
  return 0;
}
