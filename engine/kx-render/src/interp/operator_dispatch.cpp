/*
 * Carries out one content operator at a time, as a change to the graphics state, the current path
 * or the text position, or as a call that paints. run_operator picks by the length of the name,
 * then by the name, and passes families of operators on to the path, line, text, colour and marked
 * content handlers. Segments gather in path_ until a painting operator takes them, while text
 * operators share a line matrix and a running text matrix. Unknown operators are ignored, and
 * state changes are carried out in hidden content too, so that the state is right once it ends.
 */
#include <algorithm>
#include <cmath>

#include "kx/core/document.h"
#include "kx/render/content_values.h"
#include "kx/render/render_interpreter.h"

namespace kx {

namespace {

// Tr: an integer, or a finite real truncated; anything else 0.
int64_t operand_integer(std::span<const Object> operands, size_t i) {
  return i < operands.size() ? operands[i].to_integer().value_or(0) : 0;
}

// The end point of the last segment; after a Close, the start of its subpath.
std::optional<Point> current_point(const Path& path) {
  for (size_t i = path.size(); i-- > 0;) {
    const PathSeg& seg = path[i];
    if (seg.kind != PathSegKind::Close) {
      // Only the very last segment may answer here. One found before a Close is passed over,
      // because closing moved the current point back.
      if (i + 1 == path.size()) return seg.points().back();
      break;
    }
  }
  if (path.empty()) return std::nullopt;
  // The path ends with Close: find the MoveTo that began that subpath.
  for (size_t i = path.size(); i-- > 0;) {
    // After 10 10 m, 50 10 l, h the current point is 10 10, not 50 10.
    if (path[i].kind == PathSegKind::MoveTo) return path[i].pts[0];
  }
  return std::nullopt;
}

}  // namespace

void RenderInterpreter::run_operator(std::string_view op, std::span<const Object> operands) {
  const auto f = [&](size_t i) { return operand_f32(operands, i); };
  switch (op.size()) {
    case 1:
      switch (op[0]) {
        case 'm': case 'l': case 'c': case 'v': case 'y': case 'h': path_operator(op[0], operands); return;
        // The four flags are fill, stroke, even-odd rule and close first: s strokes a closed path,
        // and b* further down sets all four.
        case 'f': case 'F': paint_path(true, false, false, false); return;
        case 'S': paint_path(false, true, false, false); return;
        case 's': paint_path(false, true, false, true); return;
        case 'B': paint_path(true, true, false, false); return;
        case 'b': paint_path(true, true, false, true); return;
        // Paints nothing but still ends the path; in PDF, W followed by n is the usual way to clip
        // without leaving a mark.
        case 'n': paint_path(false, false, false, false); return;
        // The clip is only noted: in PDF it takes effect after the next painting operator, which
        // still paints under the old clip.
        case 'W': pending_clip_ = PendingClip::NonZero; return;
        case 'q': save_state(); return;
        case 'Q': restore_state(); return;
        case 'w': case 'J': case 'j': case 'M': case 'd': case 'i': line_operator(op, operands); return;
        case 'G': case 'g': case 'K': case 'k': colour_operator(op, operands); return;
        case '\'': case '"': text_operator(op, operands); return;
        default: return;
      }
    case 2:
      if (op == "re") {
        path_.add_rect(f(0), f(1), f(2), f(3));
      } else if (op == "cm") {
        if (operands.size() < 6) return;
        const Matrix m{f(0), f(1), f(2), f(3), f(4), f(5)};
        // The new matrix applies first and the current one after it, so a later cm works in the
        // coordinates set up by the earlier ones.
        const Matrix product = Matrix::concat(m, state_.ctm);
        // A product that overflows is dropped and the last finite matrix stays: from the identity,
        // a scale of 1e30 is taken, but a second one would give 1e60, beyond a float.
        if (product.is_finite()) state_.ctm = product;
      } else if (op == "f*") {
        paint_path(true, false, true, false);
      } else if (op == "B*") {
        paint_path(true, true, true, false);
      } else if (op == "b*") {
        paint_path(true, true, true, true);
      } else if (op == "W*") {
        pending_clip_ = PendingClip::EvenOdd;
      } else if (op == "gs") {
        if (!operands.empty() && operands[0].is_name()) apply_ext_gstate(*operands[0].as_name());
      } else if (op == "ri") {
        // Rendering intents have no effect.
      } else if (op == "CS" || op == "cs" || op == "SC" || op == "sc" || op == "RG" || op == "rg") {
        colour_operator(op, operands);
      } else if (op == "Do") {
        // Skipped here while hidden, before the XObject is even looked up.
        if (hidden_depth_ == 0 && !operands.empty() && operands[0].is_name()) do_xobject(*operands[0].as_name());
      } else if (op == "sh") {
        if (hidden_depth_ == 0 && !operands.empty() && operands[0].is_name()) {
          paint_shading(*operands[0].as_name());
        }
      } else if (op == "EX" || op == "BX" || op == "MP" || op == "DP") {
        // Compatibility sections and marked-content points change nothing.
      } else if (op[0] == 'T' || op == "BT" || op == "ET" || op == "d0" || op == "d1") {
        text_operator(op, operands);
      }
      return;
    case 3:
      if (op == "SCN" || op == "scn") {
        colour_operator(op, operands);
      } else if (op == "BMC" || op == "BDC" || op == "EMC") {
        marked_content_operator(op, operands);
      }
      return;
    default: return;
  }
}

void RenderInterpreter::path_operator(char op, std::span<const Object> operands) {
  const auto f = [&](size_t i) { return operand_f32(operands, i); };
  switch (op) {
    case 'm':
      // A second MoveTo in a row replaces the first.
      if (!path_.empty() && path_[path_.size() - 1].kind == PathSegKind::MoveTo) path_.pop_back();
      path_.move_to(f(0), f(1));
      return;
    case 'l':
      // A line with no current point starts a path at its end point; curves and h on an empty path
      // do nothing.
      if (path_.empty()) {
        path_.move_to(f(0), f(1));
      } else {
        path_.line_to(f(0), f(1));
      }
      return;
    case 'c':
      if (!path_.empty()) path_.curve_to(f(0), f(1), f(2), f(3), f(4), f(5));
      return;
    case 'v':
      // The current point doubles as the first control point. After h it is the start of the
      // closed subpath, which the last segment alone would not tell.
      if (const std::optional<Point> p = current_point(path_)) path_.curve_to(p->x, p->y, f(0), f(1), f(2), f(3));
      return;
    case 'y':
      // The end point doubles as the second control point.
      if (!path_.empty()) path_.curve_to(f(0), f(1), f(2), f(3), f(2), f(3));
      return;
    case 'h':
      if (!path_.empty()) path_.close();
      return;
    default: return;
  }
}

void RenderInterpreter::line_operator(std::string_view op, std::span<const Object> operands) {
  const float v = operand_f32(operands, 0);
  switch (op[0]) {
    // A negative width counts by its size: -2 gives 2.
    case 'w': state_.line_width = std::fabs(v); return;
    case 'J': state_.line_cap = operands.empty() ? 0 : cap_or_join(operands[0]); return;
    case 'j': state_.line_join = operands.empty() ? 0 : cap_or_join(operands[0]); return;
    // A miter is never shorter than the line is wide, so 1 is the lowest limit with a meaning.
    case 'M': state_.miter_limit = std::max(v, 1.0f); return;
    case 'd': {
      // Cleared first, so a missing or wrong operand leaves a solid line rather than the previous
      // dashes.
      state_.dash.clear();
      if (!operands.empty()) {
        if (const Array* array = operands[0].as_array()) {
          state_.dash = operand_numbers(*array);
          if (state_.dash.size() > GraphicsState::kMaxDash) state_.dash.resize(GraphicsState::kMaxDash);
        }
      }
      state_.dash_phase = operand_f32(operands, 1);
      return;
    }
    default: return;  // i: flatness has no effect
  }
}

void RenderInterpreter::next_line(float tx, float ty) {
  // Steps from the start of the line, not from where the last glyph ended, and in the line
  // matrix's own units: with a scale of 2 and a line start at y 700, a ty of -12 leads to 676.
  text_line_matrix_ = Matrix::concat(Matrix::translate(tx, ty), text_line_matrix_);
  text_matrix_ = text_line_matrix_;
}

void RenderInterpreter::text_operator(std::string_view op, std::span<const Object> operands) {
  const auto f = [&](size_t i) { return operand_f32(operands, i); };
  const auto show = [&](size_t i) {
    if (i < operands.size() && operands[i].is_string()) show_text(as_bytes(operands[i].bytes_payload()->view()));
  };
  if (op == "BT") {
    // Both matrices start afresh, as text positions do not carry over from one text object to the
    // next.
    text_matrix_ = text_line_matrix_ = Matrix::identity();
    text_clip_ = TextClip{};
  } else if (op == "ET") {
    end_text_clip();
  } else if (op == "Tc") {
    state_.char_spacing = f(0);
  } else if (op == "Tw") {
    state_.word_spacing = f(0);
  } else if (op == "Tz") {
    // The operand is a percentage: 150 is stored as 1.5.
    state_.horizontal_scale = f(0) / 100;
  } else if (op == "TL") {
    state_.leading = f(0);
  } else if (op == "Ts") {
    state_.rise = f(0);
  } else if (op == "Tr") {
    // Clamped before it is narrowed: 9 becomes 7, and 258 also becomes 7 instead of wrapping round
    // to 2.
    state_.text_render_mode = static_cast<uint8_t>(std::clamp<int64_t>(operand_integer(operands, 0), 0, 7));
  } else if (op == "Tf") {
    if (operands.empty() || !operands[0].is_name()) {
      caches_->warn("Tf without a font name; using Times-Roman");
      state_.font = caches_->text.default_font(*doc_);
      // Without this return back() below would be called on an empty span.
      if (operands.empty()) return;
    } else {
      if (sink_) record_font_ref(*operands[0].as_name());
      select_font(*operands[0].as_name());
    }
    // The size is the last operand, so a lone 12 without a font name still sets size 12 for the
    // default font. A size that is no finite number keeps the one before.
    if (auto size = object_to_f32(operands.back()); size && std::isfinite(*size)) state_.font_size = *size;
  } else if (op == "Td") {
    next_line(f(0), f(1));
  } else if (op == "TD") {
    // Stores the step as the leading, so that T* repeats it: 0 -14 TD sets a leading of 14, and
    // the next T* moves by -14 again.
    state_.leading = -f(1);
    next_line(f(0), f(1));
  } else if (op == "T*") {
    next_line(0, -state_.leading);
  } else if (op == "Tm") {
    if (operands.size() < 6) return;
    // Replaces both matrices instead of adding to them, so earlier moves in the text object no
    // longer count.
    text_matrix_ = text_line_matrix_ = Matrix{f(0), f(1), f(2), f(3), f(4), f(5)};
  } else if (op == "Tj") {
    show(0);
  } else if (op == "'") {
    next_line(0, -state_.leading);
    show(0);
  } else if (op == "\"") {
    // The spacings are set before the string is shown and stay in force for later text.
    state_.word_spacing = f(0);
    state_.char_spacing = f(1);
    next_line(0, -state_.leading);
    show(2);
  } else if (op == "TJ") {
    if (operands.empty() || !operands[0].is_array()) return;
    // Strings and numbers are handled in order, because each number shifts the text that comes
    // after it; other elements are skipped.
    for (const Object& element : *operands[0].as_array()) {
      if (element.is_string()) {
        show_text(as_bytes(element.bytes_payload()->view()));
      } else if (auto n = object_to_f32(element); n && std::isfinite(*n)) {
        apply_tj_number(*n);
      }
    }
  } else if (op == "d1") {
    // In PDF, d1 marks a Type 3 glyph as a shape that takes the colour of the text. d0 matches no
    // branch and changes nothing.
    uncoloured_ = true;
    glyph_uncoloured_ = true;
  }
}

}  // namespace kx
