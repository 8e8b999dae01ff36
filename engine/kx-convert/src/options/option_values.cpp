#include "kx/convert/option_values.h"

#include <string>

#include "option_text_p.h"

namespace kx::conversion {

Result<PngCompression> parse_png_compression(std::string_view text) {
  const std::string word = detail::ascii_lower(detail::trim_space(text));
  // The encoder's own reader also takes "", "+3" and "03"; the option does not.
  const bool one_digit = word.size() == 1 && word[0] >= '0' && word[0] <= '9';
  if (one_digit || word == "-1" || word == "default" || word == "fast" || word == "none" || word == "store") {
    if (const std::optional<PngCompression> choice = PngCompression::parse(word)) return *choice;
  }
  return Error::invalid_argument("bad png level '" + std::string(text) + "': expected 0-9, fast or default");
}

Result<text::TextOptions> reading_order_option(const OptionList& options) {
  bool columns = true;
  if (const std::optional<std::string_view> value = options.get("reading-order")) {
    const std::string word = detail::ascii_lower(*value);
    if (word != "content" && word != "columns") {
      return Error::invalid_argument("reading-order=" + std::string(*value) + ": expected content|columns");
    }
    columns = word == "columns";
  }
  // Conversions draw annotations' text and keep invisible text; they skip
  // ligature forms, images (DOCX takes them back) and per-character details.
  text::TextOptions settings;
  settings.column_order = columns ? 1 : 0;
  settings.annotations = 1;
  settings.keep_ligatures = 0;
  settings.collect_images = 0;
  settings.keep_invisible_text = 1;
  settings.record_details = 0;
  return settings;
}

}  // namespace kx::conversion
