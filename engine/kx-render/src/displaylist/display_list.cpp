/*
 * Builds a display list around a one-page copy of a document page, then answers from that copy
 * rather than from the live document. build() reuses a kept copy or takes a new one, ties fresh
 * render caches to it and hands out the list. Geometry queries read page 0 of the copy, while
 * shows_page_of() compares the copy with the document again. Recordings sit behind
 * recordings_mutex_; the text page bytes and the last matching revision are atomics beside it.
 */
#include "kx/render/display_list.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "kx/core/document.h"
#include "kx/render/font_cache.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/kept_snapshots.h"
#include "kx/render/optional_content.h"
#include "kx/core/page.h"
#include "kx/core/source_serial.h"
#include "kx/render/render_font.h"

namespace kx {

namespace {

std::atomic<uint64_t> g_live_lists{0};

bool is_widget(const Document& doc, const Object& entry) {
  Result<Object> resolved = doc.resolve(entry);
  // An entry that does not resolve, or is no dictionary, counts as not a widget, so
  // note_annotations keeps it in the list without widgets.
  if (!resolved) return false;
  const Dict* dict = resolved->dict_like();
  if (!dict) return false;
  const Object* subtype = dict->get("Subtype");
  return subtype && subtype->is_name("Widget");
}

// The copy's annotations, all and without widgets, noted once per copy.
Status note_annotations(PageSnapshot& snapshot) {
  const Document& copy = *snapshot.document;
  KX_TRY_ASSIGN(Page page, copy.page(0));
  for (const Object& entry : page.annots) {
    if (!is_widget(copy, entry)) snapshot.annotations_no_widgets.push_back(entry);
  }
  snapshot.annotations = std::move(page.annots);
  return ok_status();
}

}  // namespace

uint64_t live_display_lists() { return g_live_lists.load(std::memory_order_relaxed); }

DisplayList::DisplayList(Private, std::shared_ptr<const PageSnapshot> snapshot, const Document& source,
                         uint64_t page_index, bool no_annotations, bool hide_widgets)
    : snapshot_(std::move(snapshot)),
      document_id_(source.id()),
      page_index_(page_index),
      limits_(source.limits()),
      no_annotations_(no_annotations),
      hide_widgets_(hide_widgets) {
  g_live_lists.fetch_add(1, std::memory_order_relaxed);
}

DisplayList::~DisplayList() { g_live_lists.fetch_sub(1, std::memory_order_relaxed); }

Result<DisplayListPtr> DisplayList::build(const std::shared_ptr<const Document>& doc, uint64_t page_index,
                                          bool no_annotations, bool hide_widgets) {
  if (!doc) return Error::invalid_argument("no document");
  const std::shared_ptr<const AppearanceSynthesiser> synthesiser = appearance_synthesiser();
  const bool annotations = !no_annotations;
  std::shared_ptr<const PageSnapshot> snapshot = find_kept_snapshot(*doc, page_index, annotations, synthesiser);
  // The revision read before a try is the one its copy shows when it held
  // still; a later try that sees it move is taken again.
  bool settled = snapshot != nullptr;
  // A try is settled when the document's revision is the same before and after the copy. Only a
  // settled copy is kept for other lists; if the tries run out, the last unsettled one still backs
  // this list, without its sources.
  for (int attempt = 0; !settled && attempt < kSnapshotTries; ++attempt) {
    const uint64_t before = doc->revision();
    const uint64_t page_before = doc->page_revision(page_index);
    KX_TRY_ASSIGN(PageSnapshot taken, build_page_snapshot(*doc, page_index, annotations, synthesiser.get()));
    // The copy holds the page as it was at some point after `before`: keep
    // the revision read before it, never a later one it may not show.
    taken.page_revision = page_before;
    KX_TRY(note_annotations(taken));
    settled = doc->revision() == before;
    if (!settled) taken.sources.reset();
    snapshot = std::make_shared<const PageSnapshot>(std::move(taken));
    if (settled) keep_snapshot(*doc, page_index, annotations, synthesiser, snapshot);
  }

  auto list = std::make_shared<DisplayList>(Private{}, std::move(snapshot), *doc, page_index, no_annotations,
                                            hide_widgets);
  auto caches = std::make_shared<RenderCaches>(*list->snapshot_->document);
  // The caches work on the copy, but these identities name the source document. Image stamps are
  // keyed by object number alone, without the generation.
  auto ids = std::make_shared<RenderCaches::SnapshotIdentities>();
  ids->document = doc->id();
  ids->source = source_serial(doc->source());
  for (const auto& [ref, stamp] : list->snapshot_->image_stamps) ids->stamps[ref.num] = stamp;
  ids->font_stamps = list->snapshot_->font_stamps;
  caches->set_snapshot_identities(std::move(ids));
  list->caches_ = std::move(caches);

  list->oc_stamp_ = oc_state_stamp(*doc);
  return list;
}

bool DisplayList::shows_page_of(const Document& doc) const {
  // Read before the check: what holds at a later revision held since the
  // copy was made, so also at this one.
  const uint64_t revision = doc.revision();
  if (shown_at_revision_.load(std::memory_order_acquire) == revision) return true;
  // A match is remembered per revision, so the full comparison is skipped until the document
  // changes. A mismatch is not stored and is checked again on the next call.
  if (!page_snapshot_current(doc, page_index_, *snapshot_)) return false;
  shown_at_revision_.store(revision, std::memory_order_release);
  return true;
}

size_t DisplayList::recording_count() const {
  std::lock_guard lock(recordings_mutex_);
  return slots_.size();
}

uint64_t DisplayList::memory_size() const {
  std::vector<std::shared_ptr<Cell>> cells;
  {
    std::lock_guard lock(recordings_mutex_);
    // The shared pointers keep the cells alive once the lock is gone, even if a slot is evicted
    // meanwhile.
    for (const Slot& slot : slots_) cells.push_back(slot.cell);
  }
  // An estimate built from flat charges. With no recordings, images, fonts or text pages, 10
  // content entries of 5000 bytes in total and 20 copied objects give 4096 + 640 + 5000 + 5120 =
  // 14856.
  uint64_t bytes = 4096;
  for (const std::shared_ptr<Cell>& cell : cells) {
    // A cell being filled counts nothing: its recording is published by
    // the once-guard, which a reader cannot test without waiting.
    if (cell->filled.load(std::memory_order_acquire) && cell->recording) bytes += cell->recording->bytes;
  }
  const RenderCaches::ContentCacheCounts content = caches_->content_cache_counts();
  bytes += 64 * content.entries + content.bytes;
  bytes += caches_->image_counts().bytes;
  bytes += caches_->text.unshared_font_bytes(loaded_font_bytes);
  bytes += 256 * snapshot_->copied_objects;
  bytes += text_page_bytes_.load(std::memory_order_relaxed);
  return bytes;
}

void DisplayList::note_text_page_bytes(uint64_t bytes) {
  text_page_bytes_.fetch_add(bytes, std::memory_order_relaxed);
  // memory_size() has released recordings_mutex_ before the cache's mutex is taken, so the two are
  // not nested here. A list that is not in the cache is left unrecorded.
  update_display_list_size(this, memory_size());
}

Rect DisplayList::bounds() const {
  Result<Page> page = snapshot_->document->page(0);
  if (!page) return Rect::zero();
  // An inverted crop box gives zero, not a negative size. A 612 by 792 page with unit 1 and
  // rotation 90 comes out as {0, 0, 792, 612}.
  const float w = std::max(page->crop_box.x1 - page->crop_box.x0, 0.0f) * page->user_unit;
  const float h = std::max(page->crop_box.y1 - page->crop_box.y0, 0.0f) * page->user_unit;
  if (page->rotation == 90 || page->rotation == 270) return {0, 0, h, w};
  return {0, 0, w, h};
}

Result<std::pair<Matrix, Rect>> DisplayList::device_matrix(const Matrix& m) const {
  KX_TRY_ASSIGN(Page page, snapshot_->document->page(0));
  const Matrix full = Matrix::concat(page.device_matrix(1), m);
  // Computed in double because float products can underflow: with a = d = 1e-30 and b = c = 0 the
  // determinant is about 1e-60, which a float would turn into 0 and so reject.
  const double det = double{full.a} * full.d - double{full.b} * full.c;
  const bool finite = std::isfinite(full.a) && std::isfinite(full.b) && std::isfinite(full.c) &&
                      std::isfinite(full.d) && std::isfinite(full.e) && std::isfinite(full.f);
  if (!finite || det == 0 || !std::isfinite(det)) return Error::invalid_argument("degenerate or non-finite matrix");
  return std::pair{full, page.crop_box};
}

std::shared_ptr<void> DisplayList::extension(const std::function<std::shared_ptr<void>()>& make) {
  // The first call's `make` decides the object for the list's lifetime, a null result included;
  // later callers' functions are not run. If it throws, call_once lets the next caller try.
  std::call_once(extension_once_, [&] { extension_ = make(); });
  return extension_;
}

}  // namespace kx
