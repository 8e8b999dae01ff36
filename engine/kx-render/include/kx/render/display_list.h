// A page recorded once and drawn many times: at any scale, offset, clip and
// output format, by any number of threads at once. It draws from a snapshot
// of the page, so that later edits of the document cannot change it, and
// keeps up to three recordings (item lists), one per device transform;
// renders that differ only by whole pixels of offset share one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kx/core/document.h"
#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/pixmap.h"
#include "kx/render/band_item_index.h"
#include "kx/render/display_item.h"
#include "kx/render/page_snapshot.h"
#include "kx/render/render_caches.h"
#include "kx/render/render_monitor.h"
#include "kx/result.h"

namespace kx {

// The options of one display-list render.
struct RenderFlags {
  bool alpha = false;  // an alpha channel and a transparent background
  bool gray = false;   // gray output (ignored for BGRA)
  bool no_antialias = false;
  bool no_annotations = false;
  bool no_widgets = false;  // annotations without form widgets
  bool overprint_preview = false;
};

// What a recording depends on: the linear part of the device matrix (as
// bit patterns), the sub-pixel part of its offset and the switches.
struct RecordingKey {
  uint32_t a = 0, b = 0, c = 0, d = 0;
  float frac_e = 0, frac_f = 0;
  uint8_t antialias = 1;
  uint8_t annotations_drawn = 0;
  uint8_t widgets = 1;
  uint8_t overprint_preview = 0;
  bool same_as(const RecordingKey& o) const;
};

// The items of one device transform, immutable once made.
struct KeptRecording {
  // The items are in pixels from this device pixel of the recording's
  // transform (the top-left of the page box under it).
  std::pair<int32_t, int32_t> origin{0, 0};
  DisplayItems items;
  std::shared_ptr<const BandItemIndex> index;  // of `items`, shared by every render
  uint64_t bytes = 0;  // 48 an item, plus 64 + width / 4 for every fill, plus the index
};

class DisplayList;
using DisplayListPtr = std::shared_ptr<DisplayList>;

class DisplayList {
  struct Private {};

 public:
  static constexpr size_t kMaxRecordings = 3;
  static constexpr uint64_t kMaxRecordingBytes = 0x6000000;  // 96 MiB
  static constexpr uint64_t kDirectPixels = 0x4000000;       // pages above this are drawn per render
  static constexpr uint64_t kRecordingFlushLimit = 16 << 20;
  static constexpr int kSnapshotTries = 4;

  DisplayList(Private, std::shared_ptr<const PageSnapshot> snapshot, const Document& source, uint64_t page_index,
              bool no_annotations, bool hide_widgets);
  ~DisplayList();
  DisplayList(const DisplayList&) = delete;
  DisplayList& operator=(const DisplayList&) = delete;

  // Snapshots page `page_index` of `doc` (again while the document moves
  // meanwhile, at most four times), or takes the kept copy that still shows
  // it (kx/render/kept_snapshots.h), and makes the list around it.
  static Result<DisplayListPtr> build(const std::shared_ptr<const Document>& doc, uint64_t page_index,
                                      bool no_annotations, bool hide_widgets);

  // Draws into `target`, which covers `placement` of the device space of
  // `full` (the page-to-device matrix); `device` is the page's device box.
  Status recording(const Matrix& full, const IRect& device, const IRect& placement, Pixmap& target,
                   const RenderFlags& flags, const std::shared_ptr<RenderMonitor>& monitor, bool over_existing,
                   bool bgra);

  struct Recorded {
    DisplayItems items;
    bool aborted = false;
  };
  // Runs the snapshot page (and the annotations given) into items.
  Result<Recorded> record_items(const Matrix& m, const IRect& clip, bool antialias, bool overprint_preview,
                                std::span<const Object> annotations,
                                const std::shared_ptr<RenderMonitor>& monitor) const;

  // Bytes the list holds, for the cache: recordings, its render caches,
  // its snapshot and the text pages derived from it.
  uint64_t memory_size() const;
  void note_text_page_bytes(uint64_t bytes);
  // The page's size in points at scale 1, rotated: (0, 0, w, h).
  Rect bounds() const;
  // The page-to-device matrix followed by `m`, and the crop box.
  Result<std::pair<Matrix, Rect>> device_matrix(const Matrix& m) const;

