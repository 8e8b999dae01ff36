// One recognition engine: a primary Tesseract instance, a pool of further
// instances for line groups, stored variables and the settings of its
// recognitions. Used by one thread at a time; any thread may cancel it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/ocr/ocr_config.h"
#include "kx/ocr/tess_instance.h"
#include "kx/result.h"

namespace kx::ocr {

// One recognised word in pixels of the recognised pixmap (origin top left,
// y downwards).
struct OcrWord {
  std::string text;  // trimmed, never empty
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool has_baseline = false;
  // y of the line's baseline at x0 and at x1; 0 without a baseline.
  float baseline_y0 = 0, baseline_y1 = 0;
  float confidence = 0;  // 0..100
  uint32_t line = 0;     // from 0 in recognition order over the pixmap
  uint32_t block = 0;
};

class OcrEngine {
 public:
  // Checks the languages and that the folder holds each model, then makes
  // and initialises the primary instance in automatic page segmentation
  // (columns, tables and rules found as Tesseract's own program finds them)
  // with invert_threshold 0.6. Errors: those of parse_ocr_languages; not found
  // "OCR data directory {}" and `OCR model {} (language "x")`; invalid
  // argument for a folder that is not UTF-8 or a NUL byte; OCR errors of
  // instance creation; internal for anything unexpected.
  static Result<OcrEngine> create(const OcrConfig& config);

  OcrEngine(OcrEngine&&) noexcept = default;
  OcrEngine& operator=(OcrEngine&&) noexcept = default;

  // Sets a Tesseract variable on every instance, and on instances the pool
  // makes later. A refused name stores nothing: invalid argument
  // `unknown or read-only Tesseract variable "name"`.
  Result<void> set_variable(std::string_view name, std::string_view value);
  const std::vector<std::pair<std::string, std::string>>& variables() const { return variables_; }

  // Stops the running recognition and every later one.
  void cancel() { cancel_->store(true); }
  bool cancelled() const { return cancel_->load(); }
  // The flag itself, for a watcher thread to set.
  std::shared_ptr<std::atomic<bool>> cancel_flag() const { return cancel_; }

  PageSegMode page_seg_mode() const { return page_seg_mode_; }
  // Sets the mode on the primary instance; OCR error "cannot set page
  // segmentation {name}".
  Result<void> set_page_seg_mode(PageSegMode mode);
  uint32_t dpi() const { return dpi_; }
  // The resolution of later recognitions (0: each pixmap's own).
  void set_dpi(uint32_t dpi) { dpi_ = dpi; }
  std::optional<std::chrono::milliseconds> timeout() const { return timeout_; }
  void set_timeout(std::optional<std::chrono::milliseconds> timeout) { timeout_ = timeout; }
  // 0 means default_ocr_threads().
  uint32_t threads() const { return threads_; }
  void set_threads(uint32_t threads) { threads_ = threads; }

  const std::vector<std::string>& languages() const { return languages_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  // As handed to Tesseract: the folder and the names joined by '+'.
  const std::string& data_path() const { return data_path_; }
  const std::string& tess_languages() const { return tess_languages_; }

  TessInstance& primary() { return primary_; }
  // Further instances for line groups: grows on demand, never shrinks.
  std::vector<TessInstance>& pool() { return pool_; }

 private:
  OcrEngine() = default;

  TessInstance primary_;
  std::vector<TessInstance> pool_;
  std::vector<std::pair<std::string, std::string>> variables_;
  std::string data_path_;
  std::string tess_languages_;
  std::vector<std::string> languages_;
  std::filesystem::path data_dir_;
  PageSegMode page_seg_mode_ = PageSegMode::Auto;
  uint32_t dpi_ = 0;
  std::optional<std::chrono::milliseconds> timeout_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  uint32_t threads_ = 0;
};

}  // namespace kx::ocr
