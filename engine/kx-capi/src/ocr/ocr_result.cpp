/*
 * Builds the result handed to C callers from a list of words, and joins such a list back into
 * plain text. Both functions rely on entry i of the texts belonging to word i.
 */
#include "ocr/ocr_result.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kx::capi {

KxOcrResult* make_ocr_result(std::vector<ocr::OcrWord> words, bool in_points, float resolution) {
  auto result = std::make_unique<KxOcrResult>();
  result->texts.reserve(words.size());
  for (const ocr::OcrWord& word : words) {
    // A copy is altered, so words keeps its NULs while the text handed out cannot end early.
    std::string text = word.text;
    std::replace(text.begin(), text.end(), '\0', ' ');
    result->texts.push_back(std::move(text));
  }
  result->words = std::move(words);
  result->in_points = in_points;
  result->resolution = resolution;
  return result.release();
}

std::string ocr_result_text(const KxOcrResult& result) {
  std::string text;
  for (size_t i = 0; i < result.words.size(); ++i) {
    if (i > 0) {
      const ocr::OcrWord &before = result.words[i - 1], &word = result.words[i];
      text += before.line == word.line && before.block == word.block ? ' ' : '\n';
    }
    text += result.words[i].text;
  }
  return text;
}

}  // namespace kx::capi
