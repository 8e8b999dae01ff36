// The walk of one content stream that turns its text into outlines: the
// text state, the operators that act on it, and the glyphs drawn as paths
// or as Type 3 glyph forms.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kx/edit/content_entries.h"
#include "kx/edit/outline.h"
#include "kx/geometry.h"

namespace kx {

// The text state parts that q saves and Q restores (never the matrices),
// and what the walk knows of the fill colour.
struct SavedTextState {
  TextFont font;
  float size = 0;
  float char_spacing = 0;
  float word_spacing = 0;
  float horizontal_scale = 1;
  float leading = 0;
  float rise = 0;
  uint8_t render_mode = 0;
  // A pattern fill's space follows the content stream that fills, in some
  // renderers: glyphs filled with one, or with a colour inherited from
  // whoever draws this content, stay paths in the content itself.
  bool fill_may_be_pattern = false;
};

class TextOutliner {
 public:
  // A glyph procedure's walk drops d0 and d1: they mean nothing in a form.
  TextOutliner(OutlineContext& context, const Dict& resources, uint32_t depth, bool glyph_procedure);

  // The text written goes to `sink` in pieces rather than into the result.
  void stream_to(const OutlineSink& sink) { sink_ = &sink; }
  Status run(Bytes content);
  OutlinedContent finish() &&;
  // finish for a streamed walk: the last piece handed over.
  Result<std::vector<OutlineXObject>> finish_streamed() &&;

 private:
  Status on_entry(const ContentEntry& entry);
  // True when the operator acts on the text state and is not written.
  // Hands the text written so far to the sink once it is `at_least` bytes.
  Status flush(size_t at_least);
  void close_text_clip();
  bool text_operator(std::string_view op, std::span<const Object> operands);
  void set_font(std::span<const Object> operands);
  void move_line(float tx, float ty);
  void next_line() { move_line(0, -state_.leading); }
  void end_text_object();
  void track_fill_colour(std::string_view op, std::span<const Object> operands);
  bool names_pattern_space(const Object& name) const;

  // Showing (glyph_drawing.cpp).
  void show_operands(std::span<const Object> operands);
  void show_operand(const Object& operand);
  void show_string(Bytes text);
  void draw_outline_glyph(const RenderFont& font, uint32_t code, uint32_t glyph, const Matrix& trm);
  // A filled glyph drawn as its shared form; false when there is none.
  bool draw_glyph_form(const FontProgram& program, uint32_t glyph_id, float width_scale, const Matrix& trm);
  void write_form_use(const Matrix& m, std::string name, ObjRef form);
  void draw_type3_glyph(const RenderFont& font, uint32_t code, const Matrix& trm);
  void paint_fill_path();
  void add_xobject(std::string name, ObjRef ref);
  // The text of the walk's resources, worked out once; none when they nest
  // too deep to write.
  const std::optional<std::string>& resources_key();

  static constexpr float kNoGlyphEm = 1e30f;

  OutlineContext& context_;
  const Dict& resources_;
  uint32_t depth_;
  bool glyph_procedure_;

  SavedTextState state_;
  Matrix text_matrix_;
  Matrix line_matrix_;
  bool in_text_ = false;
  std::vector<SavedTextState> saved_;
  // q met with the saved-state stack full: their Q restore nothing.
  size_t unsaved_q_ = 0;
  Path fill_path_;
  Path clip_path_;
  // The smallest glyph em in each path, which sets its rounding step.
  float fill_em_ = kNoGlyphEm;
  float clip_em_ = kNoGlyphEm;
  std::string out_;
  const OutlineSink* sink_ = nullptr;
  std::vector<OutlineXObject> xobjects_;
  std::optional<std::optional<std::string>> resources_key_;
};

// The Form XObject of one Type 3 glyph, made once per (font, code,
// resources) and run; none when the glyph has no usable procedure or the
// form cannot be stored.
// The Form XObject that fills one glyph of a font program at a width
// scale, made once per run: the outline in the program's units under the
// glyph's own matrix, so that each use is a `cm` and a Do; none when the
// glyph has no outline or the form cannot be stored.
std::optional<ObjRef> glyph_outline_form(OutlineContext& context, const FontProgram& program, uint32_t glyph_id,
                                         float width_scale);

std::optional<ObjRef> type3_glyph_form(OutlineContext& context, const RenderFont& font, uint32_t code,
                                       const Dict& walk_resources, const std::string& resources_key,
                                       uint32_t depth);

}  // namespace kx
