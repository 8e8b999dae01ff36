#include "text/text_page_cache.h"

namespace kx::capi {

TextPagePtr TextPageCache::find(const TextPageKey& key, const Document& doc) const {
  TextPagePtr page;
  {
    std::lock_guard lock(lock_);
    for (const Entry& entry : entries_) {
      if (entry.key == key) {
        page = entry.page;
        break;
      }
    }
  }
  // A ToUnicode map or program rewritten in place, or a font used inside a
  // form, leaves the page revision where it was; the fonts' own stamps tell
  // (read outside the lock: they take the document's).
  if (page && !text::layout_fonts_unchanged(page->layout(), doc)) return nullptr;
  return page;
}

void TextPageCache::insert(const TextPageKey& key, TextPagePtr page) {
  std::lock_guard lock(lock_);
  const auto same_page = [&](const Entry& e) { return e.key.page == key.page && e.key.flags == key.flags; };
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (same_page(*it)) {
      bytes_ -= it->page->memory_estimate();
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  const uint64_t size = page->memory_estimate();
  if (size > max_bytes_) return;
  while (!entries_.empty() && (entries_.size() >= kMaxPages || bytes_ + size > max_bytes_)) {
    bytes_ -= entries_.front().page->memory_estimate();
    entries_.pop_front();
  }
  entries_.push_back(Entry{key, std::move(page)});
  bytes_ += size;
}

size_t TextPageCache::size() const {
  std::lock_guard lock(lock_);
  return entries_.size();
}

uint64_t TextPageCache::bytes() const {
  std::lock_guard lock(lock_);
  return bytes_;
}

}  // namespace kx::capi
