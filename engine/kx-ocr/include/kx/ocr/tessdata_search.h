// Where trained data is looked for when a caller names no folder. Only
// folders someone chose are searched: a model planted in a download folder
// or beside the program is never parsed.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace kx::ocr {

// Debian's folder of Tesseract 5 models.
inline constexpr const char* kSystemTessdataDir = "/usr/share/tesseract-ocr/5/tessdata";

// The folders searched, in order: for KXPDF_TESSDATA, then TESSDATA_PREFIX,
// when set and not empty, the value joined with "tessdata" and then the
// value; then `defaults_dir` (the data folder of the OCR defaults) when
// given; then kSystemTessdataDir.
std::vector<std::filesystem::path> tessdata_candidates(const std::optional<std::filesystem::path>& defaults_dir);

// The first candidate holding <name>.traineddata as a regular file for
// every language of the list; none when the list is invalid or no folder
// holds them all.
std::optional<std::filesystem::path> find_tessdata_dir(
    std::string_view languages, const std::optional<std::filesystem::path>& defaults_dir = std::nullopt);

}  // namespace kx::ocr
