// A thumbnail: the first page of a PDF file drawn by the engine with its
// longer side at the asked size, on white, as PNG bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine_binding.h"
#include "outcome.h"

namespace kestrel::thumbnail {

// kx_doc_render's flags: blue, green, red, alpha on opaque white.
inline constexpr unsigned kBgraOnWhite = 0x10;

// Opens the bytes anew, measures page 0 after its rotation (a side of 1
// point or less fails), scales it so that its longer side is `size` pixels
// and draws it. `cancel` is kx_doc_render's stop record (five ints, or NULL).
Valued<std::vector<uint8_t>> render_thumbnail(const EngineApi& engine, std::span<const uint8_t> pdf, uint32_t size,
                                              int* cancel);

}  // namespace kestrel::thumbnail
