// Glyph to character, answered per glyph from the cmap's runs and a table
// of what the other sources give, then from a table of every glyph once a
// program is asked often.
#include <algorithm>

#include "kx/font/font_program.h"
#include "kx/font/glyph_lookup.h"

namespace kx {

namespace {

// The characters asked: U+0020..U+FFFF without the surrogates.
bool asked(uint32_t c) { return c >= 0x20 && c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF); }

// The sources glyph_for_char() asks, in its order: the Unicode subtables,
// the symbol subtable at 0xF000 + c (c below 256), then the glyph names.
class Sources {
 public:
  Sources(const FontProgram& program, const LowestGlyphMap<char32_t>& named)
      : program_(program),
        named_(named),
        count_(std::min<uint32_t>(program.glyph_count(), 65536)),
        symbol_(static_cast<uint32_t>(program.unicode_subtables().size())) {}

  uint32_t symbol() const { return symbol_; }
  uint32_t names() const { return symbol_ + 1; }

  // The glyph source `i` gives c, 0 for none (glyph_for_char() skips 0
  // and glyphs beyond the font).
  uint32_t glyph(uint32_t i, uint32_t c) const {
    uint32_t g = 0;
    if (i < symbol_) {
      g = program_.unicode_subtables()[i].glyph(c);
    } else if (i == symbol_) {
      const std::optional<CmapSubtable>& s = program_.symbol_subtable();
      g = s && c < 256 ? s->glyph(0xF000 + c) : 0;
    } else {
      g = named_.find(c).value_or(0);
    }
    return g < count_ ? g : 0;
  }
  // Whether a source before `i` answers c.
  bool answered_before(uint32_t i, uint32_t c) const {
    for (uint32_t j = 0; j < i; ++j) {
      if (glyph(j, c) != 0) return true;
    }
    return false;
  }

 private:
  const FontProgram& program_;
  const LowestGlyphMap<char32_t>& named_;
  uint32_t count_;
  uint32_t symbol_;
};

}  // namespace

void GlyphCharMap::build(const FontProgram& program, const LowestGlyphMap<char32_t>& named) {
  const Sources sources(program, named);
  const uint32_t count = std::min<uint32_t>(program.glyph_count(), 65536);
  // The lowest character of each glyph from a source other than a run,
  // when that source is the first to answer it.
  const auto offer = [&](uint32_t i, uint32_t c, uint32_t glyph) {
    if (glyph == 0 || glyph >= count || !asked(c) || sources.answered_before(i, c)) return;
    if (chars_.empty()) chars_.assign(count, 0);
    if (chars_[glyph] == 0 || c < chars_[glyph]) chars_[glyph] = uint16_t(c);
  };
  std::vector<CmapRun> runs;
  std::vector<std::pair<uint32_t, uint32_t>> other;
  std::vector<std::pair<uint32_t, uint16_t>> mapped;
  const std::span<const CmapSubtable> subtables = program.unicode_subtables();
  for (uint32_t i = 0; i < subtables.size(); ++i) {
    runs.clear();
    other.clear();
    subtables[i].runs_and_ranges(runs, other);
    for (const CmapRun& r : runs) {
      // Only the part of asked codes and glyphs 1..count-1.
      uint32_t first = std::max<uint32_t>(r.code_first, 0x20);
      const uint32_t last = std::min<uint32_t>(r.code_last, 0xFFFF);
      if (r.glyph_first + (first - r.code_first) == 0) ++first;
      if (first > last) continue;
      const uint32_t glyph_first = r.glyph_first + (first - r.code_first);
      if (glyph_first >= count) continue;
      const uint32_t glyph_last = std::min(glyph_first + (last - first), count - 1);
      runs_.push_back({glyph_first, glyph_last, first, i});
    }
    for (const auto& [first, last] : other) {
      if (first > 0xFFFF || last < 0x20) continue;
      mapped.clear();
      subtables[i].glyphs_in(std::max<uint32_t>(first, 0x20), std::min<uint32_t>(last, 0xFFFF), mapped);
      for (const auto& [c, glyph] : mapped) offer(i, c, glyph);
    }
  }
  if (program.symbol_subtable()) {
    for (uint32_t c = 0x20; c <= 0xFF; ++c) offer(sources.symbol(), c, sources.glyph(sources.symbol(), c));
  }
  named.for_each([&](char32_t c, uint16_t glyph) { offer(sources.names(), uint32_t(c), glyph); });
  std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.glyph_first < b.glyph_first; });
  reach_.resize(runs_.size());
  uint32_t reach = 0;
  for (size_t k = 0; k < runs_.size(); ++k) reach_[k] = reach = std::max(reach, runs_[k].glyph_last);
}

