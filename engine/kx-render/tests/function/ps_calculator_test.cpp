/*
 * Checks the PostScript calculator in its two stages: ps_compile turns program text into a flat
 * list of PsOp, with jumps in place of nested procedures, and ps_eval runs that list on a stack
 * that starts with the inputs. The compile tests compare instructions, or the error's kind and
 * message. The evaluation tests compare the values left on the stack, mostly through run, and
 * cover the limits on stack depth, instructions and operations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/render/ps_calculator.h"

namespace kx {
namespace {

Result<PsProgram> compile(std::string_view text) { return ps_compile(as_bytes(text)); }

PsOp num(double v) { return PsOp::make_number(v); }
PsOp op(PsOperator o) { return PsOp::make_operator(o); }
// A jump target is an index into the whole flat list, not a distance. A target equal to the list's
// size ends the program.
PsOp jif(uint64_t t) { return PsOp::make_jump(PsOpKind::JumpIfFalse, t); }
PsOp jmp(uint64_t t) { return PsOp::make_jump(PsOpKind::Jump, t); }

// In the ifelse case the list is 0 jump-if-false to 3, 1 push 1, 2 jump to 4, 3 push 2: a false
// condition lands on the else part, and a true one skips it. In the nested case the inner
// procedure alone would jump to 3; it is placed at index 2, so its target becomes 5. An if without
// a procedure still emits a jump, which lands just behind itself.
TEST(PsCompile, ProgramsCompileToFlatInstructions) {
  struct Case {
    const char* text;
    std::vector<PsOp> ops;
  } cases[] = {
      {"{ 1 2 add }", {num(1), num(2), op(PsOperator::Add)}},
      {"{ { 1 } if }", {jif(2), num(1)}},
      {"{ { 1 } { 2 } ifelse }", {jif(3), num(1), jmp(4), num(2)}},
      {"{ 1 2 add", {num(1), num(2), op(PsOperator::Add)}},             // no closing brace
      {"junk { 3 } more", {num(3)}},                                    // text around the procedure
      {"{ 1e3 }", {num(1000)}},
      {"{ {1} {2} {3} ifelse }", {jif(3), num(2), jmp(4), num(3)}},  // {1} is discarded
      {"{ true if }", {PsOp::make_bool(true), jif(2)}},
      {"{1 2%comment\nadd}", {num(1), num(2), op(PsOperator::Add)}},
      {"{1 2{add}if}", {num(1), num(2), jif(4), op(PsOperator::Add)}},
      {"{ 5. .5 -.5 +2 1E-1 }", {num(5), num(0.5), num(-0.5), num(2), num(0.1)}},
      {"{ 1e999 -1e999 1e-999 }", {num(HUGE_VAL), num(-HUGE_VAL), num(0)}},
      {"{ {1} pop }", {op(PsOperator::Pop)}},  // a procedure no if takes vanishes
      {"{ 1 } }", {num(1)}},
      // Nested jumps are moved by where the inner procedure lands.
      {"{ 0 { 1 { 2 } if } if }", {num(0), jif(5), num(1), jif(5), num(2)}},
  };
  for (const Case& c : cases) {
    auto program = compile(c.text);
    ASSERT_TRUE(program.ok()) << c.text << ": " << program.error().to_string();
    EXPECT_EQ(program->ops, c.ops) << "for " << c.text;
  }
}

// NaN compares unequal to itself, so these words are checked value by value instead of in the
// table above.
TEST(PsCompile, InfinityAndNanWordsAreNumbers) {
  auto program = compile("{ inf -Infinity NaN }");
  ASSERT_TRUE(program.ok());
  ASSERT_EQ(program->ops.size(), 3u);
  EXPECT_EQ(program->ops[0].number, HUGE_VAL);
  EXPECT_EQ(program->ops[1].number, -HUGE_VAL);
  EXPECT_TRUE(std::isnan(program->ops[2].number));
}

// Operator names are case-sensitive, so Add is unknown although add exists. A byte that is not
// valid UTF-8 appears in the message as the replacement character, EF BF BD.
TEST(PsCompile, RefusesTextsAndLimits) {
  struct Case {
    std::string text;
    ErrorKind kind;
    std::string message;
  } cases[] = {
      {"", ErrorKind::Syntax, "PostScript function without '{'"},
      {"1 2 add", ErrorKind::Syntax, "PostScript function without '{'"},
      {"{ 0.5 Add }", ErrorKind::Syntax, "unknown PostScript operator Add"},
      {"{ 16#FF }", ErrorKind::Syntax, "unknown PostScript operator 16#FF"},
      {"{ 1e }", ErrorKind::Syntax, "unknown PostScript operator 1e"},
      {"{ . }", ErrorKind::Syntax, "unknown PostScript operator ."},
      {"{ a\xff }", ErrorKind::Syntax, "unknown PostScript operator a\xEF\xBF\xBD"},
      {"{" + std::string(65, '{'), ErrorKind::LimitExceeded, "PostScript nesting too deep"},
  };
  for (const Case& c : cases) {
    auto program = compile(c.text);
    ASSERT_FALSE(program.ok()) << c.text;
    EXPECT_EQ(program.error().kind(), c.kind) << c.text;
    EXPECT_EQ(program.error().message(), c.message) << c.text;
  }
  // The outermost brace is not counted towards the limit: 64 more are accepted, and the 65th is
  // refused above. The missing closing braces are no error.
  EXPECT_TRUE(compile("{" + std::string(64, '{')).ok());
}

TEST(PsCompile, ProcedureLengthLimit) {
  // Left without its closing brace so that each case below can end it differently.
  std::string text = "{";
  for (size_t i = 0; i < kPsMaxInstructions; ++i) text += "1 ";
  auto fits = compile(text + "}");
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(fits->ops.size(), kPsMaxInstructions);
  auto over = compile(text + "1 }");
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message(), "PostScript function too long");
  // The limit holds for a procedure placed by an if as well.
  auto placed = compile("{ true {" + text.substr(1) + "} if }");
  // The inner procedure is exactly at the limit by itself; the true and the jump in front of it
  // take the whole program two instructions over.
  ASSERT_FALSE(placed.ok());
  EXPECT_EQ(placed.error().message(), "PostScript function too long");
}

// With n set, the result is the top n values, padded with zeros at the end when the stack holds
// fewer; without it, the whole stack from bottom to top. A text that does not compile fails the
// test and gives an empty result.
std::vector<float> run(std::string_view text, std::vector<float> inputs, std::optional<size_t> n) {
  auto program = compile(text);
  EXPECT_TRUE(program.ok()) << text;
  FloatList out;
  if (program.ok()) ps_eval(*program, inputs, n, out);
  return {out.begin(), out.end()};
}

// Undefined arithmetic gives 0 rather than an error, as in 1 0 div or -4 sqrt, and mod takes the
// sign of the dividend. atan answers in degrees from 0 up to 360. Halves round upwards: 2.5 to 3,
// -2.5 to -2. A roll amount is reduced by the count, so 3 7 roll equals 3 1 roll. An operator
// short of operands still consumes what it popped, and NaN counts as true in a condition.
TEST(PsEval, OperatorsAndStackRules) {
  const float kNan = NAN;
  struct Case {
    const char* text;
    std::vector<float> inputs;
    std::optional<size_t> n;
    std::vector<float> expected;
  } cases[] = {
      {"{ }", {0.25f, 0.75f}, 2, {0.25f, 0.75f}},
      {"{ }", {1, 2}, 3, {1, 2, 0}},
      {"{ 3 }", {1, 2}, 2, {2, 3}},
      {"{ pop }", {0.5f}, 1, {0}},
      {"{ 1 0 div 7 0 idiv 7 -1 mod -7 2 mod 7 -2 mod }", {}, std::nullopt, {0, 0, 0, -1, 1}},
      {"{ 0 -1 atan -1 0 atan 0 0 atan 1 1 atan }", {}, std::nullopt, {180, 270, 0, 45}},
      {"{ 30 sin 60 cos }", {}, std::nullopt, {0.5f, 0.5f}},
      {"{ 2.5 round -2.5 round 2.7 cvi -2.7 truncate -2.5 ceiling -2.5 floor }", {}, std::nullopt,
       {3, -2, 2, -2, -2, -3}},
      {"{ -1 -1 bitshift 1 64 bitshift 1 -1 bitshift 3 2 bitshift }", {}, std::nullopt,
       {-1, -9223372036854775808.0f, 0, 12}},
      {"{ true 1 add true false and true 3 and }", {}, std::nullopt, {2, 0, 1}},
      {"{ 5 3 xor 5 3 or 5 not true not }", {}, std::nullopt, {6, 7, -6, 0}},
      {"{ -4 sqrt 16 sqrt nan sqrt 100 log 1 ln 2 3 exp -3 abs 4 neg }", {}, std::nullopt,
       {0, 4, 0, 2, 0, 8, 3, -4}},
      {"{ 1 nan eq 1 nan ne 2 1 gt 1 1 ge 1 2 lt 2 2 le }", {}, std::nullopt, {0, 1, 1, 1, 1, 1}},
      {"{ exch }", {7}, std::nullopt, {}},                        // one value: popped and gone
      {"{ 1 2 3 3 1 roll }", {}, std::nullopt, {3, 1, 2}},
      {"{ 1 2 3 3 -1 roll }", {}, std::nullopt, {2, 3, 1}},
      {"{ 1 2 3 3 7 roll }", {}, std::nullopt, {3, 1, 2}},
      {"{ 1 2 3 4 roll }", {}, std::nullopt, {1, 2}},             // n beyond the depth: both popped
      {"{ 1 2 3 2 copy }", {}, std::nullopt, {1, 2, 3, 2, 3}},
      {"{ 1 2 3 -1 copy }", {}, std::nullopt, {1, 2, 3}},
      {"{ 1 2 3 2 index 5 index }", {}, std::nullopt, {1, 2, 3, 1}},
      {"{ { 5 } if }", {}, std::nullopt, {5}},                   // empty stack: the procedure runs
      {"{ 0 { 5 } if 1 { 6 } if }", {}, std::nullopt, {6}},
      {"{ 0 { 5 } { 6 } ifelse nan { 7 } { 8 } ifelse }", {}, std::nullopt, {6, 7}},
      {"{ dup mul }", {kNan}, 1, {kNan}},
      {"{ 1 eq }", {1}, 1, {1}},                                  // a Bool result reads as 1
  };
  for (const Case& c : cases) {
    const std::vector<float> out = run(c.text, c.inputs, c.n);
    // Must stop here on a mismatch, as the loop below indexes expected by the positions of out.
    ASSERT_EQ(out.size(), c.expected.size()) << "for " << c.text;
    for (size_t i = 0; i < out.size(); ++i) {
      if (std::isnan(c.expected[i])) {
        EXPECT_TRUE(std::isnan(out[i])) << "for " << c.text;
      } else {
        // Compared within a few units in the last place, since results such as 30 sin need not be
        // exactly 0.5.
        EXPECT_FLOAT_EQ(out[i], c.expected[i]) << "for " << c.text << " value " << i;
      }
    }
  }
}

TEST(PsEval, StackLimitStopsAndReportsTheTop) {
  std::string text = "{";
  for (int i = 1; i <= 150; ++i) text += " " + std::to_string(i);
  const std::vector<float> out = run(text + " }", {}, 2);
  // The 101st push is the last instruction that runs.
  EXPECT_EQ(out, (std::vector<float>{100, 101}));
  // copy beyond the limit stops at once.
  std::string copies = "{";
  for (int i = 1; i <= 60; ++i) copies += " " + std::to_string(i);
  // 60 values and 50 copies would make 110, over the limit of 100. The run ends at the copy, 999
  // is never pushed, and 60 stays on top.
  EXPECT_EQ(run(copies + " 50 copy 999 }", {}, 1), std::vector<float>{60});
  // Over 100 inputs: nothing runs.
  EXPECT_EQ(run("{ pop pop }", std::vector<float>(120, 3.0f), 2), (std::vector<float>{3, 3}));
}

// The 400,000 instructions still have to pass the compile limit, so it is ps_eval that stops. The
// stack never holds more than two values, which keeps the depth limit out of play.
TEST(PsEval, InstructionLimitStopsAfter100000) {
  std::string text = "{";
  for (int i = 0; i < 200000; ++i) text += " 1 add";
  // Each "1 add" is two instructions: 50,000 additions run.
  EXPECT_EQ(run(text + " }", {0}, 1), std::vector<float>{50000});
}

// Each instruction costs one operation, and roll and copy cost one more for each value they move.
// For 1 2 3 3 1 roll that is five pushes, the roll and three values, 9 in all, so 100 leaves 91.
// With 7 given, the pushes leave 2 and the roll needs 4: it still completes, and the remainder
// becomes 0 instead of wrapping around.
TEST(PsEval, RunsWithinTheOperationsGiven) {
  struct Case {
    const char* text;
    uint64_t given;
    std::vector<float> expected;
    uint64_t left;
    const char* why;
  } cases[] = {
      {"{ 1 2 add }", 10, {3}, 7, "three instructions"},
      {"{ 1 2 add }", 3, {3}, 0, "exactly enough"},
      {"{ 1 2 add 4 mul }", 3, {3}, 0, "the run ends where the operations do"},
      {"{ 1 2 3 3 1 roll }", 100, {3, 1, 2}, 91, "six instructions, and roll moves three values"},
      {"{ 1 2 3 3 1 roll }", 7, {3, 1, 2}, 0, "roll overdraws: nothing is left"},
      {"{ 1 2 3 3 1 roll }", 5, {1, 2, 3, 3, 1}, 0, "roll is not reached"},
      {"{ 1 2 2 copy }", 100, {1, 2, 1, 2}, 94, "copy moves its two values"},
      {"{ 1 2 }", 0, {}, 0, "nothing given: nothing runs"},
  };
  for (const Case& c : cases) {
    auto program = compile(c.text);
    ASSERT_TRUE(program.ok()) << c.why;
    FloatList out;
    // Passed by pointer and overwritten with what is left, so each case needs its own variable.
    uint64_t operations = c.given;
    ps_eval(*program, {}, std::nullopt, out, &operations);
    EXPECT_EQ(std::vector<float>(out.begin(), out.end()), c.expected) << c.why;
    EXPECT_EQ(operations, c.left) << c.why;
  }
}


}  // namespace
}  // namespace kx
