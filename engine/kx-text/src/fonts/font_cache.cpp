/*
 * Turns font objects into shared LoadedFont instances and keeps them for later lookups. For a
 * referenced font, font_for_object finds or creates a cell, runs load in it once, and swaps the
 * cell for a new one when an object read by that load has been edited. The FontReader used by load
 * collects those reads, so whatever influences a font has to be noted there. Direct dictionaries
 * are cached separately by payload identity, and width tables have a cache and mutex of their own
 * that fonts share.
 */
#include "kx/text/font_cache.h"

#include "kx/core/document.h"
#include "kx/font/installed_fonts.h"
#include "kx/text/font_descriptor.h"

namespace kx::text {

WidthTableCache::Table WidthTableCache::find(ObjRef ref, uint64_t stamp) const {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(ref);
  // A table stored under a different stamp counts as absent; it stays in the map until store
  // replaces it or empties the cache.
  if (it == entries_.end() || it->second.stamp != stamp) return nullptr;
  return it->second.table;
}

void WidthTableCache::store(ObjRef ref, uint64_t stamp, Table table) {
  std::lock_guard lock(mutex_);
  // A full cache is emptied outright instead of evicting single entries. Fonts already holding a
  // table keep it through their shared pointer.
  if (entries_.size() >= kMaxEntries) entries_.clear();
  entries_[ref] = Entry{stamp, std::move(table)};
}

std::shared_ptr<LoadedFont> load_font(FontReader& reader, const Dict& dict, std::optional<ObjRef> ref) {
  const std::optional<std::string> subtype = dict_text(reader, dict, "Subtype");
  std::optional<std::string> base = dict_text(reader, dict, "BaseFont");
  if (!base) base = dict_text(reader, dict, "Name");
  auto name = std::make_shared<const std::string>(strip_subset_tag(base.value_or("Unknown")));
  // A missing Subtype does not equal Type0, so it goes to the simple loader as an empty string.
  std::shared_ptr<LoadedFont> font = subtype == "Type0"
                                         ? load_composite_font(reader, dict, std::move(name))
                                         : load_simple_font(reader, dict, std::move(name), subtype.value_or(""));
  font->object = ref;
  return font;
}

LoadedFontPtr FontCache::load(const Document& doc, const Dict& dict, std::optional<ObjRef> ref,
                              std::vector<FontReader::Read>* reads) {
  FontReader reader(doc, &width_tables_);
  if (ref) reader.note(*ref);
  std::shared_ptr<LoadedFont> font = load_font(reader, dict, ref);
  // The program is parsed later, from this stream: an edit of it (a subset
  // written in place) makes the font stale as well.
  if (font->font_file) {
    if (const ObjRef* file = std::get_if<ObjRef>(&font->font_file->source)) reader.note(*file);
  }
  // Copied only after the font file has been noted, so that editing the program also makes the
  // font stale.
  font->source_reads = reader.reads();
  if (reads) *reads = reader.reads();
  loads_.fetch_add(1, std::memory_order_relaxed);
  return font;
}

// Adds the font's estimated size and drops all referenced fonts once the total passes the limit.
// fetch_add returns the previous total, hence the size is added again to get the new one.
void FontCache::account(const LoadedFontPtr& font) {
  const uint64_t held = bytes_.fetch_add(font->memory_estimate(), std::memory_order_relaxed) + font->memory_estimate();
  if (held <= kMaxFontBytes) return;
  std::unique_lock lock(ref_lock_);
  // Checked again under the lock, since another thread may have cleared the map meanwhile and a
  // second clear would throw away fresh entries.
  if (bytes_.load(std::memory_order_relaxed) <= kMaxFontBytes) return;
  by_ref_.clear();
  bytes_.store(0, std::memory_order_relaxed);
}

uint64_t FontCache::held_bytes() const { return bytes_.load(std::memory_order_relaxed); }

std::optional<LoadedFontPtr> FontCache::font_for_object(const Document& doc, const Object& font) {
  if (const std::optional<ObjRef> ref = font.as_ref()) {
    std::shared_ptr<Cell> cell;
    {
      std::shared_lock lock(ref_lock_);
      const auto it = by_ref_.find(*ref);
      if (it != by_ref_.end()) cell = it->second.cell;
    }
    // A loaded cell is current while none of the objects its load read
    // has been edited since.
    if (cell && cell->loaded.load(std::memory_order_acquire) && !reads_unchanged(doc, cell->reads)) cell.reset();
    if (!cell) {
      std::unique_lock lock(ref_lock_);
      RefEntry& entry = by_ref_[*ref];
      // Tested again under the exclusive lock, because another thread may already have installed a
      // fresh cell. A cell that is not loaded yet is kept, so that all waiting threads share one
      // load. reads is looked at only after loaded is seen true, since the loading thread is still
      // writing it before that.
      if (!entry.cell || (entry.cell->loaded.load(std::memory_order_acquire) && !reads_unchanged(doc, entry.cell->reads))) {
        entry.cell = std::make_shared<Cell>();
      }
      cell = entry.cell;
    }
    if (cell->loaded.load(std::memory_order_acquire)) return cell->font;
    Result<Object> resolved = doc.resolve(font);
    // Failing before call_once leaves the cell unloaded, so a later call tries again.
    if (!resolved) return std::nullopt;
    const Dict* dict = resolved->dict_like();
    if (!dict) return std::nullopt;
    bool loaded_here = false;
    // Concurrent callers wait here for the one load. The release store comes after font and reads
    // are filled in, so a thread that sees loaded as true sees both complete.
    std::call_once(cell->once, [&] {
      cell->font = load(doc, *dict, ref, &cell->reads);
      cell->loaded.store(true, std::memory_order_release);
      loaded_here = true;
    });
    // Only the loading thread adds the size, so a load is counted once. The call may empty
    // by_ref_, but the local cell keeps the font alive.
    if (loaded_here) account(cell->font);
    return cell->font;
  }
  if (const Dict* inline_dict = font.dict_like()) {
    const void* key = font.payload_id();
    {
      std::lock_guard lock(inline_lock_);
      const auto it = by_dict_.find(key);
      if (it != by_dict_.end()) return it->second.font;
    }
    // Loaded without holding the lock, so two threads may both load the same dictionary; the later
    // one replaces the map entry and each returns a usable font.
    LoadedFontPtr loaded = load(doc, *inline_dict, std::nullopt, nullptr);
    std::lock_guard lock(inline_lock_);
    if (by_dict_.size() >= kMaxInlineFonts) by_dict_.clear();
    by_dict_[key] = InlineEntry{font, loaded};
    return loaded;
  }
  Result<Object> resolved = doc.resolve(font);
  if (!resolved) return std::nullopt;
  const Dict* dict = resolved->dict_like();
  if (!dict) return std::nullopt;
  return load(doc, *dict, std::nullopt, nullptr);
}

// Built once per cache, with the document of whichever call comes first; later calls get the same
// font whatever document they pass.
LoadedFontPtr FontCache::default_font(const Document& doc) {
  std::call_once(default_once_, [&] {
    Dict dict;
    dict.set("Type", Object::new_name("Font"));
    dict.set("Subtype", Object::new_name("Type1"));
    dict.set("BaseFont", Object::new_name("Helvetica"));
    dict.set("Encoding", Object::new_name("WinAnsiEncoding"));
    default_font_ = load(doc, dict, std::nullopt, nullptr);
  });
  return default_font_;
}

}  // namespace kx::text
