// The input of a file conversion opened with the "password" option.
#pragma once

#include <string>

#include "kx/core/document.h"
#include "kx/options.h"
#include "kx/result.h"

namespace kx::conversion {

// check_input_path, then the file mapped and parsed with the default limits.
// An I/O failure reads "cannot open '<path>': <cause>"; parse, password and
// limit errors come back unchanged (a wrong password is the password error).
Result<DocPtr> open_input_document(const std::string& path, const OptionList& options);

}  // namespace kx::conversion
