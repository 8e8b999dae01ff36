// The rewrite of one content stream without what lies under redaction areas:
// the state it tracks (the renderer's rules, so that what it tests is what is
// drawn), and the operator families it edits.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/annot/doc_font_metrics.h"
#include "kx/annot/doc_provider.h"
#include "kx/annot/redaction.h"
#include "kx/annot/redaction_images.h"
#include "kx/core/content_parser.h"
#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

// Operators and inline images one page rewrite reads at most, nested forms
// included.
inline constexpr uint64_t kMaxRedactedOperators = 50000000;
// Form copies one page rewrite makes at most: forms that draw each other
// several times over would otherwise make one for every path to a glyph.
inline constexpr uint64_t kMaxRedactedFormCopies = 20000;

struct Type3Glyph;

// What one page rewrite shares with every form it enters.
struct RedactionContext {
  const DocProvider& provider;
  const RedactionAreas& areas;
  std::optional<FillColor> fill;
  uint32_t flags = 0;
  DocFontMetricsCache fonts;
  // A pixel edit per image object and the matrix it was drawn with.
  std::map<std::pair<uint32_t, std::array<float, 6>>, ImageRedaction> images;
  // The copy a form with resources of its own got under a matrix (none: the
  // form lost nothing there), so that a form drawn again the same way is
  // not rewritten again; and how many copies were made.
  std::map<std::pair<uint32_t, std::array<float, 6>>, std::optional<ObjRef>> forms_done;
  uint64_t form_copies = 0;
  RedactionCounts counts;
  uint64_t operators = 0;
  // The space a pattern's matrix maps to: the page's default space, a
  // pattern cell's or a Type 3 glyph's (as the renderer sets it).
  Matrix base;
  // Set while a Type 3 font's text is shown: each glyph as it was tested.
  std::vector<Type3Glyph>* type3_glyphs = nullptr;
  // The page's /StructParents, and the marked-content ids (with the
  // /StructParents key of the stream holding them) whose sequences lost
  // something: their structure elements' alternate texts go.
  std::optional<int64_t> page_struct_parents;
  std::set<std::pair<int64_t, int64_t>> lost_mcids;
  // Marked-content property objects a sequence lost content under: every
  // other use on the page is cleaned too.
  std::set<uint32_t> cleaned_properties;
  // Forms being rewritten, outermost first (0 for a direct stream).
  std::vector<uint32_t> forms;
  // States saved by q across the page and its forms, as the renderer counts them.
  size_t saved_states = 0;

  RedactionContext(const DocProvider& p, const RedactionAreas& a, std::optional<FillColor> f, uint32_t fl)
      : provider(p), areas(a), fill(f), flags(fl), fonts(p) {}

  bool text_only() const { return (flags & redact_flags::kTextOnly) != 0; }
  // Set for a kept Type 3 glyph's procedure: besides its text, the images it
  // draws wholly under the areas go (they are not the glyph's own shape).
  bool images_wholly_under = false;
  // Under kTextOnly, how an image counts: full when images_wholly_under
  // is set and it lies wholly under the areas, else clear.
  Coverage whole_images(const Matrix& m) const {
    if (!images_wholly_under) return Coverage::Clear;
    return areas.coverage(m) == Coverage::Full ? Coverage::Full : Coverage::Clear;
  }
  bool boxes_images() const {
    return (flags & redact_flags::kBoxImages) != 0 && (flags & redact_flags::kNoBoxes) == 0;
  }
  // What has changed so far, a form copy drawn again counted too: an
  // enclosing form that draws one changed as well.
  uint64_t removed_total() const {
    return counts.glyphs_removed + counts.images_removed + counts.images_replaced + counts.paths_removed +
           reused_copies;
  }
  uint64_t reused_copies = 0;
};

struct ContentRewrite {
  std::string bytes;
  // Set once a resource was added: the content's resources with it.
  std::optional<Dict> resources;
};

// The errors of a redaction that cannot be carried out.
Error content_too_long_error();     // limit exceeded: "content too long to redact"
Error content_too_complex_error();  // "content too complex to redact"

Result<ContentRewrite> rewrite_content(RedactionContext& context, Bytes content, const Dict& resources,
                                       const Matrix& ctm);
// The alternate texts (/Alt, /ActualText, /E) of the structure elements
// the lost marked-content ids belong to, and of their ancestors, whose text
// covers theirs; found through the tree's /ParentTree.
Status clean_structure_texts(const DocProvider& provider, const std::set<std::pair<int64_t, int64_t>>& lost);

