// Reading OCR results word by word and as text, and results made of the
// caller's own words.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "common/frame.h"
#include "ocr/ocr_result.h"

namespace {

using kx::Result;
using kx::Status;
using kx::capi::Frame;

// A plain cast of a number above INT_MAX would come out negative; 3000000000 is given as
// 2147483647 instead.
int clamped_index(uint32_t value) { return value > uint32_t{INT_MAX} ? INT_MAX : static_cast<int>(value); }

kx::Status check_ocr(const KxOcrResult* ocr) { return kx::capi::check_not_null(ocr, "ocr"); }

}  // namespace

extern "C" {

// NULL is accepted, as delete ignores it. The text pointers given out by kx_ocr_word point into
// this object and end with it.
KX_API void kx_ocr_free(KxOcrResult* ocr) { delete ocr; }

KX_API int kx_ocr_word_count(KxOcrResult* ocr) {
  return kx::capi::count_call([&](Frame&) -> Result<size_t> {
    KX_TRY(check_ocr(ocr));
    return ocr->words.size();
  });
}

KX_API int kx_ocr_word(KxOcrResult* ocr, int index, KxOcrWord* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(check_ocr(ocr));
    KX_TRY(kx::capi::check_out(out));
    // Tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0) return kx::Error::invalid_argument("negative word index");
    if (static_cast<size_t>(index) >= ocr->words.size()) {
      return kx::Error::invalid_argument("word " + std::to_string(index) + " out of range");
    }
    // The text comes from texts at the same index, not from this word. The block number fills both
    // of the last two fields.
    const kx::ocr::OcrWord& word = ocr->words[static_cast<size_t>(index)];
    *out = KxOcrWord{ocr->texts[static_cast<size_t>(index)].c_str(),
                     word.x0,
                     word.y0,
                     word.x1,
                     word.y1,
                     word.confidence,
                     clamped_index(word.line),
                     clamped_index(word.block),
                     clamped_index(word.block)};
    return kx::ok_status();
  });
}

KX_API char* kx_ocr_text(KxOcrResult* ocr) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY(check_ocr(ocr));
    return kx::capi::to_c_text(kx::capi::ocr_result_text(*ocr));
  });
}

// Everything is copied, so the caller may release its array and strings afterwards. NULL with a
// count of 0 gives an empty result. The first word with bad UTF-8 fails the whole call.
KX_API KxOcrResult* kx_ocr_from_words(const KxOcrWord* words, int count) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxOcrResult*> {
    if (count < 0) return kx::Error::invalid_argument("negative word count");
    if (!words && count != 0) return kx::Error::invalid_argument("words must not be NULL");
    std::vector<kx::ocr::OcrWord> kept;
    kept.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const KxOcrWord& given = words[i];
      kx::ocr::OcrWord word;
      // A word without text is kept as an empty one, so the indexes still match the caller's
      // array.
      if (given.text) {
        if (!kx::capi::is_valid_utf8(given.text)) return kx::Error::invalid_argument("word text is not valid UTF-8");
        word.text = given.text;
      }
      word.x0 = given.x0;
      word.y0 = given.y0;
      word.x1 = given.x1;
      word.y1 = given.y1;
      word.confidence = given.confidence;
      // A negative number becomes 0, as the cast would make -1 into 4294967295. Words given lines
      // -1 and 0 in one block therefore count as one line and are joined by a space.
      word.line = static_cast<uint32_t>(given.line < 0 ? 0 : given.line);
      word.block = static_cast<uint32_t>(given.block < 0 ? 0 : given.block);
      kept.push_back(std::move(word));
    }
    // The boxes are taken as page points already, 72 to the inch.
    return kx::capi::make_ocr_result(std::move(kept), true, 72);
  });
}

}  // extern "C"
