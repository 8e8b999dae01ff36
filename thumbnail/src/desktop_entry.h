// The small part of the desktop entry format that a thumbnailer file uses:
// writing an Exec argument and a plain string value with their escapes, and
// reading back which program an entry's Exec line runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel::thumbnail {

// True when the text can be written as a value at all (no control
// characters, which no reader would give back unchanged).
bool fits_entry_value(std::string_view text);

// A string value: backslashes doubled.
std::string escape_string_value(std::string_view text);

// One argument of an Exec line: quoted when it holds a reserved character
// (the quote escapes applied inside), percent signs doubled, then escaped
// as a string value.
std::string exec_argument(std::string_view text);

// The program (first argument) of the Exec key in the group `group` of an
// entry's text; nothing when the group, the key or the argument is missing
// or malformed.
std::optional<std::string> exec_program(std::string_view entry, std::string_view group);

}  // namespace kestrel::thumbnail
