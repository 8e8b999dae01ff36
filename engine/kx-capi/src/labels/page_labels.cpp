// The page label family: whether a document has labels, one page's label,
// the range list and its release, and replacing every range.
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "labels/label_cache.h"
#include "labels/label_writer.h"

namespace kx::capi {
namespace {

// Answers page label queries from a PageLabelTable supplied by the LabelCache in the document
// handle's state, and replaces the whole set of ranges from C records. Each query reaches the
// table through labels_of, whose shared pointer keeps the table alive while it is read. Ranges go
// out as a heap array with its own prefix strings, which kx_free_page_label_ranges releases.
// Replacement converts and checks every record first, then takes the document's dictionary write
// lock and calls write_page_labels.
std::shared_ptr<const PageLabelTable> labels_of(KxDocument* handle) {
  const auto cache = handle->state<LabelCache>([] { return std::make_shared<LabelCache>(); });
  return cache->table(*handle->document);
}

// Values too large for the C record are capped: 3000000000 becomes 2147483647, while 12 stays 12.
int32_t clamp_int32(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

bool is_known_style(int32_t style) {
  return style == 0 || style == 'D' || style == 'R' || style == 'r' || style == 'A' || style == 'a';
}

void free_ranges(KxPageLabelRange* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i) std::free(ranges[i].prefix);
  std::free(ranges);
}

// An array of exactly `ranges.size()` records for kx_free_page_label_ranges.
KxPageLabelRange* to_c_ranges(const std::vector<LabelRange>& ranges) {
  // calloc leaves each prefix NULL, so the catch below can release every record even when the copy
  // stops midway: if record 2 of 5 throws, prefixes 2 to 4 are still NULL and free ignores them.
  // The list must not be empty, since calloc may return NULL for zero records and that would be
  // taken for lack of memory.
  auto* out = static_cast<KxPageLabelRange*>(std::calloc(ranges.size(), sizeof(KxPageLabelRange)));
  if (!out) throw std::bad_alloc();
  try {
    for (size_t i = 0; i < ranges.size(); ++i) {
      out[i].start_page = clamp_int32(ranges[i].start_page);
      out[i].style = ranges[i].style;
      out[i].first_number = clamp_int32(ranges[i].first_number);
      out[i].prefix = to_c_text(ranges[i].prefix);
    }
  } catch (...) {
    free_ranges(out, ranges.size());
    throw;
  }
  return out;
}

// The caller's records as engine ranges, refusing bad prefixes and styles.
Result<std::vector<LabelRange>> ranges_from_c(const KxPageLabelRange* ranges, int n) {
  // NULL is accepted with n == 0; the resulting empty list makes write_page_labels remove
  // /PageLabels.
  if (n < 0 || (n > 0 && !ranges)) return Error::invalid_argument("bad page label array");
  std::vector<LabelRange> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const KxPageLabelRange& r = ranges[i];
    LabelRange range;
    if (r.prefix) {
      KX_TRY_ASSIGN(std::string_view prefix, required_text(r.prefix, "prefix"));
      range.prefix = std::string(prefix);
    }
    if (!is_known_style(r.style)) return Error::invalid_argument("bad page label style " + std::to_string(r.style));
    range.start_page = r.start_page;
    range.style = r.style;
    range.first_number = r.first_number;
    out.push_back(std::move(range));
  }
  return out;
}

}  // namespace
}  // namespace kx::capi

using namespace kx::capi;

extern "C" {

KX_API int kx_doc_has_page_labels(KxDocument* doc) {
  return query_call<int>(0, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    return labels_of(handle)->has_entries ? 1 : 0;
  });
}

KX_API char* kx_doc_page_label(KxDocument* doc, int page) {
  return pointer_call([&](Frame& frame) -> kx::Result<char*> {
    KX_TRY_ASSIGN(DocPage p, frame.doc_page(doc, page));
    // A page that has no label text gives an allocated empty string, not an error.
    return to_c_text(page_label_text(labels_of(p.handle)->ranges, p.index).value_or(std::string()));
  });
}

KX_API int kx_doc_page_label_ranges(KxDocument* doc, KxPageLabelRange** ranges, int* count) {
  // Cleared before the call starts, so a bad handle or a failed copy still leaves the caller with
  // NULL and 0, which kx_free_page_label_ranges ignores.
  if (ranges) *ranges = nullptr;
  if (count) *count = 0;
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(KxDocument * handle, frame.handle(doc));
    if (!ranges || !count) return kx::Error::invalid_argument("ranges and count must not be NULL");
    const std::shared_ptr<const PageLabelTable> table = labels_of(handle);
    const std::vector<LabelRange>& list = table->ranges;
    if (list.empty()) return kx::ok_status();
    // Far fewer than 2^31 ranges: each pair takes several bytes of a file of
    // at most 2^31 bytes.
    *ranges = to_c_ranges(list);
    *count = static_cast<int>(list.size());
    return kx::ok_status();
  });
}

KX_API int kx_doc_set_page_labels(KxDocument* doc, const KxPageLabelRange* ranges, int n) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(std::vector<LabelRange> list, ranges_from_c(ranges, n));
    // Replacing the labels reads, changes and stores the catalog.
    std::lock_guard lock(doc->dictionary_writes());
    return write_page_labels(*d, list);
  });
}

KX_API void kx_free_page_label_ranges(KxPageLabelRange* ranges, int count) {
  if (!ranges || count <= 0) return;
  free_ranges(ranges, static_cast<size_t>(count));
}

}  // extern "C"
