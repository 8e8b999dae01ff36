// Reading the PNG files the thumbnailer writes, with libpng.
#pragma once

#include <optional>
#include <string>

#include "kx/testing/reference_render.h"

namespace kestrel::thumbnail::test {

// The file's pixels as 8-bit RGB; nothing when it is missing or not a PNG.
std::optional<kx::testing::Raster8> read_png_rgb(const std::string& path);

}  // namespace kestrel::thumbnail::test
