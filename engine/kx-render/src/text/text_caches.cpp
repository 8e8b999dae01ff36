/*
 * Keeps loaded fonts and Type3 glyph entries for reuse across threads. Fonts live in shared slots
 * that are handed out before loading is done; a slot's ready flag, read with acquire order, tells
 * when its font may be read. Fonts and Type3 entries have separate mutexes, so work on one does
 * not hold up the other.
 */
#include "kx/render/text_caches.h"

#include <cmath>

#include "kx/core/document.h"
#include "kx/float_to_int.h"

namespace kx {

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

}  // namespace

// The translation e and f is left out, so a glyph drawn at many positions shares one entry per
// pair of phases.
Type3Key Type3Key::make(const Matrix& m, uint64_t font_id, uint32_t code, uint8_t phase_x, uint8_t phase_y) {
  return {fixed_16_16(m.a), fixed_16_16(m.b), fixed_16_16(m.c), fixed_16_16(m.d), font_id, code, phase_x, phase_y};
}

size_t Type3KeyHash::operator()(const Type3Key& key) const {
  uint64_t h = mix(key.font_id, key.code);
  h = mix(h, static_cast<uint64_t>(key.a));
  h = mix(h, static_cast<uint64_t>(key.b));
  h = mix(h, static_cast<uint64_t>(key.c));
  h = mix(h, static_cast<uint64_t>(key.d));
  return static_cast<size_t>(mix(h, uint64_t{key.phase_x} << 8 | key.phase_y));
}

std::shared_ptr<FontSlot> TextCaches::font_slot(const FontKey& key) {
  std::lock_guard lock(fonts_mutex_);
  std::shared_ptr<FontSlot>& slot = fonts_[key];
  if (!slot) slot = std::make_shared<FontSlot>();
  return slot;
}

std::shared_ptr<FontSlot> TextCaches::font_slot(const FontKey& key,
                                                const std::function<std::shared_ptr<FontSlot>()>& make) {
  {
    std::lock_guard lock(fonts_mutex_);
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  }
  // make runs without the lock, so a slow one does not block other lookups. Two threads may both
  // get here for one key; try_emplace keeps the first slot stored and both callers receive that
  // one.
  std::shared_ptr<FontSlot> made = make();
  if (!made) made = std::make_shared<FontSlot>();
  std::lock_guard lock(fonts_mutex_);
  return fonts_.try_emplace(key, std::move(made)).first->second;
}

RenderFontPtr TextCaches::loaded_font(const FontKey& key) const {
  std::lock_guard lock(fonts_mutex_);
  const auto it = fonts_.find(key);
  // The font may be read only after ready is seen set, as another thread could still be filling
  // the slot.
  if (it == fonts_.end() || !it->second->ready.load(std::memory_order_acquire)) return nullptr;
  return it->second->font;
}

size_t TextCaches::font_count() const {
  std::lock_guard lock(fonts_mutex_);
  return fonts_.size();
}

uint64_t TextCaches::unshared_font_bytes(const std::function<uint64_t(const RenderFont&)>& estimate) const {
  std::lock_guard lock(fonts_mutex_);
  uint64_t total = 0;
  for (const auto& [key, slot] : fonts_) {
    // A count above 1 means someone outside the map holds the slot, so its font is not counted as
    // unshared. The second count, on the font, leaves out fonts held elsewhere directly.
    if (!slot->ready.load(std::memory_order_acquire) || !slot->font || slot.use_count() > 1) continue;
    if (slot->font.use_count() == 1) total += estimate(*slot->font);
  }
  return total;
}

RenderFontPtr TextCaches::default_font(const Document& doc) {
  // The first caller's document serves the load for everyone. A load that returns an error is not
  // tried again, and later calls then return null as well.
  std::call_once(default_loaded_, [&] {
    Dict dict;
    dict.set("Type", Object::new_name("Font"));
    dict.set("Subtype", Object::new_name("Type1"));
    dict.set("BaseFont", Object::new_name("Times-Roman"));
    Result<RenderFont> font = RenderFont::load(doc, dict);
    if (font) default_font_ = std::make_shared<const RenderFont>(std::move(font).value());
  });
  return default_font_;
}

std::optional<Type3Entry> TextCaches::find_type3(const Type3Key& key) const {
  std::lock_guard lock(type3_mutex_);
  auto it = type3_.find(key);
  if (it == type3_.end()) return std::nullopt;
  return it->second;
}

void TextCaches::insert_type3(const Type3Key& key, Type3Entry entry) {
  std::lock_guard lock(type3_mutex_);
  // The whole map is dropped instead of single entries, which needs no record of use. Callers hold
  // copies of entries, so clearing does not pull one from under them.
  if (type3_.size() > kMaxType3Entries) type3_.clear();
  type3_.insert_or_assign(key, std::move(entry));
}

size_t TextCaches::type3_count() const {
  std::lock_guard lock(type3_mutex_);
  return type3_.size();
}

}  // namespace kx
