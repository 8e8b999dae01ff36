/*
 * Supplies strings for a file identifier: 16 random bytes, the first string of a trailer's ID
 * array, or a fingerprint of the document's bytes when no source ID is given.
 */
#include "kx/writer/file_id.h"

#include "kx/core/document.h"
#include "kx/core/random.h"
#include "kx/writer/file_fingerprint.h"

namespace kx {

Result<std::string> new_id_half() { return random_bytes(16); }

std::optional<std::string> first_id_string(const Dict& trailer) {
  const Array* id = trailer.get_array("ID");
  if (id == nullptr || id->empty()) return std::nullopt;
  const std::optional<std::string_view> first = (*id)[0].as_string();
  if (!first || first->empty()) return std::nullopt;
  return std::string(*first);
}

Result<std::string> own_or_fingerprint_id(const Document& doc, const std::optional<std::string>& source_id) {
  if (source_id) return *source_id;
  // Reading the whole file is put off until it is needed. The result is 16 raw bytes, not hex
  // text.
  KX_TRY_ASSIGN(Bytes bytes, doc.source().file().all());
  const auto fp = file_fingerprint(bytes);
  return std::string(fp.begin(), fp.end());
}

}  // namespace kx
