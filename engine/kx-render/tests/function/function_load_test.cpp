/*
 * Checks how function objects are read: which dictionaries are refused and with what error, which
 * defaults fill gaps, how sample bits are unpacked, and how nesting, object count and evaluation
 * cost are limited. Tests write PDF objects as text with object 3 as the root, and load3 hands
 * back the Result unopened so that both errors and loaded fields can be examined. Limits are
 * mostly tested in pairs, the largest value that passes beside a larger one that is refused. The
 * cost tests also call the cost helpers directly, with members that carry nothing but a cost.
 */
#include <gtest/gtest.h>

#include <string>

#include "function_test_support.h"
#include "kx/render/function.h"

namespace kx {
namespace {
namespace function_load_test {

using test::object_document;
using test::plain_object;
using test::stream_object;
using namespace std::string_literals;

Result<Function> load3(const std::string& objects) { return test::load_function3(objects); }

// The extra entries go inside the dictionary, so exponential(3, "/C1 [0.5]") replaces the default
// C1. Without them the function has one input, one output and a cost of 1.
std::string exponential(uint32_t num, std::string_view extra = "") {
  return plain_object(num, "<< /FunctionType 2 /Domain [0 1] /N 1 " + std::string(extra) + " >>");
}

// Several dictionaries lack more than one entry, so the expected message also fixes which check
// comes first: FunctionType 1 without a Domain is reported as unsupported, and a sampled function
// that is no stream is refused as such. A Domain that is present but holds no full pair is
// refused, whereas an absent one gets a default.
TEST(FunctionLoad, RefusedDictionaries) {
  struct Case {
    std::string objects;
    ErrorKind kind;
    std::string message;
  } cases[] = {
      {plain_object(3, "42"), ErrorKind::Syntax, "expected function, found integer"},
      {plain_object(3, "<< /Domain [0 1] >>"), ErrorKind::Syntax, "function without FunctionType"},
      {plain_object(3, "<< /FunctionType /Two >>"), ErrorKind::Syntax, "function without FunctionType"},
      {plain_object(3, "<< /FunctionType 2 /Domain [0] >>"), ErrorKind::Syntax, "function without Domain"},
      {plain_object(3, "<< /FunctionType 2 /Domain [] >>"), ErrorKind::Syntax, "function without Domain"},
      {plain_object(3, "<< /FunctionType 1 >>"), ErrorKind::Unsupported, "FunctionType 1"},
      {plain_object(3, "<< /FunctionType 0 /Range [0 1] /Size [2] >>"), ErrorKind::Syntax,
       "sampled function not a stream"},
      {stream_object(3, "/FunctionType 0 /Size [2]", ""), ErrorKind::Syntax, "sampled function without Range"},
      {stream_object(3, "/FunctionType 0 /Range [0 1] /Size [2 2]", ""), ErrorKind::Syntax,
       "bad sampled function Size"},
      {stream_object(3, "/FunctionType 0 /Range [0 1] /Size [2] /BitsPerSample 3", ""), ErrorKind::Syntax,
       "bad BitsPerSample"},
      {stream_object(3, "/FunctionType 0 /Range [0 1] /Size [2] /BitsPerSample 64", ""), ErrorKind::Syntax,
       "bad BitsPerSample"},
      {stream_object(3, "/FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Size [4097 4096]", ""),
       ErrorKind::LimitExceeded, "sampled function too large"},
      {plain_object(3, "<< /FunctionType 2 /C0 [0 0 0] >>"), ErrorKind::Syntax, "C0/C1 length mismatch"},
      {plain_object(3, "<< /FunctionType 3 /Functions [] >>"), ErrorKind::Syntax,
       "stitching function without Functions"},
      {plain_object(3, "<< /FunctionType 3 >>"), ErrorKind::Syntax, "stitching function without Functions"},
      {plain_object(3, "<< /FunctionType 4 >>"), ErrorKind::Syntax, "PostScript function not a stream"},
      {stream_object(3, "/FunctionType 4", "{ 1 Add }"), ErrorKind::Syntax, "unknown PostScript operator Add"},
      {plain_object(3, "[]"), ErrorKind::Syntax, "empty function array"},
      {plain_object(3, "<< /FunctionType 3 /Functions [3 0 R] >>"), ErrorKind::Syntax,
       "function references itself"},
      {plain_object(3, "[4 0 R]") + plain_object(4, "[3 0 R]"), ErrorKind::Syntax, "function references itself"},
  };
  for (const Case& c : cases) {
    auto f = load3(c.objects);
    // Fatal, because error() is meaningful just for a failed result.
    ASSERT_FALSE(f.ok()) << c.objects;
    EXPECT_EQ(f.error().kind(), c.kind) << c.objects;
    EXPECT_EQ(f.error().message(), c.message) << c.objects;
  }
}

TEST(FunctionLoad, DefaultsAndLenientNumbers) {
  // 2.9 counts as type 2: the fraction is dropped.
  auto missing_domain = load3(plain_object(3, "<< /FunctionType 2.9 >>"));
  ASSERT_TRUE(missing_domain.ok());
  EXPECT_EQ(missing_domain->domain, (std::vector<FloatPair>{{0, 1}}));
  EXPECT_FALSE(missing_domain->range.has_value());
  const auto& e = std::get<ExponentialFunction>(missing_domain->kind);
  EXPECT_EQ(e.c0, std::vector<float>{0});
  EXPECT_EQ(e.c1, std::vector<float>{1});
  EXPECT_EQ(e.n, 1);

  // The third Domain number has no partner and is dropped, leaving [0 1]. An empty Range is kept
  // as present with no pairs, which differs from the absent Range above, and an N that is a name
  // does not stop the load.
  auto odd = load3(plain_object(3, "<< /FunctionType 2 /Domain [0 1 2] /Range [] /N /x >>"));
  ASSERT_TRUE(odd.ok());
  EXPECT_EQ(odd->domain, (std::vector<FloatPair>{{0, 1}}));
  ASSERT_TRUE(odd->range.has_value());
  EXPECT_TRUE(odd->range->empty());

  // A Size of 0 is raised to 1. One sample leaves position 0 alone to address, so the default
  // Encode, 0 to size - 1, is the pair (0, 0). Byte 0x80 is 128 of at most 255.
  auto sampled = load3(stream_object(3, "/FunctionType 0 /Range [0 1] /Size [0] /Encode [1 2 3 4]", "\x80"));
  ASSERT_TRUE(sampled.ok());
  const auto& s = std::get<SampledFunction>(sampled->kind);
  EXPECT_EQ(s.sizes, std::vector<uint64_t>{1});
  EXPECT_EQ(s.encode, (std::vector<FloatPair>{{0, 0}}));  // wrong length: the default
  EXPECT_EQ(s.decode, (std::vector<FloatPair>{{0, 1}}));  // missing: the range
  ASSERT_EQ(s.samples->size(), 1u);
  EXPECT_FLOAT_EQ((*s.samples)[0], 128.0f / 255);
}

// Samples are cut from the stream high bit first, with no regard to byte edges, and divided by the
// largest value of their width. At 12 bits, FF F0 01 splits into FFF and 001, sharing the middle
// byte: 4095 / 4095 = 1 and 1 / 4095. At 2 bits, 1B is 00 01 10 11, which gives 0, 1/3, 2/3 and 1.
TEST(FunctionLoad, SampleBitsAreOneContinuousBitString) {
  struct Case {
    int bits;
    std::string data;
    std::vector<float> samples;
  } cases[] = {
      {1, "\xA0", {1, 0, 1, 0}},
      {2, "\x1B", {0, 1 / 3.0f, 2 / 3.0f, 1}},
      {4, "\xF0\x5A", {1, 0, 5 / 15.0f, 10 / 15.0f}},
      {12, "\xFF\xF0\x01"s, {1, 1 / 4095.0f, 0, 0}},  // the last two lie past the data
      {16, "\x80\x00\xFF\xFF"s, {32768 / 65535.0f, 1, 0, 0}},
      {24, "\x00\x00\x01"s, {1 / 16777215.0f, 0, 0, 0}},
      {32, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00"s, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto f = load3(stream_object(
        3, "/FunctionType 0 /Range [0 1] /Size [4] /BitsPerSample " + std::to_string(c.bits), c.data));
    ASSERT_TRUE(f.ok()) << c.bits;
    const auto& samples = *std::get<SampledFunction>(f->kind).samples;
    ASSERT_EQ(samples.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(samples[i], c.samples[i]) << "bits " << c.bits << " sample " << i;
  }
}

// 4096 * 4096 points with 4 outputs make exactly 67,108,864 samples, the limit; the 4097 x 4096
// table refused above has 67,125,248. The stream is empty, so the table's size comes from Size and
// Range, not from the data.
TEST(FunctionLoad, LargestSampleTableLoads) {
  auto f = load3(stream_object(3, "/FunctionType 0 /Domain [0 1 0 1] /Range [0 1 0 1 0 1 0 1] /Size [4096 4096]", ""));
  ASSERT_TRUE(f.ok()) << f.error().to_string();
  EXPECT_EQ(std::get<SampledFunction>(f->kind).samples->size(), 67108864u);
}

TEST(FunctionLoad, SharedSubFunctionLoadsOnce) {
  auto f = load3(plain_object(3, "<< /FunctionType 3 /Functions [4 0 R 4 0 R] /Bounds [0.5] >>") + exponential(4));
  ASSERT_TRUE(f.ok());
  const auto& s = std::get<StitchingFunction>(f->kind);
  ASSERT_EQ(s.functions.size(), 2u);
  // Comparing addresses shows that both entries share one object; equal contents would not prove
  // it.
  EXPECT_EQ(s.functions[0].get(), s.functions[1].get());
  // One for the stitching function and one for its costliest piece.
  EXPECT_EQ(f->cost, 2u);
}

// Stitching functions nested `levels` deep below object 3.
std::string stitching_chain(int levels) {
  std::string objects;
  // For levels = 2, object 3 points to 4 and 4 to 5, and the exponential added after the loop is
  // object 5.
  for (int i = 0; i < levels; ++i) {
    objects += plain_object(3 + i, "<< /FunctionType 3 /Functions [" + std::to_string(4 + i) + " 0 R] >>");
  }
  return objects + exponential(3 + levels);
}

// The count is of stitching functions above the leaf: 16 put the exponential 16 levels below the
// root, which is the deepest accepted, the same depth that evaluation reaches.
TEST(FunctionLoad, NestingLimit) {
  EXPECT_TRUE(load3(stitching_chain(16)).ok());
  auto deep = load3(stitching_chain(17));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(deep.error().message(), "function nesting too deep");
}

TEST(FunctionLoad, ObjectCountComesBeforeTheCostCheck) {
  std::string items;
  // All entries name object 4, so the object count stays low and it is the cost, 5000 + 1 against
  // a limit of 4096, that refuses the array.
  for (int i = 0; i < 5000; ++i) items += "4 0 R ";
  // One shared object counts once: 5001 functions in the tree, 2 objects.
  auto shared = load3(plain_object(3, "[" + items + "]") + exponential(4));
  ASSERT_FALSE(shared.ok());
  EXPECT_EQ(shared.error().message(), "function tree too expensive to evaluate");

  // Each direct dictionary is an object of its own, so this array breaks both limits. The message
  // about the count shows that it is checked before the cost.
  std::string direct;
  for (int i = 0; i < 5000; ++i) direct += "<< /FunctionType 2 >> ";
  auto many = load3(plain_object(3, "[" + direct + "]"));
  ASSERT_FALSE(many.ok());
  EXPECT_EQ(many.error().kind(), ErrorKind::LimitExceeded);
  EXPECT_EQ(many.error().message(), "too many function objects");
}

// An array runs all its members, so it costs 1 + 1 + 1 + 1 = 4. A stitching function runs one
// piece per input, so it costs 1 plus the largest piece, 2.
TEST(FunctionCost, ArraysSumAndStitchingTakesTheLargest) {
  auto array = load3(plain_object(3, "[4 0 R 5 0 R 6 0 R]") + exponential(4) + exponential(5) + exponential(6));
  ASSERT_TRUE(array.ok());
  EXPECT_EQ(array->cost, 4u);
  // An array has no Domain entry of its own; its members all have [0 1].
  EXPECT_EQ(array->domain, (std::vector<FloatPair>{{0, 1}}));

  auto stitching = load3(plain_object(3, "<< /FunctionType 3 /Functions [4 0 R 5 0 R 6 0 R] >>") + exponential(4) +
                         exponential(5) + exponential(6));
  ASSERT_TRUE(stitching.ok());
  EXPECT_EQ(stitching->cost, 2u);

  std::vector<FunctionPtr> members;
  // With one for the array itself, 4000 + 95 + 1 = 4096 is exactly the limit and passes. The
  // member of cost 1 added next makes 4097, which is refused.
  for (uint32_t cost : {4000u, 95u}) members.push_back(std::make_shared<Function>(Function{{}, {}, {}, cost}));
  EXPECT_EQ(*function_array_cost(members), 4096u);
  members.push_back(std::make_shared<Function>(Function{{}, {}, {}, 1}));
  EXPECT_EQ(function_array_cost(members).error().message(), "function tree too expensive to evaluate");
  members.assign(2, std::make_shared<Function>(Function{{}, {}, {}, UINT32_MAX}));
  EXPECT_FALSE(function_array_cost(members).ok());  // the sum saturates
  EXPECT_EQ(*function_cost_check(4096), 4096u);
  EXPECT_FALSE(function_cost_check(4097).ok());
}

// A calculator function costs one unit per 32 instructions it can run, so
// an array of thousands of long programs no longer passes as cheap.
TEST(FunctionCost, CalculatorCostFollowsProgramLength) {
  std::string program = "{";
  for (int i = 0; i < 1000; ++i) program += " 1 add";  // 2000 instructions: cost 63
  program += " }";
  auto one = load3(stream_object(3, "/FunctionType 4 /Range [0 1]", program));
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->cost, 63u);

