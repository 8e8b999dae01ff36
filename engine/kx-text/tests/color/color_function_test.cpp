/*
 * Colour functions and calculator programs are checked here for results worked out by hand and for
 * input that has to be refused. Each function test writes PDF objects as text, turns them into a
 * document, parses one object by reference and evaluates the result. The calculator tests skip the
 * document: they parse a program from bytes and run it on a stack that holds the inputs before the
 * run and the results after it. Malformed, oversized or deeply shared input must come back as a
 * failed parse or run, or at least finish within a budget.
 */
#include "kx/text/color_function.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/testing/object_document.h"

namespace kx::text {
namespace {

using kx::testing::hex_stream_object;
using kx::testing::object_document;

// Parses object 3 of a document made of `objects`.
std::optional<ColorFunctionPtr> parse_object3(const DocPtr& doc) {
  return ColorFunction::parse(*doc, Object::from_ref(3, 0));
}

// Unwraps a result for tests that expect one. A failed evaluation is recorded against the test and
// gives an empty vector.
std::vector<float> eval(const ColorFunctionPtr& f, std::vector<float> in) {
  auto out = f->eval(in);
  EXPECT_TRUE(out.has_value());
  return out.value_or(std::vector<float>{});
}

TEST(ColorFunction, ExponentialCases) {
  auto doc = object_document(
      "{{object 3 0}} << /FunctionType 2 /Domain [-1 1] /C0 [0] /C1 [1] /N 2 >> endobj\n"
      "{{object 4 0}} << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1] /N 1 >> endobj\n");
  auto f = parse_object3(doc);
  ASSERT_TRUE(f);
  // The result is C0 + x^N * (C1 - C0), here (-0.5)^2 = 0.25. The domain starts at -1, so the
  // negative input reaches the power as it is; held to 0 it would give 0.
  EXPECT_FLOAT_EQ(eval(*f, {-0.5f})[0], 0.25f);
  EXPECT_FLOAT_EQ(eval(*f, {0.5f})[0], 0.25f);
  auto g = ColorFunction::parse(*doc, Object::from_ref(4, 0));
  ASSERT_TRUE(g);
  const auto out = eval(*g, {0.5f});
  ASSERT_EQ(out.size(), 1u) << "the shorter of C0 and C1 decides the outputs";
  EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST(ColorFunction, SampledInterpolatesTheFirstInputOnly) {
  // The explicit lengths are needed because the samples contain zero bytes, at which a string
  // built from the bare literal would end.
  auto doc = object_document(
      hex_stream_object(3, std::string("\x00\xFF", 2), "/FunctionType 0 /Size [2] /BitsPerSample 8 /Domain [0 1] /Range [0 1]") +
      hex_stream_object(4, std::string("\x00\x00\xFF\xFF", 4),
                        "/FunctionType 0 /Size [2 2] /BitsPerSample 8 /Domain [0 1 0 1] /Range [0 1]"));
  auto f = parse_object3(doc);
  ASSERT_TRUE(f);
  // The bytes 0 and 255 decode to 0 and 1 over the Range, and 0.5 falls halfway between the two
  // samples. Input 1.0 lands exactly on the last sample.
  EXPECT_FLOAT_EQ(eval(*f, {0.5f})[0], 0.5f);
  EXPECT_FLOAT_EQ(eval(*f, {1.0f})[0], 1.0f);
  auto g = ColorFunction::parse(*doc, Object::from_ref(4, 0));
  ASSERT_TRUE(g);
  // The first input varies fastest, so row 0 holds 0 0 and row 1 holds 255 255. Interpolating the
  // second input as well would give 0.4 and 0.6 instead of 0 and 1.
  EXPECT_FLOAT_EQ(eval(*g, {0.5f, 0.4f})[0], 0.0f) << "second input 0.4 reads row 0";
  EXPECT_FLOAT_EQ(eval(*g, {0.5f, 0.6f})[0], 1.0f) << "second input 0.6 reads row 1";
}

TEST(ColorFunction, MalformedFunctionsFailToParse) {
  struct Case {
    std::string object;
    const char* why;
  };
  const Case cases[] = {
      {hex_stream_object(3, "\x10", "/FunctionType 0 /Size [2] /BitsPerSample 3 /Domain [0 1] /Range [0 1]"),
       "BitsPerSample 3"},
      {hex_stream_object(3, "\x10", "/FunctionType 0 /Size [2] /BitsPerSample 8 /Domain [0 1]"), "no Range"},
      {"{{object 3 0}} << /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 >> << /FunctionType 2 >>] >> endobj\n",
       "two functions without Bounds"},
      {"{{object 3 0}} << /FunctionType 5 >> endobj\n", "unknown type"},
      {"{{object 3 0}} << /Domain [0 1] >> endobj\n", "no FunctionType"},
      {hex_stream_object(3, "{ 16#FF }", "/FunctionType 4 /Domain [0 1]"), "radix number"},
  };
  // Each case gets a document of its own, because they all define object 3.
  for (const Case& c : cases) {
    auto doc = object_document(c.object);
    EXPECT_FALSE(parse_object3(doc)) << c.why;
  }
}

TEST(ColorFunction, OversizedSamplesFailWithoutDecodingThemWhole) {
  // 4,194,305 bytes of samples, stored as a small flate stream of zeros.
  const std::string big(4194305, '\0');
  // Size asks for exactly as many bytes as the stream holds, so the parse can't be failing for
  // want of data. The count is one more than 4 MiB.
  auto doc = object_document(hex_stream_object(
      3, big, "/FunctionType 0 /Size [4194305] /BitsPerSample 8 /Domain [0 1] /Range [0 1]"));
  EXPECT_FALSE(parse_object3(doc));
}

TEST(ColorFunction, StitchingChoosesByBounds) {
  auto doc = object_document(
      "{{object 3 0}} << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1]"
      " /Functions [<< /FunctionType 2 /C0 [10] /C1 [20] >> << /FunctionType 2 /C0 [30] /C1 [40] >>] >> endobj\n"
      "{{object 4 0}} << /FunctionType 3 /Domain [0 1] /Functions [<< /FunctionType 2 /C0 [7] /C1 [7] >>] >> endobj\n");
  auto f = parse_object3(doc);
  ASSERT_TRUE(f);
  // A bound belongs to the interval above it: 0.5 is the start of [0.5, 1], which Encode maps to
  // 0, giving C0 = 30.
  EXPECT_FLOAT_EQ(eval(*f, {0.5f})[0], 30.0f) << "0.5 goes to the second function at its encoded 0";
  // 0.49 lies in [0, 0.5] and is encoded as 0.49 / 0.5 = 0.98, so the result is 10 + 0.98 * 10 =
  // 19.8. The inner functions give no N, and the linear result shows that it then counts as 1.
  EXPECT_NEAR(eval(*f, {0.49f})[0], 19.8f, 1e-4);
  EXPECT_TRUE(ColorFunction::parse(*doc, Object::from_ref(4, 0))) << "one function needs no Bounds";
}

TEST(ColorFunction, ArraySkipsElementsThatAreNoFunctions) {
  auto doc = object_document(
      "{{object 3 0}} [<< /FunctionType 2 /C0 [0] /C1 [1] >> 5 << /FunctionType 2 /C0 [1] /C1 [0] >>] endobj\n");
  auto f = parse_object3(doc);
  ASSERT_TRUE(f);
  const auto out = eval(*f, {0.25f});
  // The two functions supply one output each, joined in array order. The 5 between them takes no
  // place, so out[1] is the second function's 1 - 0.25 = 0.75.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FLOAT_EQ(out[1], 0.75f);
}

TEST(ColorFunction, SharedReferencesCostLinearWork) {
  // Eight levels of arrays of 32 references to the level below: without a
  // node budget a parse would build 32^8 functions.
  std::string objects = "{{object 3 0}} << /FunctionType 2 /C0 [0] /C1 [1] >> endobj\n";
  for (int level = 4; level <= 11; ++level) {
    objects += "{{object " + std::to_string(level) + " 0}} [";
    // Every level names the same object 32 times, so the file holds just 256 references while the
    // expanded tree would have 2^40 leaves.
    for (int i = 0; i < 32; ++i) objects += std::to_string(level - 1) + " 0 R ";
    objects += "] endobj\n";
  }
  auto doc = object_document(objects);
  auto f = ColorFunction::parse(*doc, Object::from_ref(11, 0));
  // The budget cuts the parse short; whatever was built evaluates within it.
  if (f) (void)(*f)->eval(std::vector<float>{0.5f});
  // Getting here in reasonable time is the test. Both a refused parse and a shortened function are
  // acceptable.
  SUCCEED();
}

// One program with its starting stack and the whole stack expected afterwards, both listed from
// the bottom up.
struct CalcCase {
  const char* program;
  std::vector<float> inputs;
  std::optional<std::vector<float>> outputs;  // nothing: the parse or run fails
};

TEST(Calculator, Programs) {
  // The first two leave the smaller input: 3 5 becomes 3 5 3 5, gt is false and pop drops the 5,
  // while 5 3 is exchanged first. A block at the very end with no operator is ignored, but one
  // followed by a number is refused, as are three blocks before ifelse. A missing closing brace is
  // accepted. Division by zero and the root of a negative number give 0 instead of failing, atan
  // answers from 0 to 360 degrees, and mod takes the sign of the dividend.
  const CalcCase cases[] = {
      {"{ 2 copy gt { exch } if pop }", {3, 5}, std::vector<float>{3}},
      {"{ 2 copy gt { exch } if pop }", {5, 3}, std::vector<float>{3}},
      {"{ 1 2 3 3 1 roll }", {}, std::vector<float>{3, 1, 2}},
      {"{ 0 { 1 add } }", {}, std::vector<float>{0}},
      {"{ { 1 } { 2 } { 3 } ifelse }", {}, std::nullopt},
      {"{ 1 { 2 } 3 }", {}, std::nullopt},
      {"{ 1 2 add", {}, std::vector<float>{3}},
      {"{ 1 0 div }", {}, std::vector<float>{0}},
      {"{ -8 sqrt }", {}, std::vector<float>{0}},
      {"{ -90 0 atan }", {}, std::vector<float>{270}},
      {"{ 7 2 idiv 7 2 mod -7 2 mod }", {}, std::vector<float>{3, 1, -1}},
      {"{ 1 1 true { add } if }", {}, std::vector<float>{2}},
      {"{ pop }", {}, std::nullopt},
  };
  for (const CalcCase& c : cases) {
    std::optional<CalcBlock> program = parse_calculator(as_bytes(std::string_view(c.program)));
    std::vector<float> stack = c.inputs;
    uint32_t steps = 10000;
    // Parse and run failures count alike; the && keeps a program that didn't parse from being run.
    const bool ran = program && run_calculator(*program, stack, steps);
    if (!c.outputs) {
      EXPECT_FALSE(ran) << c.program;
    } else {
      ASSERT_TRUE(ran) << c.program;
      EXPECT_EQ(stack, *c.outputs) << c.program;
    }
  }
}

TEST(Calculator, StepAndStackLimits) {
  std::string program = "{";
  // Each pair is two steps, 10,002 in all against a budget of 10,000. The stack never holds more
  // than one value, so the step count alone can stop this run.
  for (int i = 0; i < 5001; ++i) program += " 1 pop";
  program += " }";
  auto parsed = parse_calculator(as_bytes(std::string_view(program)));
  ASSERT_TRUE(parsed);
  std::vector<float> stack;
  uint32_t steps = 10000;
  EXPECT_FALSE(run_calculator(*parsed, stack, steps)) << "10,002 steps";

  std::string push = "{";
  // 101 steps are far inside the budget, so here it is the stack's depth that fails.
  for (int i = 0; i < 101; ++i) push += " 1";
  push += " }";
  parsed = parse_calculator(as_bytes(std::string_view(push)));
  ASSERT_TRUE(parsed);
  // The failed run may have left values behind and used up steps, so both are reset before the
  // next count.
  stack.clear();
  steps = 10000;
  EXPECT_FALSE(run_calculator(*parsed, stack, steps)) << "a push onto 100 values";
}

TEST(Calculator, RangeClampsResults) {
  auto doc = object_document(hex_stream_object(3, "{ 2 }", "/FunctionType 4 /Domain [0 1] /Range [0 1]"));
  auto f = parse_object3(doc);
  ASSERT_TRUE(f);
  // The single Range pair asks for one output, taken from the top of the stack: the 2, held to 1,
  // and not the input 0.5 beneath it.
  EXPECT_EQ(eval(*f, {0.5f}), std::vector<float>({1}));
}

}  // namespace
}  // namespace kx::text
