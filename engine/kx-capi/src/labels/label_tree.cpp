#include "labels/label_tree.h"

#include <algorithm>
#include <set>
#include <string>

namespace kx::capi {

namespace {

struct Pending {
  Object value;
  uint32_t depth = 0;
};

// A set keyed by a type of our own: instantiations over standard types
// alone would be exported from the library.
struct Visited {
  uint32_t num = 0;
  uint16_t gen = 0;
  bool operator<(const Visited& other) const { return num != other.num ? num < other.num : gen < other.gen; }
};

void collect_nums(const Document& doc, const Array& nums, std::vector<LabelEntry>& out) {
  // A last element without a partner is ignored.
  for (size_t i = 0; i + 1 < nums.size(); i += 2) {
    auto key = doc.resolve(nums[i]);
    if (!key) continue;
    const std::optional<int64_t> k = key->to_integer();
    if (!k || *k < 0) continue;
    auto value = doc.resolve(nums[i + 1]);
    if (!value) continue;
    if (value->is_dict()) out.push_back({*k, std::move(*value)});
  }
}

// Once per document: the tree is read again after every edit.
void warn_once(const Document& doc, const std::string& text) {
  for (const std::string& w : doc.warnings()) {
    if (w == text) return;
  }
  doc.warn(text);
}

}  // namespace

std::vector<LabelEntry> read_label_entries(const Document& doc) {
  std::vector<LabelEntry> entries;
  auto catalog = doc.catalog();
  if (!catalog) return entries;
  const Object* root = catalog->get("PageLabels");
  if (!root) return entries;

  std::vector<Pending> stack{{*root, 0}};
  std::set<Visited> visited;
  while (!stack.empty()) {
    Pending top = std::move(stack.back());
    stack.pop_back();
    if (top.depth > kLabelTreeMaxDepth) {
      warn_once(doc, "page label tree nested too deeply: the rest of the tree is ignored");
      break;
    }
    if (entries.size() > kLabelTreeMaxEntries) {
      warn_once(doc, "page label tree too large: the rest of the tree is ignored");
      break;
    }
    if (auto ref = top.value.as_ref()) {
      if (!visited.insert(Visited{ref->num, ref->gen}).second) continue;
    }
    auto node = doc.resolve(top.value);
    if (!node) continue;
    const Dict* dict = node->as_dict();
    if (!dict) continue;
    if (const Object* nums = dict->get("Nums")) {
      if (auto resolved = doc.resolve(*nums)) {
        if (const Array* items = resolved->as_array()) collect_nums(doc, *items, entries);
      }
    }
    if (const Object* kids = dict->get("Kids")) {
      if (auto resolved = doc.resolve(*kids)) {
        if (const Array* items = resolved->as_array()) {
          // Last kid pushed first, so that the first kid is read next.
          for (auto it = items->rbegin(); it != items->rend(); ++it) stack.push_back({*it, top.depth + 1});
        }
      }
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const LabelEntry& a, const LabelEntry& b) { return a.key < b.key; });
  return entries;
}

}  // namespace kx::capi
