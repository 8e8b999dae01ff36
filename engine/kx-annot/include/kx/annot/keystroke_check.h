// What a field's keystroke and validate triggers allow: a value entered
// into a text or choice field checked against the field's keystroke action
// and range before it is stored.
#pragma once

#include <string>
#include <string_view>

#include "kx/annot/doc_provider.h"
#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

// The text to store (a number in its plain form, anything else as
// entered), or an invalid-argument error naming the value, the field and
// what was expected. Writes nothing.
Result<std::string> apply_keystroke(const DocProvider& provider, const Dict& field, std::string_view entered);

}  // namespace kx
