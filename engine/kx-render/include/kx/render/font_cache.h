// Fonts loaded for the recordings of display lists, shared process-wide by
// every list made from the same document content, so that the pages and
// renders of a document load each font once. A font is keyed by the serial
// numbers of its document and that document's source (never addresses), its
// object number and generation, and a fingerprint of the edits among the
// objects it reaches, so that an edited font is loaded again. The entries
// count in the render caches' budget and leave with them (trim, empty,
// a document's eviction).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "kx/render/render_font.h"
#include "kx/render/text_caches.h"

namespace kx {

struct FontCacheKey {
  uint64_t document = 0;  // Document::id of the document the snapshot was taken from
  uint64_t source = 0;    // source_serial of its source
  uint32_t num = 0;
  uint16_t gen = 0;
  uint64_t fingerprint = 0;  // edits among the objects the font reaches

  bool operator==(const FontCacheKey&) const = default;
};

// The slot kept under the key, registered (empty, to be loaded by its first
// user) when there is none; either way it counts as used now.
std::shared_ptr<FontSlot> font_cache_slot(const FontCacheKey& key);

// What a loaded font is estimated to hold: its record (a flat figure, or
// the tables of a composite font) and its programs (flat figures for
// programs shared with other fonts).
uint64_t loaded_font_bytes(const RenderFont& font);
// A slot's estimate: 256 bytes until it holds a loaded font.
uint64_t font_slot_bytes(const FontSlot& slot);

// Drops every font.
void font_cache_empty();
// Drops every font of a document (by its Document::id).
void font_cache_evict_document(uint64_t document);

// For the joint trim of the render caches: `plan` runs under the font
// cache's lock with the tick and estimate of every entry, and answers the
// entries to drop (indices into that list); they are dropped before the
// lock is released and freed after it.
struct FontCacheEntryInfo {
  uint64_t tick = 0;
  uint64_t size = 0;
};
void font_cache_trim_with(const std::function<std::vector<size_t>(std::span<const FontCacheEntryInfo>)>& plan);

struct FontCacheCounts {
  size_t fonts = 0;
  uint64_t bytes = 0;  // sum of the estimates
};
FontCacheCounts font_cache_counts();

}  // namespace kx
