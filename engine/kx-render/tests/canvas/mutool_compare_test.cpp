// Fills, strokes and blend modes drawn on the canvas against MuPDF's
// rendering of the same one-page PDF, written here from the same shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas_test_util.h"
#include "kx/render/canvas.h"
#include "kx/float_to_int.h"
#include "kx/render/stroke.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using namespace canvas_test;

constexpr float kPi = 3.14159265358979f;

// Coordinates on a 1/64 grid are exact both as floats and as the decimals
// the content stream holds.
float snap(float v) { return std::round(v * 64) / 64; }

// One drawing step. Both pdf_of and draw_ours read it, so the two renderers get the same geometry
// and colours; style matters only to strokes.
struct Op {
  enum class Kind { Fill, FillEvenOdd, Stroke } kind = Kind::Fill;
  Path path;
  std::array<uint8_t, 3> rgb{};
  float alpha = 1;
  BlendMode mode = BlendMode::Normal;
  StrokeStyle style;
};

struct Scene {
  const char* name;
  uint32_t width, height;  // points; drawn at 72 dpi
  std::vector<Op> ops;
};

std::string num(float v) {
  char buf[32];
  // Six decimals hold any snapped coordinate exactly, since 1/64 is 0.015625. Colours and
  // opacities are not snapped and are rounded here.
  std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
  return buf;
}

const char* blend_name(BlendMode m) {
  static const char* const names[] = {"Normal",     "Multiply",  "Screen",     "Overlay",   "Darken",    "Lighten",
                                      "ColorDodge", "ColorBurn", "HardLight",  "SoftLight", "Difference", "Exclusion",
                                      "Hue",        "Saturation", "Color",     "Luminosity"};
  // The table is indexed by the enum's value, so its order must follow BlendMode. The mask keeps
  // the index within the 16 names.
  return names[static_cast<uint8_t>(m) & 15];
}

std::string path_ops(const Path& p) {
  std::string s;
  for (const PathSeg& seg : p) {
    for (const Point& pt : seg.points()) s += num(pt.x) + " " + num(pt.y) + " ";
    // Also indexed by the enum's value, here the segment kind. PDF operators follow their
    // operands, so the points are written first: a move to (20, 20) becomes "20.000000 20.000000
    // m".
    static const char* const kOp[] = {"m", "l", "v", "c", "h"};
    s += kOp[static_cast<int>(seg.kind)];
    s += "\n";
  }
  return s;
}

