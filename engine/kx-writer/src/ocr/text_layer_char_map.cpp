/*
 * Numbers the distinct characters of a text layer from 1 in order of first appearance, so that one
 * numbering serves the CID lookup, the glyph map and the ToUnicode CMap.
 */
#include "kx/writer/text_layer_char_map.h"

#include <map>

#include "kx/core/text_string.h"
#include "kx/font/to_unicode.h"
#include "kx/font/tounicode_edit.h"

namespace kx {

void TextLayerCharMap::add_char(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return;
  if (index_.count(c)) return;
  if (chars_.size() >= kMaxChars) return;
  chars_.push_back(c);
  // Taken after the push, so the first character gets 1 and CID 0 stays unassigned.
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
  // Two bytes per CID, high byte first: each character maps to glyph 1. Two characters give 00 00
  // 00 01 00 01.
  for (size_t i = 1; i <= map.size(); ++i) out[2 * i + 1] = 1;
  return out;
}

// The one ToUnicode CMap writer of the engine, codes 1..n to the characters.
std::string write_tounicode_cmap(const std::vector<char32_t>& chars) {
  std::map<uint32_t, std::string> map;
  for (size_t i = 0; i < chars.size(); ++i) map.emplace(uint32_t(i + 1), utf8_of(chars[i]));
  return write_tounicode_cmap(map, 2);
}

}  // namespace kx
