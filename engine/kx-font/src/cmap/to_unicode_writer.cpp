/*
 * Writes a code-to-text map as a ToUnicode CMap program. Both public functions end in
 * write_cmap(), which settles a byte width for each code, writes the codespace ranges and then the
 * bfchar sections. The first uses one width and leaves out codes with empty text; the second takes
 * the ranges and a width function from the caller and keeps such codes.
 */
#include <algorithm>
#include <cstdio>

#include "kx/font/to_unicode.h"
#include "kx/font/tounicode_cmap.h"
#include "utf.h"

namespace kx {
namespace {

// Longer lists are split, since a CMap section may hold no more than 100 entries: 250 codes become
// sections of 100, 100 and 50.
constexpr size_t kEntriesPerSection = 100;

void append_hex(std::string& out, uint32_t value, int digits) {
  char buffer[16];
  // The digit count is a minimum, padded with zeros; a larger value is written in full.
  const int n = std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  out.append(buffer, static_cast<size_t>(n));
}

// The text as UTF-16 code units, four uppercase hex digits each.
void append_utf16_hex(std::string& out, std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    pos += c.length;
    if (c.scalar >= 0x10000) {
      // U+1F600 gives v = 0xF600, written as D83D DE00.
      const uint32_t v = c.scalar - 0x10000;
      append_hex(out, 0xD800 + (v >> 10), 4);
      append_hex(out, 0xDC00 + (v & 0x3FF), 4);
    } else {
      append_hex(out, c.scalar, 4);
    }
  }
}

void append_code(std::string& out, uint32_t code, unsigned width) {
  append_hex(out, code, static_cast<int>(width * 2));
}

// Keeps widths usable as byte counts: 0 becomes 1 and 9 becomes 4.
unsigned clamp_width(unsigned width) { return std::clamp(width, 1u, 4u); }

// Four bytes are handled apart because shifting a 32-bit value by 32 is undefined. Width 2 gives
// 0xFFFF.
uint32_t largest_code(unsigned width) { return width == 4 ? 0xFFFFFFFF : (uint32_t{1} << (8 * width)) - 1; }

std::string write_cmap(const std::map<uint32_t, std::string>& map, std::span<const CodespaceRange> codespace,
                       const std::function<unsigned(uint32_t)>& width_of, bool keep_empty);

}  // namespace

std::string write_tounicode_cmap(const std::map<uint32_t, std::string>& map, unsigned code_width) {
  const unsigned width = clamp_width(code_width);
  CodespaceRange whole;
  whole.byte_count = uint8_t(width);
  for (unsigned i = 0; i < width; ++i) whole.high[i] = 0xFF;
  const CodespaceRange ranges[] = {whole};
  return write_cmap(map, ranges, [width](uint32_t) { return width; }, false);
}

std::string write_tounicode_cmap(const std::map<uint32_t, std::string>& map,
                                 std::span<const CodespaceRange> codespace,
                                 const std::function<unsigned(uint32_t)>& width_of) {
  return write_cmap(map, codespace, width_of, true);
}

namespace {

std::string write_cmap(const std::map<uint32_t, std::string>& map, std::span<const CodespaceRange> codespace,
                       const std::function<unsigned(uint32_t)>& width_of, bool keep_empty) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n";

  struct Entry {
    uint32_t code;
    unsigned width;
    // Points into the caller's map, which stays unchanged while the entries are in use.
    const std::string* text;
  };
  std::vector<Entry> entries;
  entries.reserve(map.size());
  // std::map iterates in key order, so the codes are written in ascending order.
  for (const auto& [code, text] : map) {
    if (text.empty() && !keep_empty) continue;
    unsigned width = clamp_width(width_of(code));
    // A code too large for its width is written in the width that holds it.
    while (width < 4 && code > largest_code(width)) ++width;
    entries.push_back({code, width, &text});
  }

  std::vector<CodespaceRange> ranges(codespace.begin(), codespace.end());
  if (ranges.empty()) {
    // One whole range per width in use.
    unsigned seen = 0;
    // One bit per width: codes of one and two bytes give binary 110, and the loop below adds a
    // range for each bit set.
    for (const Entry& e : entries) seen |= 1u << e.width;
    for (unsigned w = 1; w <= 4; ++w) {
      if (!(seen & (1u << w))) continue;
      CodespaceRange r;
      r.byte_count = uint8_t(w);
      for (unsigned i = 0; i < w; ++i) r.high[i] = 0xFF;
      ranges.push_back(r);
    }
    // With no entries either, a two-byte range is written so that the program still declares a
    // codespace.
    if (ranges.empty()) {
      CodespaceRange r;
      r.byte_count = 2;
      r.high = {0xFF, 0xFF, 0, 0};
      ranges.push_back(r);
    }
  }
  for (size_t start = 0; start < ranges.size(); start += kEntriesPerSection) {
    const size_t end = std::min(ranges.size(), start + kEntriesPerSection);
    out += std::to_string(end - start) + " begincodespacerange\n";
    for (size_t i = start; i < end; ++i) {
      const CodespaceRange& r = ranges[i];
      // Limits the loops below to the four bytes a bound can have, whatever byte_count holds.
      const unsigned w = clamp_width(r.byte_count);
      out += '<';
      for (unsigned b = 0; b < w; ++b) append_hex(out, r.low[b], 2);
      out += "> <";
      for (unsigned b = 0; b < w; ++b) append_hex(out, r.high[b], 2);
      out += ">\n";
    }
    out += "endcodespacerange\n";
  }

  // Without entries the loop does not run, and no bfchar section is written.
  for (size_t start = 0; start < entries.size(); start += kEntriesPerSection) {
    const size_t end = std::min(entries.size(), start + kEntriesPerSection);
    out += std::to_string(end - start) + " beginbfchar\n";
    for (size_t i = start; i < end; ++i) {
      out += '<';
      append_code(out, entries[i].code, entries[i].width);
      out += "> <";
      append_utf16_hex(out, *entries[i].text);
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  // The two closing end words match the two begin words of the header, for the procedure set and
  // the dictionary.
  out +=
      "endcmap\n"
      "CMapName currentdict /CMap defineresource pop\n"
      "end\n"
      "end\n";
  return out;
}

}  // namespace

}  // namespace kx
