// Links, destinations and the outline: the exports over the engine's page
// links, destination resolution and outline reader and writer.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <span>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "hooks/one_time_hooks.h"
#include "image/image_functions.h"
#include "kx/annot/destinations.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/outline.h"
#include "kx/annot/page_links.h"
#include "kxengine.h"

namespace kx::capi {
namespace {

// Carries links, destinations and the outline between C records and the engine's types. Reads wrap
// the document in a DocumentProvider, call the engine and copy the result out, with -1 and NaN
// coordinates where a target names no page. Writes convert and check the caller's arguments first,
// then hold the document's dictionary write lock during the engine call. Strings placed in records
// are separate allocations: kx_free_links releases only those, kx_free_outline the item array as
// well. The other outline setters go through kx_doc_set_outline_ex.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Zooms handed in above this are taken as this.
constexpr float kMaxOutlineZoom = 64;

// Page numbers past INT_MAX are handed out as INT_MAX, so -1 keeps its one meaning, no page.
int page_or_none(const LinkTarget& t) {
  if (!t.is_page) return -1;
  return t.page > uint64_t{INT_MAX} ? INT_MAX : static_cast<int>(t.page);
}

// Frees the strings but not the array, which belongs to the caller of kx_page_links. Resetting uri
// makes a second release of the same records harmless, as free ignores NULL.
void free_link_texts(KxLink* links, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::free(links[i].uri);
    links[i].uri = nullptr;
  }
}

void free_items(KxOutlineItem* items, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::free(items[i].title);
    std::free(items[i].uri);
  }
  std::free(items);
}

// An array of exactly `entries.size()` records for kx_free_outline.
KxOutlineItem* to_c_items(const std::vector<OutlineEntry>& entries) {
  // Zeroed records let free_items run over the whole array if a text copy throws: titles and uris
  // not reached yet are NULL. Callers keep an empty list away, because calloc may return NULL for
  // zero items, which would raise bad_alloc here.
  auto* out = static_cast<KxOutlineItem*>(std::calloc(entries.size(), sizeof(KxOutlineItem)));
  if (!out) throw std::bad_alloc();
  try {
    for (size_t i = 0; i < entries.size(); ++i) {
      const OutlineEntry& e = entries[i];
      KxOutlineItem& item = out[i];
      item.level = e.level;
      item.title = to_c_text(e.title);
      item.page = page_or_none(e.target);
      item.x = e.target.is_page ? e.target.x : kNaN;
      item.y = e.target.is_page ? e.target.y : kNaN;
      item.uri = e.target.uri ? to_c_text(*e.target.uri) : nullptr;
      item.open = e.open ? 1 : 0;
      item.r = e.r;
      item.g = e.g;
      item.b = e.b;
      item.flags = e.style;
    }
  } catch (...) {
    free_items(out, entries.size());
    throw;
  }
  return out;
}

// NaN has to be caught before clamp, which would pass it through. So 1.7 gives 1, -0.2 gives 0,
// and NaN or an infinity gives 0.
float unit_component(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// The caller's rows as outline entries, every text checked first.
Result<std::vector<OutlineEntry>> entries_from_c(const KxOutlineItem* items, const float* zooms, int count) {
  if (count < 0 || (count > 0 && !items)) return Error::invalid_argument("bad outline array");
  std::vector<OutlineEntry> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const KxOutlineItem& item = items[i];
    OutlineEntry e;
    e.level = item.level;
    KX_TRY_ASSIGN(const std::optional<std::string_view> title, optional_text(item.title, "title"));
    e.title = std::string(title.value_or(std::string_view()));
    KX_TRY_ASSIGN(const std::optional<std::string_view> uri, optional_text(item.uri, "uri"));
    if (uri) e.target.uri = std::string(*uri);
    // A negative page leaves the target without a page. The uri is copied separately, so a row can
    // carry both, and x and y are copied even when there is no page.
    if (item.page >= 0) {
      e.target.is_page = true;
      e.target.page = static_cast<uint64_t>(item.page);
    }
    e.target.x = item.x;
    e.target.y = item.y;
    // zooms, when given, needs count elements. Zero, negative, NaN and infinite values leave the
    // entry's zoom at its default; 1.5 is kept and 100 becomes 64.
    if (zooms != nullptr && std::isfinite(zooms[i]) && zooms[i] > 0) e.target.zoom = std::min(zooms[i], kMaxOutlineZoom);
    e.open = item.open != 0;
    e.r = unit_component(item.r);
    e.g = unit_component(item.g);
    e.b = unit_component(item.b);
    e.style = item.flags;
    out.push_back(std::move(e));
  }
  return out;
}

