// What a KxDocument handle holds: the engine document and the per-handle
// state the interface families keep beside it. Only this header and
// frame.h turn a handle into engine objects.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "kx/core/document.h"

namespace kx {
namespace capi {
// The state map's key: a type of our own, so the map's code stays hidden
// with the rest of the engine (a map of standard types only would be
// exported from the library).
struct StateKey {
  std::type_index type;
  bool operator==(const StateKey&) const = default;
};
struct StateKeyHash {
  size_t operator()(const StateKey& key) const noexcept { return key.type.hash_code(); }
};

// What object handles hold of a document: a share of the engine document,
// which keeps it alive after kx_close, and the mark that kx_close sets so
// that every later use of such a handle fails instead of reading a document
// the caller has let go.
struct DocBinding {
  explicit DocBinding(DocPtr doc) : document(std::move(doc)) {}
  const DocPtr document;
  std::atomic<bool> closed{false};
};
}  // namespace capi

// The render context (resource caches, optional-content state); made by the
// render family on first use.
class Renderer;
}  // namespace kx

struct KxDocument {
  KxDocument(kx::DocPtr doc, std::optional<std::string> path, std::string password_bytes)
      : document(std::move(doc)),
        binding(std::make_shared<kx::capi::DocBinding>(document)),
        source_path_(std::move(path)), password_(std::move(password_bytes)) {}
  KxDocument(const KxDocument&) = delete;
  KxDocument& operator=(const KxDocument&) = delete;

  // Owned by this handle alone; its opened file may be shared with snapshots.
  // Reload switches the document's source in place, never this pointer.
  const kx::DocPtr document;
  // Shared with every object handle bound to this document.
  const std::shared_ptr<kx::capi::DocBinding> binding;

  // The render context. Of two threads making one at once the first
  // published wins; publish_renderer hands back the winner. (A short lock
  // rather than std::atomic<std::shared_ptr>, whose load in libstdc++ 12
  // releases its internal lock without release ordering.)
  std::shared_ptr<kx::Renderer> renderer() const {
    std::lock_guard lock(renderer_lock_);
    return renderer_;
  }
  std::shared_ptr<kx::Renderer> publish_renderer(std::shared_ptr<kx::Renderer> made) {
    std::lock_guard lock(renderer_lock_);
    if (!renderer_) renderer_ = std::move(made);
    return renderer_;
  }

  // One value per kind of state, each family finding its own by type. Made
  // on first use; emptied by invalidate_caches.
  template <class T, class Make>
  std::shared_ptr<T> state(Make&& make) {
    std::lock_guard lock(state_lock_);
    std::shared_ptr<void>& slot = states_[kx::capi::StateKey{std::type_index(typeid(T))}];
    if (!slot) slot = std::shared_ptr<T>(make());
    return std::static_pointer_cast<T>(slot);
  }

  // The canonical path the document was opened from; nothing for documents
  // made from memory, empty, or by snapshot.
  std::optional<std::string> source_path() const {
    std::lock_guard lock(path_lock_);
    return source_path_;
  }
  // The password bytes the document was opened with (empty when none).
  std::string password() const {
    std::lock_guard lock(password_lock_);
    return password_;
  }
  // After a reload or a save over the source file.
  void record_source(std::optional<std::string> path, std::string password_bytes) {
    {
      std::lock_guard lock(path_lock_);
      source_path_ = std::move(path);
    }
    std::lock_guard lock(password_lock_);
    password_ = std::move(password_bytes);
  }

  // Held by writers that read, change and store a whole dictionary (the
  // catalog, /Info), so that two writers on one handle never lose a change.
  // Kept outside the family state so that a reload does not drop it while a
  // writer holds it.
  std::mutex& dictionary_writes() { return dictionary_writes_; }

  // Forgets every family's state and the render context (which is retired).
  void invalidate_caches() {
    {
      std::lock_guard lock(state_lock_);
      states_.clear();
    }
    std::shared_ptr<kx::Renderer> previous;
    {
      std::lock_guard lock(renderer_lock_);
      previous = std::move(renderer_);
      renderer_ = nullptr;
    }
    // Retired, not freed: a render started earlier may still use it.
    if (previous) {
      std::lock_guard lock(retired_lock_);
      retired_.push_back(std::move(previous));
    }
  }

 private:
  std::mutex state_lock_;
  std::unordered_map<kx::capi::StateKey, std::shared_ptr<void>, kx::capi::StateKeyHash> states_;
  mutable std::mutex path_lock_;
  std::optional<std::string> source_path_;
  mutable std::mutex password_lock_;
  std::string password_;
  mutable std::mutex renderer_lock_;
  std::shared_ptr<kx::Renderer> renderer_;
  std::mutex retired_lock_;
  std::vector<std::shared_ptr<kx::Renderer>> retired_;
  std::mutex dictionary_writes_;
};