// The text tracked across operators; saved and restored by q and Q.
struct TextState {
  std::shared_ptr<const DocFontMetrics> font;
  float size = 0;
  float char_spacing = 0;
  float word_spacing = 0;
  float scale = 1;  // Tz / 100
  float leading = 0;
  float rise = 0;
};

// A glyph of a Type 3 font as the text rewrite tested it: its code, its
// rendering matrix (text space at the font size to the page) and whether it
// went.
struct Type3Glyph {
  uint32_t code = 0;
  Matrix rendering;
  bool removed = false;
};

// What paints with a tiling pattern: the current colours (an index into
// the rewriter's pattern uses, -1 for none), the text rendering mode, the
// line width and the font resource name.
struct PaintState {
  int fill_pattern = -1;
  int stroke_pattern = -1;
  int render_mode = 0;
  float line_width = 1;
  std::string font_name;
};

struct TrackedState {
  Matrix ctm;
  TextState text;
  PaintState paint;
};

// "<operand> ... <op>\n", operands in object syntax.
Status write_operator(std::string& out, const std::vector<Object>& operands, std::string_view op);
// An integer or a finite real as a float; 0 for anything else.
float number_operand(const std::vector<Object>& operands, size_t index);
// "q r g b rg 0 0 1 1 re f Q\n", or "q 0 g ..." without a fill colour.
std::string image_box_content(const RedactionContext& context);
// Clamped to 0..1, four decimals, trailing zeros and point removed.
std::string format_color_component(float value);

// A show-text operator (Tj, TJ, ' or "): written back when no glyph lies
// under the areas, else rebuilt as a TJ that keeps every other glyph where
// it was. The text matrix moves as the renderer moves it.
Status rewrite_text_operator(RedactionContext& context, TrackedState& state, Matrix& text_matrix,
                             Matrix& line_matrix, std::string_view op, const std::vector<Object>& operands,
                             std::string& out);

// Path construction and painting, when paths are redacted: a path whose box
// meets the areas is not painted (its clip still applies).
class PathRedaction {
 public:
  explicit PathRedaction(RedactionContext& context) : context_(context) {}
  // False for an operator that is not a path operator.
  Status handle(const Matrix& ctm, std::string_view op, const std::vector<Object>& operands, std::string& out,
                bool& handled);
  // Path text still pending at the end of the content.
  void finish(std::string& out);

 private:
  void add_point(const Matrix& ctm, float x, float y);
  bool covered() const;
  void reset();

  RedactionContext& context_;
  std::string pending_;
  Rect box_;
  bool has_points_ = false;
  std::string clip_;
};

// The rewrite of one content stream; a form's content gets a rewriter of its
// own, starting from a fresh state under the form's matrix.
class ContentRewriter {
 public:
  ContentRewriter(RedactionContext& context, const Dict& resources, const Matrix& ctm);
  // Gives back the states it saved to the page's count.
  ~ContentRewriter();
  ContentRewriter(const ContentRewriter&) = delete;
  ContentRewriter& operator=(const ContentRewriter&) = delete;

  Result<ContentRewrite> run(Bytes content);

 private:
  // A marked-content sequence open in the output.
  struct MarkedSequence {
    uint64_t removed_before = 0;
    size_t line_start = 0;
    size_t line_end = 0;
    std::vector<Object> operands;
    // Set when its properties hold alternate text.
    std::optional<Dict> properties;
    std::optional<int64_t> mcid;
  };
  // A sequence that kept its alternate text, cleaned after all when another
  // use of the same property list lost something.
  struct KeptSequence {
    size_t line_start = 0;
    size_t line_end = 0;
    std::vector<Object> operands;
    Dict properties;
  };
  // A pattern colour set by scn or SCN, and the boxes (page space) painted
  // with it that meet the areas.
  struct PatternUse {
    size_t line_start = 0;
    size_t line_end = 0;
    std::vector<Object> operands;
    std::string op;
    std::string name;
    std::vector<Rect> painted;
  };
  // A Type 3 font's glyphs shown here: the Tf lines naming it, the codes
  // kept and removed, and where each kept code's procedure is drawn.
  struct TfLine {
    size_t start = 0;
    size_t end = 0;
    std::vector<Object> operands;
  };
  struct Type3Use {
    std::vector<TfLine> tf_lines;
    std::set<uint32_t> removed;
    std::map<uint32_t, std::vector<Matrix>> kept;
  };
  // A line of the output replaced once the content is read.
  struct Patch {
    size_t start = 0;
    size_t end = 0;
    std::string text;
  };

