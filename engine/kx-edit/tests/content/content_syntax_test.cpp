/*
 * Checks how numbers are written into content: emit_real for single values, emit_numbers_op for a
 * list of operands followed by its operator.
 */
#include "kx/edit/content_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kx {
namespace {

TEST(ContentSyntax, NumbersAsContentHoldsThem) {
  struct Case {
    double x;
    const char* text;
  };
  // Fractions are rounded to five decimals and lose their trailing zeros, so 2.000001 becomes "2".
  // A small negative that rounds away keeps its sign as "-0", while -0.0 itself gives "0". NaN and
  // the infinities become "0".
  const Case cases[] = {
      {3.0, "3"},
      {-0.0, "0"},
      {std::nan(""), "0"},
      {std::numeric_limits<double>::infinity(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
      {1e15, "1000000000000000"},
      {1e20, "100000000000000000000.0"},  // past 64-bit integers: still a real
      {9e18, "9000000000000000000"},
      {1.0 / 3.0, "0.33333"},
      {0.015625, "0.01562"},  // a tie, to the even digit
      {0.5, "0.5"},
      {2.000001, "2"},
      {0.000001, "0"},
      {-0.000001, "-0"},
      {123456.789, "123456.789"},
      {-72.25, "-72.25"},
  };
  for (const Case& c : cases) {
    std::string out;
    emit_real(out, c.x);
    EXPECT_EQ(out, c.text) << c.x;
  }
}

TEST(ContentSyntax, NumbersThenTheOperator) {
  std::string out;
  const std::vector<float> matrix = {1, 0, 0, 1, 72, 700.5f};
  emit_numbers_op(out, matrix, "cm");
  const std::vector<float> tz = {1000};
  // Appends to the same string, so the first operator must survive in front of the second.
  emit_numbers_op(out, tz, "Tz");
  EXPECT_EQ(out, "1 0 0 1 72 700.5 cm\n1000 Tz\n");
}

}  // namespace
}  // namespace kx
