// Tiling patterns under redaction: a pattern's cell is content drawn again
// in every tile of the area it fills. The boxes painted with a pattern
// colour are gathered while the content is read; once it is read, a
// pattern painted under the areas is drawn from a copy whose cell lost what
// lies under the areas in any tile of those boxes (the cell's own space:
// the pattern matrix maps it to the base space, as the renderer maps it,
// and in a form to the form's space too, as other readers map it).
#include <algorithm>
#include <cmath>
#include <limits>

#include "content_rewrite.h"
#include "kx/annot/pdf_values.h"
#include "kx/render/render_interpreter.h"

namespace kx {
namespace {

// Tiles one painted box may bring into a cell's areas; past that the whole
// cell counts as covered.
constexpr int64_t kMaxPatternTiles = 4096;

bool is_construction(std::string_view op) {
  return op == "m" || op == "l" || op == "c" || op == "v" || op == "y" || op == "re" || op == "h";
}

bool fills(std::string_view op) {
  return op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" || op == "b*";
}

bool strokes(std::string_view op) {
  return op == "S" || op == "s" || op == "B" || op == "B*" || op == "b" || op == "b*";
}

Rect empty_rect() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return Rect{inf, inf, -inf, -inf};
}

void add_point(Rect& box, Point p) {
  box.x0 = std::min(box.x0, p.x);
  box.y0 = std::min(box.y0, p.y);
  box.x1 = std::max(box.x1, p.x);
  box.y1 = std::max(box.y1, p.y);
}

// The corners follow the order of Quad: top left, top right, bottom left, bottom right, as they
// lie before the mapping.
Quad quad_of(const Matrix& m, const Rect& r) {
  return Quad{m.transform_point({r.x0, r.y1}), m.transform_point({r.x1, r.y1}), m.transform_point({r.x0, r.y0}),
              m.transform_point({r.x1, r.y0})};
}

Quad transformed(const Matrix& m, const Quad& q) {
  return Quad{m.transform_point(q.p1), m.transform_point(q.p2), m.transform_point(q.p3), m.transform_point(q.p4)};
}

Quad moved(const Quad& q, float dx, float dy) {
  return Quad{{q.p1.x + dx, q.p1.y + dy}, {q.p2.x + dx, q.p2.y + dy}, {q.p3.x + dx, q.p3.y + dy},
              {q.p4.x + dx, q.p4.y + dy}};
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

// A step as the renderer reads it: its absolute value, the box's extent
// when zero or not a number.
float step_of(const DocProvider& provider, const Dict& dict, std::string_view key, float extent) {
  const std::optional<double> value = provider.get_resolved(dict, key).as_number();
  float step = value ? std::fabs(static_cast<float>(*value)) : 0;
  if (step == 0 || !std::isfinite(step)) step = extent;
  return step;
}

}  // namespace

// Writes the colour operator and keeps track of the pattern it selects. The paint state holds an
// index into pattern_uses_, or -1 for no pattern, and the use remembers which bytes of out_ the
// operator takes, so that finish_patterns can replace them later.
Status ContentRewriter::set_colour(std::string_view op, const std::vector<Object>& operands) {
  const bool stroke = op == "CS" || op == "SC" || op == "SCN" || op == "G" || op == "RG" || op == "K";
  int& current = stroke ? state_.paint.stroke_pattern : state_.paint.fill_pattern;
  // Any colour or colour space operator ends the pattern set before it. Without the reset, later
  // paint would be noted for a pattern no longer in force.
  current = -1;
  const size_t start = out_.size();
  KX_TRY(write_operator(out_, operands, op));
  if ((op == "scn" || op == "SCN") && !operands.empty()) {
    if (const std::optional<std::string_view> name = operands.back().as_name()) {
      // Each setting makes a use of its own, even for a name seen before, because each line
      // gathers its own boxes and is patched alone. The size before the push is the index of the
      // new entry.
      current = static_cast<int>(pattern_uses_.size());
      pattern_uses_.push_back({start, out_.size(), operands, std::string(op), std::string(*name), {}});
    }
  }
  return ok_status();
}

// Follows the path only for its bounding box in the space the ctm maps to. The first construction
// operator starts a box and a painting operator or n ends it; others, such as W, leave it as it
// is.
void ContentRewriter::note_path(std::string_view op, const std::vector<Object>& operands) {
  if (is_construction(op)) {
    if (!path_has_points_) path_box_ = empty_rect();
    path_has_points_ = true;
    const Matrix& m = state_.ctm;
    if (op == "re" && operands.size() >= 4) {
      const float x = number_operand(operands, 0), y = number_operand(operands, 1);
      const float w = number_operand(operands, 2), h = number_operand(operands, 3);
      for (const Point p : {Point{x, y}, Point{x + w, y}, Point{x, y + h}, Point{x + w, y + h}}) {
        add_point(path_box_, m.transform_point(p));
      }
    } else {
      // Control points are taken with the end points, which can only widen the box, and h has no
      // operands and adds nothing.
      for (size_t i = 0; i + 1 < operands.size(); i += 2) {
        add_point(path_box_, m.transform_point({number_operand(operands, i), number_operand(operands, i + 1)}));
      }
    }
    return;
  }
  const bool fill = fills(op), stroke = strokes(op);
  if (!fill && !stroke && op != "n") return;
  // A path ended by n paints nothing, so its box is dropped without being noted.
  if (path_has_points_ && (fill || stroke)) note_paint(fill, stroke, path_box_);
  path_has_points_ = false;
}

void ContentRewriter::note_paint(bool fill, bool stroke, Rect box) {
  const auto add = [&](int use, Rect painted) {
    // Boxes that miss the areas are not kept, so a use with an empty painted list is one whose
    // pattern can stay as it is.
    if (use < 0 || !context_.areas.touches_rect(painted)) return;
    pattern_uses_[static_cast<size_t>(use)].painted.push_back(painted);
  };
  if (fill) add(state_.paint.fill_pattern, box);
  if (stroke && state_.paint.stroke_pattern >= 0) {
    // Half the line width either side, in page units, and a point more for joins.
    const Matrix& m = state_.ctm;
    // The larger of the two axis scales is used, so that an uneven ctm does not make the margin
    // too small along one axis.
    const float scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    // Widths below 1 count as 1. At scale 1, a width of 0.2 grows the box by 1 * 1 * 2 + 1 = 3 on
    // each side, and a width of 4 by 9.
    const float grow = std::max(state_.paint.line_width, 1.0f) * scale * 2 + 1;
    add(state_.paint.stroke_pattern, Rect{box.x0 - grow, box.y0 - grow, box.x1 + grow, box.y1 + grow});
  }
}

void ContentRewriter::note_xobject_paint(const std::vector<Object>& operands) {
  const std::optional<std::string_view> name = operands.empty() ? std::nullopt : operands[0].as_name();
  const Object entry = name ? xobject_entry(*name) : Object();
  if (entry.is_null()) return;
  Result<Object> resolved = context_.provider.resolve(entry);
  if (!resolved.ok() || !resolved->is_stream()) return;
  const Dict& dict = resolved->as_stream()->dict;
  const Object subtype = context_.provider.get_resolved(dict, "Subtype");
  // This comes before the return below, because a form without Resources matters whether or not a
  // pattern is the current colour.
  if (subtype.is_name("Form") && dict.get("Resources") == nullptr) forms_inherit_resources_ = true;
  if (state_.paint.fill_pattern < 0 && state_.paint.stroke_pattern < 0) return;
  if (subtype.is_name("Image")) {
    // A stencil mask paints the fill colour through its samples.
    if (context_.provider.get_resolved(dict, "ImageMask").as_bool().value_or(false)) {
      // An image covers the unit square of user space, so its box is that square under the ctm. A
      // mask takes the fill colour only.
      note_paint(true, false, state_.ctm.transform_rect(Rect{0, 0, 1, 1}));
    }
  } else if (subtype.is_name("Form")) {
    // The form paints with the colours it inherits anywhere in its box.
    const DocProvider& provider = context_.provider;
    const Matrix matrix = provider.get_resolved(dict, "Matrix").as_matrix().value_or(Matrix::identity());
    const std::optional<Rect> bbox = provider.get_resolved(dict, "BBox").as_rect();
    // The form's own matrix applies first and the ctm after it, which takes the BBox from form
    // space to the space of the painted boxes.
    const Matrix form_ctm = Matrix::concat(matrix, state_.ctm);
    if (bbox) note_paint(true, true, form_ctm.transform_rect(*bbox));
  }
}

// The arguments are the matrices from before the text operator, while text_matrix_ and
// line_matrix_ hold those after it.
void ContentRewriter::note_text_paint(const Matrix& text_before, const Matrix& line_before) {
  // Modes 4 to 6 paint like 0 to 2 and add a clip. Modes 3 and 7 paint nothing and so return
  // below.
  const int mode = state_.paint.render_mode;
  const bool fill = mode == 0 || mode == 2 || mode == 4 || mode == 6;
  const bool stroke = mode == 1 || mode == 2 || mode == 5 || mode == 6;
  if (!(fill && state_.paint.fill_pattern >= 0) && !(stroke && state_.paint.stroke_pattern >= 0)) return;
  // The run lies between where it started and where it ended, within an em
  // of its baseline either side.
  const float em = std::fabs(state_.text.size) + std::fabs(state_.text.rise);
  Rect box = empty_rect();
  // The line matrices count too: an operator such as ' goes to the next line before it shows text,
  // so the run starts at neither the old nor the new text matrix.
  const Matrix* places[] = {&text_before, &line_before, &text_matrix_, &line_matrix_};
  for (const Matrix* m : places) {
    const Matrix to_page = Matrix::concat(*m, state_.ctm);
    for (const Point p : {Point{-em, -em}, Point{-em, em}, Point{em, -em}, Point{em, em}}) {
      add_point(box, to_page.transform_point(p));
    }
  }
  note_paint(fill, stroke, box);
}

// Context is built from the member areas, which must therefore be declared before it.
ChildRedaction::ChildRedaction(RedactionContext& p, RedactionAreas a, uint32_t flags, const Matrix& base,
                               uint32_t entered)
    : parent(p), areas(std::move(a)), context(p.provider, areas, p.fill, flags) {
  context.base = base;
  context.operators = parent.operators;
  context.form_copies = parent.form_copies;
  context.forms = parent.forms;
  // The entered number joins the chain, so the same pattern met again inside itself is recognised.
  // A pattern without a number enters as 0, which finish_patterns does not match.
  context.forms.push_back(entered);
  context.saved_states = parent.saved_states;
}

// Operators and form copies are running totals that began at the parent's values, so they are
// assigned: with 100 before and 130 after, the parent gets 130, where adding would give 230. The
// removal counts and reused_copies are the child's own and are added.
ChildRedaction::~ChildRedaction() {
  parent.operators = context.operators;
  parent.form_copies = context.form_copies;
  parent.counts.glyphs_removed += context.counts.glyphs_removed;
  parent.counts.images_removed += context.counts.images_removed;
  parent.counts.images_replaced += context.counts.images_replaced;
  parent.counts.paths_removed += context.counts.paths_removed;
  parent.reused_copies += context.reused_copies;
}

// Returns the redacted copy, or nullopt when the pattern can stay: it has no BBox, draws no tile,
// has no area in its cell or lost nothing. Content that cannot be read whole or exceeds a limit is
// an error, which stops the redaction.
Result<std::optional<ObjRef>> ContentRewriter::rewrite_pattern(const Stream& pattern, uint32_t number,
                                                               const PatternUse& use) {
  const DocProvider& provider = context_.provider;
  const std::optional<Rect> raw_box = provider.get_resolved(pattern.dict, "BBox").as_rect();
  if (!raw_box) return std::optional<ObjRef>();
  const Rect bbox{std::min(raw_box->x0, raw_box->x1), std::min(raw_box->y0, raw_box->y1),
                  std::max(raw_box->x0, raw_box->x1), std::max(raw_box->y0, raw_box->y1)};
  const float xs = step_of(provider, pattern.dict, "XStep", bbox.x1 - bbox.x0);
  const float ys = step_of(provider, pattern.dict, "YStep", bbox.y1 - bbox.y0);
  const Matrix matrix = provider.get_resolved(pattern.dict, "Matrix").as_matrix().value_or(Matrix::identity());
  // The pattern matrix is joined to the base and not to the current ctm, as a pattern does not
  // move with the cm operators around its use.
  const Matrix cell = Matrix::concat(matrix, context_.base);
  if (!(xs > 0 && ys > 0 && std::isfinite(xs) && std::isfinite(ys)) || !cell.invert() || !cell.is_finite()) {
    return std::optional<ObjRef>();  // the renderer draws no tile
  }
  // The renderer maps the cell to the base space; in a form, other readers
  // map it to the form's space: the cell loses what either puts there.
  std::vector<Matrix> mappings = {cell};
  const Matrix in_form = Matrix::concat(matrix, initial_ctm_);
  // The same inverse test as for cell above, so the inverse of each mapping can be dereferenced in
  // the loop. An equal mapping is left out, as it would only yield the same quads twice.
  if (in_form.is_finite() && in_form.invert() && !(in_form == cell)) mappings.push_back(in_form);

  // The areas each tile meeting a painted box brings back to the first
  // tile (taken to pattern space, moved by the tile's step, drawn under the
  // renderer's mapping).
  std::vector<Quad> quads;
  bool whole_cell = false;
  const RedactionAreas& areas = context_.areas;
  for (const Rect& painted : use.painted) {
    for (size_t k = 0; k < std::min(areas.quads.size(), areas.rects.size()) && !whole_cell; ++k) {
      const Rect& r = areas.rects[k];
      // Only the part of the area within the painted box counts. A part without width or height is
      // still kept, since the test below allows equality.
      const Rect region{std::max(r.x0, painted.x0), std::max(r.y0, painted.y0), std::min(r.x1, painted.x1),
                        std::min(r.y1, painted.y1)};
      if (!(region.x0 <= region.x1 && region.y0 <= region.y1)) continue;
      // An area wholly within the box keeps its exact quad, which may be slanted; one that is cut
      // is taken as the rectangle left of it.
      const Quad area = inside(r, painted) ? areas.quads[k] : quad_of(Matrix::identity(), region);
      for (const Matrix& mapping : mappings) {
        const Matrix inverse = *mapping.invert();
        const Rect q = inverse.transform_rect(region);
        const Quad in_cell = transformed(inverse, area);
        // Tile i is the box moved by i * xs, and these are the first and last tiles to meet q.
        // With a box from 0 to 10, a step of 10 and q from 25 to 38, ceil(1.5) = 2 and floor(3.8)
        // = 3, so tiles 2 and 3 are taken.
        const double i0 = std::ceil((q.x0 - bbox.x1) / xs), i1 = std::floor((q.x1 - bbox.x0) / xs);
        const double j0 = std::ceil((q.y0 - bbox.y1) / ys), j1 = std::floor((q.y1 - bbox.y0) / ys);
        // Steps wider than the box leave gaps. With a box from 0 to 10, a step of 30 and q from 12
        // to 20, i0 is 1 and i1 is 0: no tile is met.
        if (!(i1 >= i0 && j1 >= j0)) continue;
        const double columns = i1 - i0 + 1, rows = j1 - j0 + 1;
        // Not a number, or steps too fine to count at that distance.
        if (!(columns * rows <= kMaxPatternTiles) || i0 + columns - 1 != i1 || j0 + rows - 1 != j1) {
          // The break leaves the mappings, and the condition of the loop over the areas stops that
          // one here and for the painted boxes still to come.
          whole_cell = true;
          break;
        }
        // Counts from zero and adds i0 as a double, because i0 may lie beyond the integer range
        // while the number of tiles is limited.
        for (int64_t a = 0; a < static_cast<int64_t>(columns); ++a) {
          for (int64_t b = 0; b < static_cast<int64_t>(rows); ++b) {
            const float tx = static_cast<float>(i0 + static_cast<double>(a)) * xs;
            const float ty = static_cast<float>(j0 + static_cast<double>(b)) * ys;
            // Moving back by the tile's offset puts the area on the first tile: for tile 2 at step
            // 10, x = 25 becomes 5. The way back to the base goes through cell even for quads
            // found with in_form, because the nested rewriter starts from cell.
            quads.push_back(transformed(cell, moved(in_cell, -tx, -ty)));
            // This limit holds for the quads of all painted boxes together, where the one above is
            // for a single area.
            if (quads.size() > static_cast<size_t>(kMaxPatternTiles)) whole_cell = true;
          }
        }
      }
    }
  }
  // One quad over the whole box replaces those gathered so far, which may be incomplete.
  if (whole_cell) quads = {quad_of(cell, bbox)};
  if (quads.empty()) return std::optional<ObjRef>();

  // Checked before the cell is read, so a long chain of nested patterns ends in an error and not
  // in ever deeper recursion.
  if (context_.forms.size() > RenderInterpreter::kMaxNestingDepth ||
      context_.saved_states >= RenderInterpreter::kMaxSavedStates) {
    return content_too_complex_error();
  }
  Result<std::vector<uint8_t>> data = provider.stream_data_whole(pattern);
  if (!data.ok()) return Error::syntax("content that cannot be read whole cannot be redacted");
  const std::optional<Dict> own_resources = provider.get_dict(pattern.dict, "Resources");
  // A pattern without Resources has its names looked up in those of the content that uses it.
  const Dict& cell_resources = own_resources ? *own_resources : resources();
  // The child has to outlive nested, which works on its context. On each return below, its
  // destructor passes the totals and counts to the parent.
  ChildRedaction child(context_, RedactionAreas::from_quads(std::move(quads)), context_.flags, cell, number);
  ContentRewriter nested(child.context, cell_resources, cell);
  KX_TRY_ASSIGN(ContentRewrite rewritten, nested.run(*data));
  // With nothing removed no copy is made, and the content goes on using the pattern it names.
  if (child.context.removed_total() == 0) return std::optional<ObjRef>();
  if (++child.context.form_copies > kMaxRedactedFormCopies) return content_too_complex_error();

  Dict copy = pattern.dict;
  // The rewritten bytes are no longer in the old encoding, so the keys that describe it must not
  // go into the copy.
  for (std::string_view key : {"Filter", "DecodeParms", "Length"}) copy.remove(key);
  if (rewritten.resources) copy.set("Resources", Object::from_dict(std::move(*rewritten.resources)));
  KX_TRY_ASSIGN(const ObjRef added, provider.add_stream(std::move(copy), as_bytes(rewritten.bytes), true));
  return std::optional<ObjRef>(added);
}

// Has to run after the content is read, when each use has all its painted boxes. A use whose
// pattern needs a copy gets a new resource name and a patch for its line; the others are left as
// written.
Status ContentRewriter::finish_patterns() {
  if (pattern_uses_.empty()) return ok_status();
  const std::optional<Dict> patterns = context_.provider.get_dict(resources(), "Pattern");
  for (const PatternUse& use : pattern_uses_) {
    const Object* entry = patterns ? patterns->get(use.name) : nullptr;
    std::optional<ObjRef> copy;
    if (entry != nullptr && !use.painted.empty()) {
      const std::optional<ObjRef> ref = entry->as_ref();
      const uint32_t number = ref ? ref->num : 0;
      // A pattern already being rewritten further up is not entered again, as that would never
      // end. Number 0 stands for a direct object and matches nothing.
      const bool entered =
          number != 0 && std::find(context_.forms.begin(), context_.forms.end(), number) != context_.forms.end();
      Result<Object> resolved = context_.provider.resolve(*entry);
      if (!entered && resolved.ok() && resolved->is_stream() &&
          context_.provider.get_resolved(resolved->as_stream()->dict, "PatternType").as_int() ==
              std::optional<int64_t>(1)) {
        KX_TRY_ASSIGN(copy, rewrite_pattern(*resolved->as_stream(), number, use));
      }
    }
    if (!copy) {
      // One name can land in both used_names_ and dropped_names_, when one of its uses needs a
      // copy and another does not.
      used_names_.emplace("Pattern", use.name);
      continue;
    }
    dropped_names_.emplace("Pattern", use.name);
    // Pattern P1 copied to object 57 asks for the name P1_r57. The name that add_resource returns
    // is the one written into the content.
    const std::string wanted = use.name + "_r" + std::to_string(copy->num);
    KX_TRY_ASSIGN(const std::string name, add_resource("Pattern", wanted, Object::from_ref(*copy)));
    std::vector<Object> operands = use.operands;
    // Only the name at the end changes; tint components before it stay as they were.
    operands.back() = Object::new_name(name);
    // The change is recorded and out_ is left alone here, because replacing text of another length
    // at once would shift the positions held by later uses.
    Patch patch{use.line_start, use.line_end, {}};
    KX_TRY(write_operator(patch.text, operands, use.op));
    patches_.push_back(std::move(patch));
  }
  return ok_status();
}

}  // namespace kx
