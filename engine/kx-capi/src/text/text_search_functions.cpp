// Questions asked of a text page: where a text occurs, what lies between
// two points (its text, highlight quads and snapped end points).
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "common/frame.h"
#include "geometry/geometry_records.h"
#include "kx/text/text_search.h"
#include "kx/text/text_selection.h"
#include "text/text_page.h"

namespace {

using kx::Result;
using kx::capi::Frame;
using kx::capi::TextPage;

// Answers questions about positions in a text page: where a needle occurs, what lies between two
// points, and where those points snap to. Each entry point resolves the handle with text_page_of,
// converts the caller's points and flags, lets a kx::text function work on the page's layout, and
// copies the results into C records. Arrays belong to the caller and are filled up to their
// capacity. A call without an array serves to count, so that the caller can allocate and call
// again.
KxQuad to_c_quad(const kx::text::Quad& q) {
  return {kx::capi::to_c(q[0]), kx::capi::to_c(q[1]), kx::capi::to_c(q[2]), kx::capi::to_c(q[3])};
}

// Values above INT32_MAX are pinned to it instead of wrapping to a negative number: 3000000000
// becomes 2147483647.
int32_t clamp_int(uint64_t value) { return value > uint64_t{INT32_MAX} ? INT32_MAX : static_cast<int32_t>(value); }

}  // namespace

extern "C" {

// Without a hits array, or with a hit_cap of 0 or less, it only counts the matches. Otherwise the
// limit passed to search is what keeps the fill loop inside hits, since the loop has no bound of
// its own.
KX_API int kx_textpage_search(KxTextPage* tp, const char* needle, int flags, KxSearchHit* hits, int hit_cap,
                              KxQuad* quads, int quad_cap) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    KX_TRY_ASSIGN(std::string_view text, kx::capi::required_text(needle, "needle"));
    const uint32_t search_flags = flags < 0 ? 0u : static_cast<uint32_t>(flags);
    const bool writing = hits != nullptr && hit_cap > 0;
    // With an array to fill, only as many hits as it holds are looked for.
    const std::vector<kx::text::TextSearchHit> found =
        kx::text::search(page->layout(), text, search_flags, writing ? static_cast<uint64_t>(hit_cap) : 0);
    if (!writing) return found.size();
    const size_t room = quad_cap > 0 ? static_cast<size_t>(quad_cap) : 0;
    size_t written = 0;
    for (size_t i = 0; i < found.size(); ++i) {
      const kx::text::TextSearchHit& hit = found[i];
      KxSearchHit out{};
      out.quad_start = quads ? clamp_int(written) : 0;
      if (quads) {
        // All hits share one quads array, and each takes what is left. With room for 5 and two
        // hits of 3 and 4 quads, the first gets start 0, count 3 and the second start 3, count 2.
        // Later hits get start 5, count 0. As n never exceeds room - written, the subtraction
        // cannot underflow.
        const size_t n = std::min(hit.quads.size(), room - written);
        for (size_t k = 0; k < n; ++k) quads[written + k] = to_c_quad(hit.quads[k]);
        written += n;
        out.quad_count = clamp_int(n);
      }
      // The hit counts text blocks, so its block goes through text_block_position, as in
      // kx_textpage_line_at.
      out.block = clamp_int(page->text_block_position(hit.block));
      out.line = clamp_int(hit.line);
      out.char_index = clamp_int(hit.char_index);
      hits[i] = out;
    }
    return found.size();
  });
}

KX_API char* kx_textpage_select_text(KxTextPage* tp, KxPoint a, KxPoint b, int mode) {
  return kx::capi::pointer_call([&](Frame&) -> Result<char*> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    return kx::capi::to_c_text(kx::text::select_text(page->layout(), kx::capi::to_engine(a), kx::capi::to_engine(b),
                                                     kx::text::select_mode_from_int(mode)));
  });
}

// Returns the number selected even when fewer fit: 12 quads with a cap of 5 writes 5 and returns
// 12.
KX_API int kx_textpage_select_quads(KxTextPage* tp, KxPoint a, KxPoint b, int mode, KxQuad* out, int cap) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    const std::vector<kx::text::Quad> selected = kx::text::select_quads(
        page->layout(), kx::capi::to_engine(a), kx::capi::to_engine(b), kx::text::select_mode_from_int(mode));
    if (out && cap > 0) {
      const size_t n = std::min(selected.size(), static_cast<size_t>(cap));
      for (size_t i = 0; i < n; ++i) out[i] = to_c_quad(selected[i]);
    }
    return selected.size();
  });
}

KX_API int kx_textpage_snap(KxTextPage* tp, KxPoint* a, KxPoint* b, int mode, KxRect* out_box) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    if (!a || !b) return kx::Error::invalid_argument("a and b must not be NULL");
    const auto snapped = kx::text::snap_selection(page->layout(), kx::capi::to_engine(*a), kx::capi::to_engine(*b),
                                                  kx::text::select_mode_from_int(mode));
    // Nothing to snap to is a result of 0, not an error: a and b keep their values and only the
    // box is zeroed.
    if (!snapped) {
      if (out_box) *out_box = KxRect{0, 0, 0, 0};
      return uint64_t{0};
    }
    *a = kx::capi::to_c(snapped->a);
    *b = kx::capi::to_c(snapped->b);
    if (out_box) *out_box = kx::capi::to_c(snapped->box);
    return uint64_t{1};
  });
}

}  // extern "C"
