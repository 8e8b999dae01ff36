// The operators that act on the text state; every other entry is written
// as it was read.
#include <algorithm>
#include <cmath>

#include "kx/render/content_values.h"
#include "text_outliner_p.h"

namespace kx {

TextOutliner::TextOutliner(OutlineContext& context, const Dict& resources, uint32_t depth, bool glyph_procedure)
    : context_(context), resources_(resources), depth_(depth), glyph_procedure_(glyph_procedure) {
  // Content drawn by other content starts with its caller's colour, which may be a pattern; at
  // depth 0 there is no caller to inherit from.
  state_.fill_may_be_pattern = depth != 0 || glyph_procedure;
}

namespace {

// A piece large enough that handing it over costs nothing next to making
// it, small enough to hold beside the source.
constexpr size_t kSinkPiece = size_t{1} << 20;

}  // namespace

Status TextOutliner::run(Bytes content) {
  if (sink_) {
    // The extra quarter lets the entry that completes a piece overshoot by up to 256 KiB without
    // regrowing the buffer.
    out_.reserve(kSinkPiece + kSinkPiece / 4);
    return for_each_content_entry(content, [&](const ContentEntry& entry) -> Status {
      KX_TRY(on_entry(entry));
      return flush(kSinkPiece);
    });
  }
  out_.reserve(content.size() + content.size() / 4);
  return for_each_content_entry(content, [&](const ContentEntry& entry) { return on_entry(entry); });
}

Status TextOutliner::flush(size_t at_least) {
  // finish_streamed passes 1 to send whatever is left, and the sink is never given an empty piece.
  // When the sink fails, `out_` is not cleared and the error ends the run.
  if (out_.size() < at_least || out_.empty()) return ok_status();
  KX_TRY((*sink_)(out_));
  out_.clear();
  return ok_status();
}

void TextOutliner::close_text_clip() {
  // A text object left open still clips with what its glyphs gave.
  if (in_text_ && !clip_path_.empty()) {
    write_path_ops(out_, clip_path_, outline_step(clip_em_));
    out_ += "W n\n";
  }
}

OutlinedContent TextOutliner::finish() && {
  close_text_clip();
  return {std::move(out_), std::move(xobjects_)};
}

Result<std::vector<OutlineXObject>> TextOutliner::finish_streamed() && {
  close_text_clip();
  KX_TRY(flush(1));
  return std::move(xobjects_);
}

Status TextOutliner::on_entry(const ContentEntry& entry) {
  if (entry.inline_image) return write_content_entry(out_, entry);
  const std::span<const Object> operands(*entry.operands);
  // Text operators vanish from the output, BT and ET included. With those gone, paths can stand
  // where the text was shown; PDF does not allow path building inside a text object.
  if (text_operator(entry.op, operands)) return ok_status();
  if (glyph_procedure_ && (entry.op == "d0" || entry.op == "d1")) return ok_status();
  track_fill_colour(entry.op, operands);
  if (entry.op == "q") {
    // The operators themselves are written in either case. With two q past the limit, unsaved_q_
    // is 2: the next two Q only count it down and the third pops the newest saved state, so the
    // outer Q stay paired with their own q.
    if (saved_.size() < kMaxOutlineSavedStates) {
      saved_.push_back(state_);
    } else {
      ++unsaved_q_;
    }
  } else if (entry.op == "Q") {
    if (unsaved_q_ > 0) {
      --unsaved_q_;
    } else if (!saved_.empty()) {
      state_ = std::move(saved_.back());
      saved_.pop_back();
    }
  }
  return write_content_entry(out_, entry);
}

// A known operator is dropped even when its operands are missing or malformed and the state stayed
// as it was.
bool TextOutliner::text_operator(std::string_view op, std::span<const Object> operands) {
  if (op.empty() || op.size() > 2) return false;
  const auto numbers = [&] { return operand_numbers(operands); };
  const auto first_number = [&](float& target) {
    const std::vector<float> n = numbers();
    if (!n.empty()) target = n[0];
  };
  if (op == "BT") {
    text_matrix_ = line_matrix_ = Matrix::identity();
    clip_path_.clear();
    clip_em_ = kNoGlyphEm;
    in_text_ = true;
  } else if (op == "ET") {
    end_text_object();
  } else if (op == "Tc") {
    first_number(state_.char_spacing);
  } else if (op == "Tw") {
    first_number(state_.word_spacing);
  } else if (op == "TL") {
    first_number(state_.leading);
  } else if (op == "Ts") {
    first_number(state_.rise);
  } else if (op == "Tz") {
    const std::vector<float> n = numbers();
    if (!n.empty()) state_.horizontal_scale = n[0] / 100;
  } else if (op == "Tr") {
    const std::vector<float> n = numbers();
    // Clamped before the cast, since a float outside the range of uint8_t has no defined
    // conversion: 2.9 gives 2, 9 gives 7, -1 gives 0.
    if (!n.empty()) state_.render_mode = static_cast<uint8_t>(std::clamp(std::trunc(n[0]), 0.0f, 7.0f));
  } else if (op == "Td" || op == "TD") {
    const std::vector<float> n = numbers();
    if (n.size() == 2) {
      // `0 -12 TD` sets the leading to 12, so a following T* moves by -12 again.
      if (op == "TD") state_.leading = -n[1];
      move_line(n[0], n[1]);
    }
  } else if (op == "Tm") {
    const std::vector<float> n = numbers();
    if (n.size() == 6) text_matrix_ = line_matrix_ = Matrix{n[0], n[1], n[2], n[3], n[4], n[5]};
  } else if (op == "T*") {
    next_line();
  } else if (op == "Tf") {
    set_font(operands);
  } else if (op == "Tj" || op == "TJ") {
    show_operands(operands);
  } else if (op == "'") {
    next_line();
    show_operands(operands);
  } else if (op == "\"") {
    // All three operands or nothing. Both spacings are set before the string is shown and stay set
    // afterwards; the string is the third operand, hence subspan(2).
    if (operands.size() == 3) {
      const std::vector<float> n = numbers();
      if (!n.empty()) state_.word_spacing = n[0];
      if (n.size() >= 2) state_.char_spacing = n[1];
      next_line();
      show_operands(operands.subspan(2));
    }
  } else {
    return false;
  }
  return true;
}

// Stroke operators are ignored. An sc or scn that does not end in a name changes nothing either,
// as the space cs chose still holds.
void TextOutliner::track_fill_colour(std::string_view op, std::span<const Object> operands) {
  if (op == "g" || op == "rg" || op == "k") {
    state_.fill_may_be_pattern = false;
  } else if (op == "cs") {
    state_.fill_may_be_pattern = operands.empty() || names_pattern_space(operands.back());
  } else if ((op == "scn" || op == "sc") && !operands.empty() && operands.back().is_name()) {
    state_.fill_may_be_pattern = true;
  }
}

bool TextOutliner::names_pattern_space(const Object& name) const {
  const std::optional<std::string_view> n = name.as_name();
  if (!n) return true;
  if (*n == "Pattern") return true;
  const std::optional<Dict> spaces = context_.doc.get_dict(resources_, "ColorSpace");
  const Object* entry = spaces ? spaces->get(*n) : nullptr;
  if (!entry) return false;
  // A space that cannot be read counts as a pattern: a path is right either way.
  const Result<Object> space = context_.doc.resolve(*entry);
  if (!space) return true;
  if (space->is_name()) return space->is_name("Pattern");
  const Array* items = space->as_array();
  // `[/Pattern /DeviceRGB]` is a pattern and `[/ICCBased ...]` is not; an array without a family
  // name in front counts as one.
  return !items || items->empty() || (*items)[0].is_name("Pattern") || !(*items)[0].is_name();
}

void TextOutliner::set_font(std::span<const Object> operands) {
  if (operands.size() < 2) return;
  const std::optional<float> size = object_to_f32(operands[1]);
  const std::optional<std::string_view> name = operands[0].as_name();
  // Font and size change together or not at all: a malformed Tf leaves the earlier pair in force.
  if (!size || !name) return;
  state_.font = resolve_text_font(context_, resources_, *name);
  // A name the resources do not hold, or a font that does not load, is
  // drawn by the renderer in its stand-in: so are its outlines.
  if (!state_.font.font) state_.font.font = context_.copies->stand_in_font(context_.doc);
  state_.size = *size;
}

void TextOutliner::move_line(float tx, float ty) {
  // The offset counts from the start of the line, not from text_matrix_, and in the line matrix's
  // own units: under a scale of 2, `10 0 Td` moves by 20.
  line_matrix_ = Matrix::concat(Matrix::translate(tx, ty), line_matrix_);
  text_matrix_ = line_matrix_;
}

void TextOutliner::end_text_object() {
  // The clip is applied as one path for the whole text object: a W for each glyph would intersect
  // them, leaving nothing where glyphs do not overlap. The n ends the path without painting it.
  if (!clip_path_.empty()) {
    write_path_ops(out_, clip_path_, outline_step(clip_em_));
    out_ += "W n\n";
  }
  clip_path_.clear();
  clip_em_ = kNoGlyphEm;
  in_text_ = false;
}

}  // namespace kx
