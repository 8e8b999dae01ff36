/*
 * Keeps the results of costly work (parsed shadings, pattern tiles, colour spaces, decoded
 * content, images) so that later uses, from several threads too, need not repeat it. Callers look
 * up with a find method, build the value themselves on a miss and hand it to the matching insert;
 * content_bytes does both steps itself. Each group of fields has its own mutex, held for the
 * bookkeeping but not for the decoding of content. Tiles, content and images have limits, and
 * reaching one empties the whole map instead of choosing entries to drop. Values go out as shared
 * pointers, so a caller's copy outlives such a purge.
 */
#include "kx/render/render_caches.h"

#include <algorithm>

#include "kx/core/document.h"
#include "kx/core/source.h"
#include "kx/core/source_serial.h"

namespace kx {

RenderCaches::RenderCaches(const Document& doc) : off_set_(oc_off_set(doc)) {}

// Keeps distinct texts in the order they first came. Once kMaxWarnings is reached, every further
// text is dropped, which also bounds the linear search for duplicates.
void RenderCaches::warn(std::string text) {
  std::lock_guard lock(warnings_mutex_);
  if (warnings_.size() >= kMaxWarnings) return;
  if (std::find(warnings_.begin(), warnings_.end(), text) != warnings_.end()) return;
  warnings_.push_back(std::move(text));
}

std::vector<std::string> RenderCaches::warnings() const {
  std::lock_guard lock(warnings_mutex_);
  return warnings_;
}

// A reference packs into one number with 1 added, so that 0 stays free to mean a direct object,
// told apart by its payload address. Object 5 generation 0 gives (5 << 16 | 0) + 1 = 327681, and
// even 0 0 gives 1. Direct values that are not arrays, dictionaries or streams get no key, so
// callers cannot cache them.
std::optional<RenderCaches::ObjectKey> RenderCaches::object_key(const Object& object) {
  if (auto ref = object.as_ref()) return ObjectKey{((uint64_t{ref->num} << 16) | ref->gen) + 1, nullptr};
  if (object.is_array() || object.is_dict() || object.is_stream()) return ObjectKey{0, object.payload_id()};
  return std::nullopt;
}

// An empty optional means the key is unknown; a null pointer inside it means that parsing was
// tried and failed. Shading::parse depends on the difference to avoid parsing a bad shading again.
std::optional<std::shared_ptr<const Shading>> RenderCaches::find_shading(const ObjectKey& key) const {
  std::lock_guard lock(shadings_mutex_);
  const auto it = shadings_.find(key);
  if (it == shadings_.end()) return std::nullopt;
  return it->second.second;
}

void RenderCaches::insert_shading(const ObjectKey& key, Object source, std::shared_ptr<const Shading> shading) {
  std::lock_guard lock(shadings_mutex_);
  shadings_[key] = {std::move(source), std::move(shading)};
}

std::optional<std::shared_ptr<const PatternTile>> RenderCaches::find_pattern_tile(const PatternTileKey& key) const {
  std::lock_guard lock(pattern_tiles_mutex_);
  const auto it = pattern_tiles_.find(key);
  if (it == pattern_tiles_.end()) return std::nullopt;
  return it->second.second;
}

// A null tile may be stored too: it takes up an entry but counts zero bytes.
void RenderCaches::insert_pattern_tile(const PatternTileKey& key, Object source,
                                       std::shared_ptr<const PatternTile> tile) {
  const uint64_t bytes = tile ? tile->bytes.size() : 0;
  std::lock_guard lock(pattern_tiles_mutex_);
  // The old tile under this key leaves the map and the byte total before the limits are tested;
  // otherwise a replacement would count twice and could empty the map needlessly.
  if (auto it = pattern_tiles_.find(key); it != pattern_tiles_.end()) {
    if (it->second.second) pattern_tile_bytes_ -= it->second.second->bytes.size();
    pattern_tiles_.erase(it);
  }
  if (pattern_tiles_.size() >= kMaxPatternTiles || pattern_tile_bytes_ + bytes > kMaxPatternTileBytes) {
    pattern_tiles_.clear();
    pattern_tile_bytes_ = 0;
  }
  pattern_tiles_[key] = {std::move(source), std::move(tile)};
  pattern_tile_bytes_ += bytes;
}

size_t RenderCaches::pattern_tile_count() const {
  std::lock_guard lock(pattern_tiles_mutex_);
  return pattern_tiles_.size();
}

// Here null is the plain miss, unlike find_shading, so a stored null space reads the same as an
// unknown key.
ColorSpacePtr RenderCaches::find_color_space(const ColorSpaceKey& key) const {
  std::lock_guard lock(color_spaces_mutex_);
  const auto it = color_spaces_.find(key);
  return it == color_spaces_.end() ? nullptr : it->second.second;
}

void RenderCaches::insert_color_space(const ColorSpaceKey& key, Object source, ColorSpacePtr space) {
  std::lock_guard lock(color_spaces_mutex_);
  color_spaces_[key] = {std::move(source), std::move(space)};
}

size_t RenderCaches::color_space_count() const {
  std::lock_guard lock(color_spaces_mutex_);
  return color_spaces_.size();
}

// Returns the decoded bytes of a stream, or null if the object is no stream, decoding fails or the
// data is empty. The null of a failed or empty decode is cached as well, so it is not tried again
// while the entry lasts.
SharedContent RenderCaches::content_bytes(const Document& doc, const Object& stream) {
  const Stream* s = stream.as_stream();
  if (!s) return nullptr;
  const void* id = stream.payload_id();
  {
    std::lock_guard lock(content_mutex_);
    if (auto it = content_.find(id); it != content_.end()) return it->second.bytes;
  }
  // Decoding runs without the lock so that other threads are not held up. Two threads may
  // therefore decode the same stream at once; both results are valid and the later one replaces
  // the earlier.
  Result<std::vector<uint8_t>> data = doc.stream_data(*s);
  SharedContent bytes =
      data && !data->empty() ? std::make_shared<const std::vector<uint8_t>>(std::move(*data)) : nullptr;
  std::lock_guard lock(content_mutex_);
  ++content_decodes_;
  if (content_.size() >= kMaxContentEntries) {
    content_.clear();
    content_total_ = 0;
  }
  ContentEntry& entry = content_[id];
  // The entry may have been filled by another thread since the lookup. Its size is taken off
  // first, or content_total_ would count the stream twice.
  if (entry.bytes) content_total_ -= entry.bytes->size();
  entry = ContentEntry{stream, bytes};
  if (bytes) content_total_ += bytes->size();
  return bytes;
}

RenderCaches::ContentCacheCounts RenderCaches::content_cache_counts() const {
  std::lock_guard lock(content_mutex_);
  return {content_.size(), content_total_, content_decodes_};
}

// An entry with another stamp counts as a miss but stays until insert_image replaces it. A hit
// from a different page marks the entry as kept and makes that page its owner, so
// release_page_images for the earlier page passes it by.
LoadedImagePtr RenderCaches::find_image(const ImageMapKey& key, uint64_t stamp, uint64_t page) {
  std::lock_guard lock(images_mutex_);
  const auto it = images_.find(key);
  if (it == images_.end() || it->second.stamp != stamp) return nullptr;
  ImageMapEntry& e = it->second;
  if (e.page != page) e.kept = true;
  e.page = page;
  return e.image;
}

void RenderCaches::insert_image(const ImageMapKey& key, Object object, LoadedImagePtr image, uint64_t stamp,
                                uint64_t page, bool decoded) {
  if (!image || !image->image) return;
  const uint64_t size = image->image->byte_size();
  if (size > kMaxImageBytes) return;
  // Declared before the lock, so it is destroyed after it: locals die in reverse order, and
  // freeing large images does not block other threads.
  std::vector<ImageMapEntry> released;  // freed after the lock
  std::lock_guard lock(images_mutex_);
  if (auto it = images_.find(key); it != images_.end()) {
    images_total_ -= it->second.size;
    released.push_back(std::move(it->second));
    images_.erase(it);
  }
  if (images_total_ + size > kMaxImageTotal) {
    for (auto& [k, e] : images_) released.push_back(std::move(e));
    images_.clear();
    images_total_ = 0;
  }
  // image_stamps_ remembers the last stamp of a key even after its image has gone. Inserting under
  // stamp 1 and later 2 sets changed; a further insert under 2 does not.
  auto [last, fresh] = image_stamps_.try_emplace(key, stamp);
  const bool changed = !fresh && last->second != stamp;
  last->second = stamp;
  images_.emplace(key, ImageMapEntry{std::move(object), std::move(image), stamp, size, page, false, changed});
  images_total_ += size;
  // The key leaves released_ in either case, but only an image that was really decoded again
  // raises the count.
  if (released_.erase(key) && decoded) ++decoded_again_;
}

// Drops the images last used by this page, except those the next page refers to, which are handed
// to page + 1. Images that another page has used since are left alone.
void RenderCaches::release_page_images(uint64_t page, const std::set<ObjRef>& next_page) {
  std::vector<ImageMapEntry> released;  // freed after the lock
  std::set<uint64_t> named;  // as ImageMapKey::ref
  for (const ObjRef& r : next_page) named.insert(object_key(Object::from_ref(r))->ref);
  std::lock_guard lock(images_mutex_);
  // Forgetting these keys loses only insert_image's knowledge of which images had been released;
  // no image depends on them.
  if (released_.size() > kMaxReleasedKeys) released_.clear();
  for (auto it = images_.begin(); it != images_.end();) {
    ImageMapEntry& e = it->second;
    if (e.page != page) {
      ++it;
      continue;
    }
    // A ref of 0 marks a direct image, which next_page cannot name, so it is released.
    if (it->first.ref != 0 && named.count(it->first.ref)) {
      e.page = page + 1;
      ++it;
      continue;
    }
    images_total_ -= e.size;
    released_[it->first] = page;
    released.push_back(std::move(e));
    it = images_.erase(it);
  }
}

RenderCaches::ImageMapCounts RenderCaches::image_counts() const {
  std::lock_guard lock(images_mutex_);
  ImageMapCounts counts{images_.size(), images_total_, 0, decoded_again_};
  for (const auto& [k, e] : images_) counts.kept += e.kept ? 1 : 0;
  return counts;
}

std::optional<RenderCaches::ImageMapEntry> RenderCaches::image_entry(const ImageMapKey& key) const {
  std::lock_guard lock(images_mutex_);
  const auto it = images_.find(key);
  if (it == images_.end()) return std::nullopt;
  // Returns a copy of the entry, so the caller can read it after the lock is gone.
  return it->second;
}

// Gathers the document id, source serial and edit stamps into one object, which is then shared as
// const. Stamps are keyed by object number alone and exist only for edited objects.
std::shared_ptr<const RenderCaches::SnapshotIdentities> RenderCaches::identities_of(const Document& doc) {
  auto ids = std::make_shared<SnapshotIdentities>();
  ids->document = doc.id();
  ids->source = source_serial(doc.source());
  for (const Document::EditedObject& edited : doc.edited_objects()) {
    ids->stamps[edited.num] = doc.edit_stamp(edited.num, edited.gen);
  }
  return ids;
}

void RenderCaches::set_snapshot_identities(std::shared_ptr<const SnapshotIdentities> identities) {
  std::lock_guard lock(identities_mutex_);
  identities_ = std::move(identities);
}

// The caller holds the set it was given even if another replaces it, so a font key built from
// document, source and stamp does not mix two snapshots.
std::shared_ptr<const RenderCaches::SnapshotIdentities> RenderCaches::snapshot_identities() const {
  std::lock_guard lock(identities_mutex_);
  return identities_;
}

}  // namespace kx
