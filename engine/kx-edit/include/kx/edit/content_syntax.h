// Numbers and operators as page edits write them into content streams.
// Objects, dictionaries and names are the writer's (`write_object`,
// `write_dict`, `write_name` in kx/writer/object_writer.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kx {

// A finite number: whole values below 10^15 as integers, others with at
// most five decimals (the exact value rounded, ties to even, trailing
// zeros and point dropped), never an exponent; NaN and infinities as 0.
void emit_real(std::string& out, double x);

// The values each followed by a space, then the operator and a line feed
// ("1 0 0 1 72 700.5 cm\n").
void emit_numbers_op(std::string& out, std::span<const float> values, std::string_view op);

}  // namespace kx
