#include "kx/annot/form_dictionary.h"

#include <algorithm>
#include <vector>

#include "kx/core/text_string.h"

namespace kx {

std::string qualified_field_name(const DocProvider& provider, const Dict& field) {
  std::vector<std::string> parts;
  std::optional<Dict> at = field;
  for (int visited = 0; at && visited < kMaxQualifiedNameDepth; ++visited) {
    if (at->get("T") != nullptr) {
      const Object t = provider.get_resolved(*at, "T");
      if (const std::optional<std::string_view> s = t.as_string()) {
        parts.push_back(decode_text_string(*s));
      } else if (const std::optional<std::string_view> name = t.as_name()) {
        parts.push_back(utf8_lossy(*name));
      } else {
        parts.emplace_back();
      }
    }
    at = provider.get_dict(*at, "Parent");
  }
  std::reverse(parts.begin(), parts.end());
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += '.';
    joined += parts[i];
  }
  return joined;
}

}  // namespace kx
