// The recording interpreter of one page and device transform: runs content
// streams (the page's, and nested ones for forms and soft masks) through
// the content loop and records what they draw as display items in device
// pixels. It belongs to one thread; several interpreters of one
// document share its RenderCaches.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kx/core/content_runner.h"
#include "kx/core/object.h"
#include "kx/core/xref.h"
#include "kx/geometry.h"
#include "kx/path.h"
#include "kx/render/content_sink.h"
#include "kx/render/glyph_render.h"
#include "kx/render/graphics_state.h"
#include "kx/render/text_placement.h"
#include "kx/render/decoded_image.h"
#include "kx/render/display_item.h"
#include "kx/render/edge_list.h"
#include "kx/render/render_caches.h"
#include "kx/render/render_monitor.h"

namespace kx {

class Canvas;


class Document;

// Receives batches of items while the recording goes on (direct page
// renders draw them at once), so that a page never holds all its items.
using FlushSink = std::function<void(DisplayItems)>;

enum class PendingClip : uint8_t { None, NonZero, EvenOdd };

// The answer of a visibility expression of optional content.
enum class OcVisibility : uint8_t { Visible, Hidden, Undecidable };

// What text in a clipping rendering mode leaves for ET to clip to: the
// outlines shown, flattened into one set of device edges as they come (so
// ET clips once, whatever the glyph count; absent until text is shown in
// such a mode), and glyph masks drawn from the glyph cache.
struct TextClip {
  std::optional<EdgeBuilder> outlines;
  std::vector<MaskShape> masks;
};

// What finish() hands over. A recording cut short by a budget or the
// caller's stop check is not the page's full content, and no cache may keep
// it as such.
struct Recording {
  DisplayItems items;
  bool cut_short = false;
};

// Values the painting code leaves for the next record_fill, which takes
// and clears them.
struct PendingPaint {
  // The colour in DeviceCMYK terms, inside groups that blend in DeviceCMYK.
  std::optional<std::array<uint8_t, 4>> cmyk;
  std::shared_ptr<const Separations> separations;
  // A stroke counts an eighth of its bounds in the paint budget.
  bool stroke = false;
};

// The shape of `path` under `m`: a rectangle when an axis-aligned one stays
// axis-aligned, else its flattened edges; none when it covers nothing (or
// the scope's stop ended the flattening).
std::optional<DeviceShape> device_shape_from_path(const Path& path, const Matrix& m, FillRule rule,
                                                  const Limits& limits, const FlattenScope& scope = {});

// The font of a Font resource entry (as stored), loaded once per entry and
// document into the caches' slot: a thread that finds the slot loading
// waits for it. Safe to call from any thread beside a recording.
RenderFontPtr load_resource_font(const Document& doc, RenderCaches& caches, const Object& entry);

class RenderInterpreter {
 public:
  static constexpr size_t kMaxSavedStates = 512;
  // Forms and soft-mask groups nested deeper than this are not drawn.
  static constexpr uint32_t kMaxNestingDepth = 23;
  // Painted items a recording holds at most.
  static constexpr size_t kMaxItems = 4000000;
  static constexpr uint64_t kDefaultFlushLimit = 16 << 20;
  // The monitor is asked once every this many operators.
  static constexpr uint32_t kOperatorsPerPoll = 64;

  // `device` maps default user space to device pixels; `device_rect` is
  // the area recorded. `page_index` counts from 0 (for the budget warning).
  // With a content sink, characters and images are reported to it and
  // nothing is drawn; the sink must outlive the interpreter.
  RenderInterpreter(std::shared_ptr<const Document> doc, std::shared_ptr<RenderCaches> caches, const Matrix& device,
                    const IRect& device_rect, uint64_t page_index, RenderContentSink* sink = nullptr);

  // Runs one content stream with its resources (a dictionary, or null) to
  // its end or until the interpreter stops; q and marked content left open
  // by the stream are closed, whatever it did.
  void run_content(ContentSource source, const Object& resources);
  // Nested content already in memory (forms, soft-mask groups), under the
  // same budget; `count_bytes` adds its length to the content read, which
  // raises the budget (once per form, however often it is drawn).
  void run_stream(Bytes content, const Object& resources, bool count_bytes = true);

  // The content loop's consumer.
  bool may_continue(uint64_t delivered);
  void on_operator(std::string_view op, std::span<const Object> operands);
  void on_inline_image(InlineImage& image, std::span<const Object> operands);

