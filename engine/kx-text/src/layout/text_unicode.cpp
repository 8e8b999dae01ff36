/*
 * Classifies code points and rewrites them into the code points that text layout emits. Both jobs
 * rest on sorted tables searched by bisection, with ASCII answered before any table is read.
 * rewrite_code_point tries the presentation-form table first, then its own rules for spaces,
 * ligatures and dropped characters.
 */
#include "kx/text/text_unicode.h"

#include <algorithm>

namespace kx::text {

namespace {

// The ranges must be sorted and disjoint: upper_bound finds the first range starting after c, so
// only the one before it can hold c.
bool in_ranges(const unicode_data::CodeRange* ranges, size_t count, uint32_t c) {
  const auto* end = ranges + count;
  const auto* it = std::upper_bound(ranges, end, c, [](uint32_t v, const unicode_data::CodeRange& r) {
    return v < static_cast<uint32_t>(r.first);
  });
  return it != ranges && c <= static_cast<uint32_t>((it - 1)->last);
}

}  // namespace

bool is_alphabetic(uint32_t c) {
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return in_ranges(unicode_data::kAlphabetic, unicode_data::kAlphabeticCount, c);
}

bool is_numeric(uint32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return in_ranges(unicode_data::kNumeric, unicode_data::kNumericCount, c);
}

std::span<const char32_t> presentation_form_replacement(uint32_t c) {
  if (c < 0xFB50 || c > 0xFEFF) return {};
  const auto* begin = std::begin(unicode_data::kPresentationForms);
  const auto* end = std::end(unicode_data::kPresentationForms);
  const auto* it = std::lower_bound(begin, end, c, [](const unicode_data::PresentationForm& f, uint32_t v) {
    return static_cast<uint32_t>(f.code) < v;
  });
  if (it == end || it->code != c) return {};
  return {unicode_data::kPresentationPool + it->start, it->count};
}

// Writes to out and returns the count, where 0 means the character is dropped. U+FB03 gives the
// three letters "ffi" unless keep_ligatures is set, so out needs room for the longest expansion.
size_t rewrite_code_point(uint32_t c, bool keep_ligatures, char32_t* out) {
  if (c >= 0xFB50 && c <= 0xFEFF) {
    const std::span<const char32_t> rep = presentation_form_replacement(c);
    if (!rep.empty()) {
      // Shown in visual order: the decomposition goes in backwards.
      std::reverse_copy(rep.begin(), rep.end(), out);
      return rep.size();
    }
  }
  // Tab has to be caught here, since the control test below would drop it.
  if (c == 0x09 || c == 0xA0 || c == 0x2007 || c == 0x202F) {
    out[0] = U' ';
    return 1;
  }
  if (c >= 0xFB00 && c <= 0xFB06 && !keep_ligatures) {
    static constexpr const char* kLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    size_t n = 0;
    for (const char* p = kLigatures[c - 0xFB00]; *p; ++p) out[n++] = static_cast<char32_t>(*p);
    return n;
  }
  if (c < 0x20 || c == 0x7F || c == 0x200B || c == 0xFEFF) return 0;
  // The mask finds the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE.
  if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return 0;
  out[0] = static_cast<char32_t>(c);
  return 1;
}

}  // namespace kx::text
