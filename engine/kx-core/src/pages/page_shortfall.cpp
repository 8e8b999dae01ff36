/*
 * Pads a walked page list with placeholder entries until its size meets the declared count. The
 * added entries share one attribute record read from the root node, and a flag on the source keeps
 * the warning from repeating.
 */
#include "page_shortfall.h"

#include <algorithm>

namespace kx {

PageAttrs root_page_attrs(const Document& doc) {
  PageAttrs attrs;
  auto catalog = doc.catalog();
  if (!catalog.ok()) return attrs;
  const Object* pages = catalog->get("Pages");
  if (!pages) return attrs;
  auto root = doc.resolve(*pages);
  if (!root.ok()) return attrs;
  if (const Dict* d = root->dict_like()) attrs.inherit_from(*d);
  return attrs;
}

void warn_page_shortfall(const Document& doc, uint64_t declared) {
  // The exchange returns the old flag, so of several threads arriving together just one warns.
  if (!doc.source().page_shortfall_warned().exchange(true)) {
    doc.warn(page_shortfall_warning(declared));
  }
}

void add_shortfall_stand_ins(const Document& doc, uint64_t declared, PageList& list) {
  declared = std::min<uint64_t>(declared, doc.source().limits().count_limit);
  // A tree that reaches no page at all is not padded: its count is the
  // list's, none.
  if (list.empty() || declared <= list.size()) return;
  warn_page_shortfall(doc, declared);
  list.inherited.push_back(root_page_attrs(doc));
  const auto attrs = static_cast<uint32_t>(list.inherited.size() - 1);
  list.entries.reserve(declared);
  // With 5 declared and 3 listed, two entries are added.
  while (list.size() < declared) {
    list.entries.push_back(PageEntry{std::nullopt, attrs, PageEntry::kNoDirect, true});
  }
}

}  // namespace kx
