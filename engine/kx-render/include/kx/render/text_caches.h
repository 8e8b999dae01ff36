// What the interpreters of one document share for text: the loaded fonts
// (one load per font resource, however many threads ask), the fallback
// Times-Roman font, and the coverage masks of Type 3 glyphs. Each has its
// own mutex, held only to find or insert, never while a font loads or a
// glyph renders.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/render/coverage.h"
#include "kx/render/render_font.h"

namespace kx {

class Document;

// A font resource: an indirect reference, or the identity of a direct
// dictionary's shared payload (the slot holds the object, so the identity
// cannot be reused meanwhile).
struct FontKey {
  uint64_t ref = 0;  // object number << 16 | generation, plus one; 0 for a payload
  const void* payload = nullptr;
  auto operator<=>(const FontKey&) const = default;
};

// A load-once cell: its first user loads, concurrent users wait for that.
struct FontSlot {
  std::once_flag loaded;
  RenderFontPtr font;
  Object source;
  // Set once the load finished; readers outside the load check it first.
  std::atomic<bool> ready{false};
};

// The identity of one Type 3 glyph mask: the glyph matrix's linear part in
// 16.16 fixed point, the font, the code and the quarter-pixel phases.
struct Type3Key {
  int64_t a = 0;
  int64_t b = 0;
  int64_t c = 0;
  int64_t d = 0;
  uint64_t font_id = 0;
  uint32_t code = 0;
  uint8_t phase_x = 0;
  uint8_t phase_y = 0;

  // The key of a glyph drawn under `m` (its translation is in the phases).
  static Type3Key make(const Matrix& m, uint64_t font_id, uint32_t code, uint8_t phase_x, uint8_t phase_y);
  bool operator==(const Type3Key&) const = default;
};

struct Type3KeyHash {
  size_t operator()(const Type3Key& key) const;
};

// A Type 3 glyph rendered once: its mask relative to the glyph's pixel,
// whether its procedure sets its own colours (d0), and whether it must be
// run in place each time.
struct Type3Entry {
  enum class State : uint8_t { Plain = 0, Stroked = 1, RunInPlace = 2 };
  std::shared_ptr<const CoverageMask> mask;
  bool coloured = false;
  State state = State::Plain;
};

class TextCaches {
 public:
  static constexpr size_t kMaxType3Entries = 8191;

  // The slot of a font resource, made on first request.
  std::shared_ptr<FontSlot> font_slot(const FontKey& key);
  // The same, with the slot of a first request taken from `make` (called
  // outside the lock; when another thread stored a slot meanwhile, that
  // one is kept and answered).
  std::shared_ptr<FontSlot> font_slot(const FontKey& key, const std::function<std::shared_ptr<FontSlot>()>& make);
  // The font loaded for the key, when its slot exists and has loaded one.
  RenderFontPtr loaded_font(const FontKey& key) const;
  size_t font_count() const;
  // The sum of `estimate` over the loaded fonts that nobody but these
  // caches holds (a slot shared with the process-wide font cache counts
  // there, not here).
  uint64_t unshared_font_bytes(const std::function<uint64_t(const RenderFont&)>& estimate) const;
  // Times-Roman, loaded once against `doc`; null when it cannot be.
  RenderFontPtr default_font(const Document& doc);

  std::optional<Type3Entry> find_type3(const Type3Key& key) const;
  // Empties the table first when it holds more than kMaxType3Entries.
  void insert_type3(const Type3Key& key, Type3Entry entry);
  size_t type3_count() const;

 private:
  mutable std::mutex fonts_mutex_;
  std::map<FontKey, std::shared_ptr<FontSlot>> fonts_;
  std::once_flag default_loaded_;
  RenderFontPtr default_font_;
  mutable std::mutex type3_mutex_;
  std::unordered_map<Type3Key, Type3Entry, Type3KeyHash> type3_;
};

}  // namespace kx
