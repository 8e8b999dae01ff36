/*
 * Takes a pixmap to a list of words in the pixmap's own coordinates. It is checked, turned into
 * gray, cropped to its ink plus a margin and recognised, and the words are then moved by the
 * crop's corner. The checks come first because later steps rely on the sizes and stride. A blank
 * page, or one under 3 pixels on a side, gives an empty list and no error.
 */
#include "kx/ocr/recognize.h"

#include <algorithm>
#include <string>

#include "kx/ocr/ocr_threads.h"

namespace kx::ocr {
namespace {

// The pixmap checks, in the order their messages are promised.
Status check_pixmap(const Pixmap& pixmap) {
  if (pixmap.width == 0 || pixmap.height == 0) return Error::invalid_argument("empty pixmap");
  if (pixmap.width > kMaxOcrSide || pixmap.height > kMaxOcrSide ||
      uint64_t{pixmap.width} * pixmap.height > kMaxOcrPixels) {
    return Error::limit("pixmap " + std::to_string(pixmap.width) + "x" + std::to_string(pixmap.height) +
                        " too large for OCR (max " + std::to_string(kMaxOcrSide) + " per side, " +
                        std::to_string(kMaxOcrPixels) + " pixels)");
  }
  const unsigned expected = pixmap.kind.components() + (pixmap.alpha ? 1u : 0u);
  if (pixmap.channels != expected) {
    return Error::invalid_argument("pixmap sample count " + std::to_string(pixmap.channels) +
                                   " does not match colour space " + pixmap.kind.name() +
                                   " (alpha=" + (pixmap.alpha ? "true" : "false") + ")");
  }
  const size_t row = size_t{pixmap.channels} * pixmap.width;
  if (pixmap.stride < row) return Error::invalid_argument("pixmap stride smaller than row");
  size_t needed = 0;
  // The last row counts without its padding: stride 400, row 300 and height 3 need 2 * 400 + 300 =
  // 1100 bytes. Height 0 was refused above, so height - 1 can't wrap.
  if (__builtin_mul_overflow(pixmap.stride, size_t{pixmap.height - 1}, &needed) ||
      __builtin_add_overflow(needed, row, &needed)) {
    return Error::limit("pixmap size overflow");
  }
  if (pixmap.data.size() < needed) {
    return Error::invalid_argument("pixmap data too short: " + std::to_string(pixmap.data.size()) + " < " +
                                   std::to_string(needed));
  }
  if (pixmap.stride >= (size_t{1} << 31)) return Error::limit("pixmap stride too large");
  if (pixmap.kind.tag() == ColorKind::Tag::Other) {
    return Error::unsupported("OCR of " + pixmap.kind.name() + " pixmaps");
  }
  return {};
}

void shift_words(std::vector<OcrWord>& words, float dx, float dy) {
  for (OcrWord& word : words) {
    word.x0 += dx;
    word.x1 += dx;
    word.y0 += dy;
    word.y1 += dy;
    // The baseline fields are both heights, so they move by dy alone.
    if (word.has_baseline) {
      word.baseline_y0 += dy;
      word.baseline_y1 += dy;
    }
  }
}

}  // namespace

// The engine's own setting wins unless it is 0; a pixmap that also says 0 ends up at the lower
// limit.
uint32_t recognition_dpi(uint32_t engine_dpi, uint32_t pixmap_dpi) {
  return std::clamp(engine_dpi != 0 ? engine_dpi : pixmap_dpi, kMinOcrDpi, kMaxOcrDpi);
}

// No value means that the whole image is used. At 300 dpi the margin is 75 pixels, so ink from x
// 200 to 899 in a wide image gives a crop from 125 to 975, 850 wide.
std::optional<CropRect> ink_crop(const InkBounds& ink, uint32_t width, uint32_t height, uint32_t dpi) {
  const uint32_t margin = std::max<uint32_t>(dpi / 4, 24);
  const uint32_t x0 = ink.x_min > margin ? ink.x_min - margin : 0;
  const uint32_t y0 = ink.y_min > margin ? ink.y_min - margin : 0;
  // The ink's maximum is inclusive and the crop's end exclusive, hence the 1. The sum is taken in
  // 64 bits so that it can't wrap before it is cut to the width.
  const auto x1 = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{ink.x_max} + 1 + margin, width));
  const auto y1 = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{ink.y_max} + 1 + margin, height));
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  const CropRect crop{x0, y0, x1 - x0, y1 - y0};
  // A crop of nine tenths of the area or more is not used: 950 by 950 out of 1000 by 1000 is
  // 90.25%, so the whole image is read.
  if (uint64_t{crop.width} * crop.height * 10 >= uint64_t{width} * height * 9) return std::nullopt;
  return crop;
}

Result<std::vector<OcrWord>> recognize_pixmap(OcrEngine& engine, const Pixmap& pixmap) {
  KX_TRY(check_pixmap(pixmap));
  const GrayImage gray =
      pixmap.kind == ColorKind::gray() && !pixmap.alpha ? GrayImage::borrow(pixmap) : to_gray(pixmap);
  if (engine.cancelled()) return Error::ocr("OCR cancelled");
  if (pixmap.width < 3 || pixmap.height < 3) return std::vector<OcrWord>{};
  const uint32_t dpi = recognition_dpi(engine.dpi(), pixmap.xres);
  RecognizeControl control;
  control.cancel = engine.cancel_flag().get();
  // The time limit starts here, after the gray conversion, and covers everything recognize_image
  // does, a second read included.
  if (engine.timeout()) control.deadline = std::chrono::steady_clock::now() + *engine.timeout();
  control.threads = engine.threads() != 0 ? engine.threads() : default_ocr_threads();

  const std::optional<InkBounds> ink = ink_bounds(gray);
  if (!ink) return std::vector<OcrWord>{};
  const std::optional<CropRect> crop = ink_crop(*ink, gray.width, gray.height, dpi);
  const GrayImage image =
      crop ? gray.view(crop->x, crop->y, crop->width, crop->height) : gray.view(0, 0, gray.width, gray.height);
  Result<std::vector<OcrWord>> words = recognize_image(engine, image, dpi, control);
  engine.primary().api().clear(engine.primary().get());
  // Words found without a crop are already in pixmap coordinates.
  if (words && crop) shift_words(*words, static_cast<float>(crop->x), static_cast<float>(crop->y));
  return words;
}

}  // namespace kx::ocr
