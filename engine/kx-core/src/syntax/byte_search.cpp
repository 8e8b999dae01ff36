/*
 * Recognizes the keywords that mark file structure and searches a buffer for a byte string from
 * either end. The functions share no state, and both searches return offsets from the start of the
 * whole haystack, or nothing for an empty needle.
 */
#include <algorithm>

#include "kx/core/lexer.h"

namespace kx {

bool is_structure_keyword(std::string_view bytes) {
  // Dispatch on length first: this runs for every keyword the parser sees.
  switch (bytes.size()) {
    case 3:
      return bytes == "obj";
    case 4:
      return bytes == "xref";
    case 6:
      return bytes == "endobj" || bytes == "stream";
    case 7:
      return bytes == "trailer";
    case 9:
      return bytes == "endstream" || bytes == "startxref";
    default:
      return false;
  }
}

std::optional<uint64_t> find_bytes(Bytes haystack, uint64_t start, std::string_view needle) {
  // start is compared with the size first, so the subtraction after it cannot wrap.
  if (needle.empty() || start >= haystack.size() || needle.size() > haystack.size() - start) return std::nullopt;
  const std::string_view hay = as_chars(haystack);
  const size_t at = hay.find(needle, start);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

std::optional<uint64_t> rfind_bytes(Bytes haystack, uint64_t end, std::string_view needle) {
  // A match must end at or before this limit: in "abcabc" with end 5, "abc" is found at 0, not 3.
  const uint64_t limit = std::min<uint64_t>(end, haystack.size());
  if (needle.empty() || needle.size() > limit) return std::nullopt;
  const std::string_view hay = as_chars(haystack.first(limit));
  const size_t at = hay.rfind(needle);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

}  // namespace kx
