// The lookup tables a font program builds lazily to answer glyph questions
// (kx/font/font_program.h): glyph name to glyph, Unicode to glyph by glyph
// names, glyph to its lowest character, CID to glyph, substitute widths by
// glyph, plus the sfnt `post` names and the parsed 'CFF ' table of an
// OpenType font. Each is built once under its own flag by the first thread
// that asks (others wait) and read without a lock afterwards; once built, a
// lookup reads one atomic flag and never enters the once-flag (whose
// thread-local bookkeeping cost more than the lookups it guarded). A program
// that is never asked a kind of question never builds its table.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kx/core/shared_bytes.h"

namespace kx {

class CffFont;
class FontProgram;

// The names of a `post` table: format 1 (the 258 standard Macintosh names)
// or format 2 (indices into those names or into the table's own Pascal
// strings). Other formats, and a table too short for its header, name nothing.
class PostGlyphNames {
 public:
  static PostGlyphNames read(Bytes post_table);
  // The name of a glyph (a static string or bytes of the table), or none.
  std::optional<std::string_view> name(uint32_t glyph_id) const;
  bool empty() const { return standard_count_ == 0 && names_.empty(); }

 private:
  static constexpr uint32_t kNoName = 0xFFFFFFFF;
  static constexpr uint32_t kOwnName = 0x80000000;  // plus the offset of the name's Pascal string

  Bytes table_;                  // the program's bytes, which outlive these names
  uint32_t standard_count_ = 0;  // format 1: glyphs 0..257 take the standard names
  // Format 2, one per glyph (4 bytes, not a 16-byte view): a standard
  // name's index, kOwnName plus an offset into the table, or kNoName.
  std::vector<uint32_t> names_;
};

// The 258 standard Macintosh glyph names of the TrueType `post` table, by index.
std::optional<std::string_view> mac_standard_glyph_name(uint32_t index);

// Keys to the lowest glyph that has them, in one sorted array (the Unicode
// values of a font's glyph names: a hash map of nodes took several times
// as much).
// Filled with add(), then sealed before any find().
template <class Key>
class LowestGlyphMap {
 public:
  void add(Key key, uint16_t glyph) { entries_.push_back({key, glyph}); }
  void seal() {
    // Of equal keys the lowest glyph sorts first and stays (a stable sort
    // would take a buffer of half the entries beside them).
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key || (a.key == b.key && a.glyph < b.glyph); });
    entries_.erase(std::unique(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                   entries_.end());
    // A copy holds both arrays at once: worth it only for many repeats.
    if (entries_.size() < entries_.capacity() / 8 * 7) entries_.shrink_to_fit();
  }
  std::optional<uint16_t> find(const Key& key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, const Key& k) { return e.key < k; });
    if (it == entries_.end() || !(it->key == key)) return std::nullopt;
    return it->glyph;
  }
  size_t size() const { return entries_.size(); }
  // Each key with its glyph, keys rising.
  template <class F>
  void for_each(F&& f) const {
    for (const Entry& e : entries_) f(e.key, e.glyph);
  }

 private:
  struct Entry {
    Key key;
    uint16_t glyph;
  };
  std::vector<Entry> entries_;
};

// Glyph ids to characters of the basic plane, each glyph to one character
// (the characters asked start at U+0020). The first questions are answered
// glyph by glyph: a load asks for a few hundred glyphs of a face subset that
// maps 17,000, and a table of every glyph cost more than the load's other
// work. Segments and groups that map codes to rising glyphs are kept as
// runs (one character per glyph each, checked against the lookup order when
// asked); the other sources' characters fill one 16-bit slot a glyph, built
// with the runs. A program asked more (a composite font's text asks at every
// glyph shown) builds the table of every glyph once and reads that.
class GlyphCharMap {
 public:
  // Questions answered from the runs before the whole table is built.
  static constexpr uint32_t kRunQuestions = 512;

  std::optional<char32_t> find(const FontProgram& program, uint32_t glyph) const;
  bool whole_table_built() const { return whole_built_.load(std::memory_order_acquire); }

 private:
  friend class GlyphLookupTables;
  void build(const FontProgram& program, const LowestGlyphMap<char32_t>& named);
  void build_whole(const FontProgram& program) const;
  // Codes code_first + (glyph - glyph_first) of a Unicode subtable
  // (`source`, its index in the lookup order).
  struct Run {
    uint32_t glyph_first;
    uint32_t glyph_last;
    uint32_t code_first;
    uint32_t source;
  };
  std::vector<Run> runs_;        // glyph_first rising
  std::vector<uint32_t> reach_;  // the highest glyph_last of runs_[0..i]
  std::vector<uint16_t> chars_;  // empty when no other source has a character
  mutable std::atomic<uint32_t> questions_{0};
  mutable std::once_flag whole_once_;
  mutable std::atomic<bool> whole_built_{false};
  mutable std::vector<uint16_t> whole_;  // every source; empty when no glyph has a character
};

