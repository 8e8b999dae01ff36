// A PDF value as readable text in PDF syntax, for diagnostics and display
// (kx_obj_to_string); nothing parses it back and saving does not use it.
#pragma once

#include <string>

#include "kx/core/object.h"

namespace kx::capi {

// Appends the value's text; references are written, not resolved. Values
// nested deeper than 256 levels are written as null.
void write_object_text(const Object& value, std::string& out, unsigned depth = 0);
// A real as the shortest decimal text that reads back as the same double,
// without an exponent ("NaN", "inf", "-inf" for the non-finite).
void write_real_text(double value, std::string& out);

}  // namespace kx::capi
