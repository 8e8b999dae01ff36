// Option strings through every check a conversion makes before opening its
// input: normalising twice changes nothing more, the checks for every format
// fail only with invalid arguments and accept only what parses, and the
// page list is ascending, without repeats and within the page count.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kx/convert/conversion_settings.h"
#include "kx/convert/option_checks.h"
#include "kx/convert/option_entries.h"
#include "kx/convert/page_list.h"

namespace {

constexpr uint64_t kPageCount = 12;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "conversion_options_fuzzer: %s\n", what);
    std::abort();
  }
}

void check_page_list(std::string_view text, uint64_t count) {
  const kx::Result<std::vector<uint64_t>> pages = kx::conversion::parse_page_list(text, count);
  if (!pages.ok()) {
    check(pages.error().kind() == kx::ErrorKind::InvalidArgument, "page list failed other than as invalid");
    return;
  }
  for (size_t i = 0; i < pages->size(); ++i) {
    check((*pages)[i] < count, "page index past the count");
    check(i == 0 || (*pages)[i - 1] < (*pages)[i], "page list not ascending without repeats");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kx::conversion;
  if (size > (size_t{1} << 16)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string normalized = normalize_conversion_options(text);
  check(normalize_conversion_options(normalized) == normalized, "normalising is not settled after one pass");

  const kx::Result<kx::OptionList> parsed = kx::OptionList::parse(normalized);
  for (const OutputFormat format : {OutputFormat::Pdf, OutputFormat::Docx, OutputFormat::Text, OutputFormat::Png,
                                    OutputFormat::Ocr}) {
    const kx::Result<CheckedOptions> checked = check_and_read_options(text, format);
    if (!checked.ok()) {
      check(checked.error().kind() == kx::ErrorKind::InvalidArgument, "a check failed other than as invalid");
      continue;
    }
    check(parsed.ok(), "accepted options that do not parse");
    const PngSettings& png = checked->settings.png;
    check(png.resolution >= 1 && png.resolution <= 2400, "png resolution out of range");
    check(checked->settings.ocr_threads <= kMaxOcrThreads, "ocr thread count out of range");
  }
  const kx::Status unknown = refuse_unknown_conversion_options(text);
  check(unknown.ok() || unknown.error().kind() == kx::ErrorKind::InvalidArgument, "unknown keys not invalid");

  if (parsed.ok()) {
    const std::string_view pages = parsed->get("pages").value_or("");
    check_page_list(pages, kPageCount);
    check_page_list(pages, 0);
  }
  // The raw bytes as a page list too: the reader meets every character.
  check_page_list(text, kPageCount);
  return 0;
}
