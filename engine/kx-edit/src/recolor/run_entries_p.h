// Entries of resources converted through the run: a referenced object is
// converted once and stored as a new object; a direct one is converted in
// its place.
#pragma once

#include <functional>
#include <optional>

#include "kx/edit/recolor.h"

namespace kx {

using ObjectConversion = std::function<std::optional<Object>(const Object&)>;

// For a reference: the reference of its copy, made by `convert`, stored and
// remembered by the run; none on a cycle, a failed fetch or store, or when
// `convert` gives nothing. For a direct object: the copy `convert` gives.
// `resources` are those holding the entry.
std::optional<Object> convert_entry(RecolorContext& run, const Object& entry, const Dict& resources,
                                    const ObjectConversion& convert);

}  // namespace kx
