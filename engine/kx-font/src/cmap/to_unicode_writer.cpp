#include <algorithm>
#include <cstdio>

#include "kx/font/to_unicode.h"
#include "utf.h"

namespace kx {
namespace {

constexpr size_t kEntriesPerSection = 100;

void append_hex(std::string& out, uint32_t value, int digits) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  out.append(buffer, static_cast<size_t>(n));
}

// The text as UTF-16 code units, four uppercase hex digits each.
void append_utf16_hex(std::string& out, std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    pos += c.length;
    if (c.scalar >= 0x10000) {
      const uint32_t v = c.scalar - 0x10000;
      append_hex(out, 0xD800 + (v >> 10), 4);
      append_hex(out, 0xDC00 + (v & 0x3FF), 4);
    } else {
      append_hex(out, c.scalar, 4);
    }
  }
}

}  // namespace

std::string write_tounicode_cmap(const std::map<uint32_t, std::string>& map, unsigned code_width) {
  const unsigned width = std::clamp(code_width, 1u, 4u);
  const int digits = static_cast<int>(width * 2);
  const uint32_t largest = width == 4 ? 0xFFFFFFFF : (uint32_t{1} << (8 * width)) - 1;
  std::string out =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n<";
  append_hex(out, 0, digits);
  out += "> <";
  append_hex(out, largest, digits);
  out += ">\nendcodespacerange\n";

  std::vector<const std::pair<const uint32_t, std::string>*> entries;
  entries.reserve(map.size());
  for (const auto& entry : map) {
    if (!entry.second.empty()) entries.push_back(&entry);
  }
  for (size_t start = 0; start < entries.size(); start += kEntriesPerSection) {
    const size_t end = std::min(entries.size(), start + kEntriesPerSection);
    out += std::to_string(end - start) + " beginbfchar\n";
    for (size_t i = start; i < end; ++i) {
      out += '<';
      append_hex(out, entries[i]->first, digits);
      out += "> <";
      append_utf16_hex(out, entries[i]->second);
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  out +=
      "endcmap\n"
      "CMapName currentdict /CMap defineresource pop\n"
      "end\n"
      "end\n";
  return out;
}

}  // namespace kx