  // Executes one operator; operators it does not know are ignored.
  void run_operator(std::string_view op, std::span<const Object> operands);

  // --- optional content and reports ---

  // Whether content under an /OC entry (a group or a membership
  // dictionary, as stored) shows with the layers of the render caches.
  // Anything unreadable shows.
  bool oc_visible(const Object& entry) const;
  // A visibility expression; `budget` counts the nodes it may still visit.
  OcVisibility eval_visibility_expression(const Object& expression, uint32_t depth, uint32_t& budget) const;
  // Whether a BDC with these operands hides what it encloses: /OC with a
  // Properties name or an inline dictionary that is not visible.
  bool hides_content(std::span<const Object> operands) const;
  // Tells the sink of an image drawn over the unit square under the CTM
  // (nothing when there is no sink or the content is hidden).
  void report_image(std::optional<ObjRef> ref);
  RenderContentSink* content_sink() const { return sink_; }

  // --- overprint simulation ---

  // Spot colorants a recording registers at most (channels 4 to 31).
  static constexpr size_t kMaxSpotColorants = 28;
  static constexpr size_t kMaxColorantMemo = 4096;
  // The ink channels of a Separation or DeviceN space (`space`, made from
  // the cs/CS operand `operand`); none for other spaces and whenever the
  // colorants cannot be read, mapped or registered.
  ColorantMapPtr colorant_map(const Object& operand, const ColorSpacePtr& space);
  const std::vector<SpotColorant>& spot_colorants() const { return spot_colorants_; }

  // q: false (and nothing saved) when 512 states are saved already.
  bool save_state();
  // Q: pops the clips recorded since the matching q; nothing when unbalanced.
  void restore_state();
  // gs with the ExtGState resource of that name.
  void apply_ext_gstate(std::string_view name);
  // The entry `name` of the `category` dictionary of the innermost
  // resources, as stored (references stay references); no fallback to
  // outer resources.
  std::optional<Object> lookup_resource(std::string_view category, std::string_view name) const;
  // The colour space an operand of cs/CS names or is.
  ColorSpacePtr resolve_color_space(const Object& operand);
  // The soft mask of an ExtGState /SMask dictionary, its group recorded now
  // under the current state; none when it cannot be made.
  std::shared_ptr<const SoftMask> soft_mask_from_dict(const Dict& dict);
  // Draws a form XObject's content under its /Matrix (or the override),
  // clipped to its /BBox, as one transparency group when it declares one or
  // the caller forces one (soft-mask groups).
  void draw_form(const Object& form, std::optional<Matrix> matrix_override = std::nullopt, bool force_group = false);

  // --- images ---

  // Do: a form is drawn, an image decoded (or taken from the caches) and
  // drawn; a missing name, another subtype or an unusable value draws
  // nothing, silently.
  void do_xobject(std::string_view name);
  // An image XObject: pixels fine enough for its device size from the
  // document's map, the process-wide cache, another thread's decode under
  // way, or a decode now (from the file's bytes in `range` when known).
  // `key_object` is the resource value (a reference, or the stream itself).
  void draw_image_xobject(const Object& key_object, const Stream& stream, std::optional<StreamRange> range);
  // BI ... ID ... EI: the entries and data made into a stream, decoded
  // without caching and drawn; a failed decode draws nothing.
  void inline_image(const Dict& entries, Bytes data);
  // Image XObject streams a recording keeps by object number, at most.
  static constexpr size_t kMaxXObjectStreams = 4096;
  // Stored data at least this long is decoded straight from the file.
  static constexpr uint64_t kBorrowFileBytes = uint64_t{1} << 20;

  // Records decoded pixels drawn over the unit square under the CTM: a
  // fill with an image paint, resampled now to the device pixels it covers
  // when drawn axis-aligned and smaller than its size; a stencil mask
  // paints the fill colour (or the fill pattern) through its coverage.
  void draw_image(const DecodedImagePtr& image, bool stencil, bool interpolate);

  // --- text ---

  // Type 3 glyph procedures nested deeper than this are not run.
  static constexpr uint32_t kMaxType3Depth = 24;
  // Codes read from one string at most.
  static constexpr size_t kMaxCodesPerString = 4'194'304;
  // Codes of one string shown between two looks at the caller's stop.
  static constexpr size_t kCodesPerStopLook = 256;

