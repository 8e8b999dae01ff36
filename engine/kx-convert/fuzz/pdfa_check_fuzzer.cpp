// Documents through the PDF/A-2b checker and the DeviceCMYK scan, and the
// raw bytes through the XMP reader and both date readers. Nothing may crash
// or hang; the checker changes nothing, names every finding, and says the
// same on a second look (after a first: reading a damaged file may repair
// its cross-reference table, after which its objects read otherwise). A
// date that reads is valid and reads back to itself from either form.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kx/convert/pdfa/device_cmyk_scan.h"
#include "kx/convert/pdfa/pdfa_check.h"
#include "kx/convert/pdfa/pdfa_metadata.h"
#include "kx/convert/pdfa/xmp_reader.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"

namespace {

using kx::conversion::PdfDate;

// Lines of the raw input read as dates; the rest are passed over.
constexpr size_t kMaxDateLines = 4096;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "pdfa_check_fuzzer: %s\n", what);
    std::abort();
  }
}

bool leap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void check_date(const PdfDate& d) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  check(d.year >= 1000 && d.year <= 9999, "year out of range");
  check(d.month >= 1 && d.month <= 12, "month out of range");
  check(d.day >= 1 && d.day <= kDays[d.month - 1] + (d.month == 2 && leap(d.year) ? 1 : 0), "day out of range");
  check(d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 && d.second >= 0 && d.second <= 59,
        "time out of range");
  check(d.offset_minutes >= -1439 && d.offset_minutes <= 1439, "offset out of range");
  const std::optional<PdfDate> from_pdf = kx::conversion::parse_pdf_date(kx::conversion::pdf_date_text(d));
  check(from_pdf && *from_pdf == d, "a date does not read back from its PDF form");
  const std::optional<PdfDate> from_xmp = kx::conversion::parse_xmp_date(kx::conversion::xmp_date_text(d));
  check(from_xmp && *from_xmp == d, "a date does not read back from its XMP form");
}

void read_dates(std::string_view text) {
  if (const std::optional<PdfDate> d = kx::conversion::parse_pdf_date(text)) check_date(*d);
  if (const std::optional<PdfDate> d = kx::conversion::parse_xmp_date(text)) check_date(*d);
}

void read_raw(std::string_view text) {
  const kx::conversion::XmpProperties xmp = kx::conversion::read_xmp_properties(text);
  for (const auto& [name, values] : xmp.values) {
    const std::string* first = xmp.first(name);
    check(xmp.find(name) == &values, "a property is not found under its name");
    check(values.empty() ? first == nullptr : first == &values.front(), "first is not the first value");
    for (const std::string& value : values) read_dates(value);
  }
  size_t start = 0;
  for (size_t lines = 0; start < text.size() && lines < kMaxDateLines; ++lines) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    read_dates(text.substr(start, end - start));
    start = end + 1;
  }
  (void)kx::conversion::pdf_header_ok(text.substr(0, 4096));
  (void)kx::conversion::binary_comment_ok(text.substr(0, 4096));
}

void check_findings(const std::vector<std::string>& findings) {
  for (const std::string& finding : findings) check(!finding.empty(), "an empty finding");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  read_raw(std::string_view(reinterpret_cast<const char*>(data), size));

  kx::Limits limits;
  limits.byte_limit = 16u << 20;
  limits.count_limit = 1u << 16;
  auto source = kx::Source::open(kx::FileData::from_bytes({data, size}), "", limits, false);
  if (!source.ok()) return 0;
  const kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  const uint64_t steps = doc->history_len();
  const std::vector<std::string> first = kx::conversion::check_pdfa(*doc);
  check_findings(first);
  std::vector<std::string> again = kx::conversion::check_pdfa(*doc);
  if (again != first) {
    const std::vector<std::string> third = kx::conversion::check_pdfa(*doc);
    check(third == again, "a third check differs from the second");
  }
  check(doc->history_len() == steps, "the check changed the document");
  const bool cmyk = kx::conversion::uses_device_cmyk(*doc);
  check(kx::conversion::uses_device_cmyk(*doc) == cmyk, "a second scan for DeviceCMYK differs");
  check(doc->history_len() == steps, "the DeviceCMYK scan changed the document");
  return 0;
}
