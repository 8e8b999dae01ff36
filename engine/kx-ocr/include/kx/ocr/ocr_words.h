// Tesseract's words as OcrWords: the callback the bridge's word walk calls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kx/error.h"
#include "kx/ocr/ocr_engine.h"
#include "kx/ocr/tess_bridge.h"

namespace kx::ocr {

// Where collect_ocr_word puts the words of one walk.
struct WordCollector {
  std::vector<OcrWord>* words = nullptr;
  // Added to every coordinate: the place of the recognised image in the
  // pixmap.
  float offset_x = 0, offset_y = 0;
  // The block of every word, for a line group (its first line's block).
  std::optional<uint32_t> block;
  // Set when a word could not be kept; the walk stopped there and its
  // words must not be taken for the result.
  std::optional<Error> failure;
};

// TessWordFn over a WordCollector: keeps the word trimmed, with a box and
// the line's baseline at the box's left and right edges; skips words of
// blank text or an empty box. Answers non-zero (stop) only on a failure.
int collect_ocr_word(void* collector, const TessWord* word);

}  // namespace kx::ocr