  // Tf with a font name: the font of that resource, else the document's
  // fallback Times-Roman with a warning.
  void select_font(std::string_view name);
  // The font of a Font resource, loaded once per resource and document.
  RenderFontPtr load_font(std::string_view name);
  // Shows one string with the current text state and advances the text matrix.
  void show_text(Bytes text);
  // A number of a TJ array: moves the text matrix alone, along y for a
  // vertical font.
  void apply_tj_number(float n);

  // sh: the named shading over the clip in force (or its /BBox); anything
  // unusable draws nothing, silently.
  void paint_shading(std::string_view name);
  // The paint of a tiling pattern's cell rendered once into a tile
  // (cached per document), for `pattern` (the colour state's entry) whose
  // stream is `stream`, under `pattern_matrix` (pattern space to device);
  // `colour` for an uncoloured pattern. None paints nothing.
  std::shared_ptr<const PatternPaint> tiling_paint(const Object& pattern, const Stream& stream,
                                                   const Matrix& pattern_matrix,
                                                   std::optional<std::array<uint8_t, 3>> colour);
  // Draws a tiling pattern's cells straight into the recording when the
  // shape needs only a few; false when the caller should use the tile paint.
  bool replay_tiling_pattern(const DeviceShape& shape, float alpha, const ColorState& colour);
  // The default pattern space of the content being run.
  const Matrix& base_matrix() const { return base_matrix_; }
  // The resources of the innermost content being run (null for none).
  const Object& innermost_resources() const;
  const Document& document() const { return *doc_; }

  // --- annotations ---

  // Draws a page's annotations (its /Annots objects, in order) after its
  // content, with the page resources on the resource stack: each visible
  // one from its normal appearance fitted to its /Rect under `render` (the
  // page's base matrix), upright at the page's scale when it is NoRotate on
  // a rotated page; one without a normal appearance from the registered
  // synthesiser's appearance when it gives one (as a display list's copy of
  // the page holds it), else from an appearance written from its own entries.
  void draw_annotations(std::span<const Object> annotations, const Matrix& render, const Object& page_resources,
                        int32_t rotation);
  // Off for the copy a display list holds: the synthesiser was asked when
  // the copy was made, and what still lacks an appearance was declined.
  void set_ask_appearance_synthesiser(bool on) { ask_synthesiser_ = on; }
  // One appearance stream (`entry` as stored) drawn as a form whose /BBox,
  // mapped by its /Matrix, fills `rect`, under `annotation_matrix`.
  void draw_appearance(const Rect& rect, const Object& entry, const Matrix& annotation_matrix);
  // Writes the appearance of an annotation without one and runs it under
  // `annotation_matrix` with its opacity; nothing for subtypes without a
  // synthesis or with required entries missing.
  void synthesise_appearance(const Dict& annotation, const Matrix& annotation_matrix, const Object& page_resources);

  // The painting operators: fill and/or stroke the current path, then apply
  // a pending clip; the path is cleared painted or not.
  void paint_path(bool fill, bool stroke, bool even_odd, bool close);
  // Paints a shape with the fill colour, or the stroke colour for a stroke
  // outline: the paint of the colour, in CMYK terms inside groups that
  // blend in DeviceCMYK, with its separations under overprint simulation.
  void fill_shape(DeviceShape shape, bool stroke, float alpha, std::shared_ptr<const ImagePaint> mask_paint = nullptr);
  // Fill and stroke of one B/B* that must not show each other (stroke alpha
  // below 1 or a blend mode): a knockout group around the pair, carrying
  // the blend mode and soft mask once for both.
  void fill_and_stroke_group(std::optional<DeviceShape> fill, std::optional<DeviceShape> stroke);
  // The inks a fill (or stroke) paints, for the overprint simulation; none
  // for colour spaces without inks.
  std::shared_ptr<const Separations> separations(bool stroke) const;
  // ET: clips to the text shown in a clipping mode since BT, if any.
  void end_text_clip();
  TextClip& text_clip() { return text_clip_; }
  // Makes ET set a clip, of nothing when no outline or mask is added.
  void start_text_clip();
  // Adds a glyph outline placed by `device` to the clip ET sets.
  void add_text_clip_outline(const Path& outline, const Matrix& device);

