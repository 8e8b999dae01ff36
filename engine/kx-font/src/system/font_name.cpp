/*
 * Turns font names into the form in which they are compared: lower case, without spaces, commas,
 * hyphens or underscores. Stored names and names looked up must both pass through
 * normalize_font_name, because the matching code compares the results byte for byte.
 * normalize_index_names keeps the results beside the faces, so that a lookup need not make them
 * again.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "kx/font/font_index.h"
#include "kx/font/unicode_lowercase.h"
#include "lowercase_data.h"
#include "utf8.h"

namespace kx {

char32_t lowercase_single(char32_t cp) {
  using detail::kLowercaseRunCount;
  using detail::kLowercaseRuns;
  const auto* end = kLowercaseRuns + kLowercaseRunCount;
  // The last run starting at or before `cp`.
  const auto* it = std::upper_bound(kLowercaseRuns, end, uint32_t(cp),
                                    [](uint32_t c, const detail::LowercaseRun& r) { return c < r.first; });
  if (it == kLowercaseRuns) return cp;
  --it;
  uint32_t offset = uint32_t(cp) - it->first;
  // In a run with first 0x100, stride 2, count 3 and delta 1, 0x102 becomes 0x103, while 0x101
  // falls between the steps and 0x106 lies beyond the count; both come back unchanged.
  if (offset % it->stride != 0 || offset / it->stride >= it->count) return cp;
  return char32_t(int64_t(cp) + it->delta);
}

std::string normalize_font_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  size_t pos = 0;
  while (pos < name.size()) {
    unsigned char c = static_cast<unsigned char>(name[pos]);
    if (c < 0x80) {
      ++pos;
      if (c == ' ' || c == ',' || c == '-' || c == '_') continue;
      out += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
      continue;
    }
    // decode_utf8 moves `pos` forward itself; the loop relies on that to end.
    char32_t cp = decode_utf8(name, pos);
    if (cp == 0x130) {  // the one lower-case mapping to two characters
      append_utf8(out, U'i');
      append_utf8(out, char32_t(0x307));
      continue;
    }
    append_utf8(out, lowercase_single(cp));
  }
  return out;
}

NormalizedFaceNames normalized_names(const IndexedFace& face) {
  NormalizedFaceNames names;
  for (const auto& f : face.families) names.families.push_back(normalize_font_name(f));
  for (const auto& f : face.full_names) names.full_names.push_back(normalize_font_name(f));
  names.postscript_name = normalize_font_name(face.postscript_name);
  names.style = normalize_font_name(face.style);
  return names;
}

// `normalized` must stay parallel to `faces`, since lookups use it by position when the sizes
// agree. Run this again after the faces change.
void normalize_index_names(FontIndex& index) {
  index.normalized.clear();
  index.normalized.reserve(index.faces.size());
  for (const auto& face : index.faces) index.normalized.push_back(normalized_names(face));
}

}  // namespace kx
