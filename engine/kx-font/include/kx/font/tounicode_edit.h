// Adding to the ToUnicode maps of a document's fonts, and replacing a
// stream under its own object number. A font's existing map is kept and
// only added to: an identity name stays an identity, a readable stream keeps
// every pair, and a map that cannot be read is left alone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/font/cmap.h"
#include "kx/result.h"

namespace kx {

class Document;
class DocFont;

// Code (big-endian value of its bytes) to text (UTF-8), ascending by code.
using ToUnicodePairs = std::map<uint32_t, std::string>;

// Most pairs an existing map may expand to before it counts as too large.
inline constexpr size_t kMaxExistingToUnicodePairs = 0x100000;

struct ExistingToUnicode {
  ToUnicodePairs pairs;
  // False for a ToUnicode stream that cannot be decoded or parsed, or whose
  // pairs exceed kMaxExistingToUnicodePairs: it must be left in place.
  bool readable = true;
  // The font has a ToUnicode map (stream or identity name) to keep.
  bool present = false;
};

// The pairs of a font's /ToUnicode: a stream's, or every code 0 to 0xFFFF
// (surrogates excepted) for the names Identity-H and Identity-V. Codes the
// stream maps explicitly to no text (<>) are kept with an empty text.
ExistingToUnicode existing_tounicode_pairs(const Document& doc, const Dict& font);

// How a font's codes are written: their code space and each code's width.
struct ToUnicodeCodeLayout {
  std::vector<CodespaceRange> codespace;
  std::function<unsigned(uint32_t)> width_of;
};
// Simple and Type 3 fonts: one byte. Type0 fonts: the encoding CMap's code
// space, each code as long as the bytes that write it (2 when none does).
ToUnicodeCodeLayout tounicode_code_layout(const DocFont* font, bool type0);

// Writes the map as the font's ToUnicode stream: in place of the stream
// /ToUnicode refers to, else as a new stream the font dictionary refers to.
// Invalid argument "not a font dictionary".
Status write_tounicode_stream(const Document& doc, uint32_t num, uint16_t gen, const ToUnicodePairs& pairs,
                              const ToUnicodeCodeLayout& layout);

// Sets the text of every code that shows each glyph (one undoable step "Font
// ToUnicode"); returns the number of codes set. Pairs with a code point that
// is not a Unicode scalar are skipped. A font whose map cannot be read is
// left as it is: a warning is recorded and 0 returned.
Result<uint32_t> doc_font_add_tounicode(const Document& doc, uint32_t num, uint16_t gen,
                                        std::span<const std::pair<uint32_t, uint32_t>> glyph_chars);

// Sets the text of each code (1 byte in simple and Type 3 fonts, 2 in
// composite fonts; codes that need more bytes are skipped), otherwise as
// doc_font_add_tounicode.
Result<uint32_t> doc_font_add_tounicode_codes(const Document& doc, uint32_t num, uint16_t gen,
                                              std::span<const std::pair<uint32_t, uint32_t>> code_chars);

// Stores a new stream (compressed) under an existing number: the object is
// made under a temporary number, moved, and the temporary set to null.
Status replace_stream_object(const Document& doc, uint32_t num, uint16_t gen, Dict dict, Bytes data);

// UTF-8 of one scalar.
std::string utf8_of(char32_t c);

}  // namespace kx
