// What the interpreters recording pages of one document share: the render
// warnings, the parsed colour spaces and the decoded content of forms. Each
// has its own mutex, held only for a lookup or an insertion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kx/core/object.h"
#include "kx/render/colour_space.h"
#include "kx/render/text_caches.h"

namespace kx {

class Document;

using SharedContent = std::shared_ptr<const std::vector<uint8_t>>;

class RenderCaches {
 public:
  static constexpr size_t kMaxWarnings = 64;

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

  // Fonts and Type 3 glyph masks.
  TextCaches text;

 private:
  mutable std::mutex warnings_mutex_;
  std::vector<std::string> warnings_;
  mutable std::mutex color_spaces_mutex_;
  std::map<ColorSpaceKey, std::pair<Object, ColorSpacePtr>> color_spaces_;
  struct ContentEntry {
    Object stream;  // held, so that its payload's address stays its own
    SharedContent bytes;
  };
  mutable std::mutex content_mutex_;
  std::unordered_map<const void*, ContentEntry> content_;
  uint64_t content_total_ = 0;
  uint64_t content_decodes_ = 0;
};

}  // namespace kx
