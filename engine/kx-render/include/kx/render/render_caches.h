// What the interpreters recording pages of one document share: the render
// warnings, the parsed colour spaces and the decoded content of forms. Each
// has its own mutex, held only for a lookup or an insertion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/colour_space.h"
#include "kx/render/loaded_image.h"
#include "kx/render/optional_content.h"
#include "kx/render/paint.h"
#include "kx/render/text_caches.h"

namespace kx {

class Document;
struct Shading;

using SharedContent = std::shared_ptr<const std::vector<uint8_t>>;

class RenderCaches {
 public:
  static constexpr size_t kMaxWarnings = 64;

  // Reads the document's optional-content state once: the caches (and the
  // recordings made with them) keep the layers of this moment.
  explicit RenderCaches(const Document& doc);

  // The optional-content groups that are off; never changes.
  const OffSet& off_set() const { return off_set_; }

  // Keeps the text unless 64 warnings are held or the same text is.
  void warn(std::string text);
  std::vector<std::string> warnings() const;

  // A colour space is cached under its object: an indirect reference, or
  // the identity of the shared payload of a resource entry (held in the
  // entry, so that the identity cannot be reused meanwhile).
  struct ColorSpaceKey {
    uint64_t ref = 0;        // object number << 16 | generation, plus one; 0 for a payload
    const void* payload = nullptr;
    auto operator<=>(const ColorSpaceKey&) const = default;
  };
  // The same identity keys shadings and patterns.
  using ObjectKey = ColorSpaceKey;
  // An indirect reference, or the payload of an array, dictionary or
  // stream; other objects have no identity.
  static std::optional<ObjectKey> object_key(const Object& object);
  ColorSpacePtr find_color_space(const ColorSpaceKey& key) const;
  // Replaces an entry of the same key.
  void insert_color_space(const ColorSpaceKey& key, Object source, ColorSpacePtr space);
  size_t color_space_count() const;

  // The decoded bytes of a content stream (a form's, a pattern cell's, a
  // Type 3 glyph's), decoded once and shared; null when the stream cannot
  // be decoded, which is remembered too. Keyed by the stream's payload,
  // which the entry holds. The decode runs outside the lock: two threads
  // may both decode a stream, and the later entry stands.
  static constexpr size_t kMaxContentEntries = 4096;
  SharedContent content_bytes(const Document& doc, const Object& stream);
  struct ContentCacheCounts {
    size_t entries = 0;
    uint64_t bytes = 0;    // decoded bytes held
    uint64_t decodes = 0;  // streams decoded since the caches were made
  };
  ContentCacheCounts content_cache_counts() const;

  // Parsed shadings, failures (null) included: the outer optional is
  // whether the object was parsed before.
  std::optional<std::shared_ptr<const Shading>> find_shading(const ObjectKey& key) const;
  // Replaces an entry of the same key; `source` keeps a payload's identity.
  void insert_shading(const ObjectKey& key, Object source, std::shared_ptr<const Shading> shading);

  // Rendered tiling-pattern cells, by pattern, linear transform (to
  // 1/10,000) and the colour of an uncoloured pattern; null records a
  // pattern that gave no tile. Emptied before an insertion that would pass
  // 64 entries or 64 MiB of pixels.
  struct PatternTileKey {
    ObjectKey pattern;
    std::array<float, 4> linear{};
    std::optional<std::array<uint8_t, 3>> colour;
    auto operator<=>(const PatternTileKey&) const = default;
  };
  static constexpr size_t kMaxPatternTiles = 64;
  static constexpr uint64_t kMaxPatternTileBytes = 64 << 20;
  std::optional<std::shared_ptr<const PatternTile>> find_pattern_tile(const PatternTileKey& key) const;
  void insert_pattern_tile(const PatternTileKey& key, Object source, std::shared_ptr<const PatternTile> tile);
  size_t pattern_tile_count() const;
  // --- images ---

  // An image is kept under its resource value: an indirect reference, or
  // the identity of a direct object's payload (the entry holds the object,
  // so that the identity cannot be reused meanwhile).
  struct ImageMapKey {
    uint64_t ref = 0;  // object number << 16 | generation, plus one; 0 for a payload
    const void* payload = nullptr;
    auto operator<=>(const ImageMapKey&) const = default;
  };
  struct ImageMapEntry {
    Object object;
    LoadedImagePtr image;
    uint64_t stamp = 0;  // the object's edit stamp when it was decoded
    uint64_t size = 0;
    uint64_t page = 0;  // index of the page it was last drawn on
    bool kept = false;  // drawn on more than one page
    bool stamp_changed = false;  // replaced an image decoded under another stamp
  };
  // An image above 128 MiB is never kept; reaching 256 MiB in all drops
  // every image at once.
  static constexpr uint64_t kMaxImageBytes = uint64_t{128} << 20;
  static constexpr uint64_t kMaxImageTotal = uint64_t{256} << 20;