void GlyphCharMap::build_whole(const FontProgram& program) const {
  // A character is answered by the first source that gives it a glyph of
  // the font, as glyph_for_char() asks them; later sources never see it.
  std::vector<uint64_t> answered(0x10000 / 64, 0);
  const uint32_t count = std::min<uint32_t>(program.glyph_count(), 65536);
  const auto offer = [&](uint32_t c, uint32_t glyph) {
    if (glyph == 0 || glyph >= count || !asked(c)) return;
    uint64_t& word = answered[c / 64];
    const uint64_t bit = uint64_t{1} << (c % 64);
    if (word & bit) return;
    word |= bit;
    if (whole_.empty()) whole_.assign(count, 0);
    // The lowest character of each glyph (sources come in no order of characters).
    if (whole_[glyph] == 0 || c < whole_[glyph]) whole_[glyph] = uint16_t(c);
  };
  std::vector<std::pair<uint32_t, uint16_t>> mapped;
  for (const CmapSubtable& s : program.unicode_subtables()) {
    for (const auto& [first, last] : s.code_ranges()) {
      if (first > 0xFFFF || last < 0x20) continue;
      mapped.clear();
      s.glyphs_in(std::max<uint32_t>(first, 0x20), std::min<uint32_t>(last, 0xFFFF), mapped);
      for (const auto& [c, glyph] : mapped) offer(c, glyph);
    }
  }
  if (const std::optional<CmapSubtable>& symbol = program.symbol_subtable()) {
    for (uint32_t c = 0x20; c <= 0xFF; ++c) offer(c, symbol->glyph(0xF000 + c));
  }
  program.lookup_tables().unicode_glyph_map(program).for_each(
      [&](char32_t c, uint16_t glyph) { offer(uint32_t(c), glyph); });
}

std::optional<char32_t> GlyphCharMap::find(const FontProgram& program, uint32_t glyph) const {
  if (!whole_built_.load(std::memory_order_acquire) &&
      questions_.fetch_add(1, std::memory_order_relaxed) >= kRunQuestions) {
    std::call_once(whole_once_, [&] {
      build_whole(program);
      whole_built_.store(true, std::memory_order_release);
    });
  }
  if (whole_built_.load(std::memory_order_acquire)) {
    if (glyph >= whole_.size() || whole_[glyph] == 0) return std::nullopt;
    return char32_t(whole_[glyph]);
  }
  uint32_t best = glyph < chars_.size() ? chars_[glyph] : 0;  // 0: none yet
  // The runs that may hold the glyph: those starting at or below it whose
  // reach gets to it.
  size_t k = static_cast<size_t>(
      std::upper_bound(runs_.begin(), runs_.end(), glyph, [](uint32_t g, const Run& r) { return g < r.glyph_first; }) -
      runs_.begin());
  std::optional<Sources> sources;
  while (k > 0 && reach_[k - 1] >= glyph) {
    const Run& r = runs_[--k];
    if (r.glyph_last < glyph) continue;
    const uint32_t c = r.code_first + (glyph - r.glyph_first);
    if ((best != 0 && c >= best) || !asked(c)) continue;
    if (!sources) sources.emplace(program, program.lookup_tables().unicode_glyph_map(program));
    // The code is the run's unless an overlapping segment answers it, and
    // it counts only when no earlier source does.
    if (sources->glyph(r.source, c) != glyph || sources->answered_before(r.source, c)) continue;
    best = c;
  }
  if (best == 0) return std::nullopt;
  return char32_t(best);
}

}  // namespace kx
