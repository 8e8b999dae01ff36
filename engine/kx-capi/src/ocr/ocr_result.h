// The body of a KxOcrResult: recognised (or caller-given) words, the texts
// handed out for them, and the space their boxes are in. Never changed once
// made, so any number of threads may read one.
#pragma once

#include <string>
#include <vector>

#include "kx/ocr/ocr_engine.h"
#include "kxengine.h"

struct KxOcrResult {
  std::vector<kx::ocr::OcrWord> words;
  // Each word's text with NULs made spaces: what kx_ocr_word points into.
  std::vector<std::string> texts;
  // False: pixels of the recognised image; true: page points.
  bool in_points = false;
  // The image's dots per inch for pixels, the dpi used for a page, 72 for
  // caller words.
  float resolution = 72;
};

namespace kx::capi {

KxOcrResult* make_ocr_result(std::vector<ocr::OcrWord> words, bool in_points, float resolution);

// The words joined: a space between words of one line and block, a newline
// between others.
std::string ocr_result_text(const KxOcrResult& result);

}  // namespace kx::capi
