// A path written as content-stream path operators, one per line.
#pragma once

#include <string>

#include "kx/geometry.h"
#include "kx/path.h"

namespace kx::capi {

// Appends the number with three decimals at most (the decimal nearest the
// float's exact value), trailing zeros and point dropped; "0" for values
// that are not finite and for what prints as zero.
void append_path_number(std::string& out, float value);

// Each segment on a line of its own ("x y m", "x y l", "x1 y1 x2 y2 x y c",
// "h"), points mapped by m; a quadratic segment is written as the cubic
// that draws the same curve. The empty text for an empty path.
std::string path_to_content(const Path& path, const Matrix& m);

}  // namespace kx::capi