  // Two instructions are far below 32, but the cost rounds up, so even the shortest program costs
  // 1.
  auto short_one = load3(stream_object(3, "/FunctionType 4 /Range [0 1]", "{ 1 add }"));
  ASSERT_TRUE(short_one.ok());
  EXPECT_EQ(short_one->cost, 1u);

  // 70 references to one 2000-instruction program: 140,000 instructions a
  // sample, over the budget (with a cost of 1 each, 4000 would pass).
  std::string items;
  // 70 * 63 + 1 = 4411, above 4096.
  for (int i = 0; i < 70; ++i) items += "4 0 R ";
  auto array = load3(plain_object(3, "[" + items + "]") + stream_object(4, "/FunctionType 4 /Range [0 1]", program));
  ASSERT_FALSE(array.ok());
  EXPECT_EQ(array.error().message(), "function tree too expensive to evaluate");
  items.clear();
  // 64 * 63 + 1 = 4033 fits. One more reference would reach 4096 exactly, and 66 would be over.
  for (int i = 0; i < 64; ++i) items += "4 0 R ";
  EXPECT_TRUE(load3(plain_object(3, "[" + items + "]") + stream_object(4, "/FunctionType 4 /Range [0 1]", program)).ok());

  // Any single program within the evaluation limit passes.
  std::string longest = "{";
  // Ten pushes more than evaluation may execute. The cost of 3125 units stands for 3125 * 32 =
  // 100,000 instructions and stays below 4096, so length alone does not refuse a program.
  for (uint32_t i = 0; i < kPsMaxExecuted + 10; ++i) longest += " 1";
  auto big = load3(stream_object(3, "/FunctionType 4", longest + " }"));
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(big->cost, 3125u);
}

TEST(FunctionLoad, LoadedFunctionIsOwnedEvenWhenCached) {
  // 0.5 differs from the default C1 of 1, so reading it back shows that the dictionary's own value
  // reached the caller's function.
  DocPtr doc = object_document(exponential(3, "/C1 [0.5]"));
  auto f = Function::load(*doc, Object::from_ref(3, 0));
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(std::get<ExponentialFunction>(f->kind).c1, std::vector<float>{0.5f});
}

}  // namespace function_load_test
}  // namespace
}  // namespace kx
