// Scans made by the tests: corpus pages rendered in gray by pdftoppm and
// read back with the engine's PNG decoder, engines over the system's
// English model, and the words the Tesseract CLI finds in the same pixels.
#pragma once

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../lib/ocr_test_env.h"
#include "kx/ocr/ocr_engine.h"
#include "kx/ocr/ocr_languages.h"
#include "kx/pixmap.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "kx/writer/image_file_decode.h"
#include "kx/writer/png_pixmap.h"

namespace kx::ocr::test {

inline std::filesystem::path tracemonkey() {
  for (const testing::CorpusFile& file : testing::corpus_manifest()) {
    if (file.path.ends_with("/tracemonkey.pdf")) return file.full_path();
  }
  ADD_FAILURE() << "tracemonkey.pdf is not in the corpus";
  return {};
}

// Page `page` of `pdf` as pdftoppm renders it with -gray -png, at `dpi`.
inline Pixmap gray_scan(const std::filesystem::path& pdf, int page, int dpi, const std::filesystem::path& dir) {
  const std::string p = std::to_string(page);
  const std::filesystem::path prefix = dir / "scan";
  const auto ran = testing::run_tool({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-png", "-singlefile", "-f", p,
                                      "-l", p, pdf.string(), prefix.string()});
  if (!ran || ran->exit_code != 0) {
    ADD_FAILURE() << "pdftoppm failed on " << pdf;
    return {};
  }
  const std::string file = testing::read_file(prefix.string() + ".png");
  Result<Pixmap> rgb = decode_image({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
  if (!rgb) {
    ADD_FAILURE() << rgb.error().to_string();
    return {};
  }
  // The decoder gives RGB; a gray scan has equal channels.
  Result<Pixmap> gray = Pixmap::create(rgb->width, rgb->height, ColorKind::gray(), false);
  for (uint32_t y = 0; y < rgb->height; ++y) {
    for (uint32_t x = 0; x < rgb->width; ++x) gray->row(y)[x] = rgb->row(y)[size_t{x} * 3];
  }
  gray->xres = gray->yres = static_cast<uint32_t>(dpi);
  return std::move(*gray);
}

// `pixmap`'s rectangle as a PNG file for the CLI.
inline void write_gray_png(const Pixmap& pixmap, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                           const std::filesystem::path& file) {
  Result<Pixmap> region = Pixmap::create(width, height, ColorKind::gray(), false);
  for (uint32_t r = 0; r < height; ++r) {
    std::copy_n(pixmap.row(y + r).data() + x, width, region->row(r).data());
  }
  Result<std::vector<uint8_t>> png = encode_pixmap_png(std::move(*region), PngCompression::fast());
  ASSERT_TRUE(png.ok()) << png.error().to_string();
  testing::write_file(file, std::string(png->begin(), png->end()));
}

struct CliWord {
  std::string text;
  int left, top, right, bottom;
};

// The words of `tesseract IMG - -c invert_threshold=0.6 tsv` (its own
// automatic page segmentation, as the engine's) on one OpenMP thread, at
// `dpi`.
inline std::vector<CliWord> cli_words(const std::filesystem::path& png, int dpi) {
  const auto ran = testing::run_tool({"env", "OMP_THREAD_LIMIT=1", "tesseract", png.string(), "-", "--dpi",
                                      std::to_string(dpi), "-c", "invert_threshold=0.6", "tsv"});
  std::vector<CliWord> words;
  if (!ran || ran->exit_code != 0) {
    ADD_FAILURE() << "tesseract failed on " << png;
    return words;
  }
  std::istringstream lines(ran->out);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() < 12 || fields[0] != "5") continue;
    const std::string text(trim_white_space(fields[11]));
    if (text.empty()) continue;
    const int left = std::stoi(fields[6]), top = std::stoi(fields[7]);
    words.push_back({text, left, top, left + std::stoi(fields[8]), top + std::stoi(fields[9])});
  }
  return words;
}

// The CLI's words of the rectangle, run on another thread while the test
// recognises: each takes seconds.
inline std::future<std::vector<CliWord>> cli_words_later(const Pixmap& pixmap, uint32_t x, uint32_t y, uint32_t width,
                                                         uint32_t height, const std::filesystem::path& dir, int dpi,
                                                         const char* file = "crop.png") {
  const std::filesystem::path png = dir / file;
  write_gray_png(pixmap, x, y, width, height, png);
  return std::async(std::launch::async, [png, dpi] { return cli_words(png, dpi); });
}

inline OcrEngine english_engine(const std::filesystem::path& dir, uint32_t dpi, uint32_t threads) {
  Result<OcrEngine> engine = OcrEngine::create({"eng", linked_models(dir / "models", {"eng"}), dpi});
  if (!engine) {
    ADD_FAILURE() << engine.error().to_string();
    std::abort();
  }
  engine->set_threads(threads);
  return std::move(*engine);
}

// How many words of `theirs` have a word of the same text in `ours`, each
// used once.
inline size_t shared_words(const std::vector<OcrWord>& ours, const std::vector<CliWord>& theirs) {
  std::map<std::string, size_t> left;
  for (const OcrWord& word : ours) ++left[word.text];
  size_t shared = 0;
  for (const CliWord& word : theirs) {
    auto found = left.find(word.text);
    if (found != left.end() && found->second > 0) {
      --found->second;
      ++shared;
    }
  }
  return shared;
}

}  // namespace kx::ocr::test
