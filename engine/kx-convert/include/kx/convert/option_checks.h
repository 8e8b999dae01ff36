// The checks of a conversion option string that come before anything is
// opened: its syntax, repeated keys, keys that need a value, empty values,
// and the notes for keys that are unknown or do not apply to the output
// format. Every error is an invalid argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kx/core/output_path.h"
#include "kx/result.h"

namespace kx::conversion {

// The notes ("unknown option '<key>' ignored", "option '<key>' does not
// apply to <format> output; ignored"), in the order made; or the first
// error: the parser's, "option '<key>' is given more than once", "option
// '<key>=' has an empty value", "option '<key>' needs a value (<key>=...)",
// or a bad "png-compression" value whatever the format.
Result<std::vector<std::string>> check_conversion_options(std::string_view text, OutputFormat format);

// The keys of the normalised, parsed text that are not known, in order; or
// the parser's error.
Result<std::vector<std::string>> unknown_conversion_options(std::string_view text);

// "unknown option[s] '<a>', '<b>'; known keys: password, pages, ...".
Error unknown_options_error(const std::vector<std::string>& keys);

// What a file conversion does before its driver: fails on the parser's
// error or on any unknown key. Open-document conversions only note them.
Status refuse_unknown_conversion_options(std::string_view text);

}  // namespace kx::conversion
