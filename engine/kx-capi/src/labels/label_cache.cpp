#include "labels/label_cache.h"

namespace kx::capi {

std::shared_ptr<const PageLabelTable> LabelCache::table(const Document& doc) {
  // Every store raises the revision before its value can be read, so a table
  // read after the revision was taken is at least as new as that revision.
  // The first store also sets the modified flag after its value is in place,
  // and until then an unedited document reads the file: a table made before
  // the flag was set is made again once it is.
  const uint64_t revision = doc.revision();
  const bool modified = doc.is_modified();
  std::lock_guard lock(lock_);
  if (table_ && revision_ == revision && modified_ == modified) return table_;
  auto table = std::make_shared<PageLabelTable>();
  const std::vector<LabelEntry> entries = read_label_entries(doc);
  table->has_entries = !entries.empty();
  table->ranges = label_ranges(doc, entries);
  ++reads_;
  table_ = std::move(table);
  revision_ = revision;
  modified_ = modified;
  return table_;
}

uint64_t LabelCache::reads() const {
  std::lock_guard lock(lock_);
  return reads_;
}

}  // namespace kx::capi
