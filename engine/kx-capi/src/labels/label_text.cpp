/*
 * Turns label tree entries into a list of ranges and computes a page's label text from that list.
 * label_ranges relies on entries sorted by key and yields rising, distinct start pages, which the
 * binary search in page_label_text needs. Missing or unreadable label values fall back to defaults
 * instead of failing, so a damaged label still gives a range.
 */
#include "labels/label_text.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "kx/core/text_string.h"

namespace kx::capi {

namespace {

constexpr int64_t kRomanDecimalAbove = 100000;
constexpr int64_t kLettersMax = 26000;

// /St: an integer, a finite real truncated; 1 for anything else. Numbers
// start at 1, and a first number must fit the range record, so a value
// outside 1..2^31-1 is raised to 1 or lowered to 2^31-1.
int64_t start_number(const Document& doc, const Dict& label) {
  const Object* st = label.get("St");
  if (!st) return 1;
  auto value = doc.resolve(*st);
  if (!value) return 1;
  return std::clamp<int64_t>(value->to_integer().value_or(1), 1, std::numeric_limits<int32_t>::max());
}

// The numbering style when /S is a one-character name.
std::optional<char> style_letter(const Dict& label) {
  const auto s = label.get_name("S");
  if (!s || s->size() != 1) return std::nullopt;
  return (*s)[0];
}

std::string prefix_text(const Document& doc, const Dict& label) {
  const Object* p = label.get("P");
  if (!p) return {};
  auto value = doc.resolve(*p);
  if (!value) return {};
  if (auto bytes = value->as_string()) return decode_text_string(*bytes);
  return {};
}

// A first number can be as large as 2^31-1 and the page offset comes on top; on overflow the
// result stops at the int64_t limit in the direction of b.
int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

void to_upper_ascii(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

std::string roman_lower(int64_t n) {
  if (n > kRomanDecimalAbove) return std::to_string(n);
  static constexpr struct {
    int64_t value;
    const char* letters;
  } kTable[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                {40, "xl"},  {10, "x"},   {9, "ix"},   {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  // Largest value first, with the subtractive pairs in the table: 1994 takes 1000, 900, 90 and 4
  // and gives mcmxciv. For 0 and below no entry fits and the text stays empty.
  for (const auto& entry : kTable) {
    while (n >= entry.value) {
      out += entry.letters;
      n -= entry.value;
    }
  }
  return out;
}

std::string letters_lower(int64_t n) {
  if (n < 1 || n > kLettersMax) return std::to_string(n);
  // The letter is repeated once more after each 26 numbers: 28 gives 27 / 26 + 1 = 2 letters at
  // offset 27 % 26 = 1, so bb; 26000 gives a thousand times z.
  return std::string(static_cast<size_t>((n - 1) / 26 + 1), static_cast<char>('a' + (n - 1) % 26));
}

std::optional<std::string> page_label_text(std::span<const LabelRange> ranges, uint64_t page) {
  // The first range starting after the page; the one before it covers the page.
  auto after = std::upper_bound(ranges.begin(), ranges.end(), page, [](uint64_t p, const LabelRange& r) {
    return p < static_cast<uint64_t>(r.start_page);
  });
  if (after == ranges.begin()) return std::nullopt;
  const LabelRange& range = *std::prev(after);

  // The range found starts at or before the page, so the unsigned difference cannot wrap: a range
  // from page 4 with first number 1 gives page 6 the number 3.
  const int64_t number = saturating_add(range.first_number, static_cast<int64_t>(page - static_cast<uint64_t>(range.start_page)));
  std::string numbering;
  switch (range.style) {
    case 'D':
      numbering = std::to_string(number);
      break;
    case 'r':
      numbering = roman_lower(number);
      break;
    case 'R':
      numbering = roman_lower(number);
      to_upper_ascii(numbering);
      break;
    case 'a':
      numbering = letters_lower(number);
      break;
    case 'A':
      numbering = letters_lower(number);
      to_upper_ascii(numbering);
      break;
    // Style 0 has no number, so the label is the prefix alone, which may be empty.
    default:
      break;
  }
  return range.prefix + numbering;
}

std::vector<LabelRange> label_ranges(const Document& doc, std::span<const LabelEntry> entries) {
  const uint64_t pages = doc.page_count();
  std::vector<LabelRange> ranges;
  for (const LabelEntry& entry : entries) {
    // The reader leaves out keys below 0.
    if (pages > 0 && static_cast<uint64_t>(entry.key) >= pages) continue;
    // Comparing with the last kept range is enough, because equal keys are adjacent in sorted
    // entries.
    if (!ranges.empty() && ranges.back().start_page == entry.key) continue;
    LabelRange range;
    range.start_page = entry.key;
    const auto s = style_letter(entry.dict());
    if (s && (*s == 'D' || *s == 'R' || *s == 'r' || *s == 'A' || *s == 'a')) range.style = *s;
    range.first_number = start_number(doc, entry.dict());
    range.prefix = prefix_text(doc, entry.dict());
    ranges.push_back(std::move(range));
  }
  return ranges;
}

}  // namespace kx::capi
