// What a caller hands to OcrEngine::create, and the engine's page
// segmentation modes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kx::ocr {

struct OcrConfig {
  // Language names joined by '+' ("eng", "kor+eng").
  std::string languages;
  // The folder holding <language>.traineddata for each language.
  std::filesystem::path data_dir;
  // Source resolution handed to Tesseract; 0 takes the pixmap's.
  uint32_t dpi = 0;
};

enum class PageSegMode : uint8_t { Auto, SingleColumn, SingleBlock, SingleLine, SingleWord, SparseText, RawLine };

// Tesseract's number for the mode (3, 4, 6, 7, 8, 11, 13).
int tesseract_mode(PageSegMode mode);
// The mode's name as messages write it ("SingleColumn").
std::string_view page_seg_mode_name(PageSegMode mode);

}  // namespace kx::ocr
