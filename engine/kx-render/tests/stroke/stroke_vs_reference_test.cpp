// Stroke and fill coverage against MuPDF's rendering of the same path: each
// case is a path built here, stroked or filled by us into coverage and written as a
// one-page PDF for `mutool draw -O 0` (one case for poppler's pdftoppm, see
// there). Black on white, so gray = 255 - coverage. Tolerances as for every
// pixel comparison with the references: flat areas within 2 levels; at most
// 1% of pixels off by more than 16 levels once a one-pixel neighbourhood is
// allowed (renderers place anti-aliased edges slightly differently).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kx/render/coverage.h"
#include "kx/render/stroke.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
constexpr int kSize = 64;  // page of 64 x 64 points, drawn at 72 dpi

using Gray = testing::Raster8;  // one channel, kSize x kSize

enum class Paint { Stroke, Fill, FillEvenOdd };

std::string content_of(Paint paint, const StrokeStyle& st, const Path& path) {
  std::ostringstream os;
  os << st.line_width << " w " << static_cast<int>(st.cap) << " J " << static_cast<int>(st.join) << " j "
     << st.miter_limit << " M [";
  for (float d : st.dash) os << d << " ";
  os << "] " << st.dash_phase << " d\n";
  for (const PathSeg& s : path) {
    for (const Point& p : s.points()) os << p.x << " " << p.y << " ";
    switch (s.kind) {
      case PathSegKind::MoveTo: os << "m\n"; break;
      case PathSegKind::LineTo: os << "l\n"; break;
      case PathSegKind::CurveTo: os << "c\n"; break;
      case PathSegKind::Close: os << "h\n"; break;
      case PathSegKind::QuadTo: ADD_FAILURE() << "no quads in PDF"; break;
    }
  }
  os << (paint == Paint::Stroke ? "S\n" : paint == Paint::Fill ? "f\n" : "f*\n");
  return os.str();
}

std::optional<Gray> reference_render(const std::string& tool, const std::string& content, const fs::path& dir) {
  const std::string pdf = "{{header}}\n"
                          "{{object 1 0}}\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                          "{{object 2 0}}\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                          "{{object 3 0}}\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 64 64] /Contents 4 0 R >>\nendobj\n"
                          "{{object 4 0}}\n<< /Length {{streamlen}} >>\nstream\n" +
                          content + "endstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}";
  return testing::render_reference(tool, testing::PdfFixture::from_template(pdf).bytes, true, dir);
}

Gray our_render(Paint paint, const StrokeStyle& st, const Path& path) {
  const Matrix page_to_device{1, 0, 0, -1, 0, kSize};
  CoverageRaster r;
  r.reset(kSize, kSize);
  const FillRule rule = paint == Paint::FillEvenOdd ? FillRule::EvenOdd : FillRule::NonZero;
  Result<StrokeShape> shape = StrokeShape{};
  if (paint == Paint::Stroke) {
    shape = stroke_path(st, path.segments(), page_to_device, Rect{0, 0, kSize, kSize});
  } else {
    Result<EdgeList> edges = flatten_path(path.segments(), page_to_device);
    EXPECT_TRUE(edges.ok());
    if (edges.ok()) shape->path = std::make_shared<const EdgeList>(std::move(edges).value());
    shape->kind = StrokeShape::Kind::Path;
  }
  EXPECT_TRUE(shape.ok());
  if (shape.ok() && shape->kind == StrokeShape::Kind::Path) {
    for (const Edge& e : shape->path->edges) r.add_line(e.x0, e.y0, e.x1, e.y1);
  } else if (shape.ok() && shape->kind == StrokeShape::Kind::Rect) {
    const Rect& q = shape->rect;
    r.add_line(q.x1, q.y0, q.x1, q.y1);
    r.add_line(q.x0, q.y1, q.x0, q.y0);
  }
  Gray g{kSize, kSize, 1, std::vector<uint8_t>(kSize * kSize, 255)};
  for (uint32_t y = 0; y < kSize; ++y) {
    if (auto span = r.sweep_row(y, rule)) {
      for (size_t k = 0; k < span->bytes.size(); ++k) g.px[y * kSize + span->x + k] = 255 - span->bytes[k];
    }
  }
  return g;
}

int painted_pixels(const Gray& a, const Gray& b) {
  int painted = 0;
  for (size_t i = 0; i < a.px.size(); ++i) painted += a.px[i] != 255 || b.px[i] != 255;
  return painted;
}

StrokeStyle style(float w, LineCap cap, LineJoin join, std::vector<float> dash = {}, float phase = 0, float miter = 10) {
  StrokeStyle s;
  s.line_width = w;
  s.cap = cap;
  s.join = join;
  s.dash = std::move(dash);
  s.dash_phase = phase;
  s.miter_limit = miter;
  return s;
}

