// Read-only questions about the edits: the edited objects with their
// generations, whether the trailer was edited, object edit stamps, and the
// references of listed pages.
#include <algorithm>
#include <shared_mutex>
#include <string>

#include "kx/core/document.h"
#include "kx/core/page_tree.h"
#include "kx/core/xref.h"

namespace kx {

std::vector<Document::EditedObject> Document::edited_objects() const {
  std::vector<EditedObject> out;
  if (!is_modified()) return out;
  const XrefTable& table = source().active_table();
  {
    std::shared_lock lock(edit_lock_);
    out.reserve(edit_.overlay.size());
    for (const auto& [num, entry] : edit_.overlay) {
      const XrefEntry xref = table.get(num);
      const uint16_t gen = xref.kind == XrefEntry::kInUse ? xref.generation : 0;
      out.push_back(EditedObject{num, gen, entry.value});
    }
  }
  std::sort(out.begin(), out.end(), [](const EditedObject& a, const EditedObject& b) { return a.num < b.num; });
  return out;
}

bool Document::is_trailer_edited() const {
  if (!is_modified()) return false;
  std::shared_lock lock(edit_lock_);
  return edit_.edited_trailer.has_value();
}

uint64_t Document::edit_stamp(uint32_t num, uint16_t /*gen*/) const {
  // An unedited document has no stamps and is answered without the lock.
  if (!is_modified()) return 0;
  std::shared_lock lock(edit_lock_);
  auto it = edit_.overlay.find(num);
  return it == edit_.overlay.end() ? 0 : it->second.stamp;
}

Result<ObjRef> Document::page_ref(uint64_t index) const {
  const auto spot = page_spot(index);
  if (!spot) {
    // Within a count that promises more pages than the tree holds, the list was built.
    const uint64_t pages = index < page_count() ? page_list()->size() : page_count();
    return Error::invalid_argument("page " + std::to_string(index + 1) + " out of range (document has " +
                                   std::to_string(pages) + " pages)");
  }
  if (!spot->reference) return Error::not_found("page " + std::to_string(index + 1) + " is not an indirect object");
  return *spot->reference;
}

// Walks the shared list itself: callers ask once per outline item or link,
// and a copy of every page reference each time would cost pages × asks.
std::optional<uint64_t> Document::page_index_of(uint32_t num) const {
  const std::shared_ptr<const PageList> list = page_list();
  uint64_t index = 0;
  for (const PageEntry& e : *list) {
    if (e.reference && e.reference->num == num) return index;
    ++index;
  }
  return std::nullopt;
}

}  // namespace kx
