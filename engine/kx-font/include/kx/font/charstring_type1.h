// The Type 1 charstring interpreter: turns a decrypted charstring of a
// `Type1Program` into a path in glyph space (charstring units, before the
// FontMatrix) and an advance width. Hints are ignored; flex is drawn as its
// two curves; hint replacement and the other standard OtherSubrs are
// answered so that the usual Subrs 0 to 3 run without a PostScript machine.
//
// Work is bounded: 16 levels of nested subroutine calls and 100,000 tokens
// (operators and numbers, across subroutine calls) per glyph.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/geometry.h"
#include "kx/path.h"

namespace kx {

class Type1Program;

// The accented-character request of seac: draw the base glyph and the
// accent (both by StandardEncoding code) instead of this charstring's own path.
struct Type1SeacRequest {
  float asb = 0;
  float adx = 0;
  float ady = 0;
  uint8_t base_code = 0;
  uint8_t accent_code = 0;
};

class Type1Outliner {
 public:
  static constexpr int kMaxDepth = 16;
  static constexpr uint32_t kMaxTokens = 100000;
  static constexpr size_t kMaxOperands = 48;

  explicit Type1Outliner(const Type1Program& program) : program_(&program) {}

  // Interprets a charstring at subroutine depth `depth` (0 for a glyph).
  // Returns true when the run failed: too deep, too many tokens, a number cut
  // off or overflowing the operand stack, or a bad subroutine call.
  bool run(Bytes charstring, int depth);

  // Writes Close when a subpath is open.
  void close_subpath();
  // Restores the point saved at flex start when a flex just began, then opens
  // a subpath at the current point when none is open.
  void begin_subpath();
  // One cubic segment from the current point; its end becomes current.
  void curve_to(Point c1, Point c2, Point end);

  const Path& path() const { return path_; }
  Path take_path() { return std::move(path_); }
  Point current_point() const { return current_; }
  // The side bearing point of hsbw / sbw.
  Point side_bearing() const { return side_bearing_; }
  // The advance width of hsbw / sbw (0 when neither ran).
  float advance() const { return advance_; }
  bool has_seac() const { return has_seac_; }
  const Type1SeacRequest& seac() const { return seac_; }

 private:
  void line_to(Point end);
  void other_subr(int number, const float* args, int count);

  const Type1Program* program_;
  std::array<float, kMaxOperands> stack_{};
  size_t sp_ = 0;
  std::vector<float> ps_stack_;  // values that callothersubr hands to pop
  Path path_;
  bool open_ = false;
  Point current_{};
  Point side_bearing_{};
  float advance_ = 0;
  // Flex: collected points (up to 16) while a flex runs.
  bool in_flex_ = false;
  bool flex_start_ = false;
  Point flex_saved_{};
  std::array<Point, 16> flex_pts_{};
  size_t flex_count_ = 0;
  bool has_seac_ = false;
  Type1SeacRequest seac_{};
  bool stop_ = false;
  uint32_t tokens_ = 0;
};

// The outline and advance of one glyph of a program.
struct Type1Glyph {
  Path path;         // glyph space; empty when the glyph has no outline
  float advance = 0;  // glyph-space units; 0 when the glyph cannot be drawn
};

// Interprets glyph `gid`'s charstring, composing seac glyphs from their base
// and accent (found by StandardEncoding name). A failed run, a glyph id
// beyond the glyph count or an unusable seac request give an empty path
// and advance 0. Open subpaths are closed.
Type1Glyph type1_glyph(const Type1Program& program, uint32_t gid);

}  // namespace kx
