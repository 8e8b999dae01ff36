// What a KxPath handle holds: one engine path, independent of whatever it
// was made from (a glyph path outlives its font handle).
#pragma once

#include "kx/path.h"

struct KxPath {
  explicit KxPath(kx::Path p) : path(std::move(p)) {}
  const kx::Path path;
};
