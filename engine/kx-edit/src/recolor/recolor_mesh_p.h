// Mesh shading data with every vertex colour turned gray.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/render/colour_space.h"
#include "kx/render/shading.h"
#include "kx/result.h"

namespace kx {

// The mesh's records packed again with each vertex colour (its components
// decoded by the mesh's Decode, through `space`) replaced by one gray
// component of `gray_bits` bits for 0 to 1; flags and coordinates are
// copied bit for bit, each record starting on a byte as before. Records the
// renderer never reaches (after a flag it stops at, past its record limits,
// a short last record) are left out. The reader's error when the data
// cannot be opened.
Result<std::vector<uint8_t>> gray_mesh_data(const MeshData& mesh, const ColorSpace& space, uint32_t gray_bits);

}  // namespace kx
