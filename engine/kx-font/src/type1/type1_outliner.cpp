// The Type 1 charstring interpreter and accented-character composition.
#include <cmath>
#include <cstring>

#include "kx/font/encoding.h"
#include "kx/font/glyph_outline.h"
#include "kx/font/type1.h"

namespace kx {
namespace {

// One-byte operators, all below 32; byte values from 32 up encode numbers. The two stem hints have
// no case in run() and fall to its default, which just clears the operands.
enum Op : uint8_t {
  kHstem = 1,
  kVstem = 3,
  kVmoveto = 4,
  kRlineto = 5,
  kHlineto = 6,
  kVlineto = 7,
  kRrcurveto = 8,
  kClosepath = 9,
  kCallsubr = 10,
  kReturn = 11,
  kEscape = 12,
  kHsbw = 13,
  kEndchar = 14,
  kRmoveto = 21,
  kHmoveto = 22,
  kVhcurveto = 30,
  kHvcurveto = 31,
};

// Second byte of a two-byte operator, read after kEscape.
enum EscapeOp : uint8_t {
  kSeac = 6,
  kSbw = 7,
  kDiv = 12,
  kCallothersubr = 16,
  kPop = 17,
  kSetcurrentpoint = 33,
};

Point add(Point p, float dx, float dy) { return {p.x + dx, p.y + dy}; }

}  // namespace

// False when the operand stack is full, which run() turns into a failed glyph.
bool Type1Outliner::push(float v) {
  if (stack_.size() >= kMaxOperands) return false;
  stack_.push_back(v);
  return true;
}

// Does nothing when no subpath is open, so callers need not check first.
void Type1Outliner::close_subpath() {
  if (!open_) return;
  path_.close();
  open_ = false;
}

// Used at the end of a flex. The flex moves have carried current_ along to the last reference
// point, so it is put back to where the flex began before the curves are drawn from it.
void Type1Outliner::begin_subpath() {
  if (flex_start_) {
    current_ = flex_origin_;
    flex_start_ = false;
  }
  if (!open_) {
    path_.move_to(current_.x, current_.y);
    open_ = true;
  }
}

// A moveto only changes current_; the path's move_to is issued here or in curve_to, at the first
// drawing operator. A moveto with nothing drawn after it therefore leaves no empty subpath.
void Type1Outliner::line_to(Point p) {
  if (!open_) {
    path_.move_to(current_.x, current_.y);
    open_ = true;
  }
  path_.line_to(p.x, p.y);
  current_ = p;
}

void Type1Outliner::curve_to(Point c1, Point c2, Point end) {
  if (!open_) {
    path_.move_to(current_.x, current_.y);
    open_ = true;
  }
  path_.curve_to(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
  current_ = end;
}

// callothersubr: the othersubr number and the argument count come off the
// top of the stack, then the arguments; what the PostScript procedure would
// leave for pop goes to the return stack.
bool Type1Outliner::other_subr() {
  if (stack_.size() < 2) return false;
  float number = stack_.back();
  stack_.pop_back();
  float count = stack_.back();
  stack_.pop_back();
  // Written as a negation so that a NaN count fails too. The bound keeps `first` from wrapping
  // below zero.
  if (!(count >= 0) || count > static_cast<float>(stack_.size())) return false;
  size_t n = static_cast<size_t>(count);
  size_t first = stack_.size() - n;
  switch (static_cast<int>(number)) {
    case 0:  // flex end
      // Seven moves are expected: the first goes to the reference point and is not drawn, the last
      // six are the control and end points of two curves. With 7 points k is 1, which skips the
      // reference point.
      if (flex_ && flex_->size() > 6) {
        const std::vector<Point>& f = *flex_;
        size_t k = f.size() - 6;
        begin_subpath();
        curve_to(f[k], f[k + 1], f[k + 2]);
        curve_to(f[k + 3], f[k + 4], f[k + 5]);
      }
      flex_.reset();
      flex_start_ = false;
      // kPop takes from the back, so x comes off first and then y. They land on the operand stack
      // as x y, the order kSetcurrentpoint reads.
      ps_stack_.assign({current_.y, current_.x});
      break;
    case 1:  // flex start
      flex_.emplace();
      flex_->reserve(kMaxFlexPoints);
      flex_start_ = true;
      // Remembered because the moves that follow change current_ without drawing.
      flex_origin_ = current_;
      ps_stack_.clear();
      break;
    case 2:
      ps_stack_.clear();
      break;
    case 3:  // hint replacement: pop then gives subroutine 3, which does nothing
      ps_stack_.assign({3.0f});
      break;
    default:
      ps_stack_.assign(stack_.begin() + static_cast<ptrdiff_t>(first), stack_.end());
      break;
  }
  // Drops the arguments only; operands below them stay for the charstring.
  stack_.resize(first);
  return true;
}

// True means failure and false success, also when the bytes run out without an endchar.
// Subroutines recurse into this method and share the operand stack, the current point and the
// token count, so kMaxTokens bounds the work of the whole glyph, not of one call. stop_ ends every
// level at once.
bool Type1Outliner::run(Bytes charstring, int depth) {
  if (depth > kMaxDepth) return true;
  if (depth == 0) stack_.reserve(kMaxOperands);
  const uint8_t* cs = charstring.data();
  const size_t n = charstring.size();
  size_t i = 0;
  while (i < n && !stop_) {
    if (++tokens_ > kMaxTokens) return true;
    const uint8_t v = cs[i++];
    if (v >= 32) {
      float num;
      if (v <= 246) {
        // One byte covers -107 to 107: 139 is 0 and 246 is 107.
        num = static_cast<float>(int{v} - 139);
      } else if (v <= 250) {
        if (i >= n) return true;
        // Two bytes cover 108 to 1131: 250 then 255 gives 3 * 256 + 255 + 108 = 1131. The next
        // branch mirrors this for -108 to -1131.
        num = static_cast<float>((int{v} - 247) * 256 + cs[i++] + 108);
      } else if (v <= 254) {
        if (i >= n) return true;
        num = static_cast<float>(-(int{v} - 251) * 256 - cs[i++] - 108);
      } else {
        if (n - i < 4) return true;
        // A big-endian signed 32-bit integer, put together unsigned so that shifting into the top
        // bit is well defined.
        uint32_t u = uint32_t{cs[i]} << 24 | uint32_t{cs[i + 1]} << 16 | uint32_t{cs[i + 2]} << 8 | cs[i + 3];
        i += 4;
        num = static_cast<float>(static_cast<int32_t>(u));
      }
      if (!push(num)) return true;
      continue;
    }
    // Most operators consume the whole stack. Those that leave operands or results for a later
    // operator set this to false.
    bool clear = true;
    switch (v) {
      case kRmoveto:
      case kHmoveto:
      case kVmoveto: {
        float dx = v == kVmoveto ? 0 : arg(0);
        float dy = v == kRmoveto ? arg(1) : v == kVmoveto ? arg(0) : 0;
        // During a flex a move records an absolute point and neither closes nor draws anything.
        // Points past kMaxFlexPoints still move current_ but are not kept.
        if (flex_) {
          current_ = add(current_, dx, dy);
          if (flex_->size() < kMaxFlexPoints) flex_->push_back(current_);
        } else {
          close_subpath();
          current_ = add(current_, dx, dy);
        }
        break;
      }
      case kRlineto:
        line_to(add(current_, arg(0), arg(1)));
        break;
      case kHlineto:
        line_to(add(current_, arg(0), 0));
        break;
      case kVlineto:
        line_to(add(current_, 0, arg(0)));
        break;
      case kRrcurveto: {
        Point c1 = add(current_, arg(0), arg(1));
        Point c2 = add(c1, arg(2), arg(3));
        curve_to(c1, c2, add(c2, arg(4), arg(5)));
        break;
      }
      case kVhcurveto: {
        Point c1 = add(current_, 0, arg(0));
        Point c2 = add(c1, arg(1), arg(2));
        curve_to(c1, c2, add(c2, arg(3), 0));
        break;
      }
      case kHvcurveto: {
        Point c1 = add(current_, arg(0), 0);
        Point c2 = add(c1, arg(1), arg(2));
        curve_to(c1, c2, add(c2, 0, arg(3)));
        break;
      }
      // current_ stays where it is, so a following relative move starts from the last point drawn,
      // not from the start of the subpath.
      case kClosepath:
        close_subpath();
        break;
      case kCallsubr: {
        if (stack_.empty()) return true;
        float index = stack_.back();
        stack_.pop_back();
        // Checked before the cast to size_t; the negated test also refuses NaN.
        if (!(index >= 0) || index >= static_cast<float>(subrs_.size())) return true;
        if (run(subrs_[static_cast<size_t>(index)], depth + 1)) return true;
        // Operands the subroutine left behind are input for the caller's next operators.
        clear = false;
        break;
      }
      case kReturn:
        return false;
      case kHsbw:
        // Sets the starting point without drawing, so the first relative move counts from the side
        // bearing.
        side_bearing_ = {arg(0), 0};
        width_ = arg(1);
        current_ = side_bearing_;
        break;
      case kEndchar:
        stop_ = true;
        break;
      case kEscape: {
        if (i >= n) return true;
        const uint8_t e = cs[i++];
        switch (e) {
          case kSeac: {
            float b = arg(3), a = arg(4);
            // The codes must fit a byte before the casts. Otherwise no accent is requested and the
            // glyph keeps what it has drawn so far.
            if (b >= 0 && b < 256 && a >= 0 && a < 256) {
              accent_ = AccentRequest{arg(0), arg(1), arg(2), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
            }
            stop_ = true;
            break;
          }
          case kSbw:
            side_bearing_ = {arg(0), arg(1)};
            width_ = arg(2);
            current_ = side_bearing_;
            break;
          case kDiv: {
            if (stack_.size() < 2) return true;
            float b = stack_.back();
            stack_.pop_back();
            float a = stack_.back();
            // The quotient replaces both operands: 1000 4 div leaves 250. A zero divisor gives 0,
            // which keeps infinity out of the coordinates.
            stack_.back() = b == 0 ? 0.0f : a / b;
            clear = false;
            break;
          }
          case kCallothersubr:
            if (!other_subr()) return true;
            clear = false;
            break;
          case kPop:
            // With a full stack the pop is skipped without failing the glyph; with nothing on the
            // return stack it yields 0.
            if (stack_.size() <= kMaxOperands - 1) {
              float value = 0;
              if (!ps_stack_.empty()) {
                value = ps_stack_.back();
                ps_stack_.pop_back();
              }
              stack_.push_back(value);
            }
            clear = false;
            break;
          case kSetcurrentpoint:
            current_ = {arg(0), arg(1)};
            break;
          default:  // dotsection, vstem3, hstem3 and unassigned escapes
            break;
        }
        break;
      }
      default:  // hstem, vstem and unassigned operators: hints are ignored
        break;
    }
    if (clear) stack_.clear();
  }
  return false;
}

// Runs the charstring and, if it asked for a composition, runs the base and accent charstrings in
// interpreters of their own. A failure in any of them gives no outline. Composition goes one level
// deep: an accent request made by a component is not followed.
std::optional<GlyphOutline> type1_glyph_outline(Bytes charstring, std::span<const Bytes> subrs,
                                                const StandardCharstringLookup& standard_charstring) {
  auto finite = [](float w) { return std::isfinite(w) ? w : 0.0f; };
  Type1Outliner glyph(subrs);
  if (glyph.run(charstring, 0)) return std::nullopt;
  if (!glyph.accent()) {
    // Closes a contour that the charstring left open at its end.
    glyph.close_subpath();
    return GlyphOutline{glyph.take_path(), finite(glyph.width())};
  }
  // seac: the base and the accent replace whatever the charstring drew.
  const Type1Outliner::AccentRequest req = *glyph.accent();
  auto base_cs = standard_charstring(req.base_code);
  auto accent_cs = standard_charstring(req.accent_code);
  if (!base_cs || !accent_cs) return std::nullopt;
  Type1Outliner base(subrs);
  if (base.run(*base_cs, 0)) return std::nullopt;
  base.close_subpath();
  Type1Outliner accent(subrs);
  if (accent.run(*accent_cs, 0)) return std::nullopt;
  accent.close_subpath();
  Point sb = glyph.side_bearing();
  Path path = base.take_path();
  // The accent's path already starts at its own side bearing, hence the subtraction of asb. With
  // sb.x 50, adx 120 and asb 30 the shift is 140, so an accent point at x 30 lands at 170, which
  // is sb.x + adx.
  path.extend_transformed(accent.path(), Matrix::translate(sb.x + req.adx - req.asb, sb.y + req.ady));
  // The width comes from the composed glyph, not from its base.
  return GlyphOutline{std::move(path), finite(glyph.width())};
}

// Component codes of an accented character are looked up through the Standard encoding whatever
// encoding the font itself has, then by glyph name.
std::optional<GlyphOutline> Type1Program::glyph_outline(uint32_t gid) const {
  if (gid >= glyph_count()) return std::nullopt;
  auto standard = [this](uint8_t code) -> std::optional<Bytes> {
    auto name = builtin_glyph_name(BaseEncoding::Standard, code);
    if (!name) return std::nullopt;
    auto id = glyph_for_name(*name);
    if (!id) return std::nullopt;
    return charstring(*id);
  };
  return type1_glyph_outline(charstring(gid), subrs(), standard);
}

}  // namespace kx
