// Whether a path names the file a document was opened from.
#pragma once

#include <string>

struct KxDocument;

namespace kx::capi {

// True when the handle has a source file and `path`, made canonical (or as
// passed when that fails), equals it component by component.
bool same_file_as_source(const KxDocument& handle, const std::string& path);

}  // namespace kx::capi
