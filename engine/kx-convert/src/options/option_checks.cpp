/*
 * Judges conversion option text, sorting trouble into errors that stop the caller and notes that
 * do not. The text is normalized first, so that the commas of an unquoted page list no longer look
 * like option separators; the entries are then checked one by one against the known keys and the
 * output format. A second path collects unknown keys and turns them into an error instead of a
 * note.
 */
#include "kx/convert/option_checks.h"

#include <algorithm>

#include "kx/convert/option_entries.h"
#include "kx/convert/option_keys.h"
#include "kx/convert/option_values.h"
#include "kx/options.h"
#include "option_text_p.h"

namespace kx::conversion {
namespace {

// The parsed list keeps one entry per key, so repeats are found in the text.
Status refuse_repeated_keys(std::string_view normalized) {
  std::vector<std::string_view> seen;
  for (const std::string_view piece : split_top_level(normalized)) {
    // An entry without '=' is its own key, since substr with npos takes the whole piece.
    const std::string_view key = detail::trim_space(piece.substr(0, piece.find('=')));
    if (key.empty()) continue;
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      return Error::invalid_argument("option '" + std::string(key) + "' is given more than once");
    }
    seen.push_back(key);
  }
  return {};
}

}  // namespace

Result<std::vector<std::string>> check_conversion_options(std::string_view text, OutputFormat format) {
  const std::string normalized = normalize_conversion_options(text);
  KX_TRY_ASSIGN(const OptionList options, OptionList::parse(normalized));
  // Needs the normalized text: in "pages=1,3,3" the second 3 would count as a repeated key, while
  // "pages=1;3;3" is a single entry.
  KX_TRY(refuse_repeated_keys(normalized));
  std::vector<std::string> notes;
  for (const OptionEntry& entry : option_entries(normalized)) {
    const std::string key(entry.key);
    // Leaving the loop body here means that an unknown key is only noted, even when its value is
    // empty or absent.
    if (!is_known_option(entry.key)) {
      notes.push_back("unknown option '" + key + "' ignored");
      continue;
    }
    if (entry.has_value && entry.value.empty()) {
      return Error::invalid_argument("option '" + key + "=' has an empty value");
    }
    if (!entry.has_value && !is_flag_option(entry.key)) {
      return Error::invalid_argument("option '" + key + "' needs a value (" + key + "=...)");
    }
    if (!option_applies(entry.key, format)) {
      notes.push_back("option '" + key + "' does not apply to " + std::string(format.display_name()) +
                      " output; ignored");
    }
  }
  // Checked whatever the format is, so a bad level fails even where the option itself would only
  // be noted as not applying.
  if (const std::optional<std::string_view> level = options.get("png-compression")) {
    KX_TRY(parse_png_compression(*level));
  }
  return notes;
}

Result<std::vector<std::string>> unknown_conversion_options(std::string_view text) {
  KX_TRY_ASSIGN(const OptionList options, OptionList::parse(normalize_conversion_options(text)));
  return options.unknown_keys(std::span<const std::string_view>(kConversionOptionKeys));
}

Error unknown_options_error(const std::vector<std::string>& keys) {
  std::string message = keys.size() > 1 ? "unknown options " : "unknown option ";
  for (size_t i = 0; i < keys.size(); ++i) message += (i > 0 ? ", '" : "'") + keys[i] + "'";
  message += "; known keys: ";
  for (size_t i = 0; i < kConversionOptionKeys.size(); ++i) {
    if (i > 0) message += ", ";
    message += kConversionOptionKeys[i];
  }
  return Error::invalid_argument(std::move(message));
}

Status refuse_unknown_conversion_options(std::string_view text) {
  KX_TRY_ASSIGN(const std::vector<std::string> unknown, unknown_conversion_options(text));
  if (!unknown.empty()) return unknown_options_error(unknown);
  return {};
}

}  // namespace kx::conversion
