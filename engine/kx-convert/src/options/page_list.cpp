/*
 * Turns page selections counted from 1 into ascending zero-based page indexes without duplicates.
 * A list is trimmed, its dashes are tightened and it is split into items, whose page numbers go
 * through parse_page_ref, so that pages outside the document fail there. The resulting spans are
 * sorted and merged; the first bad item ends the work with an error.
 */
#include "kx/convert/page_list.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kx/core/document.h"
#include "option_text_p.h"

namespace kx::conversion {
namespace {

bool is_item_separator(char c) { return c == '\t' || c == ' ' || c == ',' || c == ';' || c == '|'; }

// "3 - 7" becomes "3-7": white space around every dash goes.
std::string tighten_dashes(std::string_view text) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t dash = text.find('-', start);
    out += detail::trim_space(text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) return out;
    out += '-';
    start = dash + 1;
  }
}

std::vector<std::string_view> split_items(std::string_view text) {
  std::vector<std::string_view> items;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || is_item_separator(text[i])) {
      // Runs of separators give no empty items.
      if (i > start) items.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return items;
}

Error malformed_range(std::string_view item, bool open_ended) {
  std::string message = "pages: '" + std::string(item) + "' is not a page number or range";
  if (open_ended) {
    const std::string first(item.substr(0, item.size() - 1));
    message += " (for page " + first + " to the last page write " + first + "-N)";
  }
  return Error::invalid_argument(std::move(message));
}

}  // namespace

Result<uint64_t> parse_page_ref(std::string_view text, uint64_t page_count) {
  const std::string_view t = detail::trim_space(text);
  // The number as text, so that one too large for 64 bits is still shown.
  std::string shown;
  uint64_t number = 0;
  bool too_large = false;
  if (t == "n" || t == "N") {
    number = page_count;
    shown = std::to_string(page_count);
  } else {
    const std::string_view digits = (!t.empty() && t.front() == '+') ? t.substr(1) : t;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return Error::invalid_argument("pages: bad page number '" + std::string(t) + "'");
    }
    for (const char c : digits) {
      const uint64_t digit = static_cast<uint64_t>(c - '0');
      // Tests whether number * 10 + digit would pass UINT64_MAX before computing it; once set,
      // too_large stays set and number stops growing.
      too_large = too_large || number > (UINT64_MAX - digit) / 10;
      if (!too_large) number = number * 10 + digit;
    }
    // Leading zeros go, so "+007" is shown as 7, and a number made only of zeros as 0.
    const size_t first = digits.find_first_not_of('0');
    shown = first == std::string_view::npos ? "0" : std::string(digits.substr(first));
  }
  // Comes before the range test, whose message would otherwise offer the range 1..=0.
  if (page_count == 0) {
    return Error::invalid_argument("pages: " + shown + " out of range (document has no pages)");
  }
  if (too_large || number < 1 || number > page_count) {
    return Error::invalid_argument("pages: " + shown + " out of range 1..=" + std::to_string(page_count));
  }
  return number - 1;
}

Result<std::vector<uint64_t>> parse_page_list(std::string_view text, uint64_t page_count) {
  const std::string_view trimmed = detail::trim_space(text);
  std::vector<uint64_t> pages;
  if (trimmed.empty()) {
    pages.resize(page_count);
    for (uint64_t i = 0; i < page_count; ++i) pages[i] = i;
    return pages;
  }
  // Must precede the split, as a space is also a separator: "3 - 7" would fall apart into 3, a
  // lone dash and 7.
  const std::string tight = tighten_dashes(trimmed);
  // Ranges as inclusive index pairs, merged at the end, so that many long
  // ranges cost no more than the pages they cover.
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  for (const std::string_view item : split_items(tight)) {
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      KX_TRY_ASSIGN(const uint64_t page, parse_page_ref(item, page_count));
      spans.emplace_back(page, page);
      continue;
    }
    if (dash == 0 || item.find('-', dash + 1) != std::string_view::npos) return malformed_range(item, false);
    // "3-" is not taken as an open range; the error suggests "3-N" instead.
    if (dash + 1 == item.size()) return malformed_range(item, true);
    KX_TRY_ASSIGN(const uint64_t from, parse_page_ref(item.substr(0, dash), page_count));
    KX_TRY_ASSIGN(const uint64_t to, parse_page_ref(item.substr(dash + 1), page_count));
    // A backward range such as 7-3 selects the same pages as 3-7, in ascending order.
    spans.emplace_back(std::min(from, to), std::max(from, to));
  }
  std::sort(spans.begin(), spans.end());
  uint64_t next = 0;  // the first index not yet emitted
  for (const auto& [low, high] : spans) {
    // For "5-7,1,6-9" the sorted spans are 0-0, 4-6 and 5-8; next is 7 when the last one starts,
    // so it adds only 7 and 8.
    for (uint64_t page = std::max(low, next); page <= high; ++page) pages.push_back(page);
    // The maximum keeps next from moving back when a span lies inside an earlier one; high + 1
    // cannot overflow, because high is below page_count.
    next = std::max(next, high + 1);
  }
  return pages;
}

Result<std::vector<uint64_t>> selected_pages(const Document& doc, const OptionList& options) {
  // A missing option reads as an empty list, which selects the whole document.
  return parse_page_list(options.get("pages").value_or(""), doc.page_count());
}

}  // namespace kx::conversion
