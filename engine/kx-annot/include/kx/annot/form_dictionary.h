// Small operations on the interactive form's dictionaries that the field,
// value and appearance code share.
#pragma once

#include <string>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"

namespace kx {

// Parents past this many are not followed (a /Parent loop ends there).
inline constexpr int kMaxQualifiedNameDepth = 64;

// The partial names (/T) of the dictionary and its parents, outermost
// first, joined with "."; a /T that is no text is an empty part, a missing
// one none. Empty when no dictionary on the way has a /T.
std::string qualified_field_name(const DocProvider& provider, const Dict& field);

}  // namespace kx
