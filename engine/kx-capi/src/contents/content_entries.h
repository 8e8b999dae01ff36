// A page's /Contents as the list of entries stored there, and the list
// stored back: what the content edits read and write.
#pragma once

#include <vector>

#include "kx/core/object.h"

namespace kx {
class Document;
}

namespace kx::capi {

// No /Contents, one that cannot be resolved or resolves to null: empty; one
// that resolves to an array: its items as stored (references stay
// references); anything else: that one value as stored.
std::vector<Object> page_content_entries(const Document& doc, const Dict& page);

// One entry as a single value, more as an array.
Object contents_value(std::vector<Object> entries);

}  // namespace kx::capi
