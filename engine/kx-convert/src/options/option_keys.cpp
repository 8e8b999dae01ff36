#include "kx/convert/option_keys.h"

#include <algorithm>
#include <string>

namespace kx::conversion {
namespace {

constexpr std::string_view kPdfKeys[] = {"password", "pages", "compression", "garbage", "object-streams", "dedup"};
constexpr std::string_view kDocxKeys[] = {"password", "pages", "reading-order"};
constexpr std::string_view kTextKeys[] = {"password", "pages", "reading-order", "page-breaks"};
constexpr std::string_view kPngKeys[] = {"password", "pages", "resolution", "png-compression", "alpha"};
constexpr std::string_view kOcrKeys[] = {"password",    "pages",        "compression", "garbage",    "object-streams",
                                         "resolution",  "ocr-language", "ocr-datadir", "ocr-threads"};

bool contains(std::span<const std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A value written so that the option parser gives it back byte for byte.
std::string quoted(std::string_view value) {
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

bool is_known_option(std::string_view key) { return contains(kConversionOptionKeys, key); }

bool is_flag_option(std::string_view key) { return contains(kFlagOptionKeys, key); }

std::span<const std::string_view> format_option_keys(OutputFormat format) {
  switch (format) {
    case OutputFormat::Pdf: return kPdfKeys;
    case OutputFormat::Docx: return kDocxKeys;
    case OutputFormat::Text: return kTextKeys;
    case OutputFormat::Png: return kPngKeys;
    case OutputFormat::Ocr: return kOcrKeys;
  }
  return {};
}

bool option_applies(std::string_view key, OutputFormat format) { return contains(format_option_keys(format), key); }

OptionList applicable_options(const OptionList& options, OutputFormat format) {
  // OptionList is built only by parsing, so the kept entries are written out
  // again: known keys need no quoting, every value is quoted.
  std::string text;
  for (const OptionList::Entry& entry : options.entries()) {
    if (!option_applies(entry.key, format)) continue;
    if (!text.empty()) text += ',';
    text += entry.key + "=" + quoted(entry.value);
  }
  Result<OptionList> kept = OptionList::parse(text);
  // Known keys and quoted values always parse.
  return kept.ok() ? std::move(kept).value() : OptionList{};
}

}  // namespace kx::conversion
