// The content-stream text of paths: number formatting, quadratic segments
// written as cubics, and the current point a close returns to.
#include "path/path_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kx::capi {
namespace {

TEST(PathNumber, ThreeDecimalsAtMostWithoutTrailingZeros) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {2.0f, "2"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.333"},
      {12.34567f, "12.346"},
      {-0.0004f, "0"},  // prints as -0.000: no minus zero
      {-0.0f, "0"},
      {0.0f, "0"},
      {250.0f, "250"},
      {100.0f, "100"},  // zeros before the point stay
      {-7.5f, "-7.5"},
      {0.0005f, "0.001"},  // the float lies just above 0.0005
      {1.0005f, "1"},      // ... and this one just below 1.0005
      {1e30f, "1000000015047466219876688855040"},
      {std::numeric_limits<float>::infinity(), "0"},
      {-std::numeric_limits<float>::infinity(), "0"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
  };
  for (const Case& c : cases) {
    std::string out;
    append_path_number(out, c.value);
    EXPECT_EQ(out, c.text) << "for " << c.value;
  }
}

TEST(PathText, OperatorsOnePerLineWithMatrixApplied) {
  Path p;
  p.move_to(0, 0);
  p.line_to(10, 0);
  p.close();
  EXPECT_EQ(path_to_content(p, Matrix::identity()), "0 0 m\n10 0 l\nh\n");
  EXPECT_EQ(path_to_content(p, Matrix{2, 0, 0, 2, 1, -1}), "1 -1 m\n21 -1 l\nh\n");
  EXPECT_EQ(path_to_content(Path(), Matrix::identity()), "");

  Path cubic;
  cubic.move_to(1, 2);
  cubic.curve_to(3, 4, 5, 6, 7, 8);
  EXPECT_EQ(path_to_content(cubic, Matrix::identity()), "1 2 m\n3 4 5 6 7 8 c\n");
}

TEST(PathText, QuadraticSegmentsBecomeCubicsFromTheCurrentPoint) {
  Path p;
  p.move_to(0, 0);
  p.quad_to(3, 3, 6, 0);
  EXPECT_EQ(path_to_content(p, Matrix::identity()), "0 0 m\n2 2 4 2 6 0 c\n");

  // The conversion works on unmapped points; only the results are mapped.
  EXPECT_EQ(path_to_content(p, Matrix{0, 1, -1, 0, 0, 0}), "0 0 m\n-2 2 -2 4 0 6 c\n");

  // Without a move the curve starts at (0, 0); after a close it starts at
  // the sub-path's first point.
  Path q;
  q.quad_to(3, 3, 6, 0);
  q.move_to(9, 9);
  q.line_to(30, 9);
  q.close();
  q.quad_to(12, 12, 15, 9);
  EXPECT_EQ(path_to_content(q, Matrix::identity()), "2 2 4 2 6 0 c\n9 9 m\n30 9 l\nh\n11 11 13 11 15 9 c\n");
}

}  // namespace
}  // namespace kx::capi
