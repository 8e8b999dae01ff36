// PostScript calculator functions (FunctionType 4): the program text is
// compiled once into a flat list of instructions, with explicit forward
// jumps in place of the procedures of `if` and `ifelse`, and then run for
// every sample by a small stack machine that never fails.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kx/render/small_list.h"
#include "kx/result.h"

namespace kx {

enum class PsOpKind : uint8_t {
  Number = 0,
  Bool = 1,
  Operator = 2,
  JumpIfFalse = 3,
  Jump = 4,
};

// Operator codes, in the order of their names.
enum class PsOperator : uint8_t {
  Abs, Add, Atan, Ceiling, Cos, Cvi, Cvr, Div, Exp, Floor, Idiv, Ln, Log, Mod, Mul, Neg, Round, Sin, Sqrt,
  Sub, Truncate, And, Bitshift, Eq, Ge, Gt, Le, Lt, Ne, Not, Or, Xor, Copy, Dup, Exch, Index, Pop, Roll,
};
inline constexpr int kPsOperatorCount = 38;

// The operator whose name is exactly `word`, or none.
std::optional<PsOperator> ps_operator_named(std::string_view word);

// One instruction: a kind and its operand.
struct PsOp {
  PsOpKind kind;
  union {
    double number;      // Number
    bool flag;          // Bool
    PsOperator op;      // Operator
    uint64_t target;    // JumpIfFalse, Jump: an instruction index; the length means the end
  };

  static PsOp make_number(double v) { PsOp o{PsOpKind::Number, {}}; o.number = v; return o; }
  static PsOp make_bool(bool v) { PsOp o{PsOpKind::Bool, {}}; o.flag = v; return o; }
  static PsOp make_operator(PsOperator v) { PsOp o{PsOpKind::Operator, {}}; o.op = v; return o; }
  static PsOp make_jump(PsOpKind kind, uint64_t to) { PsOp o{kind, {}}; o.target = to; return o; }
  bool operator==(const PsOp& other) const;
};

// A compiled program, shared by every evaluation of its function.
struct PsProgram {
  std::vector<PsOp> ops;
};

// Compile limits: procedures nest at most this deep inside the outermost
// one, and no procedure holds more instructions than this.
inline constexpr uint32_t kPsMaxNesting = 64;
inline constexpr size_t kPsMaxInstructions = 1'000'000;
// Evaluation limits: instructions run per evaluation, and the stack depth
// at which evaluation stops.
inline constexpr uint32_t kPsMaxExecuted = 100'000;
inline constexpr size_t kPsMaxStack = 100;

// Compiles the first procedure of the text (tokens before its "{" and
// after its "}" are ignored). Syntax error for a text without "{" or with
// a word that is neither an operator nor a number; limit error when the
// nesting or length limits are passed.
Result<PsProgram> ps_compile(std::span<const uint8_t> text);

// Runs the program on the inputs (pushed first input at the bottom) and
// appends the results to `out`: with an output count, that many values
// (the top of the stack, deepest first, zeros when the stack is short);
// without one the whole stack, bottom first. Never fails. With
// `operations`, the run lowers it by one an instruction and one a value
// that copy, index or roll moves, and stops where it would go below zero
// (leaving 0).
void ps_eval(const PsProgram& program, std::span<const float> inputs, std::optional<size_t> output_count,
             FloatList& out, uint64_t* operations = nullptr);

}  // namespace kx