TEST(CoverageAgainstReferenceRenderers, StrokesAndFills) {
  if (!testing::have_tool("mutool") || !testing::have_tool("pdftoppm")) GTEST_SKIP() << "mutool or pdftoppm missing";
  testing::TempDir temp;
  const fs::path& dir = temp.path();

  Path zigzag;
  zigzag.move_to(8, 10);
  zigzag.line_to(30, 52);
  zigzag.line_to(40, 14);
  zigzag.line_to(56, 40);
  Path curve;
  curve.move_to(8, 32);
  curve.curve_to(16, 70, 40, -6, 56, 32);
  Path square;
  square.add_rect(14, 14, 36, 36);
  Path sharp;  // a 20 degree corner
  sharp.move_to(6, 20);
  sharp.line_to(40, 20);
  sharp.line_to(8, 31.6f);
  Path hline;
  hline.move_to(10, 30.5f);
  hline.line_to(54, 30.5f);

  Path star;  // a pentagram: its centre is wound twice
  for (int i = 0; i < 5; ++i) {
    const float a = 3.14159265f / 2 + static_cast<float>(i) * 4 * 3.14159265f / 5;
    const float x = 32 + 28 * std::cos(a), y = 32 + 28 * std::sin(a);
    if (i == 0) {
      star.move_to(x, y);
    } else {
      star.line_to(x, y);
    }
  }
  star.close();
  Path off_left;  // most of it left of the page
  off_left.move_to(-200, 10);
  off_left.line_to(20.3f, 14);
  off_left.line_to(12, 58.6f);
  off_left.line_to(-150, 40);
  off_left.close();
  Path disc;
  disc.move_to(56, 32);
  disc.curve_to(56, 45.25f, 45.25f, 56, 32, 56);
  disc.curve_to(18.75f, 56, 8, 45.25f, 8, 32);
  disc.curve_to(8, 18.75f, 18.75f, 8, 32, 8);
  disc.curve_to(45.25f, 8, 56, 18.75f, 56, 32);
  disc.close();

  struct Case {
    const char* why;
    StrokeStyle st;
    const Path& path;
    const char* tool = "mutool";
    // Straight-sided outlines come out the same in both renderers, so their
    // off pixels are held to 1% of the painted ones too (a missing miter tip
    // is less than 1% of the page); curves and circles are flattened
    // differently by each.
    bool straight = true;
    Paint paint = Paint::Stroke;
  };
  const Case cases[] = {
      {"miter joins, butt caps", style(6, LineCap::Butt, LineJoin::Miter), zigzag},
      {"round joins and caps", style(7, LineCap::Round, LineJoin::Round), zigzag, "mutool", false},
      {"bevel joins, square caps", style(5, LineCap::Square, LineJoin::Bevel), zigzag},
      {"curve, round caps", style(8, LineCap::Round, LineJoin::Round), curve, "mutool", false},
      {"dashed curve", style(3, LineCap::Butt, LineJoin::Miter, {6, 3}, 2), curve, "mutool", false},
      // MuPDF draws the round dot of a zero-length dash (or line) smaller
      // than the line width: 171 in a pixel that the circle covers to 0.9
      // (231, which poppler draws).
      {"zero-length dashes with round caps", style(4, LineCap::Round, LineJoin::Round, {0, 8}), zigzag, "pdftoppm", false},
      {"closed square, miter", style(4, LineCap::Butt, LineJoin::Miter), square},
      {"sharp corner past the miter limit", style(4, LineCap::Butt, LineJoin::Miter, {}, 0, 4), sharp},
      {"sharp corner within a miter limit of 6", style(4, LineCap::Butt, LineJoin::Miter, {}, 0, 6), sharp},
      {"straight line: the rectangle shortcut", style(3, LineCap::Square, LineJoin::Miter), hline},
      {"thin line", style(0.5f, LineCap::Butt, LineJoin::Miter), zigzag},
      {"star, nonzero fill", {}, star, "mutool", true, Paint::Fill},
      {"star, even-odd fill", {}, star, "mutool", true, Paint::FillEvenOdd},
      {"fill reaching far left of the page", {}, off_left, "mutool", true, Paint::Fill},
      {"curved fill", {}, disc, "mutool", false, Paint::Fill},
  };
  for (const Case& c : cases) {
    const std::optional<Gray> ref = reference_render(c.tool, content_of(c.paint, c.st, c.path), dir);
    ASSERT_TRUE(ref) << c.why << ": " << c.tool << " failed";
    const Gray ours = our_render(c.paint, c.st, c.path);
    EXPECT_LE(testing::compare_rasters(ours, *ref).max_flat, 2) << c.why;
    const int off = static_cast<int>(
        std::max(testing::compare_rasters(ours, *ref).off, testing::compare_rasters(*ref, ours).off));
    EXPECT_LE(off, kSize * kSize / 100) << c.why;
    if (c.straight) {
      EXPECT_LE(off, painted_pixels(ours, *ref) / 100) << c.why;
    }
  }
}

}  // namespace
}  // namespace kx
