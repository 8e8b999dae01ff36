// Converted copies of a document's objects kept for the caller's open
// operation, so that a document converted page by page inside one
// operation converts each shared image, form or glyph once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kx/core/document.h"
#include "kx/core/object.h"

namespace kx {

// Resources written out as text: a key for what was made under them.
// None when they nest too deep to write.
std::optional<std::string> resources_key(const Dict& resources);

// The text of a stream's inherited resources when it has no Resources of
// its own (a form drawn under whatever resources hold it: its copy is made
// under them), "" otherwise; none when they cannot be written.
std::optional<std::string> inherited_resources_key(const Document& doc, const Dict& stream_dict,
                                                   const Dict& resources);

// Copies made by key, each a reference or none for an original that gives
// no copy. Safe to share between threads.
template <typename Key>
class KeptCopies {
 public:
  // What was kept under `key`; nothing when nothing was.
  std::optional<std::optional<ObjRef>> find(const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = kept_.find(key);
    if (it == kept_.end()) return std::nullopt;
    return it->second;
  }
  void keep(Key key, std::optional<ObjRef> copy) {
    std::lock_guard lock(mutex_);
    kept_.insert_or_assign(std::move(key), copy);
  }
  // How many copies are kept.
  size_t copy_count() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& [key, copy] : kept_) n += copy.has_value();
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::map<Key, std::optional<ObjRef>> kept_;
};

// Copies by original and inherited resources key.
using KeptObjectCopies = KeptCopies<std::pair<ObjRef, std::string>>;

// The cache of type T a call shares with the earlier calls of the caller's
// outermost open operation. It serves only when nothing changed the
// document since the last call that finished with it: a caller's edit
// between pages, or a failed call that took its stores back, starts a
// fresh one. With no operation open the cache is the call's own.
template <typename T>
class OperationCache {
 public:
  OperationCache(const Document& doc, std::string_view key) : doc_(doc) {
    held_ = std::static_pointer_cast<Held>(doc.op_attachment(key));
    if (!held_) {
      held_ = std::make_shared<Held>();
      doc.attach_to_op(key, held_);
    }
    if (!held_->cache || held_->revision != doc.revision()) held_->cache = std::make_shared<T>();
  }

  const std::shared_ptr<T>& get() const { return held_->cache; }
  T* operator->() const { return held_->cache.get(); }

  // The call succeeded and stored all it will: later calls may reuse.
  void finish() { held_->revision = doc_.revision(); }

 private:
  struct Held {
    uint64_t revision = 0;
    std::shared_ptr<T> cache;
  };
  const Document& doc_;
  std::shared_ptr<Held> held_;
};

}  // namespace kx
