// AnnotPage: the page context of every annotation operation. It binds a
// document provider to a page and its annotation table, names annotations
// by 32-bit ids, hands out their dictionaries and stores them back.
//
// Ids: an annotation stored as an object is named by its object number; a
// dictionary written directly into /Annots by kSyntheticIdBase plus its
// position. When such a dictionary is made an object ("Promote
// annotations") its synthetic id keeps naming it while the document is open.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/annot/annot_geometry.h"
#include "kx/annot/annot_type.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/page_annots.h"
#include "kx/result.h"

namespace kx {

using AnnotId = uint32_t;

inline constexpr AnnotId kSyntheticIdBase = 0x7F000000;
// Positions beyond this get no synthetic id (the ids would pass 2^32 - 2).
inline constexpr uint64_t kMaxSyntheticPosition = 2164260862;
inline constexpr std::string_view kPromoteAnnotsLabel = "Promote annotations";

struct AnnotLookup {
  enum Kind : uint8_t { Indirect, Direct, NotOnPage };
  Kind kind = NotOnPage;
  uint32_t num = 0;  // Indirect: the object number
  Dict dict;         // Direct: a copy of the dictionary
};

// Measurement settings of Line, Polygon and PolyLine annotations.
struct MeasureSettings {
  std::string ratio;                // /R, e.g. "1 in = 10 ft"
  std::optional<std::string> unit;  // the length unit of /X
  float factor = 1;                 // the conversion factor of /X

  bool operator==(const MeasureSettings&) const = default;
};

enum class ReviewState : uint8_t { None, Accepted, Rejected, Cancelled, Completed };

struct ReviewStatus {
  ReviewState state = ReviewState::None;
  std::optional<std::string> author;

  bool operator==(const ReviewStatus&) const = default;
};

class AnnotPage {
 public:
  // The page's table from the cache; fails for a page beyond the last.
  static Result<AnnotPage> open(const DocProvider& provider, uint64_t page_index);

  const DocProvider& provider() const { return *provider_; }
  uint64_t page_index() const { return page_index_; }
  const PageAnnots& table() const { return *table_; }

  // The ids in /Annots order; pop-ups and repeated references are left out.
  std::vector<AnnotId> annot_ids() const;
  AnnotLookup lookup(AnnotId id) const;
  // The object number when the id names an object, else the id itself.
  AnnotId current_id(AnnotId id) const;
  Result<Dict> annot_dict(AnnotId id) const;
  // The same dictionary as an object, an object's shared rather than copied
  // (for readers that only look).
  Result<Object> annot_value(AnnotId id) const;
  // The generation the page's /Annots refers to the object with (0 when it
  // is not there).
  uint16_t reference_generation(uint32_t num) const;
  // The annotation's object number, making the page's direct annotation
  // dictionaries objects first (one "Promote annotations" step).
  Result<uint32_t> object_number(AnnotId id);

  // Entry access; each fails as annot_dict does.
  Result<bool> has_entry(AnnotId id, std::string_view key) const;
  Result<std::string> text_entry(AnnotId id, std::string_view key) const;
  Status set_text_entry(AnnotId id, std::string_view key, std::string_view text, bool mark);
  // Seconds since 1970 UTC; 0 when missing or unreadable.
  Result<int64_t> date_entry(AnnotId id, std::string_view key) const;
  // A negative time means now.
  Status set_date_entry(AnnotId id, std::string_view key, int64_t seconds);
  Result<AnnotType> annot_type(AnnotId id) const;

  // Stores the dictionary as the annotation's object.
  Status store_dict(AnnotId id, Dict dict);
  // The same, then the engine-appearance mark on its object number.
  Status store_dict_marked(AnnotId id, Dict dict);

  // The /Annots items as the page now stands.
  std::vector<Object> annots_array() const;
  // Writes the items as the page's own direct /Annots array (never into an
  // array object other pages may share).
  Status set_annots(std::vector<Object> items);
  // Appends a reference to /Annots as one compound edit.
  Status append_annot_ref(ObjRef ref);
  // A new annotation object linked into /Annots, as one compound edit that
  // leaves nothing behind when it fails; its id (the object number).
  Result<AnnotId> add_annot(Dict dict);

