// Invisible text over a scanned page: recognised words written in render
// mode 3 line by line, each stretched over its box, in the invisible font
// whose ToUnicode map gives every glyph its character, so the page can be
// searched and its text selected while it looks the same.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kx/geometry.h"
#include "kx/result.h"
#include "kx/writer/text_layer_char_map.h"

namespace kx {

class Document;

// A word (UTF-8) and its box in the page's device space at scale 1: points
// from the top left of the crop box, y down, rotation and user unit
// applied. The corners may come in either order. Words of one line share
// its line and block numbers (0 when the recogniser gave none: then boxes
// overlapping by half their height make a line); the baseline is the
// line's y across the word, when known.
struct TextLayerWord {
  std::string text;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint32_t line = 0, block = 0;
  std::optional<float> baseline = std::nullopt;
};

// The glyph number of the next character of `rest` that has one, consuming
// it and the characters before it that have none; nothing at the end.
std::optional<uint16_t> next_glyph_number(std::u32string_view& rest, const TextLayerCharMap& chars);

struct TextLayerContent {
  std::string content;    // uncompressed, "q BT 3 Tr ... ET Q"
  TextLayerCharMap chars; // glyph 1, 2 ... for the characters in order of first use
  uint32_t words = 0;     // words written
};

// The content showing the words in the font named `font`; `to_page` maps
// the device space of the boxes to page space. Consecutive words of one
// line share a baseline and a size, each stretched over its own box, with
// a space glyph between words (not between the close pieces of a Korean,
// Chinese or Japanese word); a word without a box of positive size, finite
// coordinates or a printable character is skipped.
TextLayerContent build_text_layer(std::span<const TextLayerWord> words, const Matrix& to_page, std::string_view font);

// Adds the words to page `index` as one undoable step "Add text layer" (or
// as part of the caller's open operation); the number of words written.
// Nothing changes when no word has a printable character, or on a failure:
// the page's errors, "page has a degenerate geometry", "page object is not
// a dictionary".
Result<uint32_t> add_text_layer(const Document& doc, uint64_t index, std::span<const TextLayerWord> words);

}  // namespace kx
