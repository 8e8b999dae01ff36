// The keys of the conversion option string: the fourteen it knows, the ones
// that may stand alone as switches, and the ones each output format reads.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "kx/core/output_path.h"
#include "kx/options.h"
#include "kx/result.h"

namespace kx::conversion {

// In the order the unknown-options message lists them.
inline constexpr std::array<std::string_view, 14> kConversionOptionKeys = {
    "password",     "pages",       "compression", "garbage",     "object-streams", "dedup",       "resolution",
    "png-compression", "alpha",    "ocr-language", "ocr-datadir", "ocr-threads",   "page-breaks", "reading-order"};

// Known keys that may be written without "=" (they mean "yes").
inline constexpr std::array<std::string_view, 5> kFlagOptionKeys = {"alpha", "dedup", "garbage", "object-streams",
                                                                    "page-breaks"};

// Keys compare byte for byte: "Pages" is not known.
bool is_known_option(std::string_view key);
bool is_flag_option(std::string_view key);

// The keys `format` reads, in the order of the known keys.
std::span<const std::string_view> format_option_keys(OutputFormat format);
bool option_applies(std::string_view key, OutputFormat format);

// The entries of `options` whose keys `format` reads, in list order. Readers
// that take a whole list (the writer's save options) are given this, so a
// key that was noted as not applying changes nothing and fails nothing.
OptionList applicable_options(const OptionList& options, OutputFormat format);

}  // namespace kx::conversion
