// Listing a file dictionary in the /EmbeddedFiles name tree.
#pragma once

#include <string_view>

#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

class DocProvider;

// Adds (key, reference to `file_ref`) to the catalog's /EmbeddedFiles tree,
// creating /Names and the tree when absent. The key is `filename`, or the
// first free "filename (N)" up to the counter's bound; none free is the
// invalid-argument error "no free name for the attachment".
Status list_in_name_tree(const DocProvider& provider, std::string_view filename, ObjRef file_ref);

}  // namespace kx
