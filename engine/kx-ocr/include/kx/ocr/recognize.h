// Recognition of one pixmap: checked, reduced to gray, cropped to its ink
// and recognised on the engine's primary instance, in one pass or as line
// groups on several instances (line_groups.h).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kx/ocr/gray_image.h"
#include "kx/ocr/ocr_engine.h"
#include "kx/ocr/ocr_words.h"
#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx::ocr {

inline constexpr uint32_t kMaxOcrSide = 32000;
inline constexpr uint64_t kMaxOcrPixels = 200'000'000;
inline constexpr uint32_t kMinOcrDpi = 70;
inline constexpr uint32_t kMaxOcrDpi = 2400;

// What one recognition may use and when it must stop.
struct RecognizeControl {
  size_t threads = 1;  // at least 1
  const std::atomic<bool>* cancel = nullptr;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

// The words of `pixmap` in its pixels. Errors: invalid argument, limit
// exceeded and unsupported for a pixmap that cannot be recognised (empty,
// over 32000 a side or 200,000,000 pixels, inconsistent, kind Other); OCR
// errors from recognition ("OCR cancelled", "OCR timed out", ...); limit
// exceeded when a word cannot be kept. Never a partial list. Leaves the
// primary instance cleared.
Result<std::vector<OcrWord>> recognize_pixmap(OcrEngine& engine, const Pixmap& pixmap);

// The resolution handed to Tesseract: the engine's, else the pixmap's,
// within 70..2400.
uint32_t recognition_dpi(uint32_t engine_dpi, uint32_t pixmap_dpi);

// The rectangle of a width x height image recognised for ink within `ink`: the
// ink with a margin of max(dpi / 4, 24) pixels; none when that keeps 90 %
// of the image or more, which is then recognised whole.
struct CropRect {
  uint32_t x, y, width, height;
  bool operator==(const CropRect&) const = default;
};
std::optional<CropRect> ink_crop(const InkBounds& ink, uint32_t width, uint32_t height, uint32_t dpi);

// Sets `image` on the primary instance and recognises it, as line groups
// when the mode and the threads allow and the page suits, else in one pass;
// in automatic segmentation, a pass that finds no word is read again as a
// single column (the mode is left as it was).
Result<std::vector<OcrWord>> recognize_image(OcrEngine& engine, const GrayImage& image, uint32_t dpi,
                                             const RecognizeControl& control);

// Hands `image` to the instance after checking that its buffer holds it:
// OCR error "image buffer too small", or the bridge's message.
Status set_image_checked(TessInstance& instance, const GrayImage& image, uint32_t dpi);

// The bridge's time-out for what is left until `deadline`: 0 without one;
// OCR error "OCR timed out" once it has passed.
Result<int> remaining_ms(std::optional<std::chrono::steady_clock::time_point> deadline);

// Recognises the image set on `instance` and collects its words: OCR
// errors "OCR cancelled", "OCR timed out", "OCR cancelled or timed out",
// the bridge's messages; the collector's failure.
Status recognize_set_image(TessInstance& instance, const RecognizeControl& control, WordCollector& collector);

}  // namespace kx::ocr
