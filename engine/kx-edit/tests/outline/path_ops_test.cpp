/*
 * Checks the PDF path operators that write_path_ops appends for a path, and the rounding step that
 * outline_step picks for an em size. The step is what the writer takes as its optional last
 * argument, so the two together decide how finely outlines are written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kx/edit/outline.h"

namespace kx {
namespace {

TEST(WritePathOps, OneLinePerSegmentWithQuadraticsAsCubics) {
  struct Case {
    std::vector<PathSeg> segments;
    const char* want;
    const char* why;
  };
  // PDF has no quadratic operator, so each control point moves two thirds of the way to the
  // quadratic's own: from (3,0) by (6,3) to (9,0) gives (5,2) and (7,2). After the close, starting
  // again from (0,0) would give 4 instead of 5.
  const Case cases[] = {
      {{PathSeg::move_to(1, 2), PathSeg::line_to(3.5f, -4), PathSeg::close()}, "1 2 m\n3.5 -4 l\nh\n", "lines"},
      {{PathSeg::move_to(0, 0), PathSeg::curve_to(1, 2, 3, 4, 5, 6)}, "0 0 m\n1 2 3 4 5 6 c\n", "cubic"},
      {{PathSeg::quad_to(3, 3, 6, 0)}, "2 2 4 2 6 0 c\n", "a quadratic before any point starts at the origin"},
      {{PathSeg::move_to(3, 0), PathSeg::quad_to(6, 3, 9, 0)}, "3 0 m\n5 2 7 2 9 0 c\n",
       "a quadratic from the current point"},
      {{PathSeg::move_to(0, 0), PathSeg::line_to(3, 0), PathSeg::close(), PathSeg::quad_to(6, 3, 9, 0)},
       "0 0 m\n3 0 l\nh\n5 2 7 2 9 0 c\n", "close leaves the current point where it was"},
      {{PathSeg::move_to(1.0f / 3, 2.0f / 3)}, "0.33333 0.66667 m\n", "five decimals"},
  };
  for (const Case& c : cases) {
    Path path;
    for (const PathSeg& seg : c.segments) path.push(seg);
    // The prefix must survive, as the operators are appended.
    std::string out = "x ";
    write_path_ops(out, path);
    EXPECT_EQ(out, std::string("x ") + c.want) << c.why;
  }
}

TEST(WritePathOps, CoordinatesRoundedToTheStepAsked) {
  Path path;
  path.push(PathSeg::move_to(1.0f / 3, -2.0f / 3));
  path.push(PathSeg::line_to(12.3456f, 0.0004f));
  const struct {
    double step;
    // Values go to the nearest multiple: with 0.005, 1/3 is 66.67 steps, so 67, written 0.335.
    const char* want;
  } cases[] = {{0.00001, "0.33333 -0.66667 m\n12.3456 0.0004 l\n"},
               {0.001, "0.333 -0.667 m\n12.346 0 l\n"},
               {0.005, "0.335 -0.665 m\n12.345 0 l\n"},
               {0.02, "0.34 -0.66 m\n12.34 0 l\n"},
               {1, "0 -1 m\n12 0 l\n"}};
  for (const auto& c : cases) {
    std::string out;
    write_path_ops(out, path, c.step);
    EXPECT_EQ(out, c.want) << c.step;
  }
}

// The largest 1, 2 or 5 times a power of ten within 1/1000 of the em,
// whatever size the text is set at.
TEST(OutlineStep, FollowsTheEmSize) {
  // An em of 9.96 allows 0.00996, just short of 0.01, so 0.005 is chosen. Results stay between
  // 1e-5 and 1; zero, negative, infinite and NaN sizes get the finest step.
  const struct {
    float em;
    double want;
  } cases[] = {{5000, 1},     {1000, 1},       {600, 0.5},    {12, 0.01},   {9.96f, 0.005},
               {4, 0.002},    {1, 0.001},      {0.01f, 1e-5}, {0.001f, 1e-5}, {0, 1e-5},
               {-3, 1e-5},    {std::numeric_limits<float>::infinity(), 1e-5}, {std::nanf(""), 1e-5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(outline_step(c.em), c.want) << c.em;
}

}  // namespace
}  // namespace kx
