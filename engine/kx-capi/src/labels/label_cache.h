// The document's page labels read once per revision: a page list asks for
// the label of every page it shows, and a large tree must not be read for
// each of them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "labels/label_text.h"

namespace kx::capi {

struct PageLabelTable {
  // In page order, each start page once: labels are looked up by binary search.
  std::vector<LabelRange> ranges;
  // The tree yields at least one entry (even one beyond the pages).
  bool has_entries = false;
};

class LabelCache {
 public:
  // The table of the document as it is now; read again after any change.
  std::shared_ptr<const PageLabelTable> table(const Document& doc);
  // How many times the tree was read (the work a test counts).
  uint64_t reads() const;

 private:
  mutable std::mutex lock_;
  std::shared_ptr<const PageLabelTable> table_;
  uint64_t revision_ = 0;
  bool modified_ = false;
  uint64_t reads_ = 0;
};

}  // namespace kx::capi
