// The conversion option string taken apart before it is parsed: its
// top-level entries, each entry's key and value as the checks read them,
// and the normalised text in which a page list separated by commas
// (pages=1,3,5-7) reads as one entry (pages=1;3;5-7).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::conversion {

// The pieces between commas outside double quotes, untrimmed; inside quotes
// a backslash makes the next character ordinary. A trailing comma leaves a
// last, empty piece.
std::vector<std::string_view> split_top_level(std::string_view text);

struct OptionEntry {
  std::string_view key;    // before the first "=", trimmed
  std::string_view value;  // after it, trimmed, then stripped of every leading and trailing '"'
  bool has_value = false;  // the entry holds "="

  bool operator==(const OptionEntry&) const = default;
};

// One entry; nothing for a blank one.
std::optional<OptionEntry> split_option_entry(std::string_view entry);
// Every entry of the text that is not blank, in order. The views point into `text`.
std::vector<OptionEntry> option_entries(std::string_view text);

// Pieces that follow "pages=" and look like page-list items (digits, "n",
// "N", "-", ";" and spaces) are joined to it with ";"; blank pieces in
// between are dropped. A quoted page list is left as it is. Every reader of
// the option string parses this text, never the raw one.
std::string normalize_conversion_options(std::string_view text);

}  // namespace kx::conversion