// A page index, or -1 with (NaN, NaN) when the target names no page.
int hand_out_target(const std::optional<LinkTarget>& target, KxPoint* out) {
  const bool page = target && target->is_page;
  if (out) *out = page ? KxPoint{target->x, target->y} : KxPoint{kNaN, kNaN};
  return page ? page_or_none(*target) : -1;
}

}  // namespace
}  // namespace kx::capi

using namespace kx::capi;

extern "C" {

KX_API int kx_page_link_count(KxDocument* doc, int page) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    init_annotation_services();
    KX_TRY_ASSIGN(const DocPage p, frame.doc_page(doc, page));
    const kx::DocumentProvider provider(*p.doc);
    KX_TRY_ASSIGN(const std::vector<kx::PageLink> links, kx::page_links(provider, p.index));
    return links.size();
  });
}

KX_API int kx_page_links(KxDocument* doc, int page, KxLink* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    init_annotation_services();
    KX_TRY_ASSIGN(const DocPage p, frame.doc_page(doc, page));
    const kx::DocumentProvider provider(*p.doc);
    KX_TRY_ASSIGN(const std::vector<kx::PageLink> links, kx::page_links(provider, p.index));
    // Without room for records the call only counts. Otherwise it fills at most cap records but
    // still returns the total: with 5 links and cap 3, three are written and 5 is returned, so a
    // caller can tell that the list was cut.
    if (out == nullptr || cap <= 0) return links.size();
    const size_t n = std::min(links.size(), static_cast<size_t>(cap));
    size_t filled = 0;
    try {
      for (; filled < n; ++filled) {
        const kx::PageLink& link = links[filled];
        KxLink& record = out[filled];
        record.rect = KxRect{link.rect.x0, link.rect.y0, link.rect.x1, link.rect.y1};
        record.page = page_or_none(link.target);
        record.x = link.target.is_page ? link.target.x : kNaN;
        record.y = link.target.is_page ? link.target.y : kNaN;
        record.zoom = link.target.zoom;
        record.id = static_cast<int>(link.id);
        // Kept as the last assignment: if to_c_text throws, the record at filled owns no new
        // string yet and the catch releases just the records before it.
        record.uri = link.target.uri ? to_c_text(*link.target.uri) : nullptr;
      }
    } catch (...) {
      free_link_texts(out, filled);
      throw;
    }
    return links.size();
  });
}

KX_API void kx_free_links(KxLink* links, int count) {
  if (!links || count <= 0) return;
  free_link_texts(links, static_cast<size_t>(count));
}

KX_API int kx_page_add_link(KxDocument* doc, int page, const KxRect* rect, const char* target) {
  return count_call([&](Frame& frame) -> kx::Result<uint32_t> {
    init_annotation_services();
    KX_TRY_ASSIGN(const DocPage p, frame.doc_page(doc, page));
    KX_TRY(check_not_null(rect, "rect"));
    KX_TRY_ASSIGN(const std::string_view text, required_text(target, "target"));
    const kx::DocumentProvider provider(*p.doc);
    // Arguments are checked before locking. The lock is declared before op and so outlives it,
    // which keeps the end of the operation under the lock on both the success and the failure
    // path.
    std::lock_guard lock(p.handle->dictionary_writes());
    kx::ProviderOp op(provider, kx::kEditLabel);
    KX_TRY_ASSIGN(const uint32_t id, kx::add_link(provider, p.index, {rect->x0, rect->y0, rect->x1, rect->y1}, text));
    op.commit();
    return id;
  });
}

KX_API int kx_doc_resolve_dest(KxDocument* doc, const char* uri, KxPoint* out) {
  // Set ahead of the call so that a failure leaves NaN coordinates rather than the caller's old
  // values.
  if (out) *out = KxPoint{kNaN, kNaN};
  return query_call<int>(-1, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(const std::string_view text, required_text(uri, "uri"));
    const kx::DocumentProvider provider(*d);
    return hand_out_target(kx::resolve_target_text(provider, text), out);
  });
}

