// Decoded images shared by every document and page of the process, and the
// decodes under way. An image is keyed by the serial numbers of its document
// and that document's source (never addresses, which a closed document's
// successor can reuse), its object number and generation, and the edit
// stamp of the object, so that an edited image is decoded again.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/loaded_image.h"

namespace kx {

struct ImageKey {
  uint64_t document = 0;  // Document::id of the document the snapshot was taken from
  uint64_t source = 0;    // source_serial of its source
  uint32_t num = 0;
  uint16_t gen = 0;
  uint64_t edit_stamp = 0;

  bool operator==(const ImageKey&) const = default;
};

// Whether pixels decoded earlier are fine enough for a draw at (width,
// height) device pixels.
using ImageFits = std::function<bool(const LoadedImage&, float width, float height)>;

// The first entry with the key, when `fits` says it will do; it counts as
// used now, by page `page` of its document. None otherwise, without
// looking further.
LoadedImagePtr image_cache_lookup(const ImageKey& key, float width, float height, const ImageFits& fits,
                                  uint64_t page = 0);
// Keeps the image, used by page `page` of its document, unless it is above
// half the budget (or the budget is 0); an entry of the same key is
// replaced. Then trims to 7/8 of the budget, oldest first.
void image_cache_insert(const ImageKey& key, LoadedImagePtr image, uint64_t page = 0);
// Drops the document's images last used by page `page`, except those
// `next_page` names (object number and generation): they stay as the next
// page's, for its release to decide. See release_page_images.
void image_cache_release_page(uint64_t document, uint64_t page, const std::set<ObjRef>& next_page);
// Drops the oldest images until at most `target` bytes are held.
void image_cache_trim(uint64_t target);
// Drops every image.
void image_cache_empty();
// Drops every image of a document (by its Document::id).
void image_cache_evict_document(uint64_t document);

// For the joint trim of the render caches: `plan` runs under the image
// cache's lock with the tick and size of every entry (in entry order) and
// the running total, and answers the entries to drop (indices into that
// list); they are dropped before the lock is released.
struct ImageCacheEntryInfo {
  uint64_t tick = 0;
  uint64_t size = 0;
};
void image_cache_trim_with(const std::function<std::vector<size_t>(std::span<const ImageCacheEntryInfo>, uint64_t)>& plan);

struct ImageCacheCounts {
  size_t images = 0;
  uint64_t bytes = 0;
};
ImageCacheCounts image_cache_counts();

// One decode under way. Waiters block until the leader completes it.
class InflightSlot {
 public:
  InflightSlot() = default;
  InflightSlot(const InflightSlot&) = delete;
  InflightSlot& operator=(const InflightSlot&) = delete;

  // Stores the result (none for a failure), marks the slot done, removes
  // it from the in-flight table and wakes every waiter. Later calls
  // replace the result.
  void complete(LoadedImagePtr image);
  // Blocks until the slot is done; its result.
  LoadedImagePtr wait() const;
  bool done() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable done_cv_;
  bool done_ = false;
  LoadedImagePtr image_;
};

// The caller's part in a decode: the leader decodes and completes the
// slot; a waiter waits for it. A leader that goes away without completing
// (a failure, an exception, a cancel) completes the slot with no result, so
// that no waiter is left blocked.
class InflightTicket {
 public:
  InflightTicket(std::shared_ptr<InflightSlot> slot, bool leader) : slot_(std::move(slot)), leader_(leader) {}
  InflightTicket(InflightTicket&& other) noexcept
      : slot_(std::move(other.slot_)), leader_(other.leader_), completed_(other.completed_) {
    other.leader_ = false;
  }
  InflightTicket& operator=(InflightTicket&&) = delete;
  InflightTicket(const InflightTicket&) = delete;
  ~InflightTicket();

  bool leader() const { return leader_; }
  // Leader only: completes the slot and lets go of it.
  void complete(LoadedImagePtr image);
  // Waiter only: the leader's result (none when it failed).
  LoadedImagePtr wait() const;

 private:
  std::shared_ptr<InflightSlot> slot_;
  bool leader_;
  bool completed_ = false;
};

// Leader for the first caller of a key, waiter while its decode is under way.
InflightTicket inflight_image_begin(const ImageKey& key);
// Decodes under way now.
size_t inflight_image_count();

}  // namespace kx
