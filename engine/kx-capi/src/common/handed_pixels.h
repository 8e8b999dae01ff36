// Pixmap sample buffers handed to the caller without a copy. A rendered page
// is several megabytes; copying it into a malloc'd block cost as much as
// drawing a simple page. The buffer is kept here under its data pointer
// until kx_free_pixmap gives it back.
#pragma once

#include <cstdint>
#include <vector>

namespace kx::capi {

// Keeps the samples and returns their (now stable) data pointer; NULL for an
// empty buffer, which is then not kept.
uint8_t* adopt_handed_pixels(std::vector<uint8_t>&& samples);

// Drops the buffer adopted under `data`; false when `data` is not one of
// them (the caller then frees it as a plain allocation).
bool release_handed_pixels(const uint8_t* data);

}  // namespace kx::capi
