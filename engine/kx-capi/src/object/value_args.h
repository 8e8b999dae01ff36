// C arguments turned into PDF values before anything is read or written:
// names and keys, text strings, number arrays for rectangles and matrices,
// and another handle given as the value to store.
#pragma once

#include <string_view>

#include "kx/core/object.h"
#include "kx/result.h"
#include "kxengine.h"

struct KxObj;

namespace kx::capi {

// A key or name: NULL is "key must not be NULL", bytes that are not UTF-8
// "key is not valid UTF-8" (also where it names a value); exactly one
// leading '/' is dropped and the empty name is allowed.
Result<Name> name_arg(const char* text);
// The bytes of a PDF text string for UTF-8 text (shared with the other
// writers of text strings).
Object text_string_value(std::string_view utf8);
// A required UTF-8 text argument made into a text string: "text must not be
// NULL", "text is not valid UTF-8".
Result<Object> text_string_arg(const char* text);
// A real argument: NaN and infinities become 0.0.
Object real_value(double value);
// One float of a rectangle or matrix: an integer when whole and below 1e9 in
// magnitude, else the float widened to a real (0.0 when not finite).
Object float_number(float value);
// [x0 y0 x1 y1] in the order given; [a b c d e f].
Object rect_array(const KxRect& rect);
Object matrix_array(const KxMatrix& matrix);
// What storing a handle stores: a reference for a bare indirect handle
// (nothing read), else the handle's current value, unresolved.
Result<Object> storable_value(const KxObj* handle);
// The same, to be stored inside `container`: refused when the value holds
// references of another document than the container's (a reference names an
// object of its own document only). An invalid container is left for the
// caller's own check to report.
Result<Object> storable_value_in(const KxObj* handle, KxObj* container);

}  // namespace kx::capi
