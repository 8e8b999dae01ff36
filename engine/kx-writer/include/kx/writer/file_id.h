// The two halves of a saved file's /ID: the first names the file and stays
// from save to save, the second is new for every revision a save writes.
// Made here for the full rewrite and the incremental update alike.
#pragma once

#include <optional>
#include <string>

#include "kx/result.h"

namespace kx {

class Dict;
class Document;

// A new half: 16 random bytes. Errors: I/O when the random source fails.
Result<std::string> new_id_half();

// The trailer's /ID[0] when it is a non-empty string.
std::optional<std::string> first_id_string(const Dict& trailer);

// The file's own /ID[0], else the fingerprint of the bytes it was opened
// from (which loads all of them).
Result<std::string> own_or_fingerprint_id(const Document& doc, const std::optional<std::string>& source_id);

}  // namespace kx
