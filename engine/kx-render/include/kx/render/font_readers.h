// The readers through which the renderer's font loader takes a PDF font
// dictionary apart: descriptor style, embedded program, simple-font
// encoding and widths, the /W and /W2 metrics of a CIDFont, name entries
// and the language of a CJK collection. None fails: malformed entries give
// defaults. Where the document-font analysis of the font component already
// reads an entry the same way, the reader is that routine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/object.h"
#include "kx/font/doc_font.h"

namespace kx {

class Document;

// Bold (/FontWeight >= 600 or ForceBold), italic (flag 0x40 or a non-zero
// /ItalicAngle), serif (flag 2), fixed pitch (flag 1) and the raw /Flags.
inline FontStyle read_font_style(const Document& doc, const Dict* descriptor) {
  return descriptor_style(doc, descriptor);
}

// /FontFile2, /FontFile3, /FontFile in that order, each with its format
// hint and then by its own bytes; the first that loads, else null.
inline FontProgramPtr read_font_program(const Document& doc, const Dict& descriptor) {
  return load_embedded_program(doc, descriptor);
}

// /Widths placed from /FirstChar (NaN where no width is given) and the
// descriptor's /MissingWidth.
inline SimpleWidths read_simple_widths(const Document& doc, const Dict& font_dict) {
  return simple_font_widths(doc, font_dict);
}

// The key's value resolved: a name as text (invalid UTF-8 replaced), else none.
std::optional<std::string> read_name_entry(const Document& doc, const Dict& dict, std::string_view key);

// One /W2 range: CIDs first..last have the vertical advance w1y and the
// position vector (vx, vy), in glyph-space thousandths.
struct CidVerticalMetrics {
  uint32_t first = 0;
  uint32_t last = 0;
  float w1y = 0;
  float vx = 0;
  float vy = 0;

  bool operator==(const CidVerticalMetrics&) const = default;
};

// Most ranges one /W or /W2 gives the renderer, and the most CIDs of one
// "first last width" range of /W; ranges are never expanded per CID.
inline constexpr size_t kMaxRenderCidRanges = 4'194'304;
inline constexpr int64_t kMaxCidRangeSpan = 16'777'216;

// /W of a CIDFont, sorted stably by first CID.
std::vector<CidWidthRange> read_cid_widths(const Document& doc, const Dict& cid_font);
// /W2 of a CIDFont, sorted stably by first CID.
std::vector<CidVerticalMetrics> read_cid_vertical_metrics(const Document& doc, const Dict& cid_font);

// "ko" for Korea1 and KR, "ja" for Japan1, "zh-Hans" for GB1, "zh-Hant"
// for CNS1 (exact bytes); none otherwise.
std::optional<std::string_view> cjk_language(std::string_view ordering);

}  // namespace kx
