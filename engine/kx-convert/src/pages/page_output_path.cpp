/*
 * Makes one output path per page from a single output name. A %d placeholder, with an optional
 * width, receives the page number; without one, the number goes between the file name's stem and
 * extension, or becomes the file name when the path ends without a usable one.
 */
#include "kx/convert/page_output_path.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "kx/core/text_string.h"

namespace kx::conversion {
namespace {

constexpr size_t kMaxPadding = 40;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string padded(uint64_t page, size_t width) {
  const std::string digits = std::to_string(page);
  return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
}

// The text with its first placeholder filled and every "%%" made "%"; none
// when it has no placeholder.
std::optional<std::string> fill_placeholder(const std::string& text, uint64_t page) {
  std::string out;
  bool filled = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && is_digit(text[end])) ++end;
    // Only the first placeholder is filled; a later one, or a percent sign that starts something
    // else, is copied as it stands, the loop taking the characters after it.
    if (filled || end == text.size() || text[end] != 'd') {
      out.push_back('%');
      continue;
    }
    size_t width = 0;
    // The cap at each step keeps a long run of digits from overflowing; "%03d" gives width 3, so
    // page 7 becomes 007.
    for (size_t k = i + 1; k < end; ++k) width = std::min(kMaxPadding, width * 10 + static_cast<size_t>(text[k] - '0'));
    out += padded(page, width);
    filled = true;
    // The loop's own increment then steps past the 'd'.
    i = end;
  }
  if (!filled) return std::nullopt;
  return out;
}

}  // namespace

std::string page_output_path(const std::string& output, uint64_t page) {
  const std::string text = utf8_lossy(output);
  if (std::optional<std::string> filled = fill_placeholder(text, page)) return *filled;
  const std::filesystem::path path(text);
  const std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return (path / std::to_string(page)).string();
  // "out/page.png" for page 3 becomes "out/page3.png".
  std::string file = path.stem().string() + std::to_string(page);
  if (path.has_extension()) file += path.extension().string();
  return std::filesystem::path(path).replace_filename(file).string();
}

std::vector<std::string> page_output_paths(const std::string& output, std::span<const uint64_t> pages) {
  std::vector<std::string> paths;
  paths.reserve(pages.size());
  // The list holds zero-based indexes, while the paths count pages from 1.
  for (const uint64_t page : pages) paths.push_back(page_output_path(output, page + 1));
  return paths;
}

}  // namespace kx::conversion
