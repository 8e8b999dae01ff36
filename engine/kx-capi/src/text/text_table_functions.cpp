// The tables and form-field candidates of a text page, handed out in the
// caller's arrays with texts the caller releases.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "common/frame.h"
#include "geometry/geometry_records.h"
#include "kx/text/form_candidates.h"
#include "kx/text/table_model.h"
#include "text/text_page.h"

namespace {

using kx::Result;
using kx::Status;
using kx::capi::Frame;
using kx::capi::TextPage;

// Hands out what the layout analysis finds on a text page: tables with their cells, and places
// that look like form fields. Tables are addressed by index through table_of, while form
// candidates are detected afresh on each call. The filling calls write at most cap records but
// return the full number found. Each written record owns a text, which the caller gives back
// through kx_free_table_cells or kx_free_form_candidates.
int32_t clamp_int(uint64_t value) { return value > uint64_t{INT32_MAX} ? INT32_MAX : static_cast<int32_t>(value); }

// "table index {t} out of range (page has {count})"; the first request
// detects the page's tables, later ones read the kept list.
Result<const kx::text::Table*> table_of(const KxTextPage* tp, int table) {
  KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
  const std::vector<kx::text::Table>& tables = page->layout().tables();
  if (table < 0 || static_cast<uint64_t>(table) >= tables.size()) {
    return kx::Error::invalid_argument("table index " + std::to_string(table) + " out of range (page has " +
                                       std::to_string(tables.size()) + ")");
  }
  // The pointer leads into the list kept by the layout, so it must not outlive the page; the
  // callers here use it only within one call.
  return &tables[static_cast<size_t>(table)];
}

}  // namespace

extern "C" {

KX_API int kx_textpage_table_count(KxTextPage* tp) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    return page->layout().tables().size();
  });
}

KX_API int kx_textpage_table(KxTextPage* tp, int table, KxRect* out_bbox, int* out_rows, int* out_cols) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(const kx::text::Table* t, table_of(tp, table));
    if (out_bbox) *out_bbox = kx::capi::to_c(t->bbox);
    if (out_rows) *out_rows = clamp_int(t->rows);
    if (out_cols) *out_cols = clamp_int(t->cols);
    return kx::ok_status();
  });
}

// With 12 cells and a cap of 10, ten records are written and 12 is returned. Only those ten hold
// texts, so the count given to kx_free_table_cells must be the smaller number.
KX_API int kx_textpage_table_cells(KxTextPage* tp, int table, KxTableCell* out, int cap) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const kx::text::Table* t, table_of(tp, table));
    if (out && cap > 0) {
      const size_t n = std::min(t->cells.size(), static_cast<size_t>(cap));
      // Texts are made first, so that a failure part way hands nothing out.
      std::vector<char*> texts;
      // With the space reserved up front, push_back cannot fail on memory after a text was made;
      // such a text would be in no list and would leak.
      texts.reserve(n);
      try {
        for (size_t i = 0; i < n; ++i) texts.push_back(kx::capi::to_c_text(t->cells[i].text));
      } catch (...) {
        // The caller's array is still untouched here, so these texts have no other owner and must
        // be released before the exception goes on.
        for (char* text : texts) kx_free_text(text);
        throw;
      }
      for (size_t i = 0; i < n; ++i) {
        const kx::text::TableCell& cell = t->cells[i];
        out[i] = KxTableCell{clamp_int(cell.row), clamp_int(cell.col), clamp_int(cell.row_span),
                             clamp_int(cell.col_span), kx::capi::to_c(cell.bbox), texts[i]};
      }
    }
    return t->cells.size();
  });
}

// Counting first and filling afterwards runs the detection twice.
KX_API int kx_textpage_form_candidates(KxTextPage* tp, KxFormCandidate* out, int cap) {
  return kx::capi::count_call([&](Frame&) -> Result<uint64_t> {
    KX_TRY_ASSIGN(const TextPage* page, kx::capi::text_page_of(tp));
    const std::vector<kx::text::FormCandidate> found = kx::text::detect_form_candidates(page->layout());
    if (out && cap > 0) {
      const size_t n = std::min(found.size(), static_cast<size_t>(cap));
      std::vector<char*> labels;
      // Reserved and filled before any record is written, for the same reasons as in
      // kx_textpage_table_cells.
      labels.reserve(n);
      try {
        for (size_t i = 0; i < n; ++i) labels.push_back(kx::capi::to_c_text(found[i].label));
      } catch (...) {
        for (char* label : labels) kx_free_text(label);
        throw;
      }
      for (size_t i = 0; i < n; ++i) {
        out[i] = KxFormCandidate{kx::capi::to_c(found[i].rect), found[i].kind, labels[i]};
      }
    }
    return found.size();
  });
}

// Releases the texts but not the array, which is the caller's. Each pointer is cleared so that no
// record is left pointing at freed memory.
KX_API void kx_free_table_cells(KxTableCell* cells, int count) {
  if (!cells || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    kx_free_text(cells[i].text);
    cells[i].text = nullptr;
  }
}

KX_API void kx_free_form_candidates(KxFormCandidate* items, int count) {
  if (!items || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    kx_free_text(items[i].label);
    items[i].label = nullptr;
  }
}

}  // extern "C"