  // The image decoded for the key under the same edit stamp; a hit from
  // another page than the one it was last drawn on marks it kept.
  LoadedImagePtr find_image(const ImageMapKey& key, uint64_t stamp, uint64_t page);
  // `decoded`: the image was decoded for this draw, not found elsewhere.
  void insert_image(const ImageMapKey& key, Object object, LoadedImagePtr image, uint64_t stamp, uint64_t page,
                    bool decoded = true);
  struct ImageMapCounts {
    size_t images = 0;
    uint64_t bytes = 0;
    size_t kept = 0;
    uint64_t decoded_again = 0;  // images decoded again after a release dropped them
  };
  ImageMapCounts image_counts() const;
  // Drops the images last drawn on page `page`, except those whose
  // reference `next_page` holds: they stay as the next page's, for its own
  // release to decide. Payload keys (images without a reference) always go.
  // The keys dropped are remembered (forgotten all at once when a release
  // finds more than kMaxReleasedKeys) so that a decode a release caused is
  // counted. See release_page_images.
  static constexpr size_t kMaxReleasedKeys = 65536;
  void release_page_images(uint64_t page, const std::set<ObjRef>& next_page);
  std::optional<ImageMapEntry> image_entry(const ImageMapKey& key) const;

  // Set for the caches of a recording made from a page snapshot: the
  // identities under which its referenced images and fonts are shared
  // process-wide.
  struct SnapshotIdentities {
    uint64_t document = 0;  // Document::id
    uint64_t source = 0;    // source_serial
    std::unordered_map<uint32_t, uint64_t> stamps;  // edit stamp by object number; 0 when absent
    uint64_t stamp(uint32_t num) const {
      const auto it = stamps.find(num);
      return it == stamps.end() ? 0 : it->second;
    }
    // The fingerprint of every font the snapshot copied, by object number:
    // fonts listed here are shared process-wide (the font cache).
    std::unordered_map<uint32_t, uint64_t> font_stamps;
    std::optional<uint64_t> font_stamp(uint32_t num) const {
      const auto it = font_stamps.find(num);
      if (it == font_stamps.end()) return std::nullopt;
      return it->second;
    }
  };
  // The identities of a document as it is now: its id, its source's
  // serial and the edit stamps of its edited objects.
  static std::shared_ptr<const SnapshotIdentities> identities_of(const Document& doc);
  void set_snapshot_identities(std::shared_ptr<const SnapshotIdentities> identities);
  std::shared_ptr<const SnapshotIdentities> snapshot_identities() const;

  // Fonts and Type 3 glyph masks.
  TextCaches text;

 private:
  const OffSet off_set_;
  mutable std::mutex warnings_mutex_;
  std::vector<std::string> warnings_;
  mutable std::mutex color_spaces_mutex_;
  std::map<ColorSpaceKey, std::pair<Object, ColorSpacePtr>> color_spaces_;
  struct ContentEntry {
    Object stream;  // held, so that its payload's address stays its own
    SharedContent bytes;
  };
  mutable std::mutex shadings_mutex_;
  std::map<ObjectKey, std::pair<Object, std::shared_ptr<const Shading>>> shadings_;
  mutable std::mutex pattern_tiles_mutex_;
  std::map<PatternTileKey, std::pair<Object, std::shared_ptr<const PatternTile>>> pattern_tiles_;
  uint64_t pattern_tile_bytes_ = 0;
  mutable std::mutex content_mutex_;
  std::unordered_map<const void*, ContentEntry> content_;
  uint64_t content_total_ = 0;
  uint64_t content_decodes_ = 0;
  mutable std::mutex images_mutex_;
  std::map<ImageMapKey, ImageMapEntry> images_;
  std::map<ImageMapKey, uint64_t> image_stamps_;  // the stamp each key was last decoded under
  uint64_t images_total_ = 0;
  std::map<ImageMapKey, uint64_t> released_;  // key -> the page whose release dropped it
  uint64_t decoded_again_ = 0;
  mutable std::mutex identities_mutex_;
  std::shared_ptr<const SnapshotIdentities> identities_;
};

}  // namespace kx
