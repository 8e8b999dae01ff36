// Rebuilding the sfnt data of fonts that cannot be read as they are: PDF
// embedders often strip or damage the tables a reader needs (no head, a
// wrong indexToLocFormat, no maxp or hhea). The rebuild keeps the outline
// data and writes a fresh single-face font around it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kx/core/shared_bytes.h"

namespace kx {

// A single-face font made from the tables of face `face_index` of `font`
// (the lenient directory): head, hhea and maxp repaired or made up, the loca
// format chosen by what the loca data fits, layout and variation tables
// dropped. None when there is no directory or it has neither glyf nor CFF.
std::optional<std::vector<uint8_t>> rebuild_sfnt(Bytes font, uint32_t face_index);

}  // namespace kx
