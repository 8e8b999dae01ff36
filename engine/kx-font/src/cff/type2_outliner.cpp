// The Type 2 charstring interpreter (Adobe Technical Note 5177).
#include <algorithm>
#include <cmath>

#include "kx/font/charstring_type2.h"

namespace kx {
namespace {

// Interprets Type 2 charstrings: numbers are pushed on a stack, and operators consume them to draw
// a path, count stems or do arithmetic. run starts execute at depth 0, and execute calls itself
// for subroutines; stack, current point, stem count, width and token count are members shared by
// all levels. Both return true on failure. Drawing goes through move_to, line_to and curve_to,
// which take relative distances and open or close subpaths as needed. The advance width is taken
// from the first operator that may carry it.
enum Op : uint8_t {
  kHstem = 1,
  kVstem = 3,
  kVmoveto = 4,
  kRlineto = 5,
  kHlineto = 6,
  kVlineto = 7,
  kRrcurveto = 8,
  kCallsubr = 10,
  kReturn = 11,
  kEscape = 12,
  kEndchar = 14,
  kHstemhm = 18,
  kHintmask = 19,
  kCntrmask = 20,
  kRmoveto = 21,
  kHmoveto = 22,
  kVstemhm = 23,
  kRcurveline = 24,
  kRlinecurve = 25,
  kVvcurveto = 26,
  kHhcurveto = 27,
  kShortint = 28,
  kCallgsubr = 29,
  kVhcurveto = 30,
  kHvcurveto = 31,
};

// Second bytes of two-byte operators. They reuse numbers of the one-byte set, so the two must be
// kept apart: 10 alone calls a subroutine, while 12 10 adds.
enum EscapeOp : uint8_t {
  kAnd = 3,
  kOr = 4,
  kNot = 5,
  kAbs = 9,
  kAdd = 10,
  kSub = 11,
  kDiv = 12,
  kNeg = 14,
  kEq = 15,
  kDrop = 18,
  kPut = 20,
  kGet = 21,
  kIfelse = 22,
  kRandom = 23,
  kMul = 24,
  kSqrt = 26,
  kDup = 27,
  kExch = 28,
  kIndex = 29,
  kRoll = 30,
  kHflex = 34,
  kFlex = 35,
  kHflex1 = 36,
  kFlex1 = 37,
};

}  // namespace

void Type2Outliner::open_subpath() {
  // The move is written when drawing begins, so a run of moves leaves no empty subpaths. open_ is
  // tracked even when no path is built.
  if (open_) return;
  if (build_path_) out_->move_to(current_.x, current_.y);
  open_ = true;
}

void Type2Outliner::close_subpath() {
  if (!open_) return;
  if (build_path_) out_->close();
  open_ = false;
}

void Type2Outliner::finish() { close_subpath(); }

void Type2Outliner::move_to(float dx, float dy) {
  // Type 2 has no operator for closing a path; a move ends the current contour.
  close_subpath();
  current_.x += dx;
  current_.y += dy;
}

void Type2Outliner::line_to(float dx, float dy) {
  // A line that goes nowhere adds nothing (and opens no subpath).
  if (dx == 0 && dy == 0) return;
  open_subpath();
  current_.x += dx;
  current_.y += dy;
  if (build_path_) out_->line_to(current_.x, current_.y);
}

void Type2Outliner::curve_to(float dx1, float dy1, float dx2, float dy2, float dx3, float dy3) {
  open_subpath();
  const float x1 = current_.x + dx1, y1 = current_.y + dy1;
  const float x2 = x1 + dx2, y2 = y1 + dy2;
  current_ = {x2 + dx3, y2 + dy3};
  if (build_path_) out_->curve_to(x1, y1, x2, y2, current_.x, current_.y);
}

// The first stack-clearing operator may carry the advance width as an extra
// first operand.
void Type2Outliner::take_width(size_t expected_args) {
  if (width_done_) return;
  // Set even when no width is found, so that a surplus operand on a later operator is not mistaken
  // for one.
  width_done_ = true;
  if (sp_ > expected_args) {
    width_ = stack_[0];
    // Shifting the operands down lets each operator read its first argument at s[0], with or
    // without a width.
    std::copy(stack_.begin() + 1, stack_.begin() + static_cast<ptrdiff_t>(sp_), stack_.begin());
    --sp_;
  }
}

bool Type2Outliner::run(Bytes charstring) {
  if (execute(charstring, 0)) return true;
  // A charstring may end without endchar, so an open contour is closed here. On failure the path
  // is left as it was.
  finish();
  return false;
}

bool Type2Outliner::execute(Bytes charstring, int depth) {
  // Stops subroutines that call themselves, directly or through others.
  if (depth > kMaxDepth) return true;
  const uint8_t* cs = charstring.data();
  const size_t n = charstring.size();
  size_t i = 0;
  float* s = stack_.data();
  while (i < n && !stop_) {
    // The count runs across all subroutine calls. Depth alone would not bound the work, since
    // nested subroutines that each make several calls multiply it.
    if (++tokens_ > kMaxTokens) return true;
    const uint8_t v = cs[i++];
    if (v >= 32 || v == kShortint) {
      float num;
      if (v == kShortint) {
        if (n - i < 2) return true;
        num = static_cast<int16_t>(uint16_t(cs[i] << 8 | cs[i + 1]));
        i += 2;
      } else if (v <= 246) {
        num = static_cast<float>(int{v} - 139);
      } else if (v <= 250) {
        if (i >= n) return true;
        num = static_cast<float>((int{v} - 247) * 256 + cs[i++] + 108);
      } else if (v <= 254) {
        if (i >= n) return true;
        num = static_cast<float>(-(int{v} - 251) * 256 - cs[i++] - 108);
      } else {  // 16.16 fixed point
        if (n - i < 4) return true;
        uint32_t u = uint32_t{cs[i]} << 24 | uint32_t{cs[i + 1]} << 16 | uint32_t{cs[i + 2]} << 8 | cs[i + 3];
        i += 4;
        // Divided as double, then rounded once to float. The bytes 00 01 80 00 are 98304, which
        // gives 1.5.
        num = static_cast<float>(static_cast<int32_t>(u) / 65536.0);
      }
      if (sp_ >= kMaxOperands) return true;
      s[sp_++] = num;
      continue;
    }

    switch (v) {
      case kHstem:
      case kVstem:
      case kHstemhm:
      case kVstemhm:
        // Stems come in pairs, so an odd count reveals a width: five operands make the expected
        // count 4, s[0] becomes the width and two stems remain.
        take_width(sp_ & ~size_t{1});
        stems_ += static_cast<uint32_t>(sp_ / 2);
        sp_ = 0;
        break;
      case kHintmask:
      case kCntrmask: {
        take_width(sp_ & ~size_t{1});
        stems_ += static_cast<uint32_t>(sp_ / 2);  // operands here are an implied vstem
        sp_ = 0;
        // One bit per stem, rounded up to bytes: 10 stems take 2. The stem count must be right, or
        // mask bytes would be run as operators.
        size_t mask_bytes = (size_t{stems_} + 7) / 8;
        if (n - i < mask_bytes) return true;
        i += mask_bytes;
        break;
      }
      case kRmoveto:
        take_width(2);
        // Missing operands count as 0 rather than failing the glyph.
        move_to(sp_ > 0 ? s[0] : 0, sp_ > 1 ? s[1] : 0);
        sp_ = 0;
        break;
      case kHmoveto:
        take_width(1);
        move_to(sp_ > 0 ? s[0] : 0, 0);
        sp_ = 0;
        break;
      case kVmoveto:
        take_width(1);
        move_to(0, sp_ > 0 ? s[0] : 0);
        sp_ = 0;
        break;
      case kRlineto:
        // A width may not appear on a drawing operator, so from here on none is looked for.
        width_done_ = true;
        for (size_t k = 0; k + 2 <= sp_; k += 2) line_to(s[k], s[k + 1]);
        sp_ = 0;
        break;
      case kHlineto:
      case kVlineto: {
        width_done_ = true;
        bool horizontal = v == kHlineto;
        // Directions alternate with each operand, starting with the one the operator names.
        for (size_t k = 0; k < sp_; ++k, horizontal = !horizontal) {
          if (horizontal) {
            line_to(s[k], 0);
          } else {
            line_to(0, s[k]);
          }
        }
        sp_ = 0;
        break;
      }
      case kRrcurveto:
        width_done_ = true;
        for (size_t k = 0; k + 6 <= sp_; k += 6) curve_to(s[k], s[k + 1], s[k + 2], s[k + 3], s[k + 4], s[k + 5]);
        sp_ = 0;
        break;
      case kRcurveline: {
        width_done_ = true;
        size_t k = 0;
        // Eight operands are one curve and the closing line, so curves go on while at least that
        // many remain: 14 operands give two curves and a line.
        for (; sp_ - k >= 8; k += 6) curve_to(s[k], s[k + 1], s[k + 2], s[k + 3], s[k + 4], s[k + 5]);
        if (sp_ - k >= 2) line_to(s[k], s[k + 1]);
        sp_ = 0;
        break;
      }
      case kRlinecurve: {
        width_done_ = true;
        size_t k = 0;
        // The last six operands are kept for the curve: 10 operands give two lines, then the
        // curve.
        for (; sp_ - k >= 8; k += 2) line_to(s[k], s[k + 1]);
        if (sp_ - k >= 6) curve_to(s[k], s[k + 1], s[k + 2], s[k + 3], s[k + 4], s[k + 5]);
        sp_ = 0;
        break;
      }
      case kVvcurveto: {
        width_done_ = true;
        size_t k = 0;
        float dx1 = 0;
        // An odd count means a leading sideways offset for the first curve's start; later curves
        // start straight up or down.
        if (sp_ % 2 == 1) dx1 = s[k++];
        for (; sp_ - k >= 4; k += 4) {
          curve_to(dx1, s[k], s[k + 1], s[k + 2], 0, s[k + 3]);
          dx1 = 0;
        }
        sp_ = 0;
        break;
      }
      case kHhcurveto: {
        width_done_ = true;
        size_t k = 0;
        float dy1 = 0;
        if (sp_ % 2 == 1) dy1 = s[k++];
        for (; sp_ - k >= 4; k += 4) {
          curve_to(s[k], dy1, s[k + 1], s[k + 2], s[k + 3], 0);
          dy1 = 0;
        }
        sp_ = 0;
        break;
      }
      case kVhcurveto:
      case kHvcurveto: {
        width_done_ = true;
        bool horizontal = v == kHvcurveto;
        size_t k = 0;
        while (sp_ - k >= 4) {
          // Curves start alternately horizontal and vertical and end at a right angle to their
          // start. A fifth operand on the final curve supplies the otherwise zero end component.
          const bool last = sp_ - k == 5;
          const float extra = last ? s[k + 4] : 0;
          if (horizontal) {
            curve_to(s[k], 0, s[k + 1], s[k + 2], extra, s[k + 3]);
          } else {
            curve_to(0, s[k], s[k + 1], s[k + 2], s[k + 3], extra);
          }
          k += last ? 5 : 4;
          horizontal = !horizontal;
        }
        sp_ = 0;
        break;
      }
      case kCallsubr:
      case kCallgsubr: {
        if (sp_ == 0) return true;
        const CffIndexView& subrs = v == kCallsubr ? *local_subrs_ : *global_subrs_;
        const float raw = s[--sp_];
        // Refuses NaN and values too large to convert before the cast to an integer.
        if (!(std::fabs(raw) < 1e9f)) return true;
        // Operands are stored with a bias so that small numbers reach more subroutines: with a
        // bias of 107, operand -100 calls entry 7. Operands below the index stay on the stack for
        // the subroutine.
        const int64_t index = static_cast<int64_t>(raw) + subrs.subr_bias();
        if (index < 0 || index >= subrs.count()) return true;
        auto body = subrs.entry(static_cast<uint32_t>(index));
        if (!body) return true;
        if (execute(*body, depth + 1)) return true;
        break;
      }
      case kReturn:
        return false;
      case kEndchar:
        // Four operands are an accent request and otherwise none are expected, so a count of 5 or
        // of 1 means that a width comes first.
        take_width(sp_ >= 4 ? 4 : 0);
        if (sp_ >= 4) {
          const float b = s[2], a = s[3];
          // Codes outside 0 to 255 drop the accent request, but the glyph still ends normally.
          if (b >= 0 && b < 256 && a >= 0 && a < 256) {
            has_seac_ = true;
            seac_ = {s[0], s[1], static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
          }
        }
        sp_ = 0;
        close_subpath();
        // Ends the loops of all calling levels too, so nothing after endchar is run, even when it
        // sits in a subroutine.
        stop_ = true;
        break;
      case kEscape: {
        if (i >= n) return true;
        const uint8_t e = cs[i++];
        auto need = [&](size_t k) { return sp_ >= k; };
        switch (e) {
          case kAnd:
            if (!need(2)) return true;
            s[sp_ - 2] = (s[sp_ - 2] != 0 && s[sp_ - 1] != 0) ? 1.0f : 0.0f;
            --sp_;
            break;
          case kOr:
            if (!need(2)) return true;
            s[sp_ - 2] = (s[sp_ - 2] != 0 || s[sp_ - 1] != 0) ? 1.0f : 0.0f;
            --sp_;
            break;
          case kNot:
            if (!need(1)) return true;
            s[sp_ - 1] = s[sp_ - 1] == 0 ? 1.0f : 0.0f;
            break;
          case kAbs:
            if (!need(1)) return true;
            s[sp_ - 1] = std::fabs(s[sp_ - 1]);
            break;
          case kAdd:
            if (!need(2)) return true;
            s[sp_ - 2] += s[sp_ - 1];
            --sp_;
            break;
          case kSub:
            if (!need(2)) return true;
            s[sp_ - 2] -= s[sp_ - 1];
            --sp_;
            break;
          case kDiv:
            if (!need(2)) return true;
            // Division by zero gives 0, which keeps infinities and NaN from this case out of the
            // coordinates.
            s[sp_ - 2] = s[sp_ - 1] == 0 ? 0.0f : s[sp_ - 2] / s[sp_ - 1];
            --sp_;
            break;
          case kMul:
            if (!need(2)) return true;
            s[sp_ - 2] *= s[sp_ - 1];
            --sp_;
            break;
          case kNeg:
            if (!need(1)) return true;
            s[sp_ - 1] = -s[sp_ - 1];
            break;
          case kEq:
            if (!need(2)) return true;
            s[sp_ - 2] = s[sp_ - 2] == s[sp_ - 1] ? 1.0f : 0.0f;
            --sp_;
            break;
          case kDrop:
            if (!need(1)) return true;
            --sp_;
            break;
          case kPut: {
            if (!need(2)) return true;
            const float index = s[sp_ - 1];
            // A store outside the array is ignored, and get reads 0 for such an index; neither
            // fails the glyph.
            if (index >= 0 && index < static_cast<float>(transient_.size())) {
              transient_[static_cast<size_t>(index)] = s[sp_ - 2];
            }
            sp_ -= 2;
            break;
          }
          case kGet: {
            if (!need(1)) return true;
            const float index = s[sp_ - 1];
            s[sp_ - 1] = (index >= 0 && index < static_cast<float>(transient_.size()))
                             ? transient_[static_cast<size_t>(index)]
                             : 0.0f;
            break;
          }
          case kIfelse:
            if (!need(4)) return true;
            // Keeps the first value if the third is at most the fourth: 10 20 1 2 leaves 10, and
            // 10 20 2 1 leaves 20.
            s[sp_ - 4] = s[sp_ - 2] <= s[sp_ - 1] ? s[sp_ - 4] : s[sp_ - 3];
            sp_ -= 3;
            break;
          case kRandom:
            if (sp_ >= kMaxOperands) return true;
            // A fixed sequence in (0, 1]: outlines stay reproducible.
            random_ = random_ * 1664525u + 1013904223u;
            // The top 24 bits plus 1 run from 1 to 16777216, so the result cannot be 0 and can be
            // exactly 1.
            s[sp_++] = static_cast<float>((random_ >> 8) + 1) / 16777216.0f;
            break;
          case kSqrt:
            if (!need(1)) return true;
            s[sp_ - 1] = std::sqrt(std::fabs(s[sp_ - 1]));
            break;
          case kDup:
            if (!need(1) || sp_ >= kMaxOperands) return true;
            s[sp_] = s[sp_ - 1];
            ++sp_;
            break;
          case kExch:
            if (!need(2)) return true;
            std::swap(s[sp_ - 2], s[sp_ - 1]);
            break;
          case kIndex: {
            if (!need(1)) return true;
            float raw = s[sp_ - 1];
            size_t below = sp_ - 1;  // values under the index operand
            if (below == 0) return true;
            // A negative index copies the top value and one too large the lowest. With 5 6 7 under
            // an index of 1, below is 3 and s[1], the 6, is copied.
            size_t k = raw < 0 ? 0 : raw >= static_cast<float>(below) ? below - 1 : static_cast<size_t>(raw);
            s[sp_ - 1] = s[below - 1 - k];
            break;
          }
          case kRoll: {
            if (!need(2)) return true;
            const float count_raw = s[sp_ - 2], shift_raw = s[sp_ - 1];
            sp_ -= 2;
            if (!(count_raw >= 0) || count_raw > static_cast<float>(sp_)) return true;
            const size_t count = static_cast<size_t>(count_raw);
            if (count > 0 && std::fabs(shift_raw) < 1e9f) {
              int64_t shift = static_cast<int64_t>(shift_raw) % static_cast<int64_t>(count);
              // The remainder keeps the sign of the shift, so a negative one is turned into the
              // equal upward roll: -1 over three elements becomes 2. For a b c, a shift of 1 gives
              // c a b.
              if (shift < 0) shift += static_cast<int64_t>(count);
              // Rolling by j moves each element j places up (toward the top).
              float* first = s + (sp_ - count);
              std::rotate(first, first + (count - static_cast<size_t>(shift)), first + count);
            }
            break;
          }
          case kHflex:
            width_done_ = true;
            if (sp_ >= 7) {
              curve_to(s[0], 0, s[1], s[2], s[3], 0);
              // The second curve undoes the height s[2] of the first, so the flex ends at the y
              // where it began.
              curve_to(s[4], 0, s[5], -s[2], s[6], 0);
            }
            sp_ = 0;
            break;
          case kFlex:
            width_done_ = true;
            if (sp_ >= 12) {
              curve_to(s[0], s[1], s[2], s[3], s[4], s[5]);
              curve_to(s[6], s[7], s[8], s[9], s[10], s[11]);
            }
            sp_ = 0;
            break;
          case kHflex1:
            width_done_ = true;
            if (sp_ >= 9) {
              curve_to(s[0], s[1], s[2], s[3], s[4], 0);
              // The last distance cancels the sum of the earlier vertical ones, which brings the
              // end back to the starting y.
              curve_to(s[5], 0, s[6], s[7], s[8], -(s[1] + s[3] + s[7]));
            }
            sp_ = 0;
            break;
          case kFlex1:
            width_done_ = true;
            if (sp_ >= 11) {
              const float dx = s[0] + s[2] + s[4] + s[6] + s[8];
              const float dy = s[1] + s[3] + s[5] + s[7] + s[9];
              curve_to(s[0], s[1], s[2], s[3], s[4], s[5]);
              // The single last operand moves along the longer axis, and the other axis returns to
              // its start. With dx 100 and dy 5, the final step is s[10] across and -5 up.
              if (std::fabs(dx) > std::fabs(dy)) {
                curve_to(s[6], s[7], s[8], s[9], s[10], -dy);
              } else {
                curve_to(s[6], s[7], s[8], s[9], -dx, s[10]);
              }
            }
            sp_ = 0;
            break;
          default:  // dotsection and reserved escapes
            sp_ = 0;
            break;
        }
        break;
      }
      default:  // reserved operators
        sp_ = 0;
        break;
    }
  }
  // Running out of bytes without return or endchar counts as success.
  return false;
}

}  // namespace kx
