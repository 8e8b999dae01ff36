/*
 * Builds an engine from its configuration and records the mode and variables given to its
 * Tesseract instances. create checks languages, directory and model files before it starts the
 * primary instance, so those mistakes get errors of their own. Later changes go to the primary
 * first and are recorded only when it accepts them. The recorded mode is also what recognition
 * passes restore after switching the primary for a while.
 */
#include "kx/ocr/ocr_engine.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "kx/core/text_string.h"
#include "kx/ocr/ocr_languages.h"

namespace kx::ocr {
namespace {

// Tesseract recognises a line again inverted when its mean confidence falls
// below this (0.7 by default); 0.6 is what the CLI runs that the results are
// compared with use (-c invert_threshold=0.6).
constexpr const char* kInvertThreshold = "0.6";

std::string shown(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

}  // namespace

Result<OcrEngine> OcrEngine::create(const OcrConfig& config) {
  // Nothing unexpected may escape to the caller: it becomes an internal error.
  try {
    // The names are views into config.languages, which outlives this call; the engine stores its
    // own copies below.
    Result<std::vector<std::string_view>> names = parse_ocr_languages(config.languages);
    if (!names) return std::move(names).error();
    std::error_code ec;
    // The error code form reports an unreadable path as false instead of throwing, so it too ends
    // as not found.
    if (!std::filesystem::is_directory(config.data_dir, ec)) {
      return Error::not_found("OCR data directory " + shown(config.data_dir));
    }
    for (std::string_view language : *names) {
      const std::filesystem::path model = config.data_dir / (std::string(language) + ".traineddata");
      if (!std::filesystem::is_regular_file(model, ec)) {
        return Error::not_found("OCR model " + shown(model) + " (language " + quoted_text(language) + ")");
      }
    }
    if (!is_valid_utf8(config.data_dir.native())) {
      return Error::invalid_argument("OCR data directory is not valid Unicode: " + shown(config.data_dir));
    }
    OcrEngine engine;
    engine.data_path_ = config.data_dir.native();
    for (std::string_view language : *names) {
      // Joins the names again without outer white space: "eng" and "deu" become "eng+deu".
      if (!engine.tess_languages_.empty()) engine.tess_languages_ += '+';
      engine.tess_languages_ += language;
      engine.languages_.emplace_back(language);
    }
    if (engine.data_path_.find('\0') != std::string::npos || engine.tess_languages_.find('\0') != std::string::npos) {
      return Error::invalid_argument("NUL byte in OCR argument");
    }
    Result<TessInstance> primary = create_tess_instance(engine.data_path_, engine.tess_languages_);
    if (!primary) return std::move(primary).error();
    engine.primary_ = std::move(*primary);
    // Goes through the engine's own setters, so the starting mode and variable are recorded like
    // later ones.
    if (Result<void> mode = engine.set_page_seg_mode(PageSegMode::Auto); !mode) return std::move(mode).error();
    if (Result<void> invert = engine.set_variable("invert_threshold", kInvertThreshold); !invert) {
      return std::move(invert).error();
    }
    engine.data_dir_ = config.data_dir;
    engine.dpi_ = config.dpi;
    return engine;
  } catch (const std::exception& e) {
    return Error::internal(e.what());
  } catch (...) {
    return Error::internal("unknown panic");
  }
}

// Switches the primary only. On a refusal the recorded mode stays as it was.
Result<void> OcrEngine::set_page_seg_mode(PageSegMode mode) {
  if (primary_.api().set_psm(primary_.get(), tesseract_mode(mode)) != 0) {
    return Error::ocr("cannot set page segmentation " + std::string(page_seg_mode_name(mode)));
  }
  page_seg_mode_ = mode;
  return {};
}

Result<void> OcrEngine::set_variable(std::string_view name, std::string_view value) {
  if (name.find('\0') != std::string_view::npos) return Error::invalid_argument("NUL in variable name");
  if (value.find('\0') != std::string_view::npos) return Error::invalid_argument("NUL in variable value");
  // A string_view need not end in NUL, so c_str needs these copies. The checks above keep a NUL
  // inside from cutting the text short.
  const std::string key(name), text(value);
  if (primary_.api().set_variable(primary_.get(), key.c_str(), text.c_str()) != 0) {
    return Error::invalid_argument("unknown or read-only Tesseract variable " + quoted_text(name));
  }
  // The primary has accepted the same pair, so the pool's answers are not looked at.
  for (TessInstance& instance : pool_) (void)instance.api().set_variable(instance.get(), key.c_str(), text.c_str());
  // Setting a name again replaces its entry and moves it to the end: after A, B, A the list holds
  // B, A.
  std::erase_if(variables_, [&](const auto& entry) { return entry.first == key; });
  variables_.emplace_back(key, text);
  return {};
}

}  // namespace kx::ocr
