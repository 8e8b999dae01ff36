// A field's value as its format trigger shows it.
#pragma once

#include <string>

#include "kx/annot/doc_provider.h"
#include "kx/annot/number_format.h"
#include "kx/core/object.h"

namespace kx {

// The value text passed through the format action of a text or combo box
// field; any other field, or one without a format, shows its value text.
// A widget reads its field's value, kind and actions through /Parent.
FormattedValue field_formatted_value(const DocProvider& provider, const Dict& field);

// The text of field_formatted_value without the red-text flag, as the C
// interface hands it out.
std::string formatted_value_callback(const DocProvider& provider, const Dict& widget);

}  // namespace kx