class GlyphLookupTables {
 public:
  // No-glyph value of a CID table entry.
  static constexpr uint32_t kNoGlyph = 0xFFFFFFFF;

  using UnicodeMap = LowestGlyphMap<char32_t>;
  using WidthMap = std::unordered_map<uint16_t, uint16_t>;

  GlyphLookupTables();
  ~GlyphLookupTables();
  GlyphLookupTables(const GlyphLookupTables&) = delete;
  GlyphLookupTables& operator=(const GlyphLookupTables&) = delete;

  // The lowest glyph id that has the name (programs other than Type 1).
  std::optional<uint16_t> glyph_named(const FontProgram& program, std::string_view name) const;
  // Unicode scalar (from each glyph's name) to its lowest glyph id above 0.
  const UnicodeMap& unicode_glyph_map(const FontProgram& program) const;
  // Each glyph above 0 to the lowest character of U+0020..U+FFFF (no
  // surrogates) that FontProgram::glyph_for_char() answers with it: read
  // from the cmap subtables' segments and the glyph-name map, in
  // glyph_for_char()'s order, without asking glyph_for_char() per character.
  const GlyphCharMap& glyph_char_map(const FontProgram& program) const;
  // CID to lowest glyph id (kNoGlyph where none); empty unless the program
  // has CFF data.
  const std::vector<uint32_t>& cid_glyph_table(const FontProgram& program) const;
  // Glyph to its first width (thousandths of an em) in `widths_by_name`.
  const WidthMap& width_override_map(const FontProgram& program) const;
  // The names of an sfnt program's `post` table.
  const PostGlyphNames& post_names(const FontProgram& program) const;
  // The parsed 'CFF ' table of an sfnt program, or null.
  const CffFont* embedded_cff(const FontProgram& program) const;

  // Which tables have been built (for tests and diagnostics).
  bool glyph_name_map_built() const { return name_built_.load(std::memory_order_acquire); }
  bool unicode_glyph_map_built() const { return unicode_built_.load(std::memory_order_acquire); }
  bool cid_glyph_table_built() const { return cid_built_.load(std::memory_order_acquire); }
  bool width_override_map_built() const { return width_built_.load(std::memory_order_acquire); }
  bool glyph_char_map_built() const { return chars_built_.load(std::memory_order_acquire); }

 private:
  mutable std::once_flag name_once_, unicode_once_, chars_once_, cid_once_, width_once_, post_once_, cff_once_;
  mutable std::atomic<bool> name_built_{false}, unicode_built_{false}, chars_built_{false}, cid_built_{false},
      width_built_{false}, post_built_{false}, cff_built_{false};
  // Runs `build` once (the first caller; others wait), then marks `built`;
  // a caller that finds `built` set returns at once.
  template <class F>
  static void build_once(std::once_flag& once, std::atomic<bool>& built, F&& build) {
    if (built.load(std::memory_order_acquire)) return;
    std::call_once(once, [&] {
      build();
      built.store(true, std::memory_order_release);
    });
  }
  // The name glyph_name() gives, read from the tables built by then.
  std::optional<std::string_view> built_name(const FontProgram& program, uint32_t glyph) const;
  void build_named(const FontProgram& program) const;
  // Whether glyph_name() can name any glyph (an sfnt program without `post`
  // names or CFF data names none, and its tables need no walk).
  bool may_name_glyphs(const FontProgram& program) const;

  // The named glyphs by a hash of the name (open addressing, glyph + 1, 0
  // empty, at most half full), the lowest glyph of each name only; the
  // names stay where the program keeps them (sorted beside their glyphs,
  // the names of a font of 2,600 glyphs took 62 KB, 16 KB so). Glyphs up to
  // 65534, all that a 16-bit glyph count numbers.
  mutable std::vector<uint16_t> named_;
  mutable UnicodeMap unicode_;
  mutable GlyphCharMap chars_;
  mutable std::vector<uint32_t> cids_;
  mutable WidthMap widths_;
  mutable PostGlyphNames post_;
  mutable std::unique_ptr<CffFont> cff_;
};

}  // namespace kx
