// Page label texts and the range list, from the entries of the label tree.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "labels/label_tree.h"

namespace kx::capi {

// Lower-case roman numeral; the decimal digits above 100000, the empty
// text for 0 and below.
std::string roman_lower(int64_t n);
// a..z, aa..zz, ...; the decimal digits outside 1..26000.
std::string letters_lower(int64_t n);

// One range as the range list reports it.
struct LabelRange {
  int64_t start_page = 0;
  int32_t style = 0;  // 'D', 'R', 'r', 'A', 'a' or 0
  int64_t first_number = 1;
  std::string prefix;  // UTF-8
};

// The ranges that apply to the document's pages, in page order: keys beyond
// the pages, and repeated keys after the first, are left out. Each range's
// /St is read here once, so that its labels and its record agree.
std::vector<LabelRange> label_ranges(const Document& doc, std::span<const LabelEntry> entries);

// The label of page `page` from ranges in page order: the range with the
// greatest start not above the page; nothing when no range covers it.
std::optional<std::string> page_label_text(std::span<const LabelRange> ranges, uint64_t page);

}  // namespace kx::capi
