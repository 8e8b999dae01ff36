// An invisible text layer written onto a page from an OCR result, so that a
// scanned page can be searched and its text selected.
#include <algorithm>
#include <optional>
#include <vector>

#include "common/frame.h"
#include "kx/edit/text_layer.h"
#include "kx/ocr/ocr_languages.h"
#include "ocr/ocr_result.h"

namespace {

using kx::Status;
using kx::capi::DocPage;
using kx::capi::Frame;

// The result's words in page points with their line numbers and
// baselines, blank ones left out.
std::vector<kx::TextLayerWord> layer_words(const KxOcrResult& ocr) {
  const float factor = ocr.in_points ? 1.0f : 72.0f / std::max(ocr.resolution, 1.0f);
  std::vector<kx::TextLayerWord> words;
  for (const kx::ocr::OcrWord& word : ocr.words) {
    if (kx::ocr::trim_white_space(word.text).empty()) continue;
    std::optional<float> baseline;
    if (word.has_baseline) baseline = 0.5f * (word.baseline_y0 + word.baseline_y1) * factor;
    words.push_back(kx::TextLayerWord{word.text, word.x0 * factor, word.y0 * factor, word.x1 * factor,
                                      word.y1 * factor, word.line, word.block, baseline});
  }
  return words;
}

}  // namespace

extern "C" {

KX_API int kx_doc_add_text_layer(KxDocument* doc, int page, KxOcrResult* ocr) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(const DocPage p, frame.doc_page(doc, page));
    KX_TRY(kx::capi::check_not_null(ocr, "ocr"));
    KX_TRY(kx::add_text_layer(*p.doc, p.index, layer_words(*ocr)));
    return kx::ok_status();
  });
}

}  // extern "C"
