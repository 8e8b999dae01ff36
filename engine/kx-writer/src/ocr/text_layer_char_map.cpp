#include "kx/writer/text_layer_char_map.h"

#include "kx/core/text_string.h"

namespace kx {
namespace {

void append_hex4(std::string& out, uint32_t v) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(v >> shift) & 15]);
}

}  // namespace

std::u32string utf8_scalars(std::string_view text) {
  // The lossy form is valid UTF-8: read it without checks.
  const std::string valid = utf8_lossy(text);
  std::u32string out;
  for (size_t i = 0; i < valid.size();) {
    const auto b = static_cast<unsigned char>(valid[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

void TextLayerCharMap::add_char(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return;
  if (index_.count(c)) return;
  if (chars_.size() >= kMaxChars) return;
  chars_.push_back(c);
  index_.emplace(c, static_cast<uint16_t>(chars_.size()));
}

void TextLayerCharMap::add_words(const std::vector<std::string>& words) {
  for (const std::string& word : words)
    for (char32_t c : utf8_scalars(word)) add_char(c);
  if (!chars_.empty()) add_char(U' ');
}

std::optional<uint16_t> TextLayerCharMap::cid(char32_t c) const {
  const auto it = index_.find(c);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

std::vector<uint8_t> cid_to_gid_map(const TextLayerCharMap& map) {
  std::vector<uint8_t> out(2 * map.size() + 2, 0);
  for (size_t i = 1; i <= map.size(); ++i) out[2 * i + 1] = 1;
  return out;
}

std::string write_tounicode_cmap(const std::vector<char32_t>& chars) {
  std::string out;
  out.reserve(24 * chars.size() + 200);
  out +=
      "/CIDInit /ProcSet findresource begin\n"
      "12 dict begin\n"
      "begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n"
      "1 begincodespacerange\n"
      "<0000> <FFFF>\n"
      "endcodespacerange\n";
  for (size_t block = 0; block * 100 < chars.size(); ++block) {
    const size_t first = block * 100;
    const size_t count = std::min<size_t>(100, chars.size() - first);
    out += std::to_string(count) + " beginbfchar\n";
    for (size_t j = 0; j < count; ++j) {
      out += '<';
      append_hex4(out, static_cast<uint32_t>(first + 1 + j));
      out += "> <";
      const char32_t c = chars[first + j];
      if (c > 0xFFFF) {
        const uint32_t v = c - 0x10000;
        append_hex4(out, 0xD800 + (v >> 10));
        append_hex4(out, 0xDC00 + (v & 0x3FF));
      } else {
        append_hex4(out, c);
      }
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
