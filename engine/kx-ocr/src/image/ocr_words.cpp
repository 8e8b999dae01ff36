/*
 * Turns the words of Tesseract's result walk into OcrWord records in the caller's coordinates.
 * collect_ocr_word is the walk's callback, and its untyped pointer must be a WordCollector whose
 * word list is set. An exception ends the walk and is left in the collector's failure field, which
 * the caller has to check afterwards.
 */
#include "kx/ocr/ocr_words.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "kx/core/text_string.h"
#include "kx/ocr/ocr_languages.h"

namespace kx::ocr {
namespace {

// Below this the baseline's run counts as vertical: no slope is taken.
constexpr float kFlatRun = 1.1920929e-7f;

uint32_t index_of(int32_t value) { return value > 0 ? static_cast<uint32_t>(value) : 0; }

void keep_word(WordCollector& out, const TessWord& word) {
  const std::string text = utf8_lossy(word.text != nullptr ? std::string_view(word.text) : std::string_view());
  const std::string_view trimmed = trim_white_space(text);
  // Blank text and boxes without area are dropped, so the list can be shorter than the walk.
  if (trimmed.empty() || word.left >= word.right || word.top >= word.bottom) return;
  OcrWord kept;
  kept.text = std::string(trimmed);
  kept.x0 = static_cast<float>(word.left) + out.offset_x;
  kept.y0 = static_cast<float>(word.top) + out.offset_y;
  kept.x1 = static_cast<float>(word.right) + out.offset_x;
  kept.y1 = static_cast<float>(word.bottom) + out.offset_y;
  if (word.has_baseline != 0) {
    const float bx1 = static_cast<float>(word.baseline_x1) + out.offset_x;
    const float by1 = static_cast<float>(word.baseline_y1) + out.offset_y;
    const float bx2 = static_cast<float>(word.baseline_x2) + out.offset_x;
    const float by2 = static_cast<float>(word.baseline_y2) + out.offset_y;
    kept.has_baseline = true;
    if (std::fabs(bx2 - bx1) >= kFlatRun) {
      const float slope = (by2 - by1) / (bx2 - bx1);
      // Extends the baseline to the edges of the box: from (10, 50) to (110, 52) the slope is
      // 0.02, so a box from 5 to 115 gets 49.9 and 52.1.
      kept.baseline_y0 = by1 + slope * (kept.x0 - bx1);
      kept.baseline_y1 = by1 + slope * (kept.x1 - bx1);
    } else {
      kept.baseline_y0 = by1;
      kept.baseline_y1 = by2;
    }
  }
  // NaN fails both comparisons and becomes 0.
  kept.confidence = word.confidence > 0 ? std::min(word.confidence, 100.0f) : 0.0f;
  kept.line = index_of(word.line);
  // A block set by the collector wins over the word's own, which counts only within the image
  // recognised.
  kept.block = out.block.value_or(index_of(word.block));
  out.words->push_back(std::move(kept));
}

}  // namespace

int collect_ocr_word(void* collector, const TessWord* word) {
  auto& out = *static_cast<WordCollector*>(collector);
  // A null word is passed over and the walk goes on, unlike in the layout walk, where null is the
  // end.
  if (word == nullptr) return 0;
  // Tesseract's walk must not see an exception, and a list missing a word
  // is no result: the failure is kept and the walk stopped.
  try {
    keep_word(out, *word);
    return 0;
  } catch (const std::bad_alloc&) {
    out.failure = Error::limit("out of memory while collecting OCR words");
  } catch (const std::exception& e) {
    out.failure = Error::internal(e.what());
  } catch (...) {
    out.failure = Error::internal("unknown panic");
  }
  return 1;
}

}  // namespace kx::ocr
