// The text interpreter's runs (page pass and nested content), the operator
// budget, and the operator table.
#include <algorithm>
#include <cmath>

#include "kx/core/decode_reader.h"
#include "kx/core/document.h"
#include "kx/core/page.h"
#include "kx/text/operands.h"
#include "kx/text/text_interpreter.h"

namespace kx::text {

// Leaves the interpreter ready to run with an identity CTM; a caller that wants another one calls
// reset_graphics_state first.
TextInterpreter::TextInterpreter(std::shared_ptr<const Document> doc, std::shared_ptr<FontCache> fonts,
                                 std::shared_ptr<const HiddenOcgSet> hidden)
    : doc_(std::move(doc)), font_cache_(std::move(fonts)), hidden_(std::move(hidden)) {
  // An empty set stands in for a null one, so later code can use hidden_ without a check.
  if (!hidden_) hidden_ = std::make_shared<const HiddenOcgSet>();
  const uint64_t limit = doc_->limits().operator_limit;
  // The document's limit can only lower the budget: 0 and anything from kDefaultBudget up give the
  // default.
  op_budget_ = limit >= 1 && limit <= kDefaultBudget - 1 ? limit : kDefaultBudget;
  reset_graphics_state(Matrix::identity());
}

void TextInterpreter::reset_graphics_state(const Matrix& ctm) {
  gstate_ = TextGraphicsState{};
  gstate_.fill = {TextColorSpace::gray(), 0};
  gstate_.stroke = {TextColorSpace::gray(), 0};
  gstate_.ctm = ctm;
}

// Keeps each distinct message once and at most 64 of them, so a page repeating one problem cannot
// grow the list.
void TextInterpreter::warn(std::string text) {
  if (warnings_.size() < 64 && std::find(warnings_.begin(), warnings_.end(), text) == warnings_.end()) {
    warnings_.push_back(std::move(text));
  }
}

// Runs one content stream with its own resources, depth and stack floors, and puts the caller's
// back afterwards. It is re-entered when an operator in the stream draws nested content, so
// everything it sets must be saved in locals here.
void TextInterpreter::run_loop(ContentSource& source, const Dict& resources, uint32_t xobject_depth) {
  const Dict* outer_resources = resources_;
  const uint32_t outer_depth = depth_;
  const size_t outer_state_base = run_state_base_;
  const size_t outer_marked_base = run_marked_base_;
  const uint64_t outer_overflow = marked_overflow_;
  resources_ = &resources;
  // The names were resolved in other resources; the same name may mean another font in these.
  if (!run_fonts_.empty()) run_fonts_.clear();
  depth_ = xobject_depth;
  // The stack sizes at entry become the floor of this run: a surplus Q in a form cannot pop a
  // state its caller saved.
  run_state_base_ = state_stack_.size();
  run_marked_base_ = marked_content_.size();
  marked_overflow_ = 0;

  // Comes back into this object through may_continue, on_operator and on_inline_image.
  run_content_loop(source, *this);

  // Drops the states of q operators the stream never matched.
  if (state_stack_.size() > run_state_base_) state_stack_.resize(run_state_base_);
  // Marked content left open ends with its stream. Each entry is taken off the stack before it is
  // closed, and this happens while resources_ and depth_ are still those of this run.
  while (marked_content_.size() > run_marked_base_) {
    const MarkedContentEntry entry = std::move(marked_content_.back());
    marked_content_.pop_back();
    close_marked_entry(entry);
  }
  resources_ = outer_resources;
  // Cleared again, since the names now held belong to the inner resources.
  if (!run_fonts_.empty()) run_fonts_.clear();
  depth_ = outer_depth;
  run_state_base_ = outer_state_base;
  run_marked_base_ = outer_marked_base;
  marked_overflow_ = outer_overflow;
}

Status TextInterpreter::run_page_content(DecodeReader reader, const Dict& resources) {
  // Shared between the read callback and this function, which must ask for a failure after the
  // loop is done. What was read before the failure has been interpreted and stays recorded.
  auto shared = std::make_shared<DecodeReader>(std::move(reader));
  ContentSource source = ContentSource::from_reader([shared](std::span<uint8_t> out) { return shared->read(out); });
  run_loop(source, resources, 0);
  if (shared->failure()) return *shared->failure();
  return {};
}

void TextInterpreter::run_page_content_bytes(Bytes content, const Dict& resources) {
  ContentSource source = ContentSource::from_memory(content);
  run_loop(source, resources, 0);
}

// Runs a form as nested content and restores graphics state and text matrices after it. Invisible
// or too deeply nested content returns before it is charged to the budget.
void TextInterpreter::run_content(const FormContent& content, const Dict& parent_resources, uint32_t depth) {
  if (!content.visible) return;
  if (depth >= std::min<uint32_t>(doc_->limits().nesting_limit, kMaxNesting)) return;
  if (aborted_) return;
  // Each nested run costs its lexed bytes too: a large form drawn many
  // times must not escape the budget.
  const uint64_t cost = kNestedRunCost + content.data.size() / kBytesPerOperator;
  // Saturates instead of wrapping, as a wrapped count would fall below the budget again.
  op_count_ = op_count_ > UINT64_MAX - cost ? UINT64_MAX : op_count_ + cost;
  if (op_count_ > op_budget_) {
    // The flag outlives this run: may_continue then refuses the next operator in every enclosing
    // stream too.
    aborted_ = true;
    warn("operator budget exhausted; the rest of the page is not read");
    return;
  }
  const TextGraphicsState saved = gstate_;
  // The text matrices are not part of the graphics state, so saving gstate_ alone would let a BT
  // or Tm in the form move the caller's text.
  const Matrix saved_tm = text_matrix_;
  const Matrix saved_tlm = line_matrix_;
  // The form's matrix applies first and the caller's CTM after it.
  if (content.matrix) gstate_.ctm = Matrix::concat(*content.matrix, gstate_.ctm);
  // A form without resources of its own uses those of the content that draws it.
  const Dict& resources = content.resources ? *content.resources : parent_resources;
  ContentSource source = ContentSource::from_memory(content.data.span());
  run_loop(source, resources, depth + 1);
  gstate_ = saved;
  text_matrix_ = saved_tm;
  line_matrix_ = saved_tlm;
}

// Runs an appearance from a fresh graphics state under the given CTM, at depth 0. The saved states
// are set aside for the run and handed back, so it neither sees nor disturbs them.
void TextInterpreter::run_appearance(const FormContent& content, const Matrix& ctm) {
  const TextGraphicsState saved = gstate_;
  std::vector<TextGraphicsState> saved_stack = std::move(state_stack_);
  state_stack_.clear();
  reset_graphics_state(ctm);
  // Static because run_loop keeps a pointer to the dictionary while it runs.
  static const Dict kNoResources;
  run_content(content, kNoResources, 0);
  gstate_ = saved;
  state_stack_ = std::move(saved_stack);
}

// Hands the results over by move and leaves the lists empty for further use.
PagePassOutput TextInterpreter::take_output() {
  PagePassOutput out;
  out.glyphs = std::move(glyphs_);
  out.text = std::move(text_);
  out.fonts = std::move(fonts_);
  out.images = std::move(images_);
  out.details = std::move(details_);
  out.rulings = std::move(rulings_);
  out.deferred = std::move(deferred_);
  glyphs_.clear();
  text_.clear();
  fonts_.clear();
  images_.clear();
  details_.clear();
  rulings_.clear();
  deferred_.clear();
  // The map and last_font_ hold positions in the fonts_ just moved out; if kept, the next glyph
  // would carry an index with no font behind it.
  font_index_map_.clear();
  last_font_ = nullptr;
  return out;
}

// Counts the operator before it runs. With a budget of 3 the first three pass, the fourth makes
// the count 4 and aborts. The warning is raised only at that moment, as later calls return at the
// first test.
bool TextInterpreter::may_continue(uint64_t) {
  if (aborted_) return false;
  if (op_count_ < UINT64_MAX) ++op_count_;
  if (op_count_ > op_budget_) {
    aborted_ = true;
    warn("operator budget exhausted; the rest of the page is not read");
    return false;
  }
  return true;
}

void TextInterpreter::on_operator(std::string_view op, std::span<const Object> operands) { dispatch(op, operands); }

// Records that an image is placed here; neither its data nor the operands are looked at.
void TextInterpreter::on_inline_image(InlineImage&, std::span<const Object>) { add_image(std::nullopt, nullptr); }

// Puts a translation in front of the line matrix and starts both matrices from the result. From (2
// 0 0 2 10 20), a move by 5, 3 gives the origin 5 * 2 + 10 = 20 and 3 * 2 + 20 = 26. A result that
// is not finite is discarded and the old position kept.
void TextInterpreter::move_text_line(float tx, float ty) {
  const Matrix& l = line_matrix_;
  const Matrix m{l.a + 0 * l.a, l.b + 0 * l.b, l.c + 0 * l.c, l.d + 0 * l.d, tx * l.a + ty * l.c + l.e,
                 tx * l.b + ty * l.d + l.f};
  if (!m.is_finite()) return;
  line_matrix_ = m;
  text_matrix_ = m;
}

void TextInterpreter::adjust_text_position(float amount) {
  if (!gstate_.font) return;
  const float t = amount / -1000.0f * gstate_.font_size;
  const Matrix shift = gstate_.font->vertical ? Matrix::translate(0, t)
                                              : Matrix::translate(t * gstate_.horizontal_scaling, 0);
  text_matrix_ = Matrix::concat(shift, text_matrix_);
}

// Picks the operator by length first, then by its text. Unknown operators do nothing, and most
// with too few operands are ignored.
void TextInterpreter::dispatch(std::string_view op, std::span<const Object> ops) {
  const size_t n = ops.size();
  // Does not check the index, so every use must come after a test of n; show_operand and
  // name_operand do their own.
  const auto num = [&](size_t i) { return number_or_zero(ops[i]); };
  const auto show_operand = [&](size_t i) {
    if (i < n) {
      if (const auto s = ops[i].as_string()) show_string(as_bytes(*s));
    }
  };
  const auto name_operand = [&](size_t i) -> std::optional<std::string_view> {
    return i < n ? ops[i].as_name() : std::nullopt;
  };
  switch (op.size()) {
    case 1:
      switch (op[0]) {
        case 'q':
          if (state_stack_.size() < kMaxSavedStates) state_stack_.push_back(gstate_);
          return;
        // Stops at this run's floor, not at an empty stack.
        case 'Q':
          if (state_stack_.size() > run_state_base_) {
            gstate_ = std::move(state_stack_.back());
            state_stack_.pop_back();
          }
          return;
        case 'w':
          if (n >= 1) gstate_.line_width = std::fabs(num(0));
          return;
        case 'm':
          if (n >= 2) {
            const std::optional<Point> p = transform_point(num(0), num(1));
            current_point_ = p;
            subpath_start_ = p;
          }
          return;
        case 'l':
          if (n >= 2) line_to(transform_point(num(0), num(1)));
          return;
        case 'c':
        case 'v':
        case 'y': {
          // Curves are not recorded, only where they end: three points for c, two for v and y, of
          // which the last is the new current point.
          const size_t points = op[0] == 'c' ? 3 : 2;
          if (n < 2 * points) return;
          std::optional<Point> last;
          for (size_t k = 0; k < points; ++k) last = transform_point(num(2 * k), num(2 * k + 1));
          current_point_ = last;
          return;
        }
        case 'h':
          line_to(subpath_start_);
          return;
        // The first flag strokes and the second fills. The lowercase s and b close the subpath
        // first, and n paints nothing but still ends the path.
        case 'S': paint_path(true, false); return;
        case 's': line_to(subpath_start_); paint_path(true, false); return;
        case 'f':
        case 'F': paint_path(false, true); return;
        case 'B': paint_path(true, true); return;
        case 'b': line_to(subpath_start_); paint_path(true, true); return;
        case 'n': paint_path(false, false); return;
        // Only marks the path as a clip; it can still be painted by the operator that follows.
        case 'W': clip_pending_ = true; return;
        case 'g':
        case 'G':
          if (n >= 1) set_device_color(op[0] == 'G', TextColorSpace::gray(), ops);
          return;
        case 'k':
        case 'K':
          if (n >= 4) set_device_color(op[0] == 'K', TextColorSpace::cmyk(), ops);
          return;
        // Moves to the next line, then shows the string, as T* followed by Tj would.
        case '\'':
          move_text_line(0, -gstate_.leading);
          show_operand(0);
          return;
        case '"':
          if (n < 3) return;
          // Both spacings have to be set before the string is shown, as they apply to it and stay
          // in force afterwards.
          gstate_.word_spacing = num(0);
          gstate_.char_spacing = num(1);
          move_text_line(0, -gstate_.leading);
          show_operand(2);
          return;
        default: return;
      }
    case 2:
      if (op == "Tj") {
        show_operand(0);
      } else if (op == "TJ") {
        if (n < 1 || !ops[0].is_array()) return;
        for (const Object& item : *ops[0].as_array()) {
          if (const auto s = item.as_string()) {
            show_string(as_bytes(*s));
          } else if (item.is_number()) {
            adjust_text_position(number_or_zero(item));
          }
        }
      } else if (op == "Td") {
        if (n >= 2) move_text_line(num(0), num(1));
      } else if (op == "TD") {
        if (n < 2) return;
        // Operands 0 and -14 set the leading to 14, so a later T* goes down by 14 again.
        gstate_.leading = -num(1);
        move_text_line(num(0), num(1));
      } else if (op == "Tm") {
        if (n < 6) return;
        // Replaces both matrices; unlike Td it does not build on the current line.
        text_matrix_ = line_matrix_ = Matrix{num(0), num(1), num(2), num(3), num(4), num(5)};
      } else if (op == "T*") {
        move_text_line(0, -gstate_.leading);
      } else if (op == "Tf") {
        if (n < 2) return;
        // The size is set even when the first operand is no name, in which case the font stays as
        // it was.
        gstate_.font_size = num(1);
        if (const auto name = name_operand(0)) gstate_.font = font_for_name(*name);
      } else if (op == "Tc") {
        if (n >= 1) gstate_.char_spacing = num(0);
      } else if (op == "Tw") {
        if (n >= 1) gstate_.word_spacing = num(0);
      } else if (op == "Tz") {
        if (n >= 1) gstate_.horizontal_scaling = num(0) / 100.0f;
      } else if (op == "TL") {
        if (n >= 1) gstate_.leading = num(0);
      } else if (op == "Ts") {
        if (n >= 1) gstate_.rise = num(0);
      } else if (op == "Tr") {
        if (n < 1) return;
        const float v = num(0);
        // NaN is replaced first because converting it to an integer is undefined. Fractions are
        // cut and the range is held to 0 through 7: 2.9 gives 2 and 9 gives 7.
        gstate_.render_mode = static_cast<uint8_t>(std::clamp(std::isnan(v) ? 0.0f : std::trunc(v), 0.0f, 7.0f));
      } else if (op == "BT") {
        // Resets only the matrices; font, spacing and leading carry over from one text object to
        // the next.
        text_matrix_ = line_matrix_ = Matrix::identity();
      } else if (op == "cm") {
        if (n < 6) return;
        gstate_.ctm = Matrix::concat(Matrix{num(0), num(1), num(2), num(3), num(4), num(5)}, gstate_.ctm);
      } else if (op == "re") {
        if (n < 4) return;
        const float x = num(0);
        const float y = num(1);
        const float w = num(2);
        const float h = num(3);
        // Each corner is transformed by itself, so a rotated or skewed rectangle keeps its shape.
        const std::optional<Point> p0 = transform_point(x, y);
        const std::optional<Point> p1 = transform_point(x + w, y);
        const std::optional<Point> p2 = transform_point(x + w, y + h);
        const std::optional<Point> p3 = transform_point(x, y + h);
        add_rectangle(p0, p1, p2, p3);
        current_point_ = p0;
        subpath_start_ = p0;
      } else if (op == "f*") {
        paint_path(false, true);
      } else if (op == "B*") {
        paint_path(true, true);
      } else if (op == "b*") {
        line_to(subpath_start_);
        paint_path(true, true);
      } else if (op == "W*") {
        clip_pending_ = true;
      } else if (op == "rg" || op == "RG") {
        if (n >= 3) set_device_color(op[0] == 'R', TextColorSpace::rgb(), ops);
      } else if (op == "cs" || op == "CS") {
        if (n < 1) return;
        TextColorState& slot = op[0] == 'C' ? gstate_.stroke : gstate_.fill;
        slot.space = resolve_color_space(ops[0]);
        // Choosing a space also resets the colour to that space's initial one; the previous colour
        // does not carry over.
        slot.rgb = pack_rgb(slot.space->initial_rgb());
      } else if (op == "sc" || op == "SC") {
        set_color(op[0] == 'S', ops);
      } else if (op == "Do") {
        // The current depth goes along so that forms drawing forms reach the nesting limit.
        if (const auto name = name_operand(0)) do_xobject(*name, depth_);
      } else if (op == "gs") {
        if (const auto name = name_operand(0)) set_ext_gstate(*name);
      }
      return;
    case 3:
      if (op == "scn" || op == "SCN") {
        set_color(op[0] == 'S', ops);
      } else if (op == "BDC") {
        begin_marked_content(ops, true);
      } else if (op == "BMC") {
        begin_marked_content(ops, false);
      } else if (op == "EMC") {
        end_marked_content();
      }
      return;
    default:
      return;
  }
}

// Interprets a page's own content from start to end. If the content cannot be opened, the lists
// come back empty.
PageGlyphs interpret_page(const std::shared_ptr<const Document>& doc, const Page& page,
                          const std::shared_ptr<FontCache>& fonts, const std::shared_ptr<const HiddenOcgSet>& hidden) {
  TextInterpreter interp(doc, fonts, hidden);
  // Needed before the run, as the constructor leaves an identity CTM and points would not be in
  // device space.
  interp.reset_graphics_state(page.device_matrix(1.0f));
  PageGlyphs out;
  Result<DecodeReader> reader = doc->page_content_streams(page);
  // What this gives is read as far as the content could be.
  if (reader) (void)interp.run_page_content(std::move(*reader), page.resources);
  out.glyphs = interp.glyphs();
  out.text = interp.text();
  out.fonts = interp.fonts();
  out.details = interp.glyph_details();
  out.images = interp.images();
  out.rulings = interp.rulings();
  out.operators = interp.op_count();
  out.aborted = interp.aborted();
  return out;
}

}  // namespace kx::text
