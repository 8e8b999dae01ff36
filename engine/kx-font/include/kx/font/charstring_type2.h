// The Type 2 charstring interpreter of CFF fonts: turns one charstring into
// a path in glyph space (charstring units) and reports the width operand.
// Hints are counted (hintmask and cntrmask need the stem count) but not
// applied; the arithmetic and storage operators of the format are honoured.
//
// Work is bounded: 16 levels of nested subroutine calls and 100,000 tokens
// (operators and numbers, across subroutine calls) per glyph.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "kx/core/shared_bytes.h"
#include "kx/geometry.h"
#include "kx/path.h"

namespace kx {

// A CFF INDEX read in place: its entries are located on request, so large
// CharStrings and Subrs INDEXes cost nothing at load.
class CffIndexView {
 public:
  CffIndexView() = default;
  // The INDEX at `pos`, when its header and offset array lie within the
  // data and its last offset ends within it. (Entries are checked when read.)
  static std::optional<CffIndexView> at(Bytes data, size_t pos);

  uint32_t count() const { return count_; }
  // Entry `i`, or none when `i` is beyond the count or the entry's offsets
  // are reversed or outside the data.
  std::optional<Bytes> entry(uint32_t i) const;
  // The position just after the INDEX.
  size_t end() const { return end_; }
  // The number added to a subroutine number to index this INDEX as Subrs.
  int32_t subr_bias() const { return count_ < 1240 ? 107 : count_ < 33900 ? 1131 : 32768; }

 private:
  uint32_t offset(uint32_t i) const;

  Bytes data_;
  uint32_t count_ = 0;
  uint8_t off_size_ = 1;
  size_t offsets_ = 0;  // position of the offset array
  size_t base_ = 0;     // position before the first data byte (offsets count from 1)
  size_t end_ = 0;
};

// The accented-character form of endchar: accent offset and the base and
// accent glyphs by StandardEncoding code.
struct Type2SeacRequest {
  float adx = 0;
  float ady = 0;
  uint8_t base_code = 0;
  uint8_t accent_code = 0;
};

class Type2Outliner {
 public:
  static constexpr int kMaxDepth = 16;
  static constexpr uint32_t kMaxTokens = 100000;
  static constexpr size_t kMaxOperands = 48;

  // `build_path` false only tracks the width (and the seac request). The
  // path is written to `sink` when given (a reused buffer, so that large
  // glyphs do not grow a new path step by step), else to the outliner's own.
  Type2Outliner(const CffIndexView& global_subrs, const CffIndexView& local_subrs, bool build_path = true,
                Path* sink = nullptr)
      : global_subrs_(&global_subrs), local_subrs_(&local_subrs), build_path_(build_path), out_(sink ? sink : &path_) {}
  Type2Outliner(const Type2Outliner&) = delete;
  Type2Outliner& operator=(const Type2Outliner&) = delete;

  // Interprets a glyph's charstring. Returns true when the run failed: too
  // deep, too many tokens, a number or hint mask cut off, an operand stack
  // overflow, a missing subroutine, or an arithmetic or stack operator
  // without its operands. (Path operators short of operands draw what they
  // have.) Zero-length lines are left out.
  bool run(Bytes charstring);

  // Ends the glyph: closes an open subpath.
  void finish();

  const Path& path() const { return *out_; }
  Path take_path() { return std::move(*out_); }
  // The width operand (before nominalWidthX is added), when the charstring has one.
  std::optional<float> width() const { return width_; }
  bool has_seac() const { return has_seac_; }
  const Type2SeacRequest& seac() const { return seac_; }

 private:
  bool execute(Bytes charstring, int depth);
  void take_width(size_t expected_args);
  void move_to(float dx, float dy);
  void line_to(float dx, float dy);
  void curve_to(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3);
  void open_subpath();
  void close_subpath();

  const CffIndexView* global_subrs_;
  const CffIndexView* local_subrs_;
  bool build_path_;
  Path path_;
  Path* out_;
  std::array<float, kMaxOperands> stack_{};
  size_t sp_ = 0;
  std::array<float, 32> transient_{};
  bool open_ = false;
  Point current_{};
  std::optional<float> width_;
  bool width_done_ = false;  // the first stack-clearing operator has run
  uint32_t stems_ = 0;
  uint32_t tokens_ = 0;
  uint32_t random_ = 0x2545F491u;
  bool stop_ = false;
  bool has_seac_ = false;
  Type2SeacRequest seac_{};
};

}  // namespace kx
