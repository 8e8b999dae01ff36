// Shapes far larger than what they show, drawn by us and by pdftoppm:
// strokes of curves whose control points lie near 1e30 keep the lines
// they show on the page, and a long path and a fine mesh draw what the
// same shapes draw when they are made of few parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "kx/testing/coons_grid.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"
#include "render_raster.h"

namespace kx {
namespace {
namespace huge_shapes_vs_reference_test {

// A fraction in [0, 1) from a linear congruential step.
double next_unit(uint32_t& seed) {
  seed = seed * 1103515245u + 12345u;
  return static_cast<double>(seed >> 8) / 16777216.0;
}

// A 200 x 200 page of `content`, with `objects` from object 5 on.
std::string page(const std::string& content, const std::string& resources = "<< >>", const std::string& objects = "") {
  return testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Count 1 /Kids [3 0 R] >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources " + resources +
             " /Contents 4 0 R >> endobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content +
             "\nendstream\nendobj\n" + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// `count` 3-pt strokes of curves between points on the page whose control
// points lie `big` above it (written out in digits: pdftoppm reads no
// exponents; it draws nothing of curves reaching that far below): each shows as a vertical line up from its start and one
// down into its end, over a grey square.
std::string far_curves(int count, const char* big, const char* extra) {
  uint32_t seed = 21;
  std::string s = std::string("0.8 g 40 40 120 120 re f 0 0 1 RG 3 w ") + extra + "\n";
  char buf[200];
  for (int i = 0; i < count; ++i) {
    const double x0 = 10 + 180 * next_unit(seed), y0 = 10 + 180 * next_unit(seed);
    const double x3 = 10 + 180 * next_unit(seed), y3 = 10 + 180 * next_unit(seed);
    std::snprintf(buf, sizeof buf, "%.2f %.2f m %.2f %s %.2f %s %.2f %.2f c S\n", x0, y0, x0 + 7, big, x3 - 5, big, x3,
                  y3);
    s += buf;
  }
  return s;
}

// A rosette filled as one polygon of `count` lines around the page's
// middle, its radius rising and falling seven times a turn.
std::string rosette(int count) {
  std::string s = "0.1 0.4 0.7 rg\n";
  char buf[48];
  for (int i = 0; i < count; ++i) {
    const double a = 2 * M_PI * i / count, r = 60 + 30 * std::sin(7 * a);
    std::snprintf(buf, sizeof buf, "%.3f %.3f %s\n", 100 + r * std::cos(a), 100 + r * std::sin(a), i ? "l" : "m");
    s += buf;
  }
  return s + "f\n";
}

// Object 5: a Coons mesh of side x side square patches over the page, its
// colours changing smoothly across it.
std::string coons_grid(int side) {
  const std::string data = testing::coons_grid_data(side);
  return testing::hex_stream_object(5, data,
                                    "/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
                                    "/BitsPerFlag 8 /Decode [0 200 0 200 0 1 0 1 0 1]");
}

const std::string kBig = "1" + std::string(30, '0');

// A random walk of `count` short lines over the page, stroked in `style`.
std::string walk(int count, const char* style) {
  uint32_t seed = 4;
  std::string s = std::string("0.6 0.1 0.1 RG ") + style + "\n100 100 m\n";
  double x = 100, y = 100;
  char buf[48];
  for (int i = 0; i < count; ++i) {
    x = std::clamp(x + 8 * (next_unit(seed) - 0.5), 10.0, 190.0);
    y = std::clamp(y + 8 * (next_unit(seed) - 0.5), 10.0, 190.0);
    std::snprintf(buf, sizeof buf, "%.2f %.2f l\n", x, y);
    s += buf;
  }
  return s + "S\n";
}

// `count` lines between random points of the page, one subpath crossing
// itself everywhere, filled even-odd; or small rectangles each followed by
// a line across the page (`re` and `l` in one path), filled nonzero.
std::string crossings(int count, bool rects) {
  uint32_t seed = 6;
  std::string s = rects ? "0.1 0.3 0.6 rg\n" : "0.2 0.5 0.2 rg\n100 100 m\n";
  char buf[96];
  for (int i = 0; i < count; ++i) {
    const double x = 180 * next_unit(seed) + 10, y = 180 * next_unit(seed) + 10;
    if (rects) {
      std::snprintf(buf, sizeof buf, "%.2f %.2f 3 2 re %.2f %.2f l\n", x, y, 200 * next_unit(seed), 200 * next_unit(seed));
    } else {
      std::snprintf(buf, sizeof buf, "%.2f %.2f l\n", x, y);
    }
    s += buf;
  }
  return s + (rects ? "f\n" : "f*\n");
}

// Upright rules of 0.7 pt at fractional x, some overlapping, stroked as one
// path, and tall thin bars filled: long vertical edges by the hundred.
std::string upright_rules(int count) {
  uint32_t seed = 8;
  std::string s = "0 0 0.5 RG 0.7 w\n";
  char buf[96];
  for (int i = 0; i < count; ++i) {
    const double x = 5 + 190 * next_unit(seed), y0 = 5 + 60 * next_unit(seed), y1 = 120 + 75 * next_unit(seed);
    std::snprintf(buf, sizeof buf, "%.3f %.3f m %.3f %.3f l\n", x, y0, x, y1);
    s += buf;
  }
  s += "S 0.5 0 0 rg\n";
  for (int i = 0; i < count / 4; ++i) {
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f re\n", 190 * next_unit(seed), 2 + 20 * next_unit(seed),
                  0.2 + 2 * next_unit(seed), 150 + 40 * next_unit(seed));
    s += buf;
  }
  return s + "f\n";
}

TEST(HugeShapesAgainstPdftoppm, CurvesReachingFarOutKeepTheirLinesOnThePage) {
  struct Case {
    std::string pdf;
    const char* why;
  } cases[] = {
      {page(far_curves(40, kBig.c_str(), "")), "control points at 1e30"},
      {page(far_curves(40, kBig.c_str(), "1 J 1 j")), "round caps and joins"},
      {page(far_curves(40, "1000000000000", "")), "control points at 1e12"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const auto ref = testing::render_reference("pdftoppm", c.pdf, false, dir.path());
    if (!ref) GTEST_SKIP() << "pdftoppm missing";
    const auto ours = render_raster(c.pdf, 0, 1);
    ASSERT_TRUE(ours) << c.why;
    dump_renderings("KX_HUGE_SHAPES_DUMP", c.why, *ours, *ref);
    // Every pixel of these pages is near an edge of a line, which pdftoppm
    // snaps to whole pixels: we may differ from it as much as mutool does.
    const auto peer = testing::render_reference("mutool", c.pdf, false, dir.path());
    const double peers = peer ? testing::compare_rasters(*peer, *ref).off_share : 0;
    const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
    EXPECT_LE(d.off_share, std::max(0.01, peers + 0.01)) << c.why << " (mutool: " << peers << ")";
    EXPECT_LE(d.max_flat, 2) << c.why;
  }
}

// Long paths of the hard kinds: dashed, with round joins, crossing
// themselves under even-odd, `re` and `l` mixed, and upright rules whose
// long edges are summed down their columns. pdftoppm fills each `l` after
// an `re` (a subpath of two points, no area) as a thin line: that page is
// held against mutool, which fills nothing there, as we do; its thousand
// small rectangles leave few pixels off their edges, where the two
// anti-alias differently (2 % of pixels measured).
TEST(HugeShapesAgainstPdftoppm, LongPathsOfEveryKindDrawAsTheReferencesDraw) {
  struct Case {
    std::string pdf;
    const char* why;
    const char* reference;
    const char* peer;
    double share = 0.01;  // of pixels off by more than 16 levels, at least
  } cases[] = {
      {page(walk(20'000, "1 w [3 2] 0 d")), "a dashed walk of 20,000 lines", "pdftoppm", "mutool"},
      {page(walk(20'000, "3 w 1 j 1 J")), "a walk of 20,000 lines, round joins", "pdftoppm", "mutool"},
      {page(crossings(2'000, false)), "2,000 lines across the page, even-odd", "pdftoppm", "mutool"},
      {page(crossings(2'000, true)), "1,000 re and l across the page", "mutool", nullptr, 0.02},
      {page(upright_rules(400)), "400 upright rules and 100 bars", "pdftoppm", "mutool"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const auto ref = testing::render_reference(c.reference, c.pdf, false, dir.path());
    if (!ref) GTEST_SKIP() << c.reference << " missing";
    const auto ours = render_raster(c.pdf, 0, 1);
    ASSERT_TRUE(ours) << c.why;
    dump_renderings("KX_HUGE_SHAPES_DUMP", c.why, *ours, *ref);
    // Edges fill these pages, and pdftoppm snaps them to whole pixels: we
    // may differ from it as much as mutool does.
    const auto peer = c.peer ? testing::render_reference(c.peer, c.pdf, false, dir.path()) : std::nullopt;
    const double peers = peer ? testing::compare_rasters(*peer, *ref).off_share : 0;
    const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
    EXPECT_LE(d.off_share, std::max(c.share, peers + 0.01)) << c.why << " (peer: " << peers << ")";
    EXPECT_LE(d.max_flat, 2) << c.why;
  }
}

TEST(HugeShapesAgainstPdftoppm, ALongPathAndAFineMeshDrawWhatFewerPartsDraw) {
  struct Case {
    std::string pdf;
    double share;  // of pixels off by more than 16 levels
    const char* why;
  } cases[] = {
      {page(rosette(1000)), 0.01, "a polygon of 1,000 lines"},
      {page(rosette(300'000)), 0.01, "a polygon of 300,000 lines"},
      {page("/S sh", "<< /Shading << /S 5 0 R >> >>", coons_grid(4)), 0.01, "a mesh of 16 patches"},
      {page("/S sh", "<< /Shading << /S 5 0 R >> >>", coons_grid(300)), 0.01, "a mesh of 90,000 patches"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    const auto ref = testing::render_reference("pdftoppm", c.pdf, false, dir.path());
    if (!ref) GTEST_SKIP() << "pdftoppm missing";
    const auto ours = render_raster(c.pdf, 0, 1);
    ASSERT_TRUE(ours) << c.why;
    dump_renderings("KX_HUGE_SHAPES_DUMP", c.why, *ours, *ref);
    const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
    EXPECT_LE(d.off_share, c.share) << c.why;
  }
}

}  // namespace huge_shapes_vs_reference_test
}  // namespace
}  // namespace kx
