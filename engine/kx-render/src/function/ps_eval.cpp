// The calculator's stack machine. Every instruction runs at most once (the
// compiler emits only forward jumps), and both the instruction count and the
// stack depth are bounded, so an evaluation always ends quickly.
#include <cmath>
#include <numbers>

#include "kx/render/ps_calculator.h"

namespace kx {
namespace {

// A Real, or a Bool stored as 0 or 1 (its numeric view).
struct Value {
  double num;
  // Matters only to not, and, or and xor, which work logically on Bools and bitwise on numbers.
  // Other operators use num alone.
  bool is_bool;
};

Value real(double v) { return {v, false}; }
Value boolean(bool v) { return {v ? 1.0 : 0.0, true}; }

// Truncated toward zero; finite values beyond the range saturate; NaN and
// the infinities give 0.
int64_t integer_view(double v) {
  if (!std::isfinite(v)) return 0;
  // The bound is 2^63, which a double holds exactly. INT64_MAX itself would round up to it, and
  // converting that value is undefined.
  if (v >= 9223372036854775808.0) return INT64_MAX;
  if (v < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(v);
}

double degrees_to_radians(double x) { return x * (std::numbers::pi / 180.0); }

// The stack can never pass this: an instruction only starts below 101
// values and pushes at most 100 (`copy`) or one more.
constexpr size_t kStackRoom = 2 * kPsMaxStack + 8;

class Machine {
 public:
  Value stack[kStackRoom];
  size_t depth = 0;
  // Set when copy would exceed the stack limit; ps_eval then ends the program and takes its
  // results from the stack as it stands.
  bool stopped = false;
  // Values copy and roll moved: their cost beyond the instruction itself.
  uint64_t moved = 0;

  // Returns false on an empty stack and leaves v untouched, so callers must test the result before
  // using v.
  bool pop(Value& v) {
    if (depth == 0) return false;
    v = stack[--depth];
    return true;
  }
  // Does no bounds check. It relies on ps_eval starting an instruction only while the depth is
  // within kPsMaxStack, and on kStackRoom covering what one instruction adds.
  void push(Value v) { stack[depth++] = v; }

  void run(PsOperator op);

 private:
  void unary(PsOperator op, Value x);
  void binary(PsOperator op, Value a, Value b);
};

// Expects its operand already popped by run and pushes one result in its place.
void Machine::unary(PsOperator op, Value v) {
  const double x = v.num;
  switch (op) {
    case PsOperator::Abs: return push(real(std::fabs(x)));
    case PsOperator::Ceiling: return push(real(std::ceil(x)));
    case PsOperator::Cos: return push(real(std::cos(degrees_to_radians(x))));
    case PsOperator::Cvi:
    case PsOperator::Truncate: return push(real(std::trunc(x)));
    case PsOperator::Cvr: return push(real(x));
    case PsOperator::Floor: return push(real(std::floor(x)));
    case PsOperator::Ln: return push(real(std::log(x)));
    case PsOperator::Log: return push(real(std::log10(x)));
    case PsOperator::Neg: return push(real(-x));
    case PsOperator::Not:
      // A Bool flips between true and false; a number is inverted bitwise after truncation, so 5
      // becomes -6.
      return push(v.is_bool ? boolean(x == 0) : real(static_cast<double>(~integer_view(x))));
    // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
    case PsOperator::Round: return push(real(std::floor(x + 0.5)));
    case PsOperator::Sin: return push(real(std::sin(degrees_to_radians(x))));
    // Negative input and NaN give 0 instead of NaN.
    case PsOperator::Sqrt: return push(real(std::isnan(x) || x <= 0 ? 0.0 : std::sqrt(x)));
    default: return;
  }
}

// vb was on top of the stack and is the right-hand operand, so "7 2 sub" gives 5.
void Machine::binary(PsOperator op, Value va, Value vb) {
  const double a = va.num, b = vb.num;
  switch (op) {
    case PsOperator::Add: return push(real(a + b));
    case PsOperator::Sub: return push(real(a - b));
    case PsOperator::Mul: return push(real(a * b));
    case PsOperator::Div: return push(real(b == 0 ? 0.0 : a / b));
    case PsOperator::Idiv: {
      const int64_t ia = integer_view(a), ib = integer_view(b);
      // The divisor is tested after truncation, so 0.5 counts as 0 and gives 0.
      if (!std::isfinite(b) || ib == 0) return push(real(0));
      // This quotient, 2^63, does not fit in 64 bits and dividing would be undefined, so the
      // result saturates.
      if (ia == INT64_MIN && ib == -1) return push(real(static_cast<double>(INT64_MIN)));
      return push(real(static_cast<double>(ia / ib)));
    }
    case PsOperator::Mod: {
      const int64_t ia = integer_view(a), ib = integer_view(b);
      // Any remainder by -1 is 0, and answering directly avoids the undefined INT64_MIN % -1.
      // Otherwise the sign follows the dividend: -7 mod 3 gives -1.
      if (!std::isfinite(b) || ib == 0 || ib == -1) return push(real(0));
      return push(real(static_cast<double>(ia % ib)));
    }
    case PsOperator::Exp: return push(real(std::pow(a, b)));
    case PsOperator::Atan: {
      // The angle of a over b in degrees, moved into 0..360: a = -1 and b = 0 give -90, then 270.
      double angle = std::atan2(a, b) * (180.0 / std::numbers::pi);
      if (angle < 0) angle += 360.0;
      // A tiny negative angle rounds to 360 when moved up.
      return push(real(angle >= 360.0 ? 0.0 : angle));
    }
    case PsOperator::Eq: return push(boolean(a == b));
    case PsOperator::Ne: return push(boolean(a != b));
    case PsOperator::Gt: return push(boolean(a > b));
    case PsOperator::Ge: return push(boolean(a >= b));
    case PsOperator::Lt: return push(boolean(a < b));
    case PsOperator::Le: return push(boolean(a <= b));
    case PsOperator::And:
    case PsOperator::Or:
    case PsOperator::Xor: {
      // Logical only if both operands are Bools. A mixed pair is treated as integers and gives a
      // number: true and 3 give 1.
      if (va.is_bool && vb.is_bool) {
        const bool x = a != 0, y = b != 0;
        return push(boolean(op == PsOperator::And ? (x && y) : op == PsOperator::Or ? (x || y) : (x != y)));
      }
      const int64_t x = integer_view(a), y = integer_view(b);
      return push(real(static_cast<double>(op == PsOperator::And ? (x & y) : op == PsOperator::Or ? (x | y) : (x ^ y))));
    }
    case PsOperator::Bitshift: {
      // Shifting by 64 or more is undefined, so the count is held to 63 either way. Positive
      // counts shift left, through unsigned so that lost high bits are no overflow; negative ones
      // shift right and keep the sign, so -8 by -1 gives -4.
      const int64_t s = std::clamp<int64_t>(integer_view(b), -63, 63);
      const int64_t x = integer_view(a);
      const int64_t r = s >= 0 ? static_cast<int64_t>(static_cast<uint64_t>(x) << s) : x >> -s;
      return push(real(static_cast<double>(r)));
    }
    default: return;
  }
}

// Pops the operands, then computes. When too few are present, those already popped are lost,
// nothing is pushed and the program goes on.
void Machine::run(PsOperator op) {
  Value a, b;
  switch (op) {
    case PsOperator::Abs: case PsOperator::Ceiling: case PsOperator::Cos: case PsOperator::Cvi:
    case PsOperator::Cvr: case PsOperator::Floor: case PsOperator::Ln: case PsOperator::Log:
    case PsOperator::Neg: case PsOperator::Not: case PsOperator::Round: case PsOperator::Sin:
    case PsOperator::Sqrt: case PsOperator::Truncate:
      if (pop(a)) unary(op, a);
      return;
    case PsOperator::Pop:
      pop(a);
      return;
    case PsOperator::Dup:
      if (depth != 0) push(stack[depth - 1]);
      return;
    case PsOperator::Exch:
      if (pop(b) && pop(a)) {
        push(b);
        push(a);
      }
      return;
    case PsOperator::Copy: {
      if (!pop(a)) return;
      const int64_t n = integer_view(a.num);
      // A count that is negative or larger than the stack copies nothing, but the count itself is
      // already consumed.
      if (n < 0 || static_cast<uint64_t>(n) > depth) return;
      if (depth + static_cast<size_t>(n) > kPsMaxStack) {
        stopped = true;
        return;
      }
      moved += static_cast<uint64_t>(n);
      // The end is fixed before the loop because each push raises depth.
      for (size_t i = depth - static_cast<size_t>(n), end = depth; i < end; ++i) push(stack[i]);
      return;
    }
    case PsOperator::Index: {
      if (!pop(a)) return;
      const int64_t n = integer_view(a.num);
      // Index 0 copies the value on top once the index itself is popped.
      if (n >= 0 && static_cast<uint64_t>(n) < depth) push(stack[depth - 1 - static_cast<size_t>(n)]);
      return;
    }
    case PsOperator::Roll: {
      if (!pop(b) || !pop(a)) return;
      const int64_t n = integer_view(a.num), j = integer_view(b.num);
      if (n <= 0 || static_cast<uint64_t>(n) > depth) return;
      moved += static_cast<uint64_t>(n);
      // Brings any j, negative ones included, into 0..n-1: with n = 3, j = -1 becomes 2 and j = 4
      // becomes 1.
      const int64_t shift = ((j % n) + n) % n;
      Value* first = stack + depth - static_cast<size_t>(n);
      // Moves the top shift values beneath the rest of the group: a b c with shift 1 becomes c a
      // b.
      std::rotate(first, first + (n - shift), stack + depth);
      return;
    }
    default:
      if (pop(b) && pop(a)) binary(op, a, b);
      return;
  }
}

float to_output(const Value& v) { return static_cast<float>(v.num); }

}  // namespace

// Runs the program with the inputs as its starting stack, the last input on top, and appends the
// results to out. If operations is given, it holds the work still allowed and is reduced by the
// work done, so several evaluations can share one allowance.
void ps_eval(const PsProgram& program, std::span<const float> inputs, std::optional<size_t> output_count,
             FloatList& out, uint64_t* operations) {
  Machine m;
  const size_t start = out.size();
  if (inputs.size() > kPsMaxStack) {
    // The stack is over the limit before the first instruction: nothing runs
    // and the results are the inputs.
    if (!output_count) {
      for (float x : inputs) out.push_back(static_cast<float>(static_cast<double>(x)));
      return;
    }
    const size_t take = std::min(*output_count, inputs.size());
    for (size_t i = inputs.size() - take; i < inputs.size(); ++i) out.push_back(inputs[i]);
    out.resize(start + *output_count, 0.0f);
    return;
  }
  for (float x : inputs) m.push(real(x));

  const PsOp* ops = program.ops.data();
  const size_t length = program.ops.size();
  size_t pc = 0;
  uint32_t executed = 0;
  const uint64_t allowance = operations ? *operations : UINT64_MAX;
  // Reaching a limit is no error: the loop ends and the results come from the stack as it is.
  // Values moved by copy and roll count as work along with the instructions.
  while (pc < length && executed < kPsMaxExecuted && m.depth <= kPsMaxStack && executed + m.moved < allowance) {
    const PsOp& op = ops[pc];
    ++executed;
    ++pc;
    switch (op.kind) {
      case PsOpKind::Number: m.push(real(op.number)); break;
      case PsOpKind::Bool: m.push(boolean(op.flag)); break;
      case PsOpKind::Operator:
        m.run(op.op);
        if (m.stopped) pc = length;
        break;
      case PsOpKind::JumpIfFalse: {
        Value c;
        // Both false and the number 0 take the jump. On an empty stack there is no condition to
        // pop and execution runs on into the branch.
        if (m.pop(c) && c.num == 0) pc = op.target;
        break;
      }
      case PsOpKind::Jump: pc = op.target; break;
    }
  }
  // The last instruction may move more values than were left in the allowance, so the deduction is
  // capped to keep the unsigned counter from wrapping.
  if (operations) *operations -= std::min(allowance, executed + m.moved);

  if (!output_count) {
    for (size_t i = 0; i < m.depth; ++i) out.push_back(to_output(m.stack[i]));
    return;
  }
  // Results are the topmost values in stack order, padded with zeros at the end. A stack of 1 2 3
  // gives 2 3 for a count of 2, and 1 2 3 0 0 for a count of 5.
  const size_t take = std::min(*output_count, m.depth);
  for (size_t i = m.depth - take; i < m.depth; ++i) out.push_back(to_output(m.stack[i]));
  out.resize(start + *output_count, 0.0f);
}

}  // namespace kx
