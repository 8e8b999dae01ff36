// The signature dictionary's placeholders in the serialised update: the
// space between the /ByteRange brackets and the /Contents hex string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kx/result.h"

namespace kx {

struct Placeholders {
  uint64_t range_begin = 0;  // just after '['
  uint64_t range_end = 0;    // the ']'
  uint64_t contents_begin = 0;  // the '<'
  uint64_t contents_end = 0;    // just after the '>'
};

// Within the object written at `object_at` (up to its "endobj"); the hex
// string must hold exactly 2 x `reserved` digits.
Result<Placeholders> find_placeholders(const std::vector<uint8_t>& file, uint64_t object_at, size_t reserved);

// Writes "0 length1 start2 length2" between the brackets, padded with
// spaces: everything but the /Contents string.
Status fill_byte_range(std::vector<uint8_t>& file, const Placeholders& at);

// The signature as upper-case hex digits after the '<'; the rest stays '0'.
void fill_contents(std::vector<uint8_t>& file, const Placeholders& at, const std::vector<uint8_t>& signature);

}  // namespace kx
