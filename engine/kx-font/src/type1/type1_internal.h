// Helpers shared by the Type 1 sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kx/core/shared_bytes.h"

namespace kx {

// Appends the decryption of `cipher` (start key `key`, first `drop` plain
// bytes dropped) to `out`.
void type1_decrypt_append(Bytes cipher, uint16_t key, size_t drop, std::vector<uint8_t>& out);

// The Type 1 charstring that draws nothing: 0 0 hsbw endchar.
inline constexpr uint8_t kEmptyNotdefCharstring[4] = {0x8B, 0x8B, 0x0D, 0x0E};

}  // namespace kx