KX_API int kx_doc_resolve_dest_obj(KxDocument* doc, KxObj* dest, KxPoint* out) {
  if (out) *out = KxPoint{kNaN, kNaN};
  return query_call<int>(-1, [&](Frame& frame) -> kx::Result<int> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(const kx::Object value, image_argument(dest));
    const kx::DocumentProvider provider(*d);
    return hand_out_target(kx::resolve_destination(provider, value), out);
  });
}

KX_API int kx_doc_outline(KxDocument* doc, KxOutlineItem** out_items, int* out_count) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (!out_items || !out_count) return kx::Error::invalid_argument("items and count must not be NULL");
    const kx::DocumentProvider provider(*d);
    // Both outputs are written only after the records are built, so a failed copy leaves them as
    // the caller had them.
    const std::vector<kx::OutlineEntry> entries = kx::read_outline(provider);
    // At most a million and one entries: the count fits an int.
    *out_items = entries.empty() ? nullptr : to_c_items(entries);
    *out_count = static_cast<int>(entries.size());
    return kx::ok_status();
  });
}

KX_API int kx_doc_outline_zooms(KxDocument* doc, float* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (cap < 0 || (cap > 0 && !out)) return kx::Error::invalid_argument("bad zoom array");
    const kx::DocumentProvider provider(*d);
    const std::vector<kx::OutlineEntry> entries = kx::read_outline(provider);
    // The entries come from read_outline as in kx_doc_outline, so out[i] belongs to item i as long
    // as the outline has not changed between the calls. NULL with cap 0 just asks for the number
    // of entries.
    const size_t n = std::min(entries.size(), static_cast<size_t>(cap));
    for (size_t i = 0; i < n; ++i) out[i] = entries[i].target.zoom;
    return entries.size();
  });
}

KX_API int kx_doc_outline_sources(KxDocument* doc, int* out, int cap) {
  return count_call([&](Frame& frame) -> kx::Result<size_t> {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    if (cap < 0 || (cap > 0 && !out)) return kx::Error::invalid_argument("bad source array");
    const kx::DocumentProvider provider(*d);
    std::vector<uint32_t> sources;
    const std::vector<kx::OutlineEntry> entries = kx::read_outline(provider, &sources);
    const size_t n = std::min(sources.size(), static_cast<size_t>(cap));
    // A number above INT_MAX is given as 0, the same value kx_doc_set_outline_ex uses for entries
    // without a positive source.
    for (size_t i = 0; i < n; ++i) out[i] = sources[i] > uint32_t{INT_MAX} ? 0 : static_cast<int>(sources[i]);
    return entries.size();
  });
}

KX_API void kx_free_outline(KxOutlineItem* items, int count) {
  // As every list release: a count <= 0 releases nothing, not even the
  // array, which may then be the caller's own.
  if (!items || count <= 0) return;
  free_items(items, static_cast<size_t>(count));
}

KX_API int kx_doc_set_outline_ex(KxDocument* doc, const KxOutlineItem* items, const float* zooms, const int* sources,
                                 int count) {
  return status_call([&](Frame& frame) -> kx::Status {
    KX_TRY_ASSIGN(kx::Document * d, frame.document(doc));
    KX_TRY_ASSIGN(const std::vector<kx::OutlineEntry> entries, entries_from_c(items, zooms, count));
    std::vector<uint32_t> numbers;
    if (sources != nullptr) {
      numbers.reserve(entries.size());
      // entries_from_c has already refused a negative count, so sources is read for exactly count
      // elements. Zero and negative sources both become 0; a NULL sources leaves numbers empty
      // instead of filling it with zeros.
      for (size_t i = 0; i < entries.size(); ++i) numbers.push_back(sources[i] > 0 ? static_cast<uint32_t>(sources[i]) : 0);
    }
    const kx::DocumentProvider provider(*d);
    // The writer reads, changes and stores the catalog and the items.
    std::lock_guard lock(doc->dictionary_writes());
    return kx::write_outline(provider, entries, numbers);
  });
}

KX_API int kx_doc_set_outline_zoom(KxDocument* doc, const KxOutlineItem* items, const float* zooms, int count) {
  return kx_doc_set_outline_ex(doc, items, zooms, nullptr, count);
}

KX_API int kx_doc_set_outline(KxDocument* doc, const KxOutlineItem* items, int count) {
  return kx_doc_set_outline_ex(doc, items, nullptr, nullptr, count);
}

}  // extern "C"
