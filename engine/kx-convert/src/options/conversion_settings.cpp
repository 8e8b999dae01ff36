/*
 * Turns the option text of a conversion into typed settings for one output format. The text is
 * checked and normalized, parsed into a list, narrowed to the options that apply to the format and
 * then read by that format's reader. The first invalid value ends the reading with an error, and
 * absent options get defaults.
 */
#include "kx/convert/conversion_settings.h"

#include <cmath>

#include "kx/convert/option_checks.h"
#include "kx/convert/option_entries.h"
#include "kx/convert/option_keys.h"
#include "kx/convert/option_values.h"

namespace kx::conversion {
namespace {

Status read_png(const OptionList& options, PngSettings& png) {
  KX_TRY_ASSIGN(const std::optional<float> resolution, options.get_f32("resolution"));
  if (resolution) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(*resolution >= 1 && *resolution <= 2400)) return Error::invalid_argument("resolution must be 1..=2400");
    png.resolution = *resolution;
  }
  // When the option is absent the field is left as it was, so that the default can be chosen at
  // encoding time.
  if (const std::optional<std::string_view> level = options.get("png-compression")) {
    KX_TRY_ASSIGN(png.compression, parse_png_compression(*level));
  }
  KX_TRY_ASSIGN(const std::optional<bool> alpha, options.get_bool("alpha"));
  png.alpha = alpha.value_or(false);
  return {};
}

Status read_text(const OptionList& options, OutputFormat format, TextSettings& text) {
  KX_TRY_ASSIGN(text.extraction, reading_order_option(options));
  // Word gets the pages' pictures.
  text.extraction.collect_images = format == OutputFormat::Docx ? 1 : 0;
  // Word's tables read every ruling line of a page with text: appearances
  // left for later would only be scanned for nothing first.
  text.extraction.defer_path_appearances = format == OutputFormat::Docx ? 0 : 1;
  // Page breaks are read for plain text only; for Word output the field keeps its initial value.
  if (format == OutputFormat::Text) {
    KX_TRY_ASSIGN(const std::optional<bool> breaks, options.get_bool("page-breaks"));
    text.page_breaks = breaks.value_or(false);
  }
  return {};
}

Result<uint32_t> read_ocr_threads(const OptionList& options) {
  KX_TRY_ASSIGN(const std::optional<int64_t> threads, options.get_i64("ocr-threads"));
  // An absent option and an explicit 0 both give 0, which leaves the choice to ocr_threads_for.
  if (!threads) return uint32_t{0};
  // The range is tested on the signed 64-bit value, before the cast could turn -1 into
  // 4,294,967,295.
  if (*threads < 0 || *threads > int64_t{kMaxOcrThreads}) return Error::invalid_argument("ocr-threads must be 0..=64");
  return static_cast<uint32_t>(*threads);
}

}  // namespace

uint32_t PngSettings::rounded_resolution() const {
  // Zero, negative values and NaN all give 0.
  if (!(resolution > 0)) return 0;
  const double rounded = std::round(static_cast<double>(resolution));
  // Halves round away from zero, so 72.5 gives 73. The cap is needed because converting a double
  // beyond the range of uint32_t is undefined.
  return rounded >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(rounded);
}

Result<ConversionSettings> read_conversion_settings(const OptionList& options, OutputFormat format) {
  const OptionList applicable = applicable_options(options, format);
  ConversionSettings settings;
  settings.format = format;
  switch (format) {
    case OutputFormat::Pdf: {
      KX_TRY_ASSIGN(settings.save, SaveOptions::from_options(applicable));
      break;
    }
    case OutputFormat::Docx:
    case OutputFormat::Text:
      KX_TRY(read_text(applicable, format, settings.text));
      break;
    case OutputFormat::Png:
      KX_TRY(read_png(applicable, settings.png));
      break;
    case OutputFormat::Ocr: {
      // OCR output is a PDF too, so it takes the save options besides its thread count.
      KX_TRY_ASSIGN(settings.ocr_threads, read_ocr_threads(applicable));
      KX_TRY_ASSIGN(settings.save, SaveOptions::from_options(applicable));
      break;
    }
  }
  return settings;
}

Result<CheckedOptions> check_and_read_options(std::string_view text, OutputFormat format) {
  CheckedOptions checked;
  KX_TRY_ASSIGN(checked.notes, check_conversion_options(text, format));
  // The full list is kept next to the settings, because the drivers still look up options such as
  // "pages" in it; only the settings are read from the narrowed list.
  KX_TRY_ASSIGN(checked.options, OptionList::parse(normalize_conversion_options(text)));
  KX_TRY_ASSIGN(checked.settings, read_conversion_settings(checked.options, format));
  return checked;
}

}  // namespace kx::conversion
