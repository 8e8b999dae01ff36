// Documents walked for the images their pages draw (through nested,
// self-drawing and shared forms, malformed operators and entries), then
// their images rewritten for a low resolution and the pages walked again.
// Nothing may crash or hang; a walk either lists at most the cap or fails with a
// limit or the page's own error, and walking again gives the same list
// (after a first walk: reading a damaged file may repair its cross-reference
// table, after which its objects read otherwise).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/edit/image_rewrite.h"
#include "kx/edit/page_images.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "image_walk_fuzzer: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  auto source = kx::Source::open(kx::FileData::from_bytes(kx::Bytes(data, size)), "", kx::Limits{}, false);
  if (!source.ok()) return 0;
  const kx::DocPtr doc = kx::Document::from_source(std::move(source).value());
  const uint64_t pages = std::min<uint64_t>(doc->page_count(), 8);
  for (uint64_t page = 0; page < pages; ++page) (void)kx::page_images(*doc, page);
  for (uint64_t page = 0; page < pages; ++page) {
    kx::Result<std::vector<kx::PageImage>> first = kx::page_images(*doc, page);
    if (!first.ok()) continue;
    check(first->size() <= kx::kMaxImagePlacements, "more placements than the cap");
    kx::Result<std::vector<kx::PageImage>> again = kx::page_images(*doc, page);
    check(again.ok() && again->size() == first->size(), "a second walk differs");
    for (size_t i = 0; i < first->size(); ++i) {
      const kx::PageImage& a = (*first)[i];
      const kx::PageImage& b = (*again)[i];
      check(a.indirect == b.indirect && a.ref == b.ref, "a second walk lists other images");
    }
  }
  // The rewrite stores images under their own numbers: the pages still
  // draw as many images as before.
  std::vector<size_t> before;
  for (uint64_t page = 0; page < pages; ++page) {
    kx::Result<std::vector<kx::PageImage>> listed = kx::page_images(*doc, page);
    before.push_back(listed.ok() ? listed->size() : SIZE_MAX);
  }
  if (kx::rewrite_images(*doc, 36, 40).ok()) {
    for (uint64_t page = 0; page < pages; ++page) {
      kx::Result<std::vector<kx::PageImage>> listed = kx::page_images(*doc, page);
      if (before[page] != SIZE_MAX && listed.ok()) check(listed->size() == before[page], "a rewrite changed a listing");
    }
  }
  return 0;
}
