/*
 * Splits option text into entries and rewrites unquoted page lists so that they survive the split
 * at commas. Both jobs rest on split_top_level, whose pieces are views into the caller's text, so
 * that text must outlive the pieces and the entries made from them. The rewriting returns a string
 * of its own.
 */
#include "kx/convert/option_entries.h"

#include <algorithm>

#include "option_text_p.h"

namespace kx::conversion {
namespace {

bool is_page_list_char(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == ';' || c == 'N' || c == 'n';
}

// A piece that continues a comma-separated page list.
bool continues_page_list(std::string_view trimmed) {
  bool has_page = false;
  for (const char c : trimmed) {
    if (!is_page_list_char(c)) return false;
    // An N counts as a page; a piece of only spaces, dashes and semicolons does not continue the
    // list.
    has_page = has_page || (c != ' ' && c != '-' && c != ';');
  }
  return has_page;
}

// "pages=" with a value that is not quoted (an empty one included).
bool starts_page_list(std::string_view piece) {
  const size_t eq = piece.find('=');
  if (eq == std::string_view::npos || detail::trim_space(piece.substr(0, eq)) != "pages") return false;
  const std::string_view value = detail::trim_space(piece.substr(eq + 1));
  return value.empty() || value.front() != '"';
}

}  // namespace

std::vector<std::string_view> split_top_level(std::string_view text) {
  std::vector<std::string_view> pieces;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside quotes a backslash hides the next character, so an escaped quote does not end the
    // value and a comma after it does not split.
    if (quoted && c == '\\') {
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(std::min(start, text.size())));
  return pieces;
}

std::optional<OptionEntry> split_option_entry(std::string_view entry) {
  if (detail::trim_space(entry).empty()) return std::nullopt;
  const size_t eq = entry.find('=');
  // Without '=' the entry is a bare key; has_value tells it apart from a key whose value is empty.
  if (eq == std::string_view::npos) return OptionEntry{detail::trim_space(entry), {}, false};
  std::string_view value = detail::trim_space(entry.substr(eq + 1));
  while (!value.empty() && value.front() == '"') value.remove_prefix(1);
  while (!value.empty() && value.back() == '"') value.remove_suffix(1);
  return OptionEntry{detail::trim_space(entry.substr(0, eq)), value, true};
}

std::vector<OptionEntry> option_entries(std::string_view text) {
  std::vector<OptionEntry> entries;
  for (const std::string_view piece : split_top_level(text)) {
    if (std::optional<OptionEntry> entry = split_option_entry(piece)) entries.push_back(*entry);
  }
  return entries;
}

std::string normalize_conversion_options(std::string_view text) {
  std::vector<std::string> kept;
  bool in_page_list = false;
  for (const std::string_view piece : split_top_level(text)) {
    // "pages=1, 3-5,N,dedup" becomes "pages=1;3-5;N,dedup": pieces without '=' join the entry
    // before them until one does not read as pages.
    if (in_page_list && piece.find('=') == std::string_view::npos) {
      const std::string_view trimmed = detail::trim_space(piece);
      // An empty piece is dropped but leaves the list open, so "pages=1,,3" becomes "pages=1;3".
      if (trimmed.empty()) continue;
      if (continues_page_list(trimmed) && !kept.empty()) {
        (kept.back() += ';') += trimmed;
        continue;
      }
      kept.emplace_back(piece);
      in_page_list = false;
      continue;
    }
    kept.emplace_back(piece);
    in_page_list = starts_page_list(piece);
  }
  std::string joined;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) joined += ',';
    joined += kept[i];
  }
  return joined;
}

}  // namespace kx::conversion
