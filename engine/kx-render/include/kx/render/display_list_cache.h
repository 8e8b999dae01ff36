// The process-wide caches of rendering and the one byte budget that bounds
// them: display lists of pages (at most one per document, page and build
// switches, handed out again while the page and its layer state are
// unchanged), decoded images, loaded fonts and glyph masks. Documents are
// known by Document::id, never by address. Each cache has its own lock;
// only the joint trim holds several at once (fonts, display lists, images).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kx/core/document.h"
#include "kx/render/display_list.h"
#include "kx/result.h"

namespace kx {

// The display list of a page: the cached one while its page revision and
// layer stamp match the document's and its page copy still shows the page
// (DisplayList::shows_page_of), else a new one (cached unless the budget
// is 0).
Result<DisplayListPtr> page_display_list(const std::shared_ptr<const Document>& doc, uint64_t page,
                                         bool annotations_off, bool hide_widgets);

// Sets the size of the cache entry holding `list`, when there is one.
void update_display_list_size(const DisplayList* list, uint64_t bytes);

// Stores the budget and trims to 7/8 of it.
void set_cache_budget(uint64_t bytes);
// Drops the oldest display lists, images and fonts (one order across the
// three; ties to display lists, then images) until at most `target` bytes
// are held.
void trim_caches(uint64_t target);
// trim_caches, then the old map of every glyph shard.
void trim_caches_and_glyphs(uint64_t target);
// Drops every display list, kept page copy, font, glyph mask and image.
void empty_caches();
// Drops every display list, kept page copy, font and image of the document
// with this id.
void evict_document(uint64_t document_id);

struct CacheStats {
  uint64_t budget = 0;
  uint64_t lists = 0;
  uint64_t live_lists = 0;
  uint64_t list_bytes = 0;
  uint64_t images = 0;
  uint64_t image_bytes = 0;
  uint64_t fonts = 0;
  uint64_t font_bytes = 0;
  uint64_t glyphs = 0;
  uint64_t glyph_bytes = 0;
};
CacheStats cache_stats();
// "budget=512MB lists=0 ..." as the C interface reports it.
std::string cache_stats_text(const CacheStats& stats);

}  // namespace kx
