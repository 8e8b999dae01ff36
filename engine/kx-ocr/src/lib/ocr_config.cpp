/*
 * Translates page segmentation modes into Tesseract's mode numbers and into the names used in
 * error messages.
 */
#include "kx/ocr/ocr_config.h"

namespace kx::ocr {

int tesseract_mode(PageSegMode mode) {
  switch (mode) {
    case PageSegMode::Auto: return 3;
    case PageSegMode::SingleColumn: return 4;
    case PageSegMode::SingleBlock: return 6;
    case PageSegMode::SingleLine: return 7;
    case PageSegMode::SingleWord: return 8;
    case PageSegMode::SparseText: return 11;
    case PageSegMode::RawLine: return 13;
  }
  // Reached only by a value outside the listed modes, which is treated as SingleColumn;
  // page_seg_mode_name falls back to the same mode, so the two must change together.
  return 4;
}

std::string_view page_seg_mode_name(PageSegMode mode) {
  switch (mode) {
    case PageSegMode::Auto: return "Auto";
    case PageSegMode::SingleColumn: return "SingleColumn";
    case PageSegMode::SingleBlock: return "SingleBlock";
    case PageSegMode::SingleLine: return "SingleLine";
    case PageSegMode::SingleWord: return "SingleWord";
    case PageSegMode::SparseText: return "SparseText";
    case PageSegMode::RawLine: return "RawLine";
  }
  return "SingleColumn";
}

}  // namespace kx::ocr
