// Find in page: the needle's white-space runs match any white-space run of
// a block's text (line breaks included), every other code point matches
// exactly, optionally folded to lower case and optionally as a whole word.
// Matching runs in time linear in the text and the needle.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kx/text/text_layout.h"
#include "kx/text/text_selection.h"

namespace kx::text {

struct SearchFlags {
  static constexpr uint32_t kMatchCase = 1;
  static constexpr uint32_t kWholeWord = 2;
};

struct TextSearchHit {
  std::vector<Quad> quads;  // one per line the hit touches
  uint64_t block = 0;
  uint64_t line = 0;
  uint64_t char_index = 0;
};

// The case folding of search: ASCII capitals and single-code-point lower
// case mappings.
uint32_t search_fold(uint32_t c);

// Hits in text order; `max_hits` 0 means no limit.
std::vector<TextSearchHit> search(const TextLayout& layout, std::string_view needle, uint32_t flags,
                                  uint64_t max_hits);

}  // namespace kx::text
