// The raster target that display items are drawn on: one band of a page, a
// small page, a tiling-pattern cell or a soft mask. It holds a stack of
// premultiplied RGBA layers (the base layer and one per transparency group
// that needs one), a clip stack of rectangles with optional 8-bit masks, a
// group stack, the coverage rasteriser and the scratch rows drawing reuses.
// A canvas belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "kx/error.h"
#include "kx/geometry.h"
#include "kx/limits.h"
#include "kx/render/canvas_records.h"
#include "kx/render/coverage.h"
#include "kx/result.h"

namespace kx {

struct SpanContext;
struct DisplayItem;
class BandStop;

// The inks of every pixel of a canvas's base layer, for the overprint
// simulation. (Declared outside Canvas so that the optional member below
// sees a complete type.)
struct OverprintState {
  static constexpr uint32_t kMaxChannels = 32;
  std::vector<uint8_t> channels;  // n bytes a pixel over the canvas, premultiplied
  std::vector<uint8_t> valid;     // whether a pixel's channels reflect its colour
  std::vector<std::shared_ptr<const SpotTable>> spot_tables;  // channel k uses entry k - 4
  uint32_t n = 4;
};

class Canvas {
 public:
  // A layer of pixels over `rect`; empty `pixels` stand for all-transparent
  // ones, allocated on the first draw that reaches the layer.
  struct Layer {
    std::vector<uint8_t> pixels;
    // Premultiplied C, M, Y, K beside the pixels, for groups that blend in
    // DeviceCMYK.
    std::optional<std::vector<uint8_t>> cmyk;
    IRect rect;
    bool knockout = false;
    // A non-isolated group's layer starts as a copy of the layer below;
    // these bytes hold the alpha of the group's own drawing (one a pixel),
    // and `backdrop` the copied pixels when the group is also knockout.
    std::vector<uint8_t> group_alpha;
    std::vector<uint8_t> backdrop;
  };

  // A clip's coverage over `rect`; nested clips that leave the coverage as
  // it is share their parent's.
  struct ClipMask {
    IRect rect;
    std::vector<uint8_t> bytes;  // width(rect) * height(rect)
  };

  // An entry without a mask clips to its rectangle; the zero rectangle
  // clips everything away.
  struct ClipEntry {
    // Holds rect; null without a mask, and for a mask of `area` not made
    // yet (has_mask set: the canvas makes it before drawing through it).
    std::shared_ptr<const ClipMask> mask;
    bool has_mask = false;
    IRect rect;
    // The clip's rectangle on the frame (see set_frame), which its mask is
    // rasterised over; rect is its part within the canvas.
    IRect frame;
    // The rectangle (with fractional edges) the coverage is while every
    // clip of the entry is a rectangle: a rectangle clipped inside it is
    // intersected with it rather than multiplied into a mask.
    std::optional<Rect> area;
    // The pops that remove the entry: clips that retired the one beneath
    // take its place (see push_clip).
    size_t pops = 1;

    // The mask bytes of device row y from column x on, (x, y) within rect.
    const uint8_t* mask_row(int32_t y, int32_t x) const {
      const IRect& m = mask->rect;
      return mask->bytes.data() + static_cast<size_t>(y - m.y0) * static_cast<size_t>(m.width()) +
             static_cast<size_t>(x - m.x0);
    }
    // The mask's bytes over rect, row by row (empty without a mask).
    std::vector<uint8_t> mask_bytes() const;
  };

  struct GroupEntry {
    IRect bounds;
    uint8_t opacity = 255;
    BlendMode blend_mode = BlendMode::Normal;
    bool layer_pushed = false;
    std::shared_ptr<const SoftMask> soft_mask;
  };

  // Soft masks are cached per canvas (the same shared mask is drawn once)
  // and nest at most this deep.
  static constexpr size_t kSoftMaskCacheSize = 4;
  static constexpr uint32_t kMaxSoftMaskDepth = 15;

  using OverprintState = kx::OverprintState;

