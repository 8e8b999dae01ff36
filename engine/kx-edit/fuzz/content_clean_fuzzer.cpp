// Content cleaned, then cleaned again: the second pass repairs nothing and
// gives the same bytes, and written content reads back to itself.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kx/edit/content_cleaner.h"
#include "kx/edit/content_entries.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "content_clean_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  const kx::Bytes content(data, size);
  // A small cap, so that the refusal past it is reached too.
  const uint64_t cap = 50'000;
  kx::Result<kx::CleanedContent> cleaned = kx::clean_content(content, cap);
  if (!cleaned.ok()) {
    check(cleaned.error().kind() == kx::ErrorKind::LimitExceeded, "cleaning failed other than at the cap");
    return 0;
  }
  kx::Result<kx::CleanedContent> again = kx::clean_content(kx::as_bytes(cleaned->bytes), cap * 2);
  check(again.ok(), "cleaned content could not be cleaned");
  check(again->repairs == 0, "cleaned content needed repairs");
  check(again->bytes == cleaned->bytes, "cleaning cleaned content changed it");
  kx::Result<std::string> written = kx::rewrite_content(content, cap);
  if (written.ok()) {
    kx::Result<std::string> reread = kx::rewrite_content(kx::as_bytes(*written), cap * 2);
    check(reread.ok() && *reread == *written, "written content does not read back to itself");
  }
  return 0;
}