// Writes the scene as a one-page PDF. Each step gets a graphics state of its own, /G0, /G1 and so
// on, for opacity and blend mode, gathered in states while the drawing operators gather in
// content; the page then joins the two.
std::string pdf_of(const Scene& scene) {
  std::string content, states;
  for (size_t i = 0; i < scene.ops.size(); ++i) {
    const Op& op = scene.ops[i];
    const std::string gs = "/G" + std::to_string(i);
    // Fills take their opacity from ca and strokes from CA. Both are set, so the state need not
    // know which kind of step uses it.
    states += gs + " << /ca " + num(op.alpha) + " /CA " + num(op.alpha) + " /BM /" + blend_name(op.mode) + " >> ";
    std::string colour;
    for (uint8_t c : op.rgb) colour += num(static_cast<float>(c) / 255) + " ";
    // The q here and the Q after the step keep opacity, blend mode, line style and dash from
    // leaking into the next step.
    content += "q " + gs + " gs\n";
    if (op.kind == Op::Kind::Stroke) {
      const StrokeStyle& st = op.style;
      // Cap and join are written as their enum values, which therefore have to match PDF's
      // numbers: 0, 1, 2 for butt, round and square caps, and for miter, round and bevel joins.
      content += colour + "RG " + num(st.line_width) + " w " + std::to_string(int(st.cap)) + " J " +
                 std::to_string(int(st.join)) + " j " + num(st.miter_limit) + " M [";
      // With no dash lengths this leaves an empty array, which in PDF means a solid line.
      for (float d : st.dash) content += num(d) + " ";
      content += "] " + num(st.dash_phase) + " d\n" + path_ops(op.path) + "S\n";
    } else {
      content += colour + "rg\n" + path_ops(op.path) + (op.kind == Op::Kind::FillEvenOdd ? "f*\n" : "f\n");
    }
    content += "Q\n";
  }
  const std::string box = "[0 0 " + std::to_string(scene.width) + " " + std::to_string(scene.height) + "]";
  return testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox " + box +
             " /Resources << /ExtGState << " + states + ">> >> /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "endstream\nendobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

testing::Raster8 draw_ours(const Scene& scene) {
  auto canvas = Canvas::create(0, 0, scene.width, scene.height, true, 0xFFFFFFFFu);
  // PDF has y running up from the bottom of the page and the canvas has it running down from the
  // top. On a page 120 high, y = 0 goes to 120 and y = 120 to 0.
  const Matrix m{1, 0, 0, -1, 0, static_cast<float>(scene.height)};
  const IRect page = canvas.rect();
  for (const Op& op : scene.ops) {
    FillRecord f;
    f.paint = SolidColour{op.rgb[0], op.rgb[1], op.rgb[2]};
    f.opacity = unit_to_byte(op.alpha);
    f.blend_mode = op.mode;
    if (op.kind == Op::Kind::Stroke) {
      auto shape = stroke_path(op.style, op.path.segments(), m, Rect{0, 0, 1e4f, 1e4f});
      EXPECT_TRUE(shape.ok());
      // A stroke that failed has been recorded as a test failure just above; the remaining steps
      // are still drawn. An empty stroke is no failure and is simply left out.
      if (!shape.ok() || shape->kind == StrokeShape::Kind::Empty) continue;
      // A stroke can come back as a plain rectangle instead of a path, and is then filled through
      // the canvas's rectangle shape.
      if (shape->kind == StrokeShape::Kind::Rect) {
        f.shape = RectShape{shape->rect.x0, shape->rect.y0, shape->rect.x1, shape->rect.y1};
        f.bounds = shape->rect.round_out();
      } else {
        // Parts of a stroke's outline can overlap, for instance at joins. Nonzero winding keeps
        // them painted where even-odd could open holes.
        f.shape = PathShape{shape->path, FillRule::NonZero};
        f.bounds = shape->path->bounds.round_out();
      }
    } else {
      auto edges = flatten_path(op.path.segments(), m);
      EXPECT_TRUE(edges.ok());
      if (!edges.ok()) continue;
      auto list = std::make_shared<EdgeList>(std::move(*edges));
      f.bounds = list->bounds.round_out();
      f.shape = PathShape{list, op.kind == Op::Kind::FillEvenOdd ? FillRule::EvenOdd : FillRule::NonZero};
    }
    // Cuts off whatever part of the step's bounds lies beyond the page.
    f.bounds = IRect::intersect(f.bounds, page);
    canvas.fill(f);
  }
  // The page is opaque: RGB is the premultiplied RGBA without its alpha.
  const std::vector<uint8_t> rgba = std::move(canvas).into_pixels();
  testing::Raster8 out{scene.width, scene.height, 3, std::vector<uint8_t>(rgba.size() / 4 * 3)};
  for (size_t i = 0; i < rgba.size() / 4; ++i) std::copy_n(rgba.data() + 4 * i, 3, out.px.data() + 3 * i);
  return out;
}

// --- shapes -------------------------------------------------------------------

Path rect_path(float x, float y, float w, float h) {
  Path p;
  p.add_rect(snap(x), snap(y), snap(w), snap(h));
  return p;
}

// A circle of four Bezier arcs.
Path circle(float cx, float cy, float r) {
  // The usual control distance for drawing a quarter circle as one Bezier curve: 4/3 x (sqrt(2) -
  // 1), about 0.5523 of the radius.
  const float k = 0.5523f * r;
  Path p;
  p.move_to(snap(cx + r), snap(cy));
  p.curve_to(snap(cx + r), snap(cy + k), snap(cx + k), snap(cy + r), snap(cx), snap(cy + r));
  p.curve_to(snap(cx - k), snap(cy + r), snap(cx - r), snap(cy + k), snap(cx - r), snap(cy));
  p.curve_to(snap(cx - r), snap(cy - k), snap(cx - k), snap(cy - r), snap(cx), snap(cy - r));
  p.curve_to(snap(cx + k), snap(cy - r), snap(cx + r), snap(cy - k), snap(cx + r), snap(cy));
  p.close();
  return p;
}

Path star(float cx, float cy, float r0, float r1, int points) {
  Path p;
  // Two corners for each point of the star, at equal angles: even ones on radius r0, odd ones on
  // r1. With 7 points that makes 14 corners.
  for (int i = 0; i < 2 * points; ++i) {
    const float a = kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 ? r1 : r0;
    const float x = snap(cx + r * std::cos(a)), y = snap(cy + r * std::sin(a));
    if (i == 0) {
      p.move_to(x, y);
    } else {
      p.line_to(x, y);
    }
  }
  p.close();
  return p;
}

Path polyline(std::initializer_list<Point> pts, bool closed = false) {
  Path p;
  bool first = true;
  for (Point q : pts) {
    if (first) {
      p.move_to(snap(q.x), snap(q.y));
    } else {
      p.line_to(snap(q.x), snap(q.y));
    }
    first = false;
  }
  if (closed) p.close();
  return p;
}

Op fill(Path p, std::array<uint8_t, 3> rgb, Op::Kind kind = Op::Kind::Fill, float alpha = 1,
        BlendMode mode = BlendMode::Normal) {
  Op op;
  op.kind = kind;
  op.path = std::move(p);
  op.rgb = rgb;
  op.alpha = alpha;
  op.mode = mode;
  return op;
}

// Opacity and blend mode keep their defaults, so strokes are drawn opaque and in Normal mode.
Op stroke(Path p, std::array<uint8_t, 3> rgb, float width, LineCap cap, LineJoin join, std::vector<float> dash = {},
          float phase = 0) {
  Op op;
  op.kind = Op::Kind::Stroke;
  op.path = std::move(p);
  op.rgb = rgb;
  op.style.line_width = width;
  op.style.cap = cap;
  op.style.join = join;
  op.style.dash = std::move(dash);
  op.style.dash_phase = phase;
  return op;
}

Scene fills_scene() {
  Scene s{"fills", 160, 120, {}};
  s.ops.push_back(fill(star(50, 60, 45, 18, 7), {200, 30, 30}));
  // A ring: even-odd leaves the hole, nonzero with both contours the same way round fills it.
  Path ring = circle(125, 35, 28);
  const Path inner = circle(125, 35, 14);
  // Appends the inner circle's segments to the same path, so both contours belong to one fill and
  // the fill rule decides what happens inside.
  for (const PathSeg& seg : inner) ring.push(seg);
  s.ops.push_back(fill(ring, {20, 90, 200}, Op::Kind::FillEvenOdd));
  Path ring2 = circle(125, 90, 22);
  const Path inner2 = circle(125, 90, 10);
  for (const PathSeg& seg : inner2) ring2.push(seg);
  s.ops.push_back(fill(ring2, {20, 160, 60}));
  // Glyph-sized shapes and thin slivers.
  for (int i = 0; i < 12; ++i) {
    s.ops.push_back(fill(circle(8 + 6.3f * static_cast<float>(i), 110, 1.5f + 0.2f * static_cast<float>(i)), {0, 0, 0}));
  }
  // Starts as a point at (5, 5) and is only 1.5 high at its right end, so nearly all of its pixels
  // are partly covered.
  s.ops.push_back(fill(polyline({{5, 5}, {150, 8}, {150, 9.5f}}, true), {90, 40, 120}));
  s.ops.push_back(fill(rect_path(100.25f, 60.5f, 10.5f, 6.75f), {250, 180, 0}));
  return s;
}

Scene strokes_scene() {
  Scene s{"strokes", 200, 160, {}};
  const LineJoin joins[] = {LineJoin::Miter, LineJoin::Round, LineJoin::Bevel};
  const LineCap caps[] = {LineCap::Butt, LineCap::Round, LineCap::Square};
  for (int i = 0; i < 3; ++i) {
    const float x = 20 + 60 * static_cast<float>(i);
    // Caps and joins change together, so three strokes show every cap and every join once, not all
    // nine pairings.
    s.ops.push_back(stroke(polyline({{x, 20}, {x + 20, 60}, {x + 40, 25}}), {30, 60, 160}, 9, caps[i], joins[i]));
  }
  // A curve, a closed shape, a hairline and a thin line.
  Path curve;
  curve.move_to(15, 90);
  curve.curve_to(60, 150, 100, 40, 185, 110);
  s.ops.push_back(stroke(curve, {160, 20, 20}, 5, LineCap::Round, LineJoin::Round));
  s.ops.push_back(stroke(star(150, 130, 22, 10, 5), {0, 120, 0}, 3, LineCap::Butt, LineJoin::Miter));
  s.ops.push_back(stroke(polyline({{10, 150}, {110, 140}}), {0, 0, 0}, 0.5f, LineCap::Butt, LineJoin::Miter));
  // Dashes with a phase, on a straight line and round a corner.
  s.ops.push_back(stroke(polyline({{10, 75}, {190, 75}}), {0, 0, 0}, 3, LineCap::Butt, LineJoin::Miter, {12, 6}, 3));
  s.ops.push_back(stroke(polyline({{20, 120}, {70, 120}, {70, 150}}), {120, 0, 120}, 4, LineCap::Round,
                         LineJoin::Round, {8, 5, 2, 5}));
  return s;
}

Scene blend_scene() {
  // Sixteen modes at 24 points each, plus 8 points of margin: 392 wide.
  Scene s{"blend modes", 16 * 24 + 8, 64, {}};
  // Two backdrop bands, then one square per mode across both, and a row of
  // transparent fills.
  s.ops.push_back(fill(rect_path(0, 32, 16 * 24 + 8, 32), {230, 140, 40}));
  s.ops.push_back(fill(rect_path(0, 0, 16 * 24 + 8, 32), {40, 90, 200}));
  for (int m = 0; m < 16; ++m) {
    const float x = 6 + 24 * static_cast<float>(m);
    // The square reaches from y = 16 to 56 and so crosses the line at 32 where the two backdrops
    // meet: each mode is blended with both colours.
    s.ops.push_back(fill(rect_path(x, 16, 16, 40), {60, 200, 120}, Op::Kind::Fill, 1, BlendMode{static_cast<uint8_t>(m)}));
    // At opacity 0.6 and from y = 2 to 12, so it lies on the lower band only and does not touch
    // the square above it.
    s.ops.push_back(fill(rect_path(x + 4, 2, 8, 10), {250, 250, 20}, Op::Kind::Fill, 0.6f, BlendMode{static_cast<uint8_t>(m)}));
  }
  return s;
}

TEST(CanvasAgainstMutool, FillsStrokesAndBlendModes) {
  if (!testing::have_tool("mutool")) GTEST_SKIP() << "mutool is not installed";
  testing::TempDir dir;
  for (const Scene& scene : {fills_scene(), strokes_scene(), blend_scene()}) {
    const testing::Raster8 ours = draw_ours(scene);
    testing::write_file(dir.file(std::string(scene.name) + ".ppm"), testing::to_pnm(ours));
    const auto ref = testing::render_reference("mutool", pdf_of(scene), false, dir.path());
    // Ends the test here, because the comparison below reads the reference image.
    ASSERT_TRUE(ref.has_value()) << scene.name << ": mutool did not render the page";
    const testing::PixelDiff d = testing::compare_rasters(ours, *ref);
    // Flat areas have no partial coverage, so they test colour and blending closely, within 2
    // levels. Along edges the two renderers may work out coverage differently, so there only the
    // share of pixels that are far off is limited, to 1%.
    EXPECT_LE(d.max_flat, 2) << scene.name << ": flat areas";
    EXPECT_LE(d.off_share, 0.01) << scene.name << ": edge pixels off by more than 16 (largest " << d.max_near << ")";
  }
}

}  // namespace
}  // namespace kx