  // Records one clip; none clips everything away.
  void push_clip(std::optional<DeviceShape> shape);
  // Records the drawing of one shape with `paint` (and the pending values,
  // which it clears), clipped to the clip in force, unless a limit stops
  // the page or nothing would show.
  void record_fill(DeviceShape shape, Paint paint, float alpha, std::shared_ptr<const ImagePaint> mask_paint = nullptr);
  // Shaded triangles drawn inside `shape`: Clip, Mesh, PopClip.
  void record_mesh_fill(DeviceShape shape, MeshItem mesh, float alpha);
  // Opens and closes a transparency group's items; no flush splits them.
  // The group's owner may fill in its record until it calls end.
  void record_begin_group(std::shared_ptr<GroupRecord> group);
  void record_end_group();
  // Counts work that is not an operator (20 a glyph or image, one per
  // kStrokeWorkPerOperator units of a stroke's work) against the operator
  // budget; false once the page has stopped.
  bool charge_paint(uint64_t operators = 20);
  static constexpr uint64_t kStrokeWorkPerOperator = 64;
  // Hands the items to the flush sink when their estimate has reached the
  // flush limit and no group or soft mask is being recorded; the clips
  // still open start the next batch.
  void flush_items();
  // Whether the items grew enough for a flush: by the flush limit, and by
  // half as much as the open clips that started the batch (each batch
  // replays them in every band, so many open clips flushed at every
  // operator would cost their number squared).
  bool flush_due() const {
    return memory_estimate_ - reopened_estimate_ >= std::max(flush_limit_, reopened_estimate_ / 2);
  }
  void set_flush_sink(FlushSink sink) { flush_sink_ = std::move(sink); }
  // Overprint preview: fills record the inks they paint.
  void set_overprint_simulation(bool on) { overprint_simulation_ = on; }
  // Without anti-aliasing, coverage the interpreter computes itself (the
  // text clip) is two-level too.
  void set_anti_alias(bool on) { anti_alias_ = on; }
  bool cmyk_recording() const { return cmyk_recording_; }
  void set_flush_limit(uint64_t bytes) { flush_limit_ = bytes; }

  // Closes the clips still open and hands over the recording.
  Recording finish();
  // Glyph masks missing from the caches are rasterised in batches (on the
  // pool when it has threads) when the items are handed over, instead of
  // one by one as the text is shown; until then their items wait in the
  // list without a mask. Off by default: items() then always holds whole
  // items.
  void set_batch_glyph_masks(bool on) { batch_glyph_masks_ = on; }
  // Rasterises the waiting glyph masks and completes their items; an item
  // whose mask turns out empty stays as an item that draws nothing.
  void complete_glyph_items();
  // The same, dropping the items that draw nothing (only where no index
  // into the list is held: a flush, the finish).
  void complete_and_compact_glyph_items();
  // A batch's masks are rasterised here, in order, until they have taken
  // this long and what is left looks as long; only then is the rest shared
  // among the pool. Waking the pool's threads costs more than a light
  // batch's whole work, and a count of masks says little of their cost
  // (tiny glyphs of many segments, large ones of few), so the cost is
  // measured as it is spent.
  // nanoseconds::max() keeps every mask on the calling thread. With a pool,
  // masks are also handed to it in chunks while the recording runs.
  static constexpr std::chrono::nanoseconds kSerialGlyphTime = std::chrono::microseconds(250);
  void set_glyph_serial_time(std::chrono::nanoseconds t) { glyph_serial_time_ = t; }
  // Masks rasterised on the pool so far (the rest were done here).
  uint64_t pooled_glyph_masks() const { return pooled_glyph_masks_; }

  const GraphicsState& state() const { return state_; }
  GraphicsState& state() { return state_; }
  const Path& path() const { return path_; }
  const DisplayItems& items() const { return items_; }
  PendingPaint& pending_paint() { return pending_; }
  uint64_t memory_estimate() const { return memory_estimate_; }
  uint64_t painted_pixels() const { return painted_pixels_; }
  uint64_t held_edges() const { return held_edges_; }
  uint32_t group_depth() const { return group_depth_; }
  size_t saved_depth() const { return saved_states_.size(); }
  uint64_t hidden_depth() const { return hidden_depth_; }
  size_t marked_content_depth() const { return marked_content_.size(); }
  PendingClip pending_clip() const { return pending_clip_; }
  const Matrix& text_matrix() const { return text_matrix_; }
  const Matrix& text_line_matrix() const { return text_line_matrix_; }
  uint64_t operator_count() const { return operator_count_; }
  bool stopped() const { return stopped_; }
  bool aborted() const { return aborted_; }
  // The limit error that ended the page inside a canvas of its own (a
  // pattern tile's, a Type 3 glyph's): the render fails with it, as with
  // one raised drawing the page.
  const std::optional<Error>& failure() const { return failure_; }
  bool uncoloured() const { return uncoloured_; }
  bool overprint_simulation() const { return overprint_simulation_; }
  uint32_t nesting_depth() const { return nesting_depth_; }
  // Asked every 64 operators whether the caller wants the recording stopped.
  void set_monitor(std::shared_ptr<RenderMonitor> monitor) { monitor_ = std::move(monitor); }
  void set_nesting_depth(uint32_t depth) { nesting_depth_ = depth; }
  const std::shared_ptr<RenderCaches>& caches() const { return caches_; }

