// UTF-8 for tests that read tool output or build expected texts; the
// engine's own converters stay behind its components' walls.
#pragma once

#include <string>
#include <string_view>

namespace kx::testing {

// The scalar values of a UTF-8 text; a byte that does not start a whole,
// well-formed sequence reads as U+FFFD and the next byte starts afresh.
std::u32string decode_utf8(std::string_view utf8);

// Appends the UTF-8 form of one code point (surrogates and all, as the
// JSON and font tests want them written back).
void encode_utf8(std::string& out, char32_t c);

}  // namespace kx::testing
