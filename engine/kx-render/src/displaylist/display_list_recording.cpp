// Finding or making the recording of a device transform, and drawing it.
#include <algorithm>
#include <bit>
#include <cmath>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/render/cache_budget.h"
#include "kx/render/display_list.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/page_preload.h"
#include "kx/render/render_interpreter.h"
#include "kx/render/renderer.h"

namespace kx {

namespace {

std::atomic<uint64_t> g_recording_use_counter{0};

int32_t to_i32(double v) {
  // std::clamp passes NaN through, and converting NaN to an integer is undefined, so it is caught
  // first.
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}

// Estimates the size from flat charges: 48 bytes per item, and for a fill 64 more plus a quarter
// of its width. A fill 200 pixels wide counts 48 + 64 + 50 = 162.
uint64_t recording_bytes(const DisplayItems& items) {
  uint64_t bytes = 48 * uint64_t{items.size()};
  for (const DisplayItem& item : items) {
    if (item.kind() != DisplayItem::Kind::Fill) continue;
    const IRect& b = std::get<DisplayItem::Fill>(item.value).record->bounds;
    bytes += 64 + static_cast<uint64_t>(std::max<int64_t>(int64_t{b.x1} - b.x0, 0)) / 4;
  }
  return bytes;
}

}  // namespace

bool RecordingKey::same_as(const RecordingKey& o) const {
  // The matrix parts are held as bit patterns and the fractions are compared as such, so 0.0 and
  // -0.0 make different keys and get separate recordings.
  return a == o.a && b == o.b && c == o.c && d == o.d && std::bit_cast<uint32_t>(frac_e) == std::bit_cast<uint32_t>(o.frac_e) &&
         std::bit_cast<uint32_t>(frac_f) == std::bit_cast<uint32_t>(o.frac_f) && antialias == o.antialias &&
         annotations_drawn == o.annotations_drawn && widgets == o.widgets && overprint_preview == o.overprint_preview;
}

std::span<const Object> DisplayList::chosen_annotations(const RenderFlags& flags) const {
  // A list built without annotations draws none, whatever the flags ask. The spans point into the
  // list's own storage and must not outlive it.
  if (flags.no_annotations || no_annotations_) return {};
  return flags.no_widgets ? std::span<const Object>(annotations_no_widgets()) : std::span<const Object>(annotations());
}

Result<DisplayList::Recorded> DisplayList::record_items(const Matrix& m, const IRect& clip, bool antialias,
                                                        bool overprint_preview, std::span<const Object> annotations,
                                                        const std::shared_ptr<RenderMonitor>& monitor) const {
  const DocPtr& doc = snapshot_->document;
  KX_TRY_ASSIGN(Page page, doc->page(0));
  KX_TRY_ASSIGN(DecodeReader content, doc->page_content_streams(page));
  RenderInterpreter interp(doc, caches_, m, clip, page_index_);
  interp.set_anti_alias(antialias);
  interp.set_overprint_simulation(overprint_preview);
  if (monitor) interp.set_monitor(monitor);
  interp.set_flush_limit(kRecordingFlushLimit);
  interp.set_batch_glyph_masks(true);
  interp.set_ask_appearance_synthesiser(false);
  auto reader = std::make_shared<DecodeReader>(std::move(content));
  const Object resources = Object::from_dict(page.resources);
  Recorded out;
  // The page's fonts load on idle pool threads while the content is recorded.
  const std::vector<std::unique_ptr<SideTask>> font_loads = font_preload_tasks(doc, caches_, page.resources);
  run_beside(
      [&] {
        // The content's leftover graphics state must not reach the annotations, so it is restored
        // before they are drawn. The restore happens only if the save worked, to keep the two
        // paired.
        const bool saved = interp.save_state();
        interp.run_content(
            ContentSource::from_reader([reader](std::span<uint8_t> out) { return reader->read(out); }), resources);
        if (saved) interp.restore_state();
        out.aborted = interp.aborted();
        if (!out.aborted && monitor && monitor->should_stop()) out.aborted = true;
        if (!out.aborted && !annotations.empty() && !interp.stopped()) {
          interp.draw_annotations(annotations, m, resources, page.rotation);
          out.aborted = interp.aborted();
        }
        out.items = interp.finish().items;
      },
      side_task_list(font_loads));
  if (interp.failure()) return *interp.failure();
  // An interpreter failure goes first. A reader failure is passed over after an abort, where the
  // caller reports the abort instead.
  if (!out.aborted && reader->failure()) return *reader->failure();
  return out;
}

void DisplayList::remove_slot(const Cell* cell) {
  std::lock_guard lock(recordings_mutex_);
  // Looked up by cell, not by key: another thread may have evicted the slot already, or put a new
  // cell under the same key. A missing slot is no error.
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.cell.get() == cell; });
  if (it != slots_.end()) slots_.erase(it);
}