  // ---- Creation, deletion and hit test.
  // A new annotation of the kind with its default entries, no appearance.
  Result<AnnotId> create(AnnotType kind);
  // Removes the annotation, its pop-up and its replies (with theirs) from
  // /Annots and deletes their objects, as one compound edit.
  Status delete_annot(AnnotId id);
  // The topmost annotation at a display-space point; pop-ups and hidden
  // annotations never, links and widgets not when `skip_links_and_widgets`.
  std::optional<AnnotId> annot_at(float x, float y, bool skip_links_and_widgets) const;

  // ---- Common properties. Rectangles are in the page's display space
  // (origin at the crop box's top left, y down, rotation and user unit
  // applied). Getters fall back to defaults on malformed values; setters
  // that change the drawing clear the caller-appearance mark and set the
  // engine mark.
  Status set_author(AnnotId id, std::string_view text);
  Status set_contents(AnnotId id, std::string_view text);
  // /CA rounded to four decimals in 0..1; not a number makes it opaque.
  Status set_opacity(AnnotId id, float opacity);
  Result<float> opacity(AnnotId id) const;
  // /F as given; read back clamped to 0..2^31-1.
  Status set_flags(AnnotId id, int32_t flags);
  Result<int32_t> flags(AnnotId id) const;
  // /Open, and on the pop-up; opening a markup annotation without one
  // creates its pop-up, as one compound edit.
  Status set_open(AnnotId id, bool open);
  Result<bool> is_open(AnnotId id) const;
  Status set_rect(AnnotId id, const Rect& display_rect);
  Result<Rect> rect(AnnotId id) const;
  // The rectangle, or for an empty one the normal appearance's box.
  Result<Rect> bounds(AnnotId id) const;
  // `key` is C or IC; 0, 1, 3 or 4 components (none removes the key).
  Status set_color(AnnotId id, std::string_view key, std::span<const float> components);
  Result<std::vector<float>> color_entry(AnnotId id, std::string_view key) const;
  Status set_border_width(AnnotId id, float width);
  Result<float> border_width(AnnotId id) const;
  // 0 solid, 1 dashed, 2 beveled, 3 inset, 4 underline; others solid.
  Status set_border_style(AnnotId id, int32_t style, std::span<const float> dash);
  Status set_icon_name(AnnotId id, std::string_view name);
  Result<std::string> icon_name(AnnotId id) const;
  // /Q clamped to 0..2.
  Status set_quadding(AnnotId id, int32_t quadding);
  Status set_file_spec(AnnotId id, Object file_spec);
  // /FS as stored (a reference stays one), or nothing.
  Result<std::optional<Object>> file_spec(AnnotId id) const;
  // The ids of the page's widget annotations that are objects.
  std::vector<AnnotId> widget_ids() const;

  // ---- Geometry, in display space. Setters do not check the subtype.
  // Appends a stroke and grows /Rect around the new points.
  Status ink_add_stroke(AnnotId id, std::span<const Point> points);
  // Empties /InkList; /Rect stays.
  Status ink_clear(AnnotId id);
  Result<std::vector<std::vector<Point>>> ink_strokes(AnnotId id) const;
  // Stored upper edge first; /Rect becomes the quads' box.
  Status set_quads(AnnotId id, std::span<const Quad> quads);
  Result<std::vector<Quad>> quads(AnnotId id) const;
  // /Rect becomes the vertices' box widened for the border and line endings.
  Status set_vertices(AnnotId id, std::span<const Point> points);
  Result<std::vector<Point>> vertices(AnnotId id) const;
  Status set_line(AnnotId id, Point a, Point b);
  // NotFound "annotation has no /L" with fewer than four numbers.
  Result<std::pair<Point, Point>> line(AnnotId id) const;
  Status set_line_leader(AnnotId id, float length, float extension, float offset);
  Status set_line_caption(AnnotId id, bool show, float dx, float dy);
  Status set_line_endings(AnnotId id, LineEnding start, LineEnding end);
  Result<std::pair<LineEnding, LineEnding>> line_endings(AnnotId id) const;