  // A canvas over (x, y, x + width, y + height) whose pixels are all `fill`
  // (a little-endian RGBA word: the low byte is R).
  static Canvas create(int32_t x, int32_t y, uint32_t width, uint32_t height, bool anti_alias, uint32_t fill = 0);
  // A canvas drawing over the caller's pixels, which it takes as its base
  // layer without clearing them; into_pixels() hands them back. Fails when
  // the buffer is not exactly width * height * 4 bytes.
  static Result<Canvas> for_band(int32_t x, int32_t y, uint32_t width, uint32_t height, bool anti_alias,
                                 std::vector<uint8_t> pixels);

  Canvas(Canvas&&) = default;
  Canvas& operator=(Canvas&&) = default;

  // Makes the canvas stand for the part over rect() of a canvas over
  // `frame` (which holds rect()): a band drawing only the columns its items
  // reach. Path clips are rasterised over the area they have on the frame,
  // soft masks drawn over the frame, and groups open a layer when they meet
  // the frame, so every pixel comes out exactly as the frame's canvas gives
  // it: rasterising over another area rounds differently. Fills, glyphs and
  // meshes must lie within rect() (their areas are then the same on both).
  // Called before anything is drawn.
  void set_frame(const IRect& frame);

  // Closes the groups left open, then gives up the base layer's pixels.
  std::vector<uint8_t> into_pixels() &&;

  // Clips to `shape` within `bounds` inside the innermost clip.
  // `retires_parent` promises that the innermost clip is popped right
  // after this one, with nothing drawn or clipped inside it between: the
  // new clip then takes the innermost entry's place (its mask dropped once
  // the new one is made), so that a run of clips nested in one graphics
  // state holds one entry and one mask rather than one each. Broken, the
  // promise leaves this clip in force until the other pop.
  void push_clip(const DeviceShape& shape, const IRect& bounds, bool retires_parent = false);
  // Drops the innermost clip; the canvas's own entry is never removed.
  void pop_clip();

  void begin_group(const GroupRecord& group);
  // Composites the innermost group's layer into the layer below.
  void end_group();
  // Raises peak_layer_bytes() to the pixel bytes now held above the base
  // layer; the replay calls it before every group end.
  void note_layer_bytes();

  // The index of the mask's bytes (width * height over the canvas) in the
  // soft-mask cache, drawing it first when it is not there; none when soft
  // masks are nested too deep.
  std::optional<size_t> soft_mask(const std::shared_ptr<const SoftMask>& mask);
  const std::vector<uint8_t>& soft_mask_bytes(size_t index) const { return soft_masks_[index].bytes; }
  uint32_t soft_mask_depth() const { return soft_mask_depth_; }

  void fill(const FillRecord& fill);
  void draw_mesh(const MeshItem& mesh);

  // Draws display items in order: those that draw, where their bounds meet
  // the canvas; clips and groups always, so that they stay paired.
  void replay(std::span<const DisplayItem> items);
  void replay_item(const DisplayItem& item);

  // The render's stop, looked at now and then inside an item that can take
  // long (a large mesh, an image fill); once it says stop, the item ends
  // where it is, the canvas draws nothing more and stopped() is true. The
  // caller then drops the canvas's pixels. Null (the start): never stops.
  void watch_stop(BandStop* stop) { stop_ = stop; }
  bool stopped() const { return stopped_; }
  // Why the canvas stopped when a limit stopped it (its clip masks would
  // pass the limit): the render then fails with this error.
  const std::optional<Error>& failure() const { return failure_; }
  // The most bytes of clip masks held at once (Limits::clip_mask_bytes).
  void set_clip_mask_limit(uint64_t bytes) { clip_mask_limit_ = bytes; }

  IRect rect() const { return {x_, y_, end_of(x_, width_), end_of(y_, height_)}; }
  bool anti_alias() const { return anti_alias_; }
  uint64_t peak_layer_bytes() const { return peak_layer_bytes_; }
  // Whether fills keep the inks of the base layer's pixels (display-list
  // renders with overprint preview set it; a canvas starts without it).
  bool overprint_simulation() const { return overprint_simulation_; }
  void set_overprint_simulation(bool on) { overprint_simulation_ = on; }
  // Whether fills may take the shortcuts that give the same pixels as the
  // general compositing (on by default; off to compare against it).
  void set_shortcuts(bool on) { shortcuts_ = on; }
  bool shortcuts() const { return shortcuts_; }
  const std::optional<OverprintState>& overprint_state() const { return overprint_; }
  // The clips pushed and not popped, the canvas's own entry counted.
  size_t clip_depth() const { return clip_depth_; }
  const ClipEntry& innermost_clip() {
    settle_clip();
    return clips_.back();
  }
  // The bytes of clip masks held now.
  uint64_t clip_mask_bytes() const { return clip_mask_bytes_; }
  size_t layer_count() const { return layers_.size(); }

