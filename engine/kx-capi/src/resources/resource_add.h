// Putting an object into a resource dictionary under one of the seven
// resource categories, under a given name or the first free generated one
// (the category's prefix and a number from 1: F1, X2, GS1 ...). The name is
// chosen from the category dictionary as it is at the moment of the store,
// under the same lock, so two additions never choose the same name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kx/result.h"

struct KxObj;

namespace kx::capi {

// The prefix of generated names in a category: "Font" gives "F", ...; none
// for anything else (ProcSet included; matched letter for letter).
std::optional<std::string_view> resource_prefix(std::string_view category);

// Adds obj to the resources under category and name (NULL: a generated
// one); returns the name used, without a leading "/".
Result<std::string> add_resource(KxObj* resources, const char* category, const char* name, KxObj* obj);

}  // namespace kx::capi
