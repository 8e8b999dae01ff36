/*
 * Runs recognition on one image, from setting it on an instance to collecting the words, under a
 * cancel flag and a deadline. recognize_image tries line groups when the mode allows it and more
 * than one thread is given, and otherwise reads the whole image on the primary. set_image_checked
 * has to come before recognize_set_image, which works on whatever image the instance holds.
 */
#include "kx/ocr/recognize.h"

#include <array>
#include <climits>

#include "kx/ocr/line_groups.h"
#include "kx/ocr/tess_api.h"

namespace kx::ocr {
namespace {

bool cancel_requested(void* flag, int /*words*/) { return static_cast<const std::atomic<bool>*>(flag)->load(); }

bool cancelled(const RecognizeControl& control) { return control.cancel != nullptr && control.cancel->load(); }

bool allows_line_groups(PageSegMode mode) {
  return mode == PageSegMode::Auto || mode == PageSegMode::SingleColumn || mode == PageSegMode::SingleBlock;
}

// Tesseract's page layout finds no text at all on some images that hold
// it (a strip of one line of Hangul: "empty page"), where a single column
// reads it. The engine's mode is put back whatever the outcome.
Result<std::vector<OcrWord>> read_as_one_column(OcrEngine& engine, const GrayImage& image, uint32_t dpi,
                                                const RecognizeControl& control) {
  TessInstance& primary = engine.primary();
  if (primary.api().set_psm(primary.get(), tesseract_mode(PageSegMode::SingleColumn)) != 0) {
    return Error::ocr("cannot set page segmentation SingleColumn");
  }
  std::vector<OcrWord> words;
  WordCollector collector;
  collector.words = &words;
  // Errors are held in read rather than returned at once, so that control still reaches the call
  // that restores the mode.
  Status read = set_image_checked(primary, image, dpi);
  if (read) read = recognize_set_image(primary, control, collector);
  if (primary.api().set_psm(primary.get(), tesseract_mode(engine.page_seg_mode())) != 0) {
    return Error::ocr("cannot restore page segmentation");
  }
  if (!read) return std::move(read).error();
  return words;
}

}  // namespace

Status set_image_checked(TessInstance& instance, const GrayImage& image, uint32_t dpi) {
  const size_t row = size_t{image.bytes_per_pixel} * image.width;
  // The last row needs only its pixels, not a full stride: 100 one-byte pixels, stride 128 and 10
  // rows need 100 + 9 * 128 = 1252 bytes.
  const size_t needed = image.height == 0 ? row : row + size_t{image.height - 1} * image.stride;
  // The stride is handed on as an int, hence the upper limit.
  if (image.length < needed || image.stride < row || image.stride > size_t{INT_MAX}) {
    return Error::ocr("image buffer too small");
  }
  std::array<char, kBridgeMessageSize> message{};
  if (instance.api().set_image(instance.get(), image.data, static_cast<int>(image.width),
                               static_cast<int>(image.height), static_cast<int>(image.bytes_per_pixel),
                               static_cast<int>(image.stride), static_cast<int>(dpi), message.data(),
                               message.size()) != 0) {
    return Error::ocr(bridge_error_text(message, "SetImage failed"));
  }
  return {};
}

// 0 stands for no deadline, so time that is left must never come out as 0: 400 microseconds are
// raised to 1 ms, and a deadline already passed is an error.
Result<int> remaining_ms(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!deadline) return 0;
  const auto left = *deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return Error::ocr("OCR timed out");
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
  if (ms >= INT_MAX) return INT_MAX;
  return ms == 0 ? 1 : static_cast<int>(ms);
}

Status recognize_set_image(TessInstance& instance, const RecognizeControl& control, WordCollector& collector) {
  if (cancelled(control)) return Error::ocr("OCR cancelled");
  // Worked out anew for each call, so later groups of a batch get only what is left of the common
  // deadline.
  KX_TRY_ASSIGN(const int timeout, remaining_ms(control.deadline));
  std::array<char, kBridgeMessageSize> message{};
  // The callback interface takes a mutable pointer; cancel_requested casts it back to const and
  // only loads it.
  auto* flag = const_cast<std::atomic<bool>*>(control.cancel);
  const int done = instance.api().recognize(instance.get(), timeout, flag != nullptr ? &cancel_requested : nullptr,
                                            flag, message.data(), message.size());
  if (done == 1) return Error::ocr("OCR cancelled or timed out");
  if (done != 0) return Error::ocr(bridge_error_text(message, "recognition failed"));
  // Cleared so that text left by the recognition can't be reported as the walk's error.
  message.fill('\0');
  const int walked =
      instance.api().words(instance.get(), &collect_ocr_word, &collector, message.data(), message.size());
  // Looked at before the walk's return value, because the collector knows the actual cause of a
  // stop.
  if (collector.failure) return *collector.failure;
  if (walked < 0) return Error::ocr(bridge_error_text(message, "result iteration failed"));
  return {};
}

Result<std::vector<OcrWord>> recognize_image(OcrEngine& engine, const GrayImage& image, uint32_t dpi,
                                             const RecognizeControl& control) {
  KX_TRY(set_image_checked(engine.primary(), image, dpi));
  if (allows_line_groups(engine.page_seg_mode()) && control.threads > 1) {
    std::optional<Result<std::vector<OcrWord>>> grouped = recognize_line_groups(engine, image, dpi, control);
    // Even an error from the groups is final; only an empty optional falls through to the
    // whole-image read.
    if (grouped) return std::move(*grouped);
  }
  std::vector<OcrWord> words;
  WordCollector collector;
  collector.words = &words;
  // The primary still holds the image set at the top, and when no plan was made its mode was not
  // changed.
  KX_TRY(recognize_set_image(engine.primary(), control, collector));
  if (words.empty() && engine.page_seg_mode() == PageSegMode::Auto) {
    return read_as_one_column(engine, image, dpi, control);
  }
  return words;
}

}  // namespace kx::ocr