  // ---- Markup: measurement, cloudy borders, replies and review states.
  // Writes /Measure and /IT, or with no settings removes them.
  Status set_measure(AnnotId id, const std::optional<MeasureSettings>& settings);
  Result<std::optional<MeasureSettings>> measure(AnnotId id) const;
  // A Line's or PolyLine's length, a Polygon's area, in the measure's units.
  Result<double> measure_value(AnnotId id) const;
  // The /Vertices path, closed for a Polygon, in the measure's units.
  Result<double> measure_path_length(AnnotId id) const;
  // 0 removes /BE; otherwise /BE << /S /C /I intensity >> in 0..2.
  Status set_border_effect(AnnotId id, float intensity);
  Result<float> border_effect(AnnotId id) const;
  // The parent's object number when the annotation is a reply.
  Result<std::optional<AnnotId>> in_reply_to(AnnotId id) const;
  Result<bool> is_state(AnnotId id) const;
  // Plain replies, oldest first.
  Result<std::vector<AnnotId>> replies(AnnotId id) const;
  Result<std::vector<AnnotId>> replies_of_kind(AnnotId id, bool state_replies) const;
  // A hidden Text reply on the parent, as one compound edit.
  Result<AnnotId> create_reply(AnnotId parent, std::string_view contents, std::string_view author);
  // The author's review state reply, updated in place or added.
  Result<AnnotId> set_state(AnnotId parent, ReviewState state, std::string_view author);
  // The state of the latest review state reply.
  Result<ReviewStatus> state(AnnotId id) const;

 private:
  AnnotPage(const DocProvider& provider, uint64_t page_index, PageAnnotsPtr table)
      : provider_(&provider), page_index_(page_index), table_(std::move(table)) {}

  // The page's table as the document stands now (from the cache).
  Result<PageAnnotsPtr> current_table() const;
  Status append_ref_unwrapped(ObjRef ref);
  // set_annots with the new items' id set when the caller knows it.
  Status write_annots(std::vector<Object> items, std::optional<IdSet> ids);
  // Stores the dictionary under the annotation's object number, returned.
  Result<uint32_t> store(AnnotId id, Dict dict);
  // The page's display transform and its inverse (the identity when it has none).
  Matrix display_matrix() const;
  Matrix from_display() const;
  // The width the generators read, before a change: at least 1.
  float padding_width(const Dict& dict) const;
  // Drops the caller mark, edits the dictionary, stores it with the engine mark.
  template <class Edit>
  Status redraw_edit(AnnotId id, Edit&& edit);
  // Edits the dictionary and stores it, with or without the engine mark.
  template <class Edit>
  Status plain_edit(AnnotId id, bool mark, Edit&& edit);

  const DocProvider* provider_;
  uint64_t page_index_;
  PageAnnotsPtr table_;
};

// Appearance marks, kept per document identity: the engine mark says the
// engine changed the annotation since its appearance was made; the caller
// mark says the caller supplied the appearance. Clearing an absent mark does
// nothing.
void mark_engine_appearance(const DocProvider& provider, AnnotId id);
void clear_engine_appearance(const DocProvider& provider, AnnotId id);
bool has_engine_appearance(const DocProvider& provider, AnnotId id);
void mark_caller_appearance(const DocProvider& provider, AnnotId id);
void clear_caller_appearance(const DocProvider& provider, AnnotId id);
bool has_caller_appearance(const DocProvider& provider, AnnotId id);

// Forgets a closing document's promoted ids, appearance marks and the
// appearance fonts embedded in it, and runs every added evictor with the
// identity.
void evict_annot_caches(uint64_t identity);
// Adds a per-document cache of a higher area of this component (listed
// once, kept for the process) to what `evict_annot_caches` clears.
void add_annot_cache_evictor(void (*evict)(uint64_t identity));

// The dictionary of a new reply on the parent object `parent` (not stored).
Dict build_reply_dict(const DocProvider& provider, uint32_t parent, std::string_view contents,
                      std::string_view author);

}  // namespace kx
