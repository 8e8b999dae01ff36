// Small PDF values of annotation and form code: objects as bytes (through
// the writer's one serialiser), text strings, dates, number objects, and
// the compression of stored stream data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

// Appends the object's syntax (a stream with its /Length, data and
// "endstream"). Fails with the writer's nesting limit error, having written
// part of the value, for values nested too deeply.
Status write_pdf_object(std::string& out, const Object& value);

// A string object: the bytes as they are when all are ASCII, else FE FF and
// the UTF-8 text as UTF-16BE (invalid UTF-8 read as U+FFFD).
Object encode_text_string(std::string_view utf8);

// "D:YYYYMMDDHHmmSSZ" of seconds since 1970-01-01 UTC (years clamped to 0..9999).
std::string pdf_date(int64_t seconds);
// The seconds of a PDF date, its offset applied; nothing without a year.
std::optional<int64_t> parse_pdf_date(std::string_view text);
// The next scalar of UTF-8 text at `pos`, which moves past it; U+FFFD for
// an invalid sequence, which consumes one byte. `pos` must be inside the text.
char32_t next_utf8_scalar(std::string_view text, size_t& pos);
// The decimal value of the `width` ASCII digits at `pos`, or none when the
// text is shorter or one of them is not a digit.
std::optional<int64_t> parse_digit_field(std::string_view text, size_t pos, size_t width);

// The system clock in whole seconds since 1970 (0 before that).
int64_t now_seconds();

using DictEntries = std::initializer_list<std::pair<std::string_view, Object>>;
// The entries set in order (a null value adds nothing, a repeated key
// replaces the earlier value in place).
Dict dict_from_entries(DictEntries entries);
Object dict_object_from_entries(DictEntries entries);

// A float rounded to four decimals: an integer object when whole and below
// 1e9 in magnitude, else a real; the integer 0 for NaN and infinities.
Object number_object(float x);
Object rect_to_array(const Rect& r);
Object matrix_to_array(const Matrix& m);
Object floats_to_array(std::span<const float> values);
// The integers and finite reals of an array that are finite as floats,
// in order; references are not followed; empty for anything else.
std::vector<float> array_to_floats(const Object& value);
// A string's decoded text, a name's bytes as text, else empty.
std::string object_text(const Object& value);
// An integer, or a finite real truncated toward zero and saturated at the
// int64 bounds; none for anything else.
std::optional<int64_t> whole_number(const Object& value);

// A zlib stream of the data at level 1 (FlateDecode stream data).
std::vector<uint8_t> flate_compress(Bytes data);

}  // namespace kx
