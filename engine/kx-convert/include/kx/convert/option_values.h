// Readers of the two conversion option values that have words of their
// own: "png-compression" and "reading-order".
#pragma once

#include <string_view>

#include "kx/options.h"
#include "kx/result.h"
#include "kx/text/page_text_build.h"
#include "kx/writer/png_encoder.h"

namespace kx::conversion {

// Trimmed and ASCII lower-cased: one digit 0-9 (that deflate level), "-1"
// or "default", "fast", "none" or "store". Else the invalid-argument error
// "bad png level '<text as written>': expected 0-9, fast or default".
Result<PngCompression> parse_png_compression(std::string_view text);

// The text extractor's settings for "reading-order": "columns" (the
// default: what a reader sees, edits appended to the content included) or
// "content", ASCII case ignored; else "reading-order=<value>: expected
// content|columns".
Result<text::TextOptions> reading_order_option(const OptionList& options);

}  // namespace kx::conversion