 private:
  Canvas(int32_t x, int32_t y, uint32_t width, uint32_t height, bool anti_alias);

  static int32_t end_of(int32_t origin, uint32_t size) {
    const int64_t end = int64_t{origin} + size;
    return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
  }
  Layer& top_layer() { return layers_.back(); }
  // Gives an absent layer its zero-filled pixels.
  static void allocate(Layer& layer);

  // The entry of `shape` inside `parent`, its mask made (or shared).
  ClipEntry make_clip(const DeviceShape& shape, const IRect& bounds, const ClipEntry& parent);
  // A new mask of `r`'s size counted against the limit; null (the canvas
  // failed) past it.
  std::shared_ptr<ClipMask> new_clip_mask(const IRect& r);
  // Makes the innermost clip's mask when it waits to be made.
  void settle_clip();
  // Whether clips_[index] holds a mask of its own (masks are shared only
  // with the entries just beneath): the one that counts its bytes.
  bool owns_mask(size_t index) const;
  // The coverage of path `shape` over `r` (within on_frame) into the zeroed
  // `mask`; false when the stop said stop part-way.
  bool rasterise_path_mask(const PathShape& shape, const IRect& on_frame, const IRect& r, uint8_t* mask);

  // Whether to give up the item being drawn: asks the watched stop.
  bool stop_now();
  // Stops the canvas for good with `error`.
  void fail(Error error);

  // Creates or widens the overprint state for a fill with separations.
  void prepare_overprint(const Separations& seps);
  // Forgets the inks of base-layer pixels that something without
  // separations painted (a mesh, a group composited into the base layer).
  void clear_overprint_valid(int32_t y, int32_t x, const uint8_t* coverage, size_t n);

  void fill_mask(const MaskShape& s, const IRect& area, SpanContext& ctx);
  // Whether the fill looks at the stop every few rows.
  bool watches_rows(const SpanContext& ctx) const;
  // Whether a solid fill's fully covered pixels may be written as its colour directly.
  bool plain_solid_fill(const SpanContext& ctx) const;
  void fill_rect(const RectShape& s, const IRect& area, SpanContext& ctx);
  void fill_path(const PathShape& s, const IRect& area, SpanContext& ctx);

  std::vector<Layer> layers_;
  std::vector<GroupEntry> groups_;
  std::vector<ClipEntry> clips_;
  CoverageRaster raster_;
  std::vector<uint8_t> rect_rows_;
  std::vector<uint8_t> coverage_row_;
  std::vector<uint8_t> paint_row_;
  std::vector<uint8_t> mask_row_;
  std::vector<uint8_t> mask_row2_;
  std::vector<uint8_t> group_row_;
  struct CachedSoftMask {
    std::shared_ptr<const SoftMask> key;  // held, so that its address stays unique
    std::vector<uint8_t> bytes;
  };
  std::vector<CachedSoftMask> soft_masks_;  // oldest first
  uint32_t soft_mask_depth_ = 0;
  std::optional<OverprintState> overprint_;
  uint64_t peak_layer_bytes_ = 0;
  IRect frame_;
  uint32_t width_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  uint32_t height_ = 0;
  bool anti_alias_ = true;
  bool overprint_simulation_ = false;
  bool shortcuts_ = true;
  BandStop* stop_ = nullptr;
  bool stopped_ = false;
  std::optional<Error> failure_;
  uint64_t clip_mask_limit_ = Limits::defaults().clip_mask_bytes;
  uint64_t clip_mask_bytes_ = 0;
  size_t clip_depth_ = 1;
};

}  // namespace kx
