// Outlines of Type 1 glyphs: the charstring interpreter and the composition
// of accented characters (seac). Charstrings arrive already decrypted.
// Hints are ignored; the work of one glyph is bounded by the nesting limit
// of subroutine calls and the token limit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/geometry.h"
#include "kx/path.h"

namespace kx {

// A glyph's outline in glyph units and its advance width.
struct GlyphOutline {
  Path path;
  float advance = 0;
};

class Type1Outliner {
 public:
  static constexpr int kMaxDepth = 16;          // nested subroutine calls
  static constexpr uint32_t kMaxTokens = 100000;
  static constexpr size_t kMaxOperands = 48;
  static constexpr size_t kMaxFlexPoints = 16;

  // What seac asks for: the accent drawn at (adx - asb, ady) from the
  // composite's side bearing point over the base glyph.
  struct AccentRequest {
    float asb = 0, adx = 0, ady = 0;
    uint8_t base_code = 0, accent_code = 0;
  };

  // `subrs` are the program's decrypted subroutines (an undefined index is
  // an empty entry); they must outlive the outliner.
  explicit Type1Outliner(std::span<const Bytes> subrs) : subrs_(subrs) {}

  // Interprets one charstring at nesting `depth`; returns true when the run
  // failed.
  bool run(Bytes charstring, int depth = 0);

  // Opens a subpath at the current point (after restoring the flex start
  // point when flex has just begun) unless one is open.
  void begin_subpath();
  // A curve from the current point, opening a subpath when needed.
  void curve_to(Point c1, Point c2, Point end);
  // Writes Close when a subpath is open.
  void close_subpath();

  const Path& path() const { return path_; }
  Path take_path() { return std::move(path_); }
  Point side_bearing() const { return side_bearing_; }
  float width() const { return width_; }
  const std::optional<AccentRequest>& accent() const { return accent_; }

 private:
  bool push(float v);
  float arg(size_t i) const { return i < stack_.size() ? stack_[i] : 0.0f; }
  void line_to(Point p);
  bool other_subr();

  std::span<const Bytes> subrs_;
  std::vector<float> stack_;
  std::vector<float> ps_stack_;
  Path path_;
  bool open_ = false;
  Point current_{};
  Point side_bearing_{};
  float width_ = 0;
  std::optional<std::vector<Point>> flex_;
  bool flex_start_ = false;
  Point flex_origin_{};
  std::optional<AccentRequest> accent_;
  bool stop_ = false;
  uint32_t tokens_ = 0;
};

// Finds the decrypted charstring of the glyph that a StandardEncoding code
// names in the program, or none.
using StandardCharstringLookup = std::function<std::optional<Bytes>(uint8_t code)>;

// The outline and advance of one Type 1 glyph, accented characters composed
// from their base and accent glyphs; none when interpretation fails or a
// seac part cannot be found or drawn.
std::optional<GlyphOutline> type1_glyph_outline(Bytes charstring, std::span<const Bytes> subrs,
                                                const StandardCharstringLookup& standard_charstring);

}  // namespace kx
