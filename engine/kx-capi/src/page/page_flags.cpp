// Page flags: whether a page shows any text, whether it is blank. Each call
// works on the page afresh with render caches of its own, so it neither
// uses nor fills the document's shared caches.
#include <algorithm>

#include "common/frame.h"
#include "common/handle.h"
#include "hooks/one_time_hooks.h"
#include "kx/render/renderer.h"

namespace {

using kx::Result;
using kx::capi::DocPage;
using kx::capi::Frame;

// Blank: every sample of the page's gray rendering at one pixel a unit,
// without annotations, is 250 or lighter.
Result<bool> page_is_blank(const DocPage& p) {
  // Drawn without annotations, but a page render all the same.
  kx::capi::init_annotation_services();
  kx::RenderOptions options;
  options.scale = 1;
  options.band_rows = 0;
  options.color = kx::ColorKind::gray();
  options.alpha = false;
  options.annotations = false;
  options.antialias = true;
  KX_TRY_ASSIGN(kx::Pixmap pixmap, kx::render_page_once(p.handle->document, p.index, options));
  return std::all_of(pixmap.data.begin(), pixmap.data.end(), [](uint8_t v) { return v > 249; });
}

}  // namespace

extern "C" {

KX_API int kx_doc_page_is_blank(KxDocument* doc, int page) {
  return kx::capi::count_call([&](Frame& frame) -> Result<uint64_t> {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(const bool blank, page_is_blank(p));
    return blank ? 1 : 0;
  });
}

}  // extern "C"