 private:
  struct RunMarks {
    size_t saved_depth;
    size_t marked_depth;
  };
  RunMarks begin_run(const Object& resources);
  void end_run(const RunMarks& marks);

  void path_operator(char op, std::span<const Object> operands);
  void line_operator(std::string_view op, std::span<const Object> operands);
  void text_operator(std::string_view op, std::span<const Object> operands);
  void marked_content_operator(std::string_view op, std::span<const Object> operands);
  // Tf's note of the Font resource's reference, for the sink.
  void record_font_ref(std::string_view name);
  // The sink's report of one shown code.
  void report_char(const RenderFontPtr& font, uint32_t code, const GlyphChoice& glyph, const GlyphPlacement& placement,
                   const TextAdvance& advance);
  // Reads the colorants of a cs/CS operand and maps them to channels.
  ColorantMapPtr build_colorant_map(const Object& operand, const ColorSpace& space);
  void colour_operator(std::string_view op, std::span<const Object> operands);
  void set_colour_space(bool stroke, const Object& operand);
  void set_colour_components(bool stroke, std::span<const Object> operands);
  void set_device_colour(bool stroke, const ColorSpacePtr& space, size_t n, std::span<const Object> operands);
  void next_line(float tx, float ty);
  void apply_dash_entry(const Object& value);
  void apply_soft_mask_entry(const Object& value);
  // The pixels of an image stream for a draw at (width, height) device
  // pixels; none when the decode fails or the page stops first.
  LoadedImagePtr decode_image(const Object& key_object, const Stream& stream, std::optional<StreamRange> range,
                              float width, float height);
  // Whether a decoded image stays in the image caches: true for the first,
  // and while this recording's share of them holds it too (counted then).
  bool keep_in_caches(const LoadedImage& image);
  // Asks the monitor now (a decode is long): true, with the page stopped,
  // when the caller wants the recording stopped.
  bool stop_requested();
  // Flattening for this page: only its device area is kept, and a long
  // path asks the monitor as it goes.
  FlattenScope flatten_scope();

  // Whether a clip shape is a rectangle holding the whole current clip, so
  // that clipping to it changes nothing.
  bool holds_clip(const DeviceShape& shape) const;

  // A form's /Group: a transparency group, isolated or knockout; CMYK when
  // an isolated group's /CS is DeviceCMYK.
  struct FormGroup {
    bool transparency = false;
    bool isolated = false;
    bool knockout = false;
    bool cmyk = false;
  };
  FormGroup read_form_group(const Dict& form_dict);
  struct OpenGroup {
    std::shared_ptr<GroupRecord> record;
    size_t begin_index = 0;
    bool cmyk = false;
  };
  // Records the BeginGroup of a form's group over the clip in force and
  // takes the opacity, blend mode and soft mask into it.
  OpenGroup begin_form_group(const FormGroup& group);
  // Records the EndGroup and settles from the items between whether the
  // group needs a layer of its own and blends in CMYK.
  void end_form_group(const OpenGroup& group);

  // The outline of a stroke of `path` under the CTM; none when it covers
  // nothing or cannot be made.
  std::optional<DeviceShape> stroke_outline(const Path& path);

  // One glyph of a font program at the text rendering matrix, in the
  // current rendering mode.
  void show_program_glyph(const RenderFont& font, uint32_t code, const GlyphChoice& glyph,
                          const GlyphPlacement& placement);
  // Whether a glyph filled now becomes a plain Glyph item (a solid colour
  // without soft mask, separations or CMYK terms), so that its mask can wait.
  bool glyph_item_road() const;
  // Records a Glyph item whose mask is rasterised with the next batch; its
  // bounds until then are the outline's device box, a pixel wider.
  void record_missing_glyph(MissingGlyphMask missing);
  // The same for a glyph whose mask the batch already waits for.
  void record_waiting_glyph(const WaitingGlyphMask& waiting);
  struct WaitingGlyphItem;
  // The bounds of a waiting Glyph item of outline box `box`; none when
  // nothing would show.
  std::optional<IRect> admit_waiting_glyph(const Rect& box);
  void push_waiting_glyph(const IRect& bounds, const WaitingGlyphItem& item);

