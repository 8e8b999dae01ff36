// The fonts of one extraction context, loaded once and shared by every page
// build of that context (on any thread). Fonts by reference are checked
// against the edit stamps of every object their load read; inline font
// dictionaries are keyed by the identity of their shared payload. The
// memory the loaded fonts hold is bounded.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kx/core/object.h"
#include "kx/text/font_reader.h"
#include "kx/text/loaded_font.h"
#include "kx/text/optional_content.h"

namespace kx {
class Document;
}

namespace kx::text {

// Parsed /W arrays given by reference, shared between the font
// dictionaries that name the same array.
class WidthTableCache {
 public:
  static constexpr size_t kMaxEntries = 1024;
  using Table = std::shared_ptr<const std::vector<WidthRange>>;
  Table find(ObjRef ref, uint64_t stamp) const;
  void store(ObjRef ref, uint64_t stamp, Table table);

 private:
  struct Entry {
    uint64_t stamp = 0;
    Table table;
  };
  mutable std::mutex mutex_;
  std::unordered_map<ObjRef, Entry, ObjRefHash> entries_;
};

class FontCache {
 public:
  static constexpr size_t kMaxInlineFonts = 1024;
  // Past this many bytes of loaded fonts the by-reference table starts
  // afresh (fonts handed out stay valid for their holders).
  static constexpr uint64_t kMaxFontBytes = uint64_t{256} << 20;

  // The font for a /Font entry (unresolved) or an ExtGState /Font element;
  // nothing when it is neither a dictionary nor a stream.
  std::optional<LoadedFontPtr> font_for_object(const Document& doc, const Object& font);
  // Helvetica in WinAnsiEncoding, built on first use.
  LoadedFontPtr default_font(const Document& doc);

  // Fonts loaded since the cache was made (for tests of sharing).
  uint64_t load_count() const { return loads_.load(std::memory_order_relaxed); }
  uint64_t held_bytes() const;

 private:
  struct Cell {
    std::once_flag once;
    LoadedFontPtr font;
    std::vector<FontReader::Read> reads;
    std::atomic<bool> loaded{false};
  };
  struct RefEntry {
    std::shared_ptr<Cell> cell;
  };
  struct InlineEntry {
    Object dict;  // keeps the payload, and so the key, alive
    LoadedFontPtr font;
  };

  LoadedFontPtr load(const Document& doc, const Dict& dict, std::optional<ObjRef> ref,
                     std::vector<FontReader::Read>* reads);
  void account(const LoadedFontPtr& font);

  mutable std::shared_mutex ref_lock_;
  std::unordered_map<ObjRef, RefEntry, ObjRefHash> by_ref_;
  std::mutex inline_lock_;
  std::unordered_map<const void*, InlineEntry> by_dict_;
  std::once_flag default_once_;
  LoadedFontPtr default_font_;
  WidthTableCache width_tables_;
  std::atomic<uint64_t> bytes_{0};
  std::atomic<uint64_t> loads_{0};
};

// The loaders. `reader` notes what they read.
std::shared_ptr<LoadedFont> load_font(FontReader& reader, const Dict& dict, std::optional<ObjRef> ref);
std::shared_ptr<LoadedFont> load_composite_font(FontReader& reader, const Dict& dict,
                                                std::shared_ptr<const std::string> name);
std::shared_ptr<LoadedFont> load_simple_font(FontReader& reader, const Dict& dict,
                                             std::shared_ptr<const std::string> name, std::string_view subtype);

// The widths of a /W array; `vertical` reads /W2 triples instead into
// `vertical_out`. Sorted and made disjoint, the earlier range winning.
std::vector<WidthRange> read_cid_widths(FontReader& reader, const Array& w);
std::vector<VerticalWidthRange> read_cid_vertical_widths(FontReader& reader, const Array& w2);

}  // namespace kx::text
