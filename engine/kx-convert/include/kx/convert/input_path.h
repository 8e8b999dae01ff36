// The check of a conversion's input path before anything is opened.
#pragma once

#include <string>

#include "kx/result.h"

namespace kx::conversion {

// I/O errors: "cannot open '<path>': <the system's text>" when the path's
// metadata cannot be read, "cannot open '<path>': it is a directory".
Status check_input_path(const std::string& path);

}  // namespace kx::conversion
