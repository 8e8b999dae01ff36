/*
 * Lets go of a page's cached images once the page is done with, in the document's render caches
 * and in the image cache keyed by document id. Both are handed the references that the following
 * page lists, gathered beforehand.
 */
#include "kx/render/page_image_release.h"

#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/render/image_cache.h"
#include "kx/render/render_caches.h"
#include "kx/render/renderer.h"

namespace kx {
namespace {

constexpr size_t kMaxNextPageEntries = 4096;

}  // namespace

// A page that is out of range or fails to load gives an empty set, not an error.
std::set<ObjRef> page_image_references(const Document& doc, uint64_t index) {
  std::set<ObjRef> refs;
  if (index >= doc.page_count()) return refs;
  Result<Page> page = doc.page(index);
  if (!page) return refs;
  const std::optional<Dict> xobjects = doc.get_dict(page->resources, "XObject");
  if (!xobjects) return refs;
  size_t seen = 0;
  for (const DictEntry& entry : *xobjects) {
    // Entries past the first 4096 are not looked at.
    if (++seen > kMaxNextPageEntries) break;
    // Directly held values have no reference to match and are skipped.
    if (const std::optional<ObjRef> ref = entry.value.as_ref()) refs.insert(*ref);
  }
  return refs;
}

void release_page_images(const Document& doc, RenderCaches* caches, uint64_t page) {
  // Read before any cache lock is taken.
  const std::set<ObjRef> next_page =
      page == UINT64_MAX ? std::set<ObjRef>() : page_image_references(doc, page + 1);
  if (caches) caches->release_page_images(page, next_page);
  image_cache_release_page(doc.id(), page, next_page);
}

void Renderer::release_page_images(uint64_t index) const { kx::release_page_images(*doc_, caches_.get(), index); }

}  // namespace kx
