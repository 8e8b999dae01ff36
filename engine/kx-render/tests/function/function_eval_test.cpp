/*
 * Checks the values that sampled, exponential, stitching, array and calculator functions give for
 * chosen inputs. Most tests write a function as PDF objects, with object 3 as the root and higher
 * numbers as its parts, and load it with load3. The eval helper then runs it into a fresh list and
 * expect_near compares the result value by value. Two tests leave this path: one evaluates into a
 * list that already holds values, the other wraps a loaded function by hand to nest it deeper than
 * loading permits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "function_test_support.h"
#include "kx/render/function.h"

namespace kx {
namespace {
namespace function_eval_test {

using test::object_document;
using test::plain_object;
using test::stream_object;
using namespace std::string_literals;

// A function that must load.
Function load3(const std::string& objects) {
  // A failed load is recorded without stopping the test; the caller then goes on with a
  // default-constructed Function, so later mismatches in the same test may just follow from this
  // one.
  auto f = test::load_function3(objects);
  EXPECT_TRUE(f.ok()) << f.error().to_string();
  return f.ok() ? std::move(f).value() : Function{};
}

// The list starts empty, so the returned vector holds the outputs of this one call.
std::vector<float> eval(const Function& f, std::vector<float> inputs) {
  FloatList out;
  f.eval(inputs, out);
  return {out.begin(), out.end()};
}

// The fatal size check keeps the loop inside both vectors, but it returns from this helper alone:
// the calling test goes on with its next line. NaN needs its own branch because it is not within
// tolerance of anything, itself included.
void expect_near(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << what << " value " << i;
    } else {
      EXPECT_NEAR(got[i], want[i], 1e-6) << what << " value " << i;
    }
  }
}

TEST(FunctionEval, SampledOneInput) {
  // The s suffix keeps the leading zero byte, which would end a plain C string. The bytes read as
  // samples 0 and 1, so 0.25 gives 0.75 * 0 + 0.25 * 1 = 0.25, and 1.5 is clamped to 1, the second
  // sample.
  const Function f = load3(stream_object(3, "/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [2]", "\x00\xFF"s));
  expect_near(eval(f, {0.25f}), {0.25f}, "0.25");
  expect_near(eval(f, {1.5f}), {1}, "clamped to the domain");
  expect_near(eval(f, {NAN}), {0}, "NaN counts as 0");
  expect_near(eval(f, {}), {0}, "missing input");
}

// Bilinear interpolation against values worked out by hand: a 3 x 2
// lattice with 2 outputs, Decode [0 10 -1 1], Domain [0 2 0 1].
TEST(FunctionEval, SampledTwoInputsIsBilinear) {
  // Samples (output fastest, then input 0, then input 1), 8 bits:
  // row y=0: x=0 (0,255) x=1 (51,0) x=2 (102,255); row y=1: x=0 (153,0) x=1 (204,255) x=2 (255,0)
  const std::string data("\x00\xFF\x33\x00\x66\xFF\x99\x00\xCC\xFF\xFF\x00", 12);
  // Encode equals the domain, so an input is directly a lattice position. Decode then stretches an
  // interpolated s0 to 10 * s0 and s1 to 2 * s1 - 1, which turns the 0.25 and 0.5 worked out below
  // into 2.5 and 0.
  const Function f = load3(stream_object(
      3, "/FunctionType 0 /Domain [0 2 0 1] /Range [0 10 -1 1] /Decode [0 10 -1 1] /Size [3 2] /Encode [0 2 0 1]", data));
  // On a lattice point: exactly that sample.
  expect_near(eval(f, {1, 1}), {10 * 204 / 255.0f, 1}, "lattice point");
  // (x, y) = (0.5, 0.25): s0 = 0.75*(0.5*0 + 0.5*0.2) + 0.25*(0.5*0.6 + 0.5*0.8) = 0.25
  //                       s1 = 0.75*(0.5*1 + 0.5*0) + 0.25*(0.5*0 + 0.5*1) = 0.5
  expect_near(eval(f, {0.5f, 0.25f}), {2.5f, 0}, "between");
  // (1.5, 1): s0 = 0.5*0.8 + 0.5*1 = 0.9; s1 = 0.5*1 + 0.5*0 = 0.5
  expect_near(eval(f, {1.5f, 1}), {9, 0}, "top edge");
}

TEST(FunctionEval, SampledShortStreamReadsZero) {
  // One byte for three samples gives 1, 0, 0. Without Encode the domain [0 1] spreads over
  // positions 0 to 2, so input 1 lands on the last sample and 0.25 on position 0.5, midway between
  // 1 and 0.
  const Function f = load3(stream_object(3, "/FunctionType 0 /Range [0 1] /Size [3]", "\xFF"));
  expect_near(eval(f, {1}), {0}, "missing sample");
  expect_near(eval(f, {0.25f}), {0.5f}, "half way to a missing sample");
}

// Each output is C0 + x^N * (C1 - C0): 0.5 squared gives 0.25. The root of -1 is NaN, which stays
// NaN without a Range and becomes 0 with one. In the last case the outputs are 2 and -2; the
// single range pair cuts the first to 1 and leaves the second.
TEST(FunctionEval, Exponential) {
  struct Case {
    std::string dict;
    float input;
    std::vector<float> expected;
  } cases[] = {
      {"/C0 [0] /C1 [1] /N 2", 0.5f, {0.25f}},
      {"/Domain [-1 1] /C0 [0] /C1 [1] /N 0.5", -1, {NAN}},
      {"/Domain [-1 1] /Range [0 1] /C0 [0] /C1 [1] /N 0.5", -1, {0}},
      {"/C0 [1 0 0.5] /C1 [0 1 0.5] /N 1", 0.25f, {0.75f, 0.25f, 0.5f}},
      {"/Range [0 1] /C0 [0 0] /C1 [2 -2] /N 1", 1, {1, -2}},  // only values with a range pair are clamped
  };
  for (const Case& c : cases) {
    const Function f = load3(plain_object(3, "<< /FunctionType 2 " + c.dict + " >>"));
    expect_near(eval(f, {c.input}), c.expected, c.dict);
  }
}

TEST(FunctionEval, StitchingChoosesByBounds) {
  // Two exponential pieces: the first gives t, the second 10 + t.
  const std::string pieces = plain_object(4, "<< /FunctionType 2 /C0 [0] /C1 [1] /N 1 >>") +
                             plain_object(5, "<< /FunctionType 2 /C0 [10] /C1 [11] /N 1 >>");
  // Encode maps the first piece's [0, 0.5] to [0, 1] and the second's [0.5, 1] to [0.2, 1]. Input
  // 0.5 thus enters the second piece as 0.2 and gives 10.2, while 0.4999 enters the first as
  // 0.4999 / 0.5 = 0.9998.
  const Function f =
      load3(plain_object(3, "<< /FunctionType 3 /Functions [4 0 R 5 0 R] /Bounds [0.5] /Encode [0 1 0.2 1] >>") +
            pieces);
  expect_near(eval(f, {0.5f}), {10.2f}, "a bound belongs to the function above it");
  expect_near(eval(f, {0.4999f}), {0.9998f}, "just below the bound");
  expect_near(eval(f, {1}), {11}, "domain end");

  // More bounds than functions - 1: the last piece ends at Bounds[k - 1].
  const Function more =
      load3(plain_object(3, "<< /FunctionType 3 /Functions [4 0 R 5 0 R] /Bounds [0.25 0.5 0.75] >>") + pieces);
  // Halfway between 0.25 and 0.5, so the second piece gets 0.5 and gives 10.5.
  expect_near(eval(more, {0.375f}), {10.5f}, "second piece on [0.25, 0.5]");
  // Encoded from [0.25, 0.5], 0.9 becomes 0.65 / 0.25 = 2.6; the piece's own domain cuts that to
  // 1, hence 11.
  expect_near(eval(more, {0.9f}), {11}, "past the last bound: t beyond the piece's domain is clamped");
}

TEST(FunctionEval, CombinedGivesOneOutputEach) {
  // An array takes the first output of each member: the 9 of object 4 is dropped. Object 5 has
  // empty C0 and C1, and a 0 fills its place so that the 0.75 of object 6 stays third.
  const Function f = load3(plain_object(3, "[4 0 R 5 0 R 6 0 R]") +
                           plain_object(4, "<< /FunctionType 2 /C0 [0 9] /C1 [1 9] >>") +
                           plain_object(5, "<< /FunctionType 2 /C0 [] /C1 [] >>") +
                           plain_object(6, "<< /FunctionType 2 /C0 [1] /C1 [0] >>"));
  expect_near(eval(f, {0.25f}), {0.25f, 0, 0.75f}, "three outputs");
}

TEST(FunctionEval, OutputsAlreadyInTheListAreKept) {
  const Function f = load3(plain_object(3, "<< /FunctionType 2 /Range [0 1] /C0 [0] /C1 [5] >>"));
  // The new output is 0.5 * 5 = 2.5, cut to 1 by the range. Clamping must start at the appended
  // value: applied from the front of the list it would change the 7 and the NaN.
  FloatList out{7.0f, NAN};
  const float x = 0.5f;
  f.eval(std::span<const float>(&x, 1), out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], 7.0f);
  EXPECT_TRUE(std::isnan(out[1]));
  EXPECT_EQ(out[2], 1.0f);
}

// Calculator programs taken from corpus files, with the values an
// independent stack evaluation gives.
TEST(FunctionEval, CorpusCalculatorPrograms) {
  struct Case {
    const char* file;
    std::string dict;
    std::string program;
    std::vector<float> inputs;
    std::vector<float> expected;
  } cases[] = {
      {"pdfcpu/testdata/VectorApple.pdf", "/Domain [0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
       "{2 index 1.000000 cvr exch sub 4 1 roll 1 index 1.000000 cvr exch sub \n4 1 roll 0 index 1.000000 cvr "
       "exch sub 4 1 roll 1.000000 4 1 \nroll 7 -1 roll 1.000000 cvr exch sub 7 1 roll 6 -1 roll 1.000000 \ncvr "
       "exch sub 6 1 roll 5 -1 roll 1.000000 cvr exch sub 5 1 \nroll 4 -1 roll 1.000000 cvr exch sub 4 1 roll pop "
       "pop pop }\n",
       {0.1f, 0.35f, 0.8f}, {0.1f, 0.35f, 0.8f, 0}},
      {"pdfjs/issue1985.pdf", "/Domain [0 1] /Range [0 1 0 1 0 1 0 1]",
       "{ 0 0 0 0 5 4 roll 0 index 3 -1 roll add 2 1 roll pop dup 1 gt { pop 1 } if 4 1 roll dup 1 gt { pop 1 } "
       "if 4 1 roll dup 1 gt { pop 1 } if 4 1 roll dup 1 gt { pop 1 } if 4 1 roll }",
       {0.7f}, {0, 0, 0, 0.7f}},
      {"pdfjs/issue9940.pdf", "/Domain [0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1]", "{4 3 roll pop \n}",
       {0.1f, 0.2f, 0.3f, 0.4f}, {0.2f, 0.3f, 0.4f}},
      {"pdf-lib/normal.pdf", "/Domain [0 1] /Range [0 1 0 1 0 1 0 1]", "{ 0 0 0 4 -1 roll }", {0.6f},
       {0, 0, 0, 0.6f}},
  };
  // Inputs are pushed in order, the last on top. For issue9940, 4 3 roll turns (0.1, 0.2, 0.3,
  // 0.4) into (0.2, 0.3, 0.4, 0.1) and pop drops the 0.1. The first program subtracts each input
  // from 1 twice, which restores it, and its fourth value is 1 - 1 = 0.
  for (const Case& c : cases) {
    const Function f = load3(stream_object(3, "/FunctionType 4 " + c.dict, c.program));
    expect_near(eval(f, c.inputs), c.expected, c.file);
  }
}

// `leaf` inside `levels` one-element function arrays.
FunctionPtr wrapped(const Function& leaf, int levels) {
  auto f = std::make_shared<const Function>(leaf);
  for (int i = 0; i < levels; ++i) {
    Function wrap;
    // Gives the wrapper one input; the wrapped function is held by shared pointer, so each pass
    // adds one level above the same leaf.
    wrap.domain = {{0, 1}};
    wrap.kind = CombinedFunction{{f}};
    f = std::make_shared<const Function>(std::move(wrap));
  }
  return f;
}

TEST(FunctionEval, NestingStopsAtDepth16) {
  // Loading refuses such trees; built by hand, a tree yields 0 where the
  // nesting runs out, and evaluates fully 16 levels below the top.
  const Function leaf = load3(plain_object(3, "<< /FunctionType 2 /C0 [0.5] /C1 [0.5] >>"));
  // The leaf gives 0.5 for whatever input, so a 0 shows that it was not reached. With 17 wrappers
  // it lies 17 levels below the top, one more than evaluation descends.
  expect_near(eval(*wrapped(leaf, 17), {0}), {0}, "too deep");
  expect_near(eval(*wrapped(leaf, 16), {0}), {0.5f}, "16 levels");
}

}  // namespace function_eval_test
}  // namespace
}  // namespace kx
