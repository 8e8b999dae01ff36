// The text pages of one open document, kept in its handle: the extraction
// context (fonts and the hidden-layer set, reused across pages) and the
// most recent text pages, at most 32 and within a byte budget, oldest out
// first.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

#include "kx/core/document.h"
#include "kx/text/extraction_context.h"
#include "text/text_page.h"

namespace kx::capi {

struct TextPageKey {
  uint64_t page = 0;
  uint64_t revision = 0;    // Document::page_revision before extraction
  uint64_t visibility = 0;  // the visibility key the extraction reported
  unsigned flags = 0;       // text_flags_key
  bool operator==(const TextPageKey&) const = default;
};

class TextPageCache {
 public:
  static constexpr size_t kMaxPages = 32;
  // A hostile page's layout can run to hundreds of megabytes: the pages
  // kept stay within this many bytes together, and a page larger than
  // that is handed out without being kept.
  static constexpr uint64_t kDefaultMaxBytes = uint64_t{192} << 20;

  explicit TextPageCache(uint64_t max_bytes = kDefaultMaxBytes) : max_bytes_(max_bytes) {}

  text::DocTextContext& context() { return context_; }

  // The kept page under the key whose fonts are unchanged in `doc`; nothing
  // otherwise. A hit does not move the entry.
  TextPagePtr find(const TextPageKey& key, const Document& doc) const;
  // Replaces any page of the same page index and flags, then drops the
  // oldest pages until the new one fits.
  void insert(const TextPageKey& key, TextPagePtr page);

  size_t size() const;
  uint64_t bytes() const;

 private:
  struct Entry {
    TextPageKey key;
    TextPagePtr page;
  };

  text::DocTextContext context_;
  const uint64_t max_bytes_;
  mutable std::mutex lock_;
  std::deque<Entry> entries_;
  uint64_t bytes_ = 0;
};

}  // namespace kx::capi
