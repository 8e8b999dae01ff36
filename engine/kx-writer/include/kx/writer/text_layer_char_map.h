// The characters of a searchable output's invisible text layer: each gets a
// CID of its own (1, 2, 3 ... in order of first use) so that extraction maps
// it back to Unicode, while every CID draws the same blank glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kx {

class TextLayerCharMap {
 public:
  static constexpr size_t kMaxChars = 65534;

  // Gives `c` the next CID unless it is a control character, already
  // present, or the map is full.
  void add_char(char32_t c);
  // Adds every character of the words (UTF-8), then the space when the map
  // holds anything.
  void add_words(const std::vector<std::string>& words);

  std::optional<uint16_t> cid(char32_t c) const;
  const std::vector<char32_t>& chars() const { return chars_; }
  size_t size() const { return chars_.size(); }

 private:
  std::vector<char32_t> chars_;
  std::unordered_map<char32_t, uint16_t> index_;
};

// The CIDToGIDMap stream data: CID 0 to glyph 0, every used CID to glyph 1.
std::vector<uint8_t> cid_to_gid_map(const TextLayerCharMap& map);

// The ToUnicode CMap text mapping CID i to the i-th character.
std::string write_tounicode_cmap(const std::vector<char32_t>& chars);


}  // namespace kx