Status DisplayList::draw_direct(const Matrix& full, const IRect& placement, Pixmap& target, const RenderFlags& flags,
                                std::span<const Object> annotations, const std::shared_ptr<RenderMonitor>& monitor,
                                bool over_existing, bool bgra) const {
  // Moves the target's top-left pixel to (0, 0), subtracting in double and rounding to float once.
  // With full.e = 1000.25 and placement.x0 = 1000 the offset is 0.25. The items made here are
  // drawn and dropped, not kept in a slot.
  const Matrix m{full.a, full.b, full.c, full.d, static_cast<float>(double{full.e} - placement.x0),
                 static_cast<float>(double{full.f} - placement.y0)};
  const IRect clip{0, 0, static_cast<int32_t>(target.width), static_cast<int32_t>(target.height)};
  KX_TRY_ASSIGN(Recorded recorded,
                record_items(m, clip, !flags.no_antialias, flags.overprint_preview, annotations, monitor));
  if (recorded.aborted) return abort_error();
  return render_items_in_bands(recorded.items, nullptr, {0, 0}, target, flags, over_existing, monitor, bgra,
                               limits_.clip_mask_bytes);
}

Status DisplayList::recording(const Matrix& full, const IRect& device, const IRect& placement, Pixmap& target,
                              const RenderFlags& flags, const std::shared_ptr<RenderMonitor>& monitor,
                              bool over_existing, bool bgra) {
  const std::span<const Object> annotations = chosen_annotations(flags);
  // Only the fraction of the translation goes into the key, so pans by whole pixels share a
  // recording. Offsets 12.75 and -3.25 have floors 12 and -4 and the same fraction 0.75.
  const double fe = std::floor(double{full.e});
  const double ff = std::floor(double{full.f});
  const uint64_t device_pixels = static_cast<uint64_t>(device.width()) * static_cast<uint64_t>(device.height());
  // The size tested is that of the whole page, not of the target, so a small tile of a huge page
  // is also drawn directly. The negated comparisons let NaN offsets take this path too.
  if (device_pixels > kDirectPixels || !(std::fabs(fe) < 1e9) || !(std::fabs(ff) < 1e9)) {
    return draw_direct(full, placement, target, flags, annotations, monitor, over_existing, bgra);
  }

  RecordingKey key;
  key.a = std::bit_cast<uint32_t>(full.a);
  key.b = std::bit_cast<uint32_t>(full.b);
  key.c = std::bit_cast<uint32_t>(full.c);
  key.d = std::bit_cast<uint32_t>(full.d);
  key.frac_e = static_cast<float>(double{full.e} - fe);
  key.frac_f = static_cast<float>(double{full.f} - ff);
  key.antialias = flags.no_antialias ? 0 : 1;
  key.annotations_drawn = annotations.empty() ? 0 : 1;
  key.widgets = flags.no_widgets ? 0 : 1;
  key.overprint_preview = flags.overprint_preview ? 1 : 0;

  std::shared_ptr<Cell> cell;
  {
    std::lock_guard lock(recordings_mutex_);
    const uint64_t stamp = g_recording_use_counter.fetch_add(1, std::memory_order_relaxed) + 1;
    for (Slot& slot : slots_) {
      if (slot.key.same_as(key)) {
        slot.last_use = stamp;
        cell = slot.cell;
        break;
      }
    }
    if (!cell) {
      if (slots_.size() >= kMaxRecordings) {
        // The least recently used slot is overwritten by the last one, as slot order carries no
        // meaning. A thread still drawing from the evicted cell holds its own pointer to it.
        auto oldest = std::min_element(slots_.begin(), slots_.end(),
                                       [](const Slot& x, const Slot& y) { return x.last_use < y.last_use; });
        *oldest = std::move(slots_.back());
        slots_.pop_back();
      }
      cell = std::make_shared<Cell>();
      slots_.push_back({cell, stamp, key});
    }
  }

  bool made_here = false;
  // Recording runs outside recordings_mutex_, so other keys go on meanwhile. Callers with the same
  // key wait here and then share the outcome; once call_once has returned, they can read the
  // cell's results without a lock.
  std::call_once(cell->once, [&] {
    made_here = true;
    const Matrix km{full.a, full.b, full.c, full.d, key.frac_e, key.frac_f};
    // Called only for the page's crop box; the identity matrix takes no part in the recording.
    Result<std::pair<Matrix, Rect>> identity = device_matrix(Matrix::identity());
    Result<IRect> box = identity ? device_box(identity->second, km) : Result<IRect>(identity.error());
    // Recorded with the page box's top-left pixel as the origin, the offset
    // moved there the way the direct render moves it: the same translation,
    // rounded once in the same float step, puts every point at the same
    // sub-pixel position, so the list drawn whole gives the direct render's
    // very pixels (a sub-pixel offset added here and the page's offset taken
    // off later in the canvas rounds points differently).
    const Matrix placed = box ? Matrix::concat(km, Matrix::translate(static_cast<float>(-box->x0),
                                                                      static_cast<float>(-box->y0)))
                              : km;
    if (!box) {
      cell->error = box.error();
    } else if (Result<Recorded> recorded =
                   record_items(placed, IRect{0, 0, to_i32(double(box->width())), to_i32(double(box->height()))},
                                key.antialias != 0, key.overprint_preview != 0, annotations, monitor);
               !recorded) {
      cell->error = recorded.error();
    } else if (recorded->aborted) {
      cell->error = abort_error();
    } else {
      auto kept = std::make_shared<KeptRecording>();
      kept->origin = {box->x0, box->y0};
      kept->items = std::move(recorded->items);
      kept->index = std::make_shared<const BandItemIndex>(kept->items);
      kept->bytes = recording_bytes(kept->items) + kept->index->memory_bytes();
      cell->recording = std::move(kept);
    }
    // Set after errors as well, so a reader that sees it must still test `recording` for null. The
    // release store pairs with the acquire load in memory_size().
    cell->filled.store(true, std::memory_order_release);
  });
  const std::shared_ptr<const KeptRecording> kept = cell->recording;

  bool stayed = true;
  // A failed recording leaves the slots so that a later call can try again. An oversized one
  // leaves too, but is still drawn below for this call.
  if (!kept || kept->bytes > kMaxRecordingBytes) {
    remove_slot(cell.get());
    stayed = false;
  }
  if (made_here && kept) recordings_made_.fetch_add(1, std::memory_order_relaxed);
  if (made_here && stayed) {
    update_display_list_size(this, memory_size());
    const uint64_t budget = cache_budget();
    // Trims to seven eighths of the budget, so a budget of 800 is cut to 700 and the next small
    // growth need not trim again.
    trim_caches(budget - budget / 8);
  }
  if (kept) {
    // Turns the target's corner into recording coordinates by taking off the whole-pixel pan and
    // the recorded box's corner. With placement.x0 = 100, fe = 12 and a recorded origin of 5,
    // drawing starts at column 83.
    const std::pair<int32_t, int32_t> origin{
        to_i32(static_cast<double>(placement.x0) - fe - kept->origin.first),
        to_i32(static_cast<double>(placement.y0) - ff - kept->origin.second)};
    return render_items_in_bands(kept->items, kept->index.get(), origin, target, flags, over_existing, monitor, bgra,
                                 limits_.clip_mask_bytes);
  }
  // Only the caller that made the recording reports its error. Those that waited on it draw
  // directly under their own monitor, so one caller's abort does not end the others' renders.
  if (made_here && cell->error) return *cell->error;
  return draw_direct(full, placement, target, flags, annotations, monitor, over_existing, bgra);
}

}  // namespace kx
