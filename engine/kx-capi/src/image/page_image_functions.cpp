// Where a page draws images: the number of placements, and one placement's
// image (a handle) and bounds. The listing is kept until the document
// changes (its revision moves with every store, undo and redo), so asking
// for every index of a page walks its content once, while every edit is
// still seen.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "kx/core/document.h"
#include "kx/edit/page_images.h"
#include "object/obj_handle.h"

namespace {

using kx::Result;
using kx::capi::DocPage;
using kx::capi::Frame;

using Listing = std::shared_ptr<const std::vector<kx::PageImage>>;

// The last page listed, under the document revision it was listed at (a
// page's own revision would do, but costs a read of the page's resources
// on pages with thousands of them).
struct PageImageListing {
  std::mutex mutex;
  uint64_t page = 0;
  uint64_t revision = 0;
  Listing images;
};

Result<Listing> listed_images(const DocPage& p) {
  const auto kept = p.handle->state<PageImageListing>([] { return std::make_shared<PageImageListing>(); });
  // Read before the walk: an edit meanwhile files the listing under a
  // revision that no longer matches, never the other way.
  const uint64_t revision = p.doc->revision();
  {
    std::lock_guard lock(kept->mutex);
    if (kept->images && kept->page == p.index && kept->revision == revision) return kept->images;
  }
  KX_TRY_ASSIGN(std::vector<kx::PageImage> images, kx::page_images(*p.doc, p.index));
  auto listing = std::make_shared<const std::vector<kx::PageImage>>(std::move(images));
  std::lock_guard lock(kept->mutex);
  kept->page = p.index;
  kept->revision = revision;
  kept->images = listing;
  return Listing(listing);
}

}  // namespace

extern "C" {

KX_API int kx_doc_page_image_count(KxDocument* doc, int page) {
  return kx::capi::count_call([&](Frame& frame) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(const Listing images, listed_images(p));
    return images->size();
  });
}

KX_API KxObj* kx_doc_page_image(KxDocument* doc, int page, int index, KxRect* out_bounds) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxObj*> {
    KX_TRY_ASSIGN(const DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(const Listing images, listed_images(p));
    if (index < 0 || static_cast<uint64_t>(index) >= images->size()) {
      return kx::Error::invalid_argument("image " + std::to_string(index) + " out of range (" +
                                         std::to_string(images->size()) + " images)");
    }
    const kx::PageImage& image = (*images)[static_cast<size_t>(index)];
    if (out_bounds) *out_bounds = KxRect{image.bounds.x0, image.bounds.y0, image.bounds.x1, image.bounds.y1};
    if (image.indirect) return kx::capi::make_indirect_handle(kx::capi::binding_of(p.handle), image.ref).release();
    return kx::capi::make_value_handle(nullptr, kx::Object()).release();
  });
}

}  // extern "C"