  uint64_t revision() const { return snapshot_->page_revision; }
  // Whether the list still shows its page of `doc` (page_snapshot_current),
  // remembered for the document revision it was last found so at.
  bool shows_page_of(const Document& doc) const;
  uint64_t page_index() const { return page_index_; }
  // Document::id of the source document; never an address.
  uint64_t document_id() const { return document_id_; }
  uint64_t oc_stamp() const { return oc_stamp_; }
  bool no_annotations() const { return no_annotations_; }
  bool hide_widgets() const { return hide_widgets_; }
  const PageSnapshot& snapshot() const { return *snapshot_; }
  const std::shared_ptr<RenderCaches>& caches() const { return caches_; }
  const std::vector<Object>& annotations() const {
    return hide_widgets_ ? snapshot_->annotations_no_widgets : snapshot_->annotations;
  }
  const std::vector<Object>& annotations_no_widgets() const { return snapshot_->annotations_no_widgets; }
  // The source document's limits, which renders of the list keep to.
  const Limits& limits() const { return limits_; }
  size_t recording_count() const;
  // Recordings made (not found) since the list was built.
  uint64_t recordings_made() const { return recordings_made_.load(std::memory_order_relaxed); }

  // One object of any kind kept with the list, made by `make` on first use.
  std::shared_ptr<void> extension(const std::function<std::shared_ptr<void>()>& make);

 private:
  struct Cell {
    std::once_flag once;
    std::shared_ptr<const KeptRecording> recording;
    std::optional<Error> error;  // the failure of the call that filled it
    std::atomic<bool> filled{false};  // set (after the fields) once the fill ended
  };
  struct Slot {
    std::shared_ptr<Cell> cell;
    uint64_t last_use = 0;
    RecordingKey key;
  };
  std::span<const Object> chosen_annotations(const RenderFlags& flags) const;
  Status draw_direct(const Matrix& full, const IRect& placement, Pixmap& target, const RenderFlags& flags,
                     std::span<const Object> annotations, const std::shared_ptr<RenderMonitor>& monitor,
                     bool over_existing, bool bgra) const;
  void remove_slot(const Cell* cell);

  std::shared_ptr<const PageSnapshot> snapshot_;  // shared with the kept copies and other lists
  std::shared_ptr<RenderCaches> caches_;
  uint64_t document_id_ = 0;
  uint64_t page_index_ = 0;
  uint64_t oc_stamp_ = 0;
  Limits limits_;
  mutable std::mutex recordings_mutex_;
  std::vector<Slot> slots_;
  std::atomic<uint64_t> text_page_bytes_{0};
  std::atomic<uint64_t> recordings_made_{0};
  mutable std::atomic<uint64_t> shown_at_revision_{UINT64_MAX};
  std::once_flag extension_once_;
  std::shared_ptr<void> extension_;
  bool no_annotations_ = false;
  bool hide_widgets_ = false;
};

// Display lists that exist now, in the whole process.
uint64_t live_display_lists();

// Rows of the bands a w x h target is drawn in: 128, or more for a narrow
// target, so that a tile is drawn as one band (every band pays for choosing
// its items, its canvas, and walking each path and soft mask that reaches
// it), never more than about 2^17 pixels a band beyond 128 rows.
uint32_t list_band_rows(uint32_t width, uint32_t height);

// Draws items recorded in a device space into `target`, whose top-left pixel
// is `origin` of that space, in bands of list_band_rows rows (in parallel
// when the target is large), each band replaying only what `index` (of `items`; made
// for this call when null) selects for it. A stop request seen at any band
// fails the call with the abort error, after telling the monitor once; a
// band whose clip masks pass `clip_mask_bytes` fails it with that limit
// error; finished bands stay drawn.
Status render_items_in_bands(std::span<const DisplayItem> items, const BandItemIndex* index,
                             std::pair<int32_t, int32_t> origin, Pixmap& target, const RenderFlags& flags,
                             bool over_existing, const std::shared_ptr<RenderMonitor>& monitor, bool bgra,
                             uint64_t clip_mask_bytes = Limits::defaults().clip_mask_bytes);

}  // namespace kx
