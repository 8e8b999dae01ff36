// The text interpreter: runs a page's content, the forms it invokes and
// annotation appearances for text extraction. It keeps only the state on
// which the position, size, colour and visibility of shown text depend,
// records every shown glyph with its Unicode text, records image
// placements and thin strokes (ruling lines), follows the clip as a
// rectangle and stays within an operator budget. It is a consumer of the
// core's content runner. Nothing inside it reports an error.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kx/core/content_runner.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/geometry.h"
#include "kx/text/color_space.h"
#include "kx/text/font_cache.h"
#include "kx/text/glyph_record.h"
#include "kx/text/loaded_font.h"
#include "kx/text/optional_content.h"
#include "kx/text/text_layout.h"

namespace kx {
class Document;
class DecodeReader;
struct Page;
}

namespace kx::text {

struct TextGraphicsState {
  TextColorState fill;
  TextColorState stroke;
  Matrix ctm;
  LoadedFontPtr font;
  float font_size = 0;
  float char_spacing = 0;
  float word_spacing = 0;
  float horizontal_scaling = 1;
  float leading = 0;
  float rise = 0;
  float line_width = 1;
  std::optional<Rect> clip;
  uint8_t render_mode = 0;
};

// Decoded content of a form XObject or an appearance stream.
struct FormContent {
  SharedBytes data;
  std::optional<Dict> resources;
  std::optional<Matrix> matrix;
  bool visible = true;

  // Nothing when the stream cannot be decoded.
  static std::optional<std::shared_ptr<const FormContent>> load(const Document& doc, const HiddenOcgSet& hidden,
                                                                const Object& stream, VisibilityMemo* memo = nullptr);
};
using FormContentPtr = std::shared_ptr<const FormContent>;

// An annotation appearance that draws nothing but paths, left unrun: its
// content (a copy of its own), the matrix it runs under, and the number of
// ruling lines found before it (where its own lines go).
struct DeferredAppearance {
  FormContentPtr content;
  Matrix ctm;
  size_t at = 0;
};

// What a page pass hands over, moved out of its interpreter.
struct PagePassOutput {
  std::vector<GlyphRecord> glyphs;
  std::vector<uint32_t> text;
  std::vector<LoadedFontPtr> fonts;
  std::vector<ImageBlock> images;
  std::vector<GlyphDetail> details;
  std::vector<Rect> rulings;
  std::vector<DeferredAppearance> deferred;
};

class TextInterpreter {
 public:
  static constexpr uint64_t kDefaultBudget = 20000000;
  static constexpr size_t kMaxSavedStates = 4096;
  static constexpr size_t kMaxPathSegments = 4096;
  static constexpr size_t kMaxRulings = 50000;
  static constexpr size_t kMaxImages = 100000;
  static constexpr size_t kMaxGlyphs = 2000000;
  static constexpr size_t kMaxFonts = 65535;
  static constexpr uint32_t kMaxNesting = 24;
  static constexpr uint64_t kNestedRunCost = 20;
  // Every this many bytes of nested content lexed cost one operator, so a
  // large form drawn many times cannot run for hours.
  static constexpr uint64_t kBytesPerOperator = 32;
  // Code points one page build may hold; past it glyphs are dropped.
  static constexpr size_t kMaxCodePoints = 16000000;
  // Characters one /ActualText may contribute.
  static constexpr size_t kMaxActualTextChars = 65535;
  // Characters all /ActualText replacements of one page build may write:
  // nested sequences rewrite what inner ones wrote, so without a total a
  // few kilobytes of content could ask for billions of writes.
  static constexpr uint64_t kMaxActualTextWork = 4000000;
  // Open marked-content sequences beyond this depth are counted, not kept.
  static constexpr size_t kMaxMarkedDepth = 4096;
  static constexpr size_t kMaxXObjectEntries = 4095;
  // Bytes of decoded form content the XObject cache may hold.
  static constexpr uint64_t kMaxFormCacheBytes = uint64_t{64} << 20;
  static constexpr size_t kMaxColorSpaceEntries = 1024;

  TextInterpreter(std::shared_ptr<const Document> doc, std::shared_ptr<FontCache> fonts,
                  std::shared_ptr<const HiddenOcgSet> hidden);

  // The state a page build installs: colours black in DeviceGray, the CTM.
  void reset_graphics_state(const Matrix& ctm);

