// Documents whose pages are turned gray and then into outlines. Nothing may
// crash or hang; a page either converts or fails with an error, a failed
// conversion records no step, and a converted page's content reads back
// (unless reading a damaged file repaired its cross-reference table on the
// way, after which its page tree may read otherwise).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/edit/page_content.h"
#include "kx/edit/page_rewrite.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "page_rewrite_fuzzer: %s\n", what);
    std::abort();
  }
}

template <class Convert>
void convert_and_check(const kx::Document& doc, uint64_t page, Convert convert) {
  const uint64_t steps = doc.history_len();
  const uint64_t pages = doc.page_count();
  const kx::Status status = convert(doc, page);
  if (!status.ok()) {
    check(doc.history_len() == steps, "a failed conversion left a step");
    return;
  }
  check(doc.history_len() == steps + 1, "a conversion is not one step");
  if (doc.page_count() != pages) return;
  check(kx::strict_page_content(doc, page).ok(), "a converted page's content does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::Bytes(data, size)), "", kx::Limits{}, false);
  if (!source.ok()) return 0;
  const kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  const uint64_t pages = std::min<uint64_t>(doc->page_count(), 4);
  for (uint64_t page = 0; page < pages; ++page) convert_and_check(*doc, page, kx::recolor_page_gray);
  for (uint64_t page = 0; page < pages; ++page) convert_and_check(*doc, page, kx::vectorize_page);
  return 0;
}
