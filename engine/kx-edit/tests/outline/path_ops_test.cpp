#include <gtest/gtest.h>

#include "kx/edit/outline.h"

namespace kx {
namespace {

TEST(WritePathOps, OneLinePerSegmentWithQuadraticsAsCubics) {
  struct Case {
    std::vector<PathSeg> segments;
    const char* want;
    const char* why;
  };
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
    std::string out = "x ";
    write_path_ops(out, path);
    EXPECT_EQ(out, std::string("x ") + c.want) << c.why;
  }
}

}  // namespace
}  // namespace kx