  // Fails when the page's content could not be read to its end (the file changed on disk).
  Status run_page_content(DecodeReader reader, const Dict& resources);
  void run_page_content_bytes(Bytes content, const Dict& resources);
  void run_content(const FormContent& content, const Dict& parent_resources, uint32_t depth);
  // Runs an annotation's appearance under `ctm` with a fresh page graphics
  // state and an empty q stack; both are restored afterwards.
  void run_appearance(const FormContent& content, const Matrix& ctm);
  // An annotation's appearance as run_appearance runs it; with
  // `defer_path_appearances`, one that draws nothing but paths and could
  // change nothing else is counted against the budget and kept for later
  // instead (its lines are all it would add).
  void run_annotation_appearance(const FormContentPtr& content, const Matrix& ctm);
  // Moves the collected lists out.
  PagePassOutput take_output();

  // Options of the build.
  bool collect_images = true;
  bool keep_invisible_text = true;
  bool record_details = true;
  bool annotation_content = false;
  bool defer_path_appearances = false;

  // What the run collected.
  const std::vector<GlyphRecord>& glyphs() const { return glyphs_; }
  const std::vector<uint32_t>& text() const { return text_; }
  const std::vector<LoadedFontPtr>& fonts() const { return fonts_; }
  const std::vector<ImageBlock>& images() const { return images_; }
  const std::vector<GlyphDetail>& glyph_details() const { return details_; }
  const std::vector<Rect>& rulings() const { return rulings_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  bool aborted() const { return aborted_; }
  uint64_t op_count() const { return op_count_; }
  uint64_t op_budget() const { return op_budget_; }
  const TextGraphicsState& gstate() const { return gstate_; }
  const Matrix& text_matrix() const { return text_matrix_; }
  const Document& document() const { return *doc_; }
  const HiddenOcgSet& hidden_set() const { return *hidden_; }
  // Decoded form bytes the XObject cache holds now.
  uint64_t form_cache_bytes() const { return xobject_cache_bytes_; }

  // The text of one glyph as UTF-8.
  std::string glyph_text(const GlyphRecord& glyph) const;

  // --- the content runner's consumer interface ---
  bool may_continue(uint64_t delivered);
  void on_operator(std::string_view op, std::span<const Object> operands);
  void on_inline_image(InlineImage& image, std::span<const Object> operands);

  // --- steps the operators use (public for tests) ---
  void move_text_line(float tx, float ty);
  void adjust_text_position(float amount);
  void show_string(Bytes bytes);

 private:
  struct MarkedContentEntry {
    std::shared_ptr<const std::u32string> actual_text;
    uint64_t glyph_start = 0;
    bool hidden = false;
  };
  enum class XObjectKind : uint8_t { Form, Image, Ignored };
  struct XObjectEntry {
    XObjectKind kind = XObjectKind::Ignored;
    FormContentPtr form;
  };
  struct DecodedGlyph {
    CodeText unicode;
    uint32_t code_length = 1;
    float vx = 0;
    float vy = 0;
    uint32_t code = 0;
    uint32_t cid = 0;
    float width = 0;
  };
  struct StringSetup;

  void run_loop(ContentSource& source, const Dict& resources, uint32_t depth);
  void dispatch(std::string_view op, std::span<const Object> operands);
  void warn(std::string text);

  // Graphics, paths and clip.
  std::optional<Point> transform_point(float x, float y);
  void line_to(std::optional<Point> p);
  void add_rectangle(std::optional<Point> p0, std::optional<Point> p1, std::optional<Point> p2,
                     std::optional<Point> p3);
  void paint_path(bool stroke, bool fill);
  void finish_path();
  void add_ruling(const Rect& r);
  bool meets_clip(const Rect& r) const;
  // No path under construction and no clip waiting for its path.
  bool path_state_clear() const;
  // Counts a path-only appearance against the budget and keeps it; false
  // when it must run now.
  bool defer_appearance(const FormContent& content, const Matrix& ctm);

  // Colour.
  TextColorSpacePtr resolve_color_space(const Object& operand);
  void set_device_color(bool stroke, const TextColorSpacePtr& space, std::span<const Object> operands);
  void set_color(bool stroke, std::span<const Object> operands);

  // Fonts and text.
  LoadedFontPtr font_for_name(std::string_view name);
  uint32_t font_index(const LoadedFontPtr& font);
  void decode_code(const LoadedFont& font, uint32_t code, uint32_t cid, uint32_t length, DecodedGlyph& out);
  // Records one glyph whose text is `chars` and moves `tm` past it.
  void emit_glyph(const StringSetup& setup, const DecodedGlyph& glyph, std::span<const uint32_t> chars, Matrix& tm);

  // XObjects, images, ExtGState and marked content.
  void do_xobject(std::string_view name, uint32_t depth);
  void run_form(const FormContent& form, std::optional<ObjRef> ref, uint32_t depth);
  void add_image(std::optional<ObjRef> source, const Dict* dict);
  void set_ext_gstate(std::string_view name);
  void begin_marked_content(std::span<const Object> operands, bool with_properties);
  void end_marked_content();
  void close_marked_entry(const MarkedContentEntry& entry);
  bool marked_content_visible(const Object& properties);
  std::shared_ptr<const std::u32string> marked_content_actual_text(const Object& properties);
  std::optional<Object> resource_entry(std::string_view category, std::string_view name) const;

  std::shared_ptr<const Document> doc_;
  std::shared_ptr<FontCache> font_cache_;
  std::shared_ptr<const HiddenOcgSet> hidden_;
  VisibilityMemo visibility_memo_;

  // Glyph output.
  const LoadedFont* last_font_ = nullptr;
  uint32_t last_font_index_ = 0;
  std::unordered_map<const LoadedFont*, uint32_t> font_index_map_;
  std::vector<GlyphRecord> glyphs_;
  std::vector<uint32_t> text_;
  std::vector<LoadedFontPtr> fonts_;
  std::vector<ImageBlock> images_;
  std::vector<GlyphDetail> details_;
  std::vector<Rect> rulings_;
  std::vector<DeferredAppearance> deferred_;
  std::vector<std::string> warnings_;

  // State.
  std::vector<TextGraphicsState> state_stack_;
  std::vector<ObjRef> active_forms_;
  std::vector<MarkedContentEntry> marked_content_;
  uint64_t marked_overflow_ = 0;
  std::vector<std::array<float, 4>> path_segments_;
  std::vector<Rect> path_rects_;
  TextGraphicsState gstate_;
  Matrix text_matrix_;
  Matrix line_matrix_;
  uint64_t op_count_ = 0;
  uint64_t op_budget_ = kDefaultBudget;
  std::optional<Rect> path_bounds_;
  std::optional<Point> current_point_;
  std::optional<Point> subpath_start_;
  uint32_t hidden_depth_ = 0;
  uint32_t sequence_ = 0;
  bool aborted_ = false;
  bool clip_pending_ = false;
  bool code_point_warning_ = false;
  uint64_t actual_text_work_ = 0;

  // The current run.
  const Dict* resources_ = nullptr;
  uint32_t depth_ = 0;
  bool nested_ = false;
  size_t run_state_base_ = 0;
  size_t run_marked_base_ = 0;

  // Caches of one page build.
  std::unordered_map<ObjRef, LoadedFontPtr, ObjRefHash> page_fonts_;
  // The current run's fonts by reference, by resource name: a Tf of a name
  // seen before in the run skips the resource lookups (a TeX page switches
  // font at every syllable). Emptied whenever the run's resources change.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, LoadedFontPtr, NameHash, std::equal_to<>> run_fonts_;
  std::unordered_map<ObjRef, XObjectEntry, ObjRefHash> xobject_cache_;
  uint64_t xobject_cache_bytes_ = 0;
  std::unordered_map<ObjRef, TextColorSpacePtr, ObjRefHash> color_space_cache_;
  // Spaces given directly in a resource dictionary, keyed by the entry's
  // payload and name; each value holds its entry.
  std::unordered_map<std::string, std::pair<Object, TextColorSpacePtr>> inline_space_cache_;
  std::unordered_map<const void*, std::pair<Object, std::shared_ptr<const std::u32string>>> actual_text_cache_;
};

// The interpreter's glyphs of one page, run with the page's device matrix
// at scale 1 (a helper for tests and tools; the full page build assembles
// characters, lines and blocks on top of this).
struct PageGlyphs {
  std::vector<GlyphRecord> glyphs;
  std::vector<uint32_t> text;
  std::vector<LoadedFontPtr> fonts;
  std::vector<GlyphDetail> details;
  std::vector<ImageBlock> images;
  std::vector<Rect> rulings;
  uint64_t operators = 0;
  bool aborted = false;
};
PageGlyphs interpret_page(const std::shared_ptr<const Document>& doc, const Page& page,
                          const std::shared_ptr<FontCache>& fonts, const std::shared_ptr<const HiddenOcgSet>& hidden);

}  // namespace kx::text
