// Searchable output pages: the page image as an image XObject, the
// recognised words as invisible text over it, and the page's content
// stream placing both.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/pixmap.h"
#include "kx/result.h"
#include "kx/writer/file_writer.h"
#include "kx/writer/text_layer_char_map.h"

namespace kx {

// A recognised word: its text and box in image pixels (origin top left, y
// down), the recogniser's line and block numbers (words of one line share
// them; 0 when it gave none) and the line's baseline across the word.
struct OcrPageWord {
  std::string text;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint32_t line = 0, block = 0;
  std::optional<float> baseline = std::nullopt;
};

struct OcrPage {
  Pixmap image;
  std::vector<OcrPageWord> words;
  float dpi = 300;
};

struct OcrPageContent {
  std::string content;  // uncompressed
  PreparedObject image;
  float width = 0;   // points
  float height = 0;
  bool has_text = false;
};

// Nothing, or "bad OCR page dpi {}" unless the resolution is finite, above
// 0 and at most 100,000.
Status check_ocr_page_dpi(float dpi);

// pixels x 72 / dpi, rounded to three decimals.
float ocr_page_points(uint32_t pixels, float dpi);

// Appends "1 0 0 1 x y Tm <codes> Tj" and a line feed.
void write_word_text(std::string& out, float x, float y, std::span<const uint16_t> codes);

// The IHDR colour type and the concatenated IDAT data of the encoder's own
// output, or "PNG encoder produced malformed output".
struct PngImageData {
  uint8_t colour_type = 0;
  std::vector<uint8_t> data;
};
Result<PngImageData> png_image_data(Bytes png);

// The invisible text of the words, in the order given. Consecutive words
// of one recognised line (same numbers, boxes overlapping by half the
// smaller height, each starting right of the one before's start) share the
// line's baseline (the median of their baselines within the lower half of
// the line's box, else its bottom) and a size reaching from there to the
// line's top; each word is stretched over its own box, ending a quarter em
// before a neighbour it touches, and a space glyph spans the gap to the
// next word. Pieces run on without a space where both sides are Han or
// kana less than half the line's height apart, and where both sides are
// Hangul: when the line's Hangul gaps fall into two groups, those of the
// narrower group, else those below half the line's height. Empty when no
// word has a box and a mapped character. The font is the resource `font`.
std::string write_text_layer(std::span<const OcrPageWord> words, uint32_t image_height, float scale,
                             const TextLayerCharMap& chars, std::string_view font = "F1");

// Fills each row of the gray pixmap with the first channel of the RGB row.
void copy_gray_rows(const Pixmap& rgb, Pixmap& gray);

// The page image as an image stream (PNG-predicted Flate data when
// compressing, raw samples otherwise) and the text layer, built side by side.
struct EncodedOcrPage {
  PreparedObject image;
  std::string text_layer;
};
Result<EncodedOcrPage> encode_ocr_page(const OcrPage& page, bool compress, float scale, const TextLayerCharMap& chars);

// The page's content (image frame, then the text layer), image and size.
Result<OcrPageContent> build_ocr_page(const OcrPage& page, const TextLayerCharMap& chars, bool compress);

}  // namespace kx
