// Reading a document's descriptive metadata: /Info entries and the two
// computed descriptions offered under the reserved keys.
#pragma once

#include <string>
#include <string_view>

#include "kx/core/document.h"

namespace kx::capi {

// "PDF 1.7": the header version.
std::string format_description(const Document& doc);

// "None", "Unknown", or "Standard V<v> R<r> <method>", the method being the
// one the data is decrypted with ("AES 128-bit", "RC4 40-bit", "Identity").
// Fails when the encryption dictionary's bytes cannot be loaded.
Result<std::string> encryption_description(const Document& doc);

// The decoded /Info text string under the key; empty when absent, damaged
// or not a string. Fails when its bytes cannot be loaded: an empty title
// would pass for the file's own.
Result<std::string> info_entry_text(const Document& doc, std::string_view key);

}  // namespace kx::capi
