// Changing one entry of the document information dictionary.
#pragma once

#include <array>
#include <string_view>

#include "kx/core/document.h"

namespace kx::capi {

// The keys that can be written, in the order the refusal message lists them.
inline constexpr std::array<std::string_view, 8> kWritableInfoKeys = {
    "Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate"};

bool is_writable_info_key(std::string_view key);

// Sets /Info's key to the text (an encoded text string), or removes it when
// the text is empty, as the undoable operation "set metadata". A failure
// takes back this call's changes (inside a caller's operation they stay in
// it).
Status set_info_entry(const Document& doc, std::string_view key, std::string_view utf8_value);

}  // namespace kx::capi
