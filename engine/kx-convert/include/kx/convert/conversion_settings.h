// Everything a conversion reads from its option string, read and checked
// before the input is opened: the checks and notes, the parsed list, and
// the typed values of the keys the output format uses. Keys that do not
// apply to the format were noted and are not read at all, so their values
// can neither take effect nor fail the conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/output_path.h"
#include "kx/options.h"
#include "kx/result.h"
#include "kx/text/page_text_build.h"
#include "kx/writer/png_encoder.h"
#include "kx/writer/save_options.h"

namespace kx::conversion {

inline constexpr float kDefaultPngResolution = 96;
inline constexpr uint32_t kMaxOcrThreads = 64;

struct PngSettings {
  float resolution = kDefaultPngResolution;  // 1 to 2400 dots per inch
  bool alpha = false;
  std::optional<PngCompression> compression;  // none: the encoder's default

  // The resolution written into the PNG files: rounded to the nearest whole number.
  uint32_t rounded_resolution() const;
};

struct TextSettings {
  text::TextOptions extraction;  // from "reading-order"
  bool page_breaks = false;      // text output only
};

struct ConversionSettings {
  OutputFormat format = OutputFormat::Pdf;
  // pdf and ocr: the writer's options, read from the format's keys alone.
  SaveOptions save;
  PngSettings png;
  TextSettings text;
  // ocr: 0 (automatic) to 64.
  uint32_t ocr_threads = 0;
};

// The typed values of `options` (already normalised and parsed) for
// `format`. Errors: "resolution must be 1..=2400", "ocr-threads must be
// 0..=64", and those of the readers (option list, save options, PNG level,
// reading order).
Result<ConversionSettings> read_conversion_settings(const OptionList& options, OutputFormat format);

struct CheckedOptions {
  std::vector<std::string> notes;
  OptionList options;  // the normalised text, parsed
  ConversionSettings settings;
};

// What both drivers do first: check_conversion_options, then the
// normalised list and read_conversion_settings.
Result<CheckedOptions> check_and_read_options(std::string_view text, OutputFormat format);

}  // namespace kx::conversion