  // Type 3 glyphs: drawn from a mask rendered once, or by running their
  // procedure in place.
  struct Type3MaskResult {
    std::shared_ptr<const CoverageMask> mask;
    bool coloured = false;
    bool stroked = false;
    bool unusable = false;
    bool at_edge = false;
  };
  void show_type3_glyph(const RenderFont& font, uint32_t code, const Matrix& trm);
  void run_type3_glyph(const RenderFont& font, Bytes procedure, const Matrix& glyph_matrix);
  Type3MaskResult render_type3_mask(const RenderFont& font, Bytes procedure, const Matrix& glyph_matrix,
                                    const IRect& canvas);
  // The resources a glyph procedure runs with: the font's, else the current ones.
  Object type3_resources(const RenderFont& font) const;
  // Where a glyph run in place for a text clip is rendered.
  IRect type3_clip_canvas(const RenderFontType3& font, const Matrix& font_matrix, const Matrix& trm) const;
  // Whether B/B* need their knockout group: the stroke is translucent or
  // blends, and both colours paint plainly (no pattern, no None inks).
  bool fill_and_stroke_interact() const;
  // The solid paint of a colour; none (with a warning for patterns) when
  // it cannot be drawn or paints nothing.
  std::optional<Paint> paint_of(const ColorState& colour);
  // A fill with the pattern of a Pattern colour: a shading or a tile
  // paint; nothing when the pattern is unusable.
  void fill_with_pattern(DeviceShape shape, float alpha, const ColorState& colour,
                         std::shared_ptr<const ImagePaint> mask_paint);
  // Prepares a shading under `matrix` within the render's function and
  // paint budgets and the caller's stop, and records it filling `shape`.
  // A function budget that runs out leaves the shading out with a warning;
  // a mesh past the paint budget keeps what fitted and stops the page.
  void record_shading(const Shading& shading, const Matrix& matrix, bool use_background, DeviceShape shape,
                      float alpha, std::shared_ptr<const ImagePaint> mask_paint);
  // The pixels a drawing of `shape` may touch: its bounds within the
  // recorded area and the clip.
  IRect drawn_bounds(const DeviceShape& shape) const;
  // The pixels a recording may paint, overlaps counted again.
  uint64_t paint_budget() const;
  // The checks every drawing item passes: the item limit, alpha, bounds
  // and the paint budget. The bounds drawn, or none.
  std::optional<IRect> admit_drawing(const DeviceShape& shape, float alpha, bool stroke);
  // Counts a shape's memory and edges; false (page stopped) past the edges
  // a recording may hold.
  bool hold_shape(const DeviceShape& shape);
  // Stops the page with a warning in the document and the render caches.
  void stop_page(std::string text);
  // Stops the page with `error`, which the render then fails with.
  void fail_page(Error error);
  // Takes back the counts of a child interpreter that drew a tile or a
  // glyph, and its stop and failure.
  void take_child_end(const RenderInterpreter& child);
  // Fails the page with the error of a canvas drawn for it, if any; false
  // then.
  bool canvas_ok(const Canvas& canvas);
  ColorSpaceLookup color_space_lookup() const;

