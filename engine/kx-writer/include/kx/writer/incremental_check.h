// Whether a document can take an incremental update of the file it was
// opened from, judged from the document alone (save options aside).
#pragma once

#include <optional>
#include <string_view>

namespace kx {

class Document;

// Why an update cannot be appended, or nothing when it can: the document
// holds applied redactions (checked first), the file changed on disk since
// it was opened, the file's cross-reference data was rebuilt (no section to
// chain to), it is encrypted and its key is not at hand, or its unusable
// /Encrypt names an object the edits made. The texts complete the message
// "cannot save incrementally: {}".
std::optional<std::string_view> incremental_refusal(const Document& doc);

// No refusal applies.
inline bool incremental_possible(const Document& doc) { return !incremental_refusal(doc).has_value(); }

}  // namespace kx
