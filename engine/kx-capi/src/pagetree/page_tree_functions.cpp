// Page tree edits: deleting and rearranging pages, copying a page in from
// another document, and setting a page's boxes and rotation. The tree
// operations are the core's: each is one undo step that, when it fails,
// takes back only its own changes and leaves the caller's open operation
// open with everything the caller did before.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "graft/graft_copy.h"
#include "graft/graft_map.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/core/page_ops.h"
#include "pagetree/page_copy.h"

namespace {

using kx::Error;
using kx::Result;
using kx::Status;
using kx::capi::Frame;

constexpr std::string_view kCopyPageLabel = "copy page";
constexpr const char* kBoxKeys[] = {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"};

// -1 appends; 0.. inserts before that page (the core checks the upper end).
Result<std::optional<uint64_t>> insert_position(int at) {
  if (at == -1) return std::optional<uint64_t>();
  if (at < 0) return Error::invalid_argument("insert position " + std::to_string(at) + " is invalid");
  return std::optional<uint64_t>(static_cast<uint64_t>(at));
}

// Of a NaN and a number the number wins (fmin and fmax do exactly that).
kx::Rect normalised(const KxRect& r) {
  return kx::Rect{std::fmin(r.x0, r.x1), std::fmin(r.y0, r.y1), std::fmax(r.x0, r.x1), std::fmax(r.y0, r.y1)};
}

bool finite_non_empty(const kx::Rect& r) {
  return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) && r.x0 < r.x1 &&
         r.y0 < r.y1;
}

// The page's reference and its current dictionary; `not_dict` is the text
// for a page object of another kind.
Result<std::pair<kx::ObjRef, kx::Dict>> page_dict(const kx::Document& doc, uint64_t index,
                                                  std::string_view not_dict) {
  KX_TRY_ASSIGN(kx::ObjRef ref, doc.page_ref(index));
  KX_TRY_ASSIGN(std::optional<kx::Dict> dict, doc.object_dict(ref.num));
  if (!dict) return Error::invalid_argument(std::string(not_dict));
  return std::make_pair(ref, std::move(*dict));
}

// Copies the page in, inside the destination's operation "copy page".
Status graft_page(const kx::Document& dst, const kx::Document& src, const kx::Page& record,
                  std::optional<uint64_t> at, int flags, KxGraftMap* map) {
  kx::Dict copy = kx::capi::page_copy_dict(src, record, (flags & kx::capi::kGraftAnnotations) != 0);
  // The session outlives the operation: on failure the operation reverts
  // first, then the map forgets what this call added.
  kx::capi::GraftSession session(map);
  kx::EditOpScope op(dst, kCopyPageLabel);
  KX_TRY_ASSIGN(kx::Object page, kx::capi::graft_object(dst, src, session.table(), kx::Object::from_dict(std::move(copy))));
  KX_TRY_ASSIGN(page, kx::capi::store_direct_annotations(dst, std::move(page)));
  KX_TRY_ASSIGN(kx::ObjRef inserted, dst.insert_page(at, page));
  KX_TRY(kx::capi::link_copied_annotations(dst, inserted));
  op.commit();
  session.commit();
  return kx::ok_status();
}

}  // namespace

extern "C" {

KX_API int kx_doc_delete_page(KxDocument* doc, int page) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(kx::capi::DocPage p, frame.doc_page(doc, page));
    return p.doc->delete_page(p.index);
  });
}

KX_API int kx_doc_rearrange_pages(KxDocument* doc, const int* order, int n) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (n < 0) return Error::invalid_argument("n must be >= 0");
    if (n == 0) return Error::invalid_argument("the new order must list at least one page");
    if (!order) return Error::invalid_argument("order must not be NULL");
    const uint64_t count = d->page_count();
    std::vector<uint64_t> pages;
    pages.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      KX_TRY(kx::capi::check_page_index(order[i], count));
      pages.push_back(static_cast<uint64_t>(order[i]));
    }
    return d->rearrange_pages(pages);
  });
}

KX_API int kx_doc_graft_page(KxDocument* dst, int at, KxDocument* src, int page, int flags, KxGraftMap* map) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(kx::Document * to, frame.document(dst));
    KX_TRY_ASSIGN(kx::Document * from, frame.document(src));
    KX_TRY(kx::capi::check_map_pair(map, dst, src));
    KX_TRY(kx::capi::check_page_index(page, from->page_count()));
    KX_TRY_ASSIGN(std::optional<uint64_t> position, insert_position(at));
    // The copy is built from the source before anything in the destination changes.
    KX_TRY_ASSIGN(kx::Page record, from->page(static_cast<uint64_t>(page)));
    return graft_page(*to, *from, record, position, flags, map);
  });
}

KX_API int kx_doc_set_page_box(KxDocument* doc, int page, int which, const KxRect* rect) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (which < 0 || which > 4) return Error::invalid_argument("box " + std::to_string(which) + ": expected 0..=4");
    if (!rect) return Error::invalid_argument("rect must not be NULL");
    const kx::Rect box = normalised(*rect);
    if (!finite_non_empty(box)) return Error::invalid_argument("the box must be a non-empty finite rectangle");
    KX_TRY(kx::capi::check_page_index(page, d->page_count()));
    KX_TRY_ASSIGN(auto found, page_dict(*d, static_cast<uint64_t>(page), "the page is not a dictionary"));
    auto& [ref, dict] = found;
    dict.set(kBoxKeys[which], kx::Object::from_rect(box));
    return d->set_object(ref.num, ref.gen, kx::Object::from_dict(std::move(dict)));
  });
}

KX_API int kx_doc_set_page_rotation(KxDocument* doc, int page, int degrees) {
  return kx::capi::status_call([&](Frame& frame) -> Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (degrees % 90 != 0) {
      return Error::invalid_argument("rotation " + std::to_string(degrees) + " is not a multiple of 90");
    }
    KX_TRY(kx::capi::check_page_index(page, d->page_count()));
    KX_TRY_ASSIGN(auto found, page_dict(*d, static_cast<uint64_t>(page), "the page object is not a dictionary"));
    auto& [ref, dict] = found;
    const int turned = (degrees % 360 + 360) % 360;
    dict.set("Rotate", kx::Object::from_int(turned));
    return d->set_object(ref.num, ref.gen, kx::Object::from_dict(std::move(dict)));
  });
}

}  // extern "C"