  std::shared_ptr<const Document> doc_;
  std::shared_ptr<RenderCaches> caches_;
  RenderContentSink* sink_ = nullptr;
  DisplayItems items_;
  PendingPaint pending_;
  FlushSink flush_sink_;
  GraphicsState state_;
  std::vector<GraphicsState> saved_states_;
  std::vector<Object> resources_;  // innermost last; null for none
  std::vector<uint8_t> marked_content_;
  std::vector<Object> form_stack_;     // forms being drawn, against recursion
  std::vector<uint64_t> type3_fonts_;  // Type 3 fonts whose procedures run, against recursion
  GlyphMemo glyph_memo_;
  // Masks waiting for the next batch, and the items that wait for them.
  struct WaitingGlyphItem {
    size_t item;    // index in items_
    uint32_t mask;  // index in glyph_batch_.masks
    int64_t px;
    int64_t py;
  };
  bool batch_glyph_masks_ = false;
  bool ask_synthesiser_ = true;
  std::chrono::nanoseconds glyph_serial_time_ = kSerialGlyphTime;
  uint64_t pooled_glyph_masks_ = 0;
  GlyphBatch glyph_batch_;
  std::vector<WaitingGlyphItem> waiting_glyph_items_;
  // With a pool, the masks of a batch are handed to it in chunks as they
  // are found, and rasterised there while the recording goes on; the
  // chunks hold the first `chunked_masks_` of glyph_batch_.masks, in order.
  struct GlyphChunk;
  static constexpr size_t kGlyphChunkMasks = 24;
  static constexpr size_t kGlyphHelpers = 3;  // the most a batch's last masks wake (see kMaxBandHelpers)
  std::vector<std::shared_ptr<GlyphChunk>> glyph_chunks_;
  size_t chunked_masks_ = 0;
  void start_glyph_chunk();
  bool glyph_pool_allowed() const;
  uint32_t type3_depth_ = 0;
  bool stroked_ = false;  // something was painted with the stroke colour
  // Forms whose bytes count in the budget, by reference or payload (the
  // object held so that its payload's identity stays its own).
  std::map<std::pair<uint64_t, const void*>, Object> counted_forms_;
  Path path_;
  Matrix base_matrix_;
  // Image XObject streams fetched in this recording, with the file range
  // of their stored data when it is known.
  struct XObjectStream {
    Object stream;
    std::optional<StreamRange> range;
  };
  std::unordered_map<uint32_t, XObjectStream> xobject_streams_;
  // Decoded-image bytes this recording left in the image caches (bounded by
  // Limits::render_image_cache_bytes), and the last image it decoded past
  // that share: drawn again at once (a strip or tile repeated), it is not
  // decoded again.
  uint64_t kept_image_bytes_ = 0;
  std::optional<RenderCaches::ImageMapKey> unkept_key_;
  LoadedImagePtr unkept_image_;
  // Tiling patterns replayed in this recording, and how often.
  std::map<RenderCaches::ObjectKey, uint32_t> replay_counts_;
  Matrix text_matrix_;
  Matrix text_line_matrix_;
  IRect device_rect_;
  std::shared_ptr<RenderMonitor> monitor_;
  uint64_t page_index_ = 0;
  uint64_t hidden_depth_ = 0;
  uint64_t operator_count_ = 0;
  // Operators since the monitor was last asked: counted apart from
  // operator_count_, which paints also raise by more than one and so could
  // step over every multiple of the poll interval.
  uint32_t operators_since_poll_ = 0;
  uint64_t content_bytes_ = 0;
  uint64_t run_start_bytes_ = 0;
  uint64_t budget_ = 0;
  uint32_t nesting_depth_ = 0;
  uint32_t soft_mask_depth_ = 0;
  uint32_t group_depth_ = 0;
  uint64_t memory_estimate_ = 0;
  uint64_t flush_limit_ = kDefaultFlushLimit;
  // The estimate of the open clips a flush put at the start of the batch.
  uint64_t reopened_estimate_ = 0;
  uint64_t painted_pixels_ = 0;
  uint64_t held_edges_ = 0;
  // Calculator operations the shading functions and tint transforms may
  // still run.
  uint64_t calculator_left_ = 0;
  PendingClip pending_clip_ = PendingClip::None;
  bool uncoloured_ = false;
  bool glyph_uncoloured_ = false;
  bool naive_cmyk_ = false;
  bool stopped_ = false;
  bool aborted_ = false;
  bool cut_short_ = false;
  std::optional<Error> failure_;
  bool cmyk_recording_ = false;
  bool overprint_simulation_ = false;
  bool anti_alias_ = true;
  TextClip text_clip_;
  // The colorant registry of the overprint simulation: spot colorant k owns
  // channel k + 4; maps remembered by colour space (held, so that its
  // identity stays its own).
  std::vector<SpotColorant> spot_colorants_;
  // The style of the font last reported to the sink (held, so that its
  // identity stays its own): the name is classified once, not per code.
  RenderFontPtr style_font_;
  uint32_t style_flags_ = 0;
  std::unordered_map<const ColorSpace*, std::pair<ColorSpacePtr, ColorantMapPtr>> colorant_memo_;
};

}  // namespace kx
