// Whole-file open, the page count, the flattened page tree and every page
// record. Checks what every caller relies on: each index below the count
// gives a page with a non-empty media box, a crop box inside it, a rotation
// of a quarter turn and a user unit in (0, 1000); the first index beyond
// both the count and the list fails with an invalid argument.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_tree.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "page_tree_fuzzer: %s\n", what);
    std::abort();
  }
}

void check_page(const kx::Page& page, uint64_t index) {
  check(page.index == index, "index");
  check(!page.media_box.is_empty(), "empty media box");
  const kx::Rect& c = page.crop_box;
  const kx::Rect& m = page.media_box;
  check(!c.is_empty() && c.x0 >= m.x0 && c.y0 >= m.y0 && c.x1 <= m.x1 && c.y1 <= m.y1, "crop box outside");
  check(page.rotation == 0 || page.rotation == 90 || page.rotation == 180 || page.rotation == 270, "rotation");
  check(page.user_unit > 0 && page.user_unit < 1000, "user unit");
  (void)page.device_matrix(1.5f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  kx::Limits limits;
  limits.byte_limit = 16u << 20;
  limits.count_limit = 1u << 16;
  auto src = kx::Source::open(kx::FileData::from_bytes({data, size}), "", limits, true);
  if (!src.ok()) return 0;
  kx::DocPtr doc = kx::Document::from_source(std::move(src).value());

  const uint64_t count = doc->page_count();
  auto list = doc->page_list();
  check(doc->page_count() == count, "count changed");
  check(doc->page_refs().size() == list->size(), "page refs");
  for (const kx::PageEntry& e : *list) {
    check(e.inherited < list->inherited.size(), "inherited attributes out of range");
    check(e.direct == kx::PageEntry::kNoDirect ? e.reference.has_value() || e.is_placeholder
                                               : e.direct < list->direct.size(),
          "entry with neither reference nor dictionary");
  }

  // Every index below the count (placeholders included), capped so that a
  // trusted /Count of many thousand stand-in pages stays quick.
  const uint64_t pages = std::max<uint64_t>(count, list->size());
  for (uint64_t i = 0; i < std::min<uint64_t>(pages, 4096); ++i) {
    auto page = doc->page(i);
    check(page.ok(), "page below the count failed");
    check_page(*page, i);
  }
  auto beyond = doc->page(pages);
  check(!beyond.ok() && beyond.error().kind() == kx::ErrorKind::InvalidArgument, "page beyond the count");

  // The root's kids as the count check and node building see them.
  if (auto catalog = doc->catalog(); catalog.ok()) {
    if (const kx::Object* root = catalog->get("Pages")) {
      if (auto r = doc->resolve(*root); r.ok() && r->dict_like()) {
        if (auto kids = doc->get_resolved(*r->dict_like(), "Kids"); kids.ok() && kids->as_array()) {
          const kx::Array& a = *kids->as_array();
          const size_t n = std::min<size_t>(a.size(), 256);
          for (size_t i = 0; i < n; ++i) (void)doc->declared_page_count(a[i]);
          (void)doc->count_kid_pages(std::span<const kx::Object>(a.data(), n));
        }
      }
    }
  }

  // Rebuilt from scratch, the tree gives a list again.
  doc->invalidate_page_tree();
  check(doc->page_list() != list, "list survived invalidation");
  return 0;
}
