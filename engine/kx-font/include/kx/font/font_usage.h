// Which glyphs of which fonts a document really shows: the walker follows
// every road by which text is drawn (page content, forms drawn with Do,
// patterns, annotation appearances, Type 3 glyph procedures, soft-mask
// groups and fonts set through a graphics state) and records, per font
// object, the glyph ids its shown strings map to and, on request, the
// (code, CID) pairs. It tracks only the selected font, nothing else of the
// graphics state.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"

namespace kx {

class Document;
class DocFont;

// A font object's number and generation, ordered by number, then generation.
struct FontRef {
  uint32_t num = 0;
  uint16_t gen = 0;

  auto operator<=>(const FontRef&) const = default;
  static FontRef of(ObjRef r) { return {r.num, r.gen}; }
};

using GlyphSet = std::set<uint32_t>;
// (code, CID) pairs, by code, then CID.
using CodeSet = std::set<std::pair<uint32_t, uint32_t>>;
using GlyphUsage = std::map<FontRef, GlyphSet>;
using CodeUsage = std::map<FontRef, CodeSet>;

class FontUsageWalker {
 public:
  // Nesting bounds: forms and patterns, appearance dictionaries, q.
  static constexpr uint32_t kMaxFormDepth = 24;
  static constexpr uint32_t kMaxAppearanceDepth = 3;
  static constexpr size_t kMaxSavedStates = 4096;

  // `filter`: when given, only these fonts are recorded (none when empty).
  FontUsageWalker(const Document& doc, std::optional<std::set<FontRef>> filter, bool record_codes);
  ~FontUsageWalker();
  FontUsageWalker(const FontUsageWalker&) = delete;
  FontUsageWalker& operator=(const FontUsageWalker&) = delete;

  // The page's content and its annotations' appearances; a page that
  // cannot be read is skipped.
  void walk_page(uint64_t index);
  // One content stream drawn with `resources`.
  void scan_content(Bytes content, const Dict& resources, uint32_t depth);
  // A form or tiling pattern; without resources of its own it draws with
  // `inherited` (or nothing). Each (stream, resources it draws with) is
  // scanned once per walk.
  void walk_form(ObjRef ref, const Dict* inherited, uint32_t depth);
  // An /AP entry: a stream, or a dictionary of appearance states.
  void walk_appearance_value(const Object& value, uint32_t depth);

  const GlyphUsage& glyph_usage() const { return glyphs_; }
  GlyphUsage take_glyph_usage() { return std::move(glyphs_); }
  // Empty unless codes were asked for.
  CodeUsage take_code_usage() { return std::move(codes_); }

 private:
  struct FontEntry;
  struct State;

  FontEntry& font_entry(ObjRef ref);
  void select_font(State& state, const Object& font_value);
  void set_graphics_state(State& state, const Object& name, const Dict& resources, uint32_t depth);
  void record_string(const State& state, std::string_view bytes, const Dict& resources, uint32_t depth);
  void walk_type3_procedures(const Dict& font, std::string identity, const Dict& resources, uint32_t depth);
  // A key for the resources a stream draws with, stable for the walk, and
  // whether it names containers by address (their dictionary is then kept).
  std::pair<std::string, bool> resources_key(const Dict& resources);
  // Enters the stream (with the resources it draws with, when they are not
  // its own) in the visited set; false when it was there.
  bool first_visit(std::string key, const Dict* resources);

  const Document& doc_;
  std::optional<std::set<FontRef>> filter_;
  bool record_codes_;
  std::map<FontRef, std::unique_ptr<FontEntry>> fonts_;
  std::set<std::string> visited_;
  // Resources whose containers stand in a key: kept alive so that their
  // addresses are not reused during the walk.
  std::vector<Dict> pinned_;
  GlyphUsage glyphs_;
  CodeUsage codes_;
};

}  // namespace kx
