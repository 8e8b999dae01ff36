// PDF object syntax as the writer emits it: compact text with no line breaks
// or indentation, one space only where two tokens would otherwise run
// together, shortest round-trip reals, hexadecimal strings for binary bytes
// and #xx escapes in names. Every writer that emits PDF objects (the full
// rewrite, the incremental update, object streams) goes through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kx/core/object.h"
#include "kx/result.h"

namespace kx {

// Arrays and dictionaries nested deeper than this below a top-level value
// are refused, both when writing and when encrypting strings for writing:
// one limit, so that nothing deeper is ever written as null or in the clear.
inline constexpr uint32_t kMaxWriteNesting = 512;

// The limit error of a value nested deeper than kMaxWriteNesting.
Error nesting_error();

// How references are printed: the number and generation to write for a
// reference, or nothing when the referenced object is not written (the
// reference becomes null in arrays and its entry is left out of dictionaries).
struct RefMapper {
  const void* context = nullptr;
  std::optional<ObjRef> (*map)(const void* context, ObjRef ref) = nullptr;

  std::optional<ObjRef> operator()(ObjRef ref) const { return map(context, ref); }
};

// Keeps every reference as it is, except those to object 0.
RefMapper identity_mapper();

// Appends the value's text. A stream is written as its dictionary only (the
// framing writer puts the data around it). Returns false, having written
// part of the value, when it nests deeper than kMaxWriteNesting below
// `depth`; callers start at depth 0.
[[nodiscard]] bool write_object(std::string& out, const Object& value, const RefMapper& mapper, uint32_t depth);

// Appends "<<", every entry whose value is not null and, for a reference,
// whose target the mapper keeps, then ">>". `depth` is the dictionary's own.
[[nodiscard]] bool write_dict(std::string& out, const Dict& dict, const RefMapper& mapper, uint32_t depth);

// Appends "/" and the name, with delimiters, white space, "#" and bytes
// outside 0x21..0x7E written as "#" and two upper-case hexadecimal digits.
void write_name(std::string& out, std::string_view name);

// Appends "<", two upper-case hexadecimal digits per byte, ">".
void write_hex_string(std::string& out, std::string_view bytes);

// Appends a real: "0" for NaN and infinities, an integer for whole values
// below 1e15 in magnitude, else the shortest decimal text that reads back
// as the same double, without exponent.
void write_real(std::string& out, double value);

// The value written with identity_mapper at depth 0, or the nesting error.
Result<std::string> serialize_object(const Object& value);

// A number inside a content stream: rounded half away from zero to three
// decimals, trailing zeros and point dropped, "0" for non-finite values and
// for what rounds to zero. No separator is added.
void format_content_number(std::string& out, float value);

}  // namespace kx