  const Dict& resources() const { return new_resources_ ? *new_resources_ : resources_; }
  Status apply_operator(std::string_view op, const std::vector<Object>& operands);
  Status begin_marked(std::string_view op, const std::vector<Object>& operands);
  Status end_marked();
  std::string patched(std::string bytes) const;

  // content_xobjects.cpp
  Status draw_xobject(const std::vector<Object>& operands);
  // The XObject resource under the name (null when absent), unresolved.
  Object xobject_entry(std::string_view name) const;
  Status draw_image(std::string_view name, const Object& entry, const Stream& image,
                    const std::vector<Object>& operands);
  Status draw_form(std::string_view name, const Object& entry, const Stream& form,
                   const std::vector<Object>& operands);
  Status inline_image(const InlineImage& image);
  Status write_inline_image(const InlineImage& image);
  // A new name in the category (XObject, Properties) for the value; the
  // name starts with `base` and never replaces an entry.
  Result<std::string> add_resource(std::string_view category, std::string_view base, Object value);
  // The BDC properties operand with `cleaned` in place of what it named.
  Result<Object> properties_operand(const Object& original, Dict cleaned);
  Status draw_replacement(std::string_view base, ObjRef ref);
  // A use of the XObject name written back, or dropped or drawn from a copy.
  Status keep_use(std::string_view name, const std::vector<Object>& operands);
  void drop_use(std::string_view name) { dropped_names_.emplace("XObject", name); }
  // Takes the names only dropped out of the resources.
  void prune_dropped();
  // Kept sequences whose property list was cleaned for another use.
  Status clean_shared_properties();

  // content_patterns.cpp
  Status set_colour(std::string_view op, const std::vector<Object>& operands);
  void note_path(std::string_view op, const std::vector<Object>& operands);
  void note_paint(bool fill, bool stroke, Rect box);
  void note_xobject_paint(const std::vector<Object>& operands);
  void note_text_paint(const Matrix& text_before, const Matrix& line_before);
  // Each pattern painted under the areas drawn from a copy whose cell lost
  // what its tiles put there.
  Status finish_patterns();
  Result<std::optional<ObjRef>> rewrite_pattern(const Stream& pattern, uint32_t number, const PatternUse& use);

  // content_type3.cpp
  Status show_text(std::string_view op, const std::vector<Object>& operands);
  // Each Type 3 font that lost glyphs drawn from a copy: procedures no kept
  // glyph draws emptied, kept ones without the text they put under the areas.
  Status finish_type3();

  RedactionContext& context_;
  const Dict& resources_;
  std::optional<Dict> new_resources_;
  TrackedState state_;
  std::vector<TrackedState> saved_;
  Matrix text_matrix_;
  Matrix line_matrix_;
  PathRedaction paths_;
  std::vector<MarkedSequence> marked_;
  std::vector<Patch> patches_;
  std::string out_;
  // Resource names (XObject, Properties) some use still names and names a
  // use no longer names: those only dropped leave the resources, so that
  // nothing keeps what was removed.
  using ResourceName = std::pair<std::string, std::string>;
  std::set<ResourceName> used_names_;
  std::set<ResourceName> dropped_names_;
  // The XObject name each replacement object got in these resources.
  std::map<uint32_t, std::string> replacement_names_;
  // This stream's /StructParents key (the page's, or a form's).
  std::optional<int64_t> struct_parents_;
  std::vector<KeptSequence> kept_marked_;
  std::set<std::string> cleaned_property_names_;
  std::vector<PatternUse> pattern_uses_;
  std::map<std::string, Type3Use> type3_uses_;
  // The space the content starts in: a form's at its Do, where other
  // readers map the patterns it paints.
  Matrix initial_ctm_;
  // Set once a form without resources of its own was drawn.
  bool forms_inherit_resources_ = false;
  // The box of the path under construction, in page space.
  Rect path_box_;
  bool path_has_points_ = false;
};

// A child context for content drawn under other areas (a pattern cell, a
// Type 3 glyph procedure): the parent's limits and form stack carried in,
// and its counts and use of the limits given back by `finish`.
struct ChildRedaction {
  ChildRedaction(RedactionContext& parent, RedactionAreas areas, uint32_t flags, const Matrix& base,
                 uint32_t entered);
  ~ChildRedaction();
  ChildRedaction(const ChildRedaction&) = delete;
  ChildRedaction& operator=(const ChildRedaction&) = delete;

  RedactionContext& parent;
  RedactionAreas areas;
  RedactionContext context;
};

}  // namespace kx
