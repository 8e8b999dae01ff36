// The PDF/A-2b checker: one finding per broken rule, in a fixed order;
// no findings means the document passes. It reads and never changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"

namespace kx::conversion {

std::vector<std::string> check_pdfa(const Document& doc);

// The file's first bytes: "%PDF-1.0" to "%PDF-1.7".
bool pdf_header_ok(std::string_view head);
// The line after the header (ended by CR, LF or CR LF) is a comment whose
// first four bytes, as far as the file goes, are all 128 or above.
bool binary_comment_ok(std::string_view head);

// /Filter (direct) is LZWDecode or LZW, or an array holding one of them.
bool stream_uses_lzw(const Dict& stream_dict);
// The same for an inline image, whose filter may be written /F.
bool inline_image_uses_lzw(const Dict& image_dict);

}  // namespace kx::conversion
