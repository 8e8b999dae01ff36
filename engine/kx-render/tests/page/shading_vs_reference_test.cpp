// Generated pages of shadings and patterns rendered by us and by mutool
// (draw -O 0): gradients and meshes agree within 5 levels wherever both
// renderings are smooth (edges of shapes and the unsmoothed edges of mesh
// triangles are left out); tiling patterns pass the neighbourhood-tolerant
// comparison of the testing library.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "render_raster.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {
namespace shading_vs_reference_test {

// Big-endian bit fields, hex-encoded for an ASCIIHex stream.
class HexBits {
 public:
  // Writes the low `bits` bits of the value, highest first, and drops anything above them. Bits
  // gather in acc_ across calls, so a field may start in the middle of a byte: put(5, 3) alone
  // leaves 101 waiting and adds no text until five more bits arrive.
  void put(uint64_t value, uint32_t bits) {
    // The test comes before the decrement, so the unsigned counter runs from bits - 1 down to 0
    // without wrapping, and a width of 0 writes nothing.
    for (uint32_t i = bits; i-- > 0;) {
      acc_ = static_cast<uint8_t>((acc_ << 1) | ((value >> i) & 1));
      if (++used_ == 8) flush();
    }
  }
  // Fills the open byte with zero bits. After put(5, 3) the byte becomes 10100000, written as A0.
  // On a byte boundary it adds nothing.
  void align() {
    while (used_ != 0) put(0, 1);
  }
  // Ends the data: the last partial byte is padded first, as its bits would otherwise be missing
  // from the text, then comes the > that ASCIIHexDecode takes as end of data. With nothing put,
  // the result is just that mark.
  std::string hex() {
    align();
    return out_ + ">";
  }

 private:
  // Called by put once eight bits are in. Both acc_ and used_ go back to zero here, which is what
  // lets align stop at the byte boundary.
  void flush() {
    static const char kDigits[] = "0123456789ABCDEF";
    out_ += kDigits[acc_ >> 4];
    out_ += kDigits[acc_ & 15];
    if (out_.size() % 80 == 0) out_ += '\n';
    acc_ = 0;
    used_ = 0;
  }
  std::string out_;
  // The bits not yet written, in the low places: used_ of them, fewer than eight between calls to
  // put.
  uint8_t acc_ = 0;
  uint32_t used_ = 0;
};

// One generated page and how closely it must match. The scene lists fill this by position, so the
// order of the members matters: a scene with its own last tolerance has to spell out all the
// values before it.
struct Scene {
  // Shown in failure messages and used as the stem of the dumped files, so it must hold no slash
  // and differ from the names of the other scenes, those of the other test included.
  const char* name;
  std::string content;
  std::string resources;     // the page's resource dictionary
  std::string objects;       // more objects, numbered from 10
  bool pattern = false;      // compared with the general tolerance
  bool mesh = false;         // triangle edges are not smoothed
  // Where mutool is known to differ (see the scene), its tolerances.
  int smooth_tolerance = 5;
  double off_share = 0.02;
};

// Puts a scene into a one-page file. Objects 1 to 4 are taken by the catalog, page tree, page and
// content, and s.objects goes in whole before the cross-reference table, so each object there must
// be complete and end its own line. The 200 x 200 point page gives 200 x 200 pixels at scale 1.
std::string pdf_of(const Scene& s) {
  std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                     "{{object 2 0}} << /Type /Pages /Count 1 /Kids [3 0 R] >> endobj\n"
                     "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources " +
                     s.resources + " /Contents 4 0 R >> endobj\n"
                     "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + s.content +
                     "\nendstream\nendobj\n" + s.objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return testing::PdfFixture::from_template(text).bytes;
}

// `dict` holds the entries alone, without the << >> around them. The filter is added here, so
// `hex` must be hexadecimal text with its closing mark, as HexBits::hex returns it.
std::string mesh_object(uint32_t num, const std::string& dict, const std::string& hex) {
  return "{{object " + std::to_string(num) + " 0}} << " + dict + " /Filter /ASCIIHexDecode /Length {{streamlen}} >>\n"
         "stream\n" + hex + "\nendstream\nendobj\n";
}

// With N 1 the colour is linear in t. Red changes most, by 0.8 or 204 levels from end to end, so
// an error of 0.03 in t shows as about 6 levels.
const char* kRgbRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [0.9 0.1 0.2] /C1 [0.1 0.3 0.95] /N 1 >>";

std::string free_form_mesh() {
  HexBits b;
  // Each row is x, y, red, green, blue: page points first, then 8-bit colour.
  const uint32_t v[6][5] = {{20, 20, 255, 0, 0},    {180, 30, 0, 255, 0},  {60, 180, 0, 0, 255},
                            {190, 190, 255, 255, 0}, {100, 120, 0, 255, 255}, {10, 120, 128, 0, 128}};
  // The order and widths must match the dictionary of the free-form scene: flag 8, coordinates 16,
  // components 8 bits. That makes 64 bits a vertex, so each one ends on a byte boundary.
  auto vertex = [&](uint32_t flag, const uint32_t* p) {
    b.put(flag, 8);
    // The Decode range is 0 to 256 over 16 bits, so times 256 gives points back: 180 is stored as
    // 46080 and read as 46080 * 256 / 65535, about 180.003.
    b.put(p[0] * 256, 16);
    b.put(p[1] * 256, 16);
    for (int k = 2; k < 5; ++k) b.put(p[k], 8);
  };
  vertex(0, v[0]);
  vertex(0, v[1]);
  vertex(0, v[2]);
  // Flag 1 builds on the last two vertices of the triangle before, flag 2 on its first and last.
  // The triangles after v0 v1 v2 are therefore v1 v2 v3, then v1 v3 v4, then v3 v4 v5; another
  // order of calls would give another mesh.
  vertex(1, v[3]);
  vertex(2, v[4]);
  vertex(1, v[5]);
  return b.hex();
}

// Lattice vertices carry no edge flag: the reader joins neighbouring rows by count alone. The four
// columns must equal /VerticesPerRow in the scene, and three rows of them give 2 x 3 cells. Each
// row starts 5 points further right, so the cells lean.
std::string lattice_mesh() {
  HexBits b;
  for (uint32_t row = 0; row < 3; ++row) {
    for (uint32_t col = 0; col < 4; ++col) {
      b.put(20 + col * 50 + row * 5, 8);
      b.put(20 + row * 75, 8);
      b.put(col * 80 + row * 10, 8);  // t for the function
    }
  }
  return b.hex();
}

// One patch with flag 0, which brings all its points and four colours: 1 + 24 + 12 = 37 bytes for
// a Coons patch, 1 + 32 + 12 = 45 for a tensor one.
std::string patch_mesh(bool tensor) {
  HexBits b;
  b.put(0, 8);
  // The first twelve run round the outline from (20, 20): up the left side, along the top, down
  // the right and back along the bottom, with corners at indices 0, 3, 6 and 9. The last four are
  // the inner control points, written only for the tensor form.
  const uint32_t pts[16][2] = {{20, 20},  {10, 80},   {30, 120},  {20, 180},  {80, 190},  {120, 170},
                               {180, 180}, {190, 120}, {170, 80},  {180, 20},  {120, 30},  {80, 10},
                               {70, 70},  {70, 130},  {130, 130}, {130, 70}};
  for (size_t i = 0; i < (tensor ? 16u : 12u); ++i) {
    b.put(pts[i][0], 8);
    b.put(pts[i][1], 8);
  }
  // One colour for each corner in the order of the outline: (20, 20), (20, 180), (180, 180), (180,
  // 20).
  const uint32_t colours[4][3] = {{250, 20, 20}, {20, 250, 20}, {20, 20, 250}, {250, 250, 20}};
  for (auto& c : colours) {
    for (uint32_t k : c) b.put(k, 8);
  }
  return b.hex();
}

std::vector<Scene> gradient_scenes() {
  std::vector<Scene> scenes;
  // Axial: the four Extend combinations side by side.
  {
    Scene s{"axial extends", "", "<< /Shading << ", ""};
    const char* extends[4] = {"[false false]", "[true false]", "[false true]", "[true true]"};
    for (int k = 0; k < 4; ++k) {
      const std::string n = std::to_string(k);
      s.resources += "/A" + n + " " + std::to_string(10 + k) + " 0 R ";
      s.objects += "{{object " + std::to_string(10 + k) + " 0}} << /ShadingType 2 /ColorSpace /DeviceRGB "
                   "/Coords [60 0 140 20] /Extend " + extends[k] + " /Function " + kRgbRamp + " >> endobj\n";
      // sh paints the whole clip, so each shading is held to its own strip, and Q drops that clip
      // before the next. The axis is not moved with the strip: all four cut the same slanted
      // gradient, and each strip has room before its start and past its end, where Extend shows.
      s.content += "q 0 " + std::to_string(50 * k) + " 200 50 re W n 0 " + std::to_string(50 * k) + " m /A" + n +
                   " sh Q\n";
    }
    s.resources += ">> >>";
    scenes.push_back(s);
  }
  // Radial with r0 > 0, every Extend, circles apart and nested.
  {
    // In the fourth, nested circles shrink fast: mutool's colours there are
    // up to 0.03 in t from the exact solution at pixel centres (6 levels).
    Scene s{"radial extends", "", "<< /Shading << ", ""};
    s.smooth_tolerance = 6;
    const char* extends[4] = {"[false false]", "[true false]", "[false true]", "[true true]"};
    // In cells of 100 x 100. The first and third pairs have centres further apart than their radii
    // differ (40 against 30, about 28 against 15), so neither circle holds the other; the second
    // pair is concentric and the fourth nested.
    const char* coords[4] = {"[30 50 10 70 50 40]", "[50 50 5 50 50 45]", "[40 40 15 60 60 30]",
                             "[50 50 40 55 50 10]"};
    for (int k = 0; k < 4; ++k) {
      const std::string n = std::to_string(k);
      s.resources += "/R" + n + " " + std::to_string(10 + k) + " 0 R ";
      s.objects += "{{object " + std::to_string(10 + k) + " 0}} << /ShadingType 3 /ColorSpace /DeviceRGB /Coords " +
                   coords[k] + " /Extend " + extends[k] + " /Function " + kRgbRamp + " >> endobj\n";
      // k counts along the bottom row first: 0 and 1 at y 0, 2 and 3 at y 100. The clip is set in
      // page coordinates before cm moves the origin to the cell's corner.
      const int x = 100 * (k % 2), y = 100 * (k / 2);
      s.content += "q " + std::to_string(x) + " " + std::to_string(y) + " 100 100 re W n 1 0 0 1 " +
                   std::to_string(x) + " " + std::to_string(y) + " cm /R" + n + " sh Q\n";
    }
    s.resources += ">> >>";
    scenes.push_back(s);
  }
  // The function turns x y into xy x y, so red is the product, green is x and blue is y. The
  // matrix spreads the unit square over 20 to 180: the page centre is (0.5, 0.5) and gets 0.25,
  // 0.5, 0.5.
  scenes.push_back({"function-based", "/F sh",
                    "<< /Shading << /F 10 0 R >> >>",
                    "{{object 10 0}} << /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] "
                    "/Matrix [160 0 0 160 20 20] /Function 11 0 R >> endobj\n"
                    "{{object 11 0}} << /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] "
                    "/Length {{streamlen}} >>\nstream\n{ 2 copy mul 3 1 roll }\nendstream\nendobj\n"});
  // sh clips to the BBox and leaves the Background out; a shading pattern
  // paints the Background where the geometry gives no colour.
  scenes.push_back({"sh with BBox, pattern with Background",
                    "/B sh /Pattern cs /P scn 0 100 200 100 re f",
                    "<< /Shading << /B 10 0 R >> /Pattern << /P 11 0 R >> >>",
                    std::string("{{object 10 0}} << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [40 0 160 0] "
                                "/BBox [20 10 180 90] /Function ") + kRgbRamp +
                        " >> endobj\n{{object 11 0}} << /PatternType 2 /Shading 12 0 R /Matrix [1 0 0 1 0 100] >> "
                        "endobj\n{{object 12 0}} << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [40 0 160 0] "
                        "/Background [0.2 0.8 0.2] /Function " + kRgbRamp + " >> endobj\n"});
  // The group's gray runs from 0 at the left edge to 1 at the right and becomes the opacity of the
  // red fill: half way across, red 0.8 over white gives 0.9. The mask must be set by gs before the
  // fill.
  scenes.push_back({"shading in a soft mask", "/M gs 0.8 0.1 0.1 rg 0 0 200 200 re f",
                    "<< /ExtGState << /M << /SMask << /S /Luminosity /G 10 0 R >> >> >> >>",
                    "{{object 10 0}} << /Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency "
                    "/CS /DeviceGray >> /Resources << /Shading << /S 11 0 R >> >> /Length {{streamlen}} >>\nstream\n"
                    "/S sh\nendstream\nendobj\n"
                    "{{object 11 0}} << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 200 0] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> endobj\n"});
  scenes.push_back({"free-form mesh", "/M sh", "<< /Shading << /M 10 0 R >> >>",
                    mesh_object(10, "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 "
                                    "/BitsPerFlag 8 /Decode [0 256 0 256 0 1 0 1 0 1]",
                                free_form_mesh()), false, true});
  // With a /Function each vertex has one value t in place of three colour components, so /Decode
  // has a single pair after the coordinates.
  scenes.push_back({"lattice mesh with a function", "/M sh", "<< /Shading << /M 10 0 R >> >>",
                    mesh_object(10, std::string("/ShadingType 5 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                                                "/BitsPerComponent 8 /VerticesPerRow 4 /Decode [0 255 0 255 0 1] "
                                                "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.5 0] "
                                                "/C1 [0 0.2 1] /N 1 >>"),
                                lattice_mesh()), false, true});
  scenes.push_back({"Coons patch", "/M sh", "<< /Shading << /M 10 0 R >> >>",
                    mesh_object(10, "/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                    "/BitsPerFlag 8 /Decode [0 255 0 255 0 1 0 1 0 1]",
                                patch_mesh(false)), false, true});
  // Shares its outline and corner colours with the Coons scene; only the four inner points are
  // added, so it is the inner control points that this scene puts to the test.
  scenes.push_back({"tensor patch", "/M sh", "<< /Shading << /M 10 0 R >> >>",
                    mesh_object(10, "/ShadingType 7 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                                    "/BitsPerFlag 8 /Decode [0 255 0 255 0 1 0 1 0 1]",
                                patch_mesh(true)), false, true});
  return scenes;
}

// Adds no /Resources of its own: a cell that names a resource must bring them in `entries`, as the
// outer pattern of the nested scene does.
std::string tiling(uint32_t num, const std::string& entries, const std::string& content) {
  return "{{object " + std::to_string(num) + " 0}} << /PatternType 1 /TilingType 1 " + entries +
         " /Length {{streamlen}} >>\nstream\n" + content + "\nendstream\nendobj\n";
}

std::vector<Scene> pattern_scenes() {
  std::vector<Scene> scenes;
  // Two squares on the diagonal of a 20 x 20 cell; the other two quarters stay unpainted and must
  // let the page show through.
  const std::string cell = "0.9 0.2 0.1 rg 0 0 10 10 re f 0.1 0.3 0.9 rg 10 10 10 10 re f";
  // Cells are anchored to the page origin, not to the filled rectangle. The fill starts at (10,
  // 10), the middle of a cell, so a blue square must come first in its corner.
  scenes.push_back({"coloured tiles", "/Pattern cs /T scn 10 10 180 180 re f", "<< /Pattern << /T 10 0 R >> >>",
                    tiling(10, "/PaintType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20", cell), true});
  // The cell sets no colour itself: it takes the three numbers given to scn, read in the
  // /DeviceRGB named under the pattern colour space.
  scenes.push_back({"uncoloured tiles", "/P cs 0.2 0.6 0.3 /T scn 10 10 180 180 re f",
                    "<< /ColorSpace << /P [/Pattern /DeviceRGB] >> /Pattern << /T 10 0 R >> >>",
                    tiling(10, "/PaintType 2 /BBox [0 0 20 20] /XStep 20 /YStep 20", "0 0 10 10 re f 10 10 5 5 re f"),
                    true});
  // A skewed cell is drawn from its tile resampled (smooth sampling), where
  // mutool draws each cell's content: cell edges blur over a pixel.
  scenes.push_back({"rotated and skewed cells", "/Pattern cs /R scn 0 0 200 100 re f /S scn 0 100 200 100 re f",
                    "<< /Pattern << /R 10 0 R /S 11 0 R >> >>",
                    tiling(10, "/PaintType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 /Matrix [0.866 0.5 -0.5 0.866 0 0]",
                           cell) +
                        tiling(11, "/PaintType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 /Matrix [1 0 0.5 1 0 0]", cell),
                    true, false, 5, 0.12});
  // 50 x 50 cells, with squares only two pixels wide at scale 1.
  scenes.push_back({"tiny cell over the page", "/Pattern cs /T scn 0 0 200 200 re f", "<< /Pattern << /T 10 0 R >> >>",
                    tiling(10, "/PaintType 1 /BBox [0 0 4 4] /XStep 4 /YStep 4",
                           "0.1 0.1 0.6 rg 0 0 2 2 re f 0.8 0.8 0.1 rg 2 2 2 2 re f"),
                    true});
  // /In is looked up in the outer pattern's own resources, not the page's. Each outer cell fills
  // 30 of its 40 points, which leaves 3 x 3 inner squares and a bare margin.
  scenes.push_back({"pattern inside a pattern", "/Pattern cs /Outer scn 0 0 200 200 re f",
                    "<< /Pattern << /Outer 10 0 R >> >>",
                    tiling(10, "/PaintType 1 /BBox [0 0 40 40] /XStep 40 /YStep 40 /Resources << /Pattern << /In 11 0 R >> >>",
                           "/Pattern cs /In scn 0 0 30 30 re f") +
                        tiling(11, "/PaintType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10", "0.7 0.1 0.4 rg 0 0 5 5 re f"),
                    true});
  return scenes;
}

// Page index 0 at scale 1 is the same page and size as page 1 at 72 dpi in the calls to the
// reference.
std::optional<testing::Raster8> render_ours(const std::string& pdf) { return render_raster(pdf, 0, 1.0f); }

// Largest channel difference where both images are smooth around the pixel
// (no neighbour more than 12 levels from it, in either image), with the
// count of such pixels and of those beyond `tolerance`.
int max_smooth_difference(const testing::Raster8& a, const testing::Raster8& b, int tolerance, size_t* smooth_pixels,
                          size_t* beyond) {
  int worst = 0;
  *smooth_pixels = 0;
  *beyond = 0;
  // Compares the pixel with its eight neighbours channel by channel; a step of exactly 12 still
  // counts as smooth. The caller must keep x and y off the outermost rows and columns, as the
  // neighbours are read without a bounds check here.
  auto smooth = [](const testing::Raster8& img, uint32_t x, uint32_t y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const uint8_t* p = img.at(x, y);
        const uint8_t* q = img.at(x + dx, y + dy);
        for (uint32_t c = 0; c < img.channels; ++c) {
          if (std::abs(int{p[c]} - int{q[c]}) > 12) return false;
        }
      }
    }
    return true;
  };
  // Skips the one-pixel border, which lacks neighbours. Adding 1 on the left instead of
  // subtracting on the right keeps an empty image from wrapping round. The bounds come from `a`
  // alone, so `b` must be as large.
  for (uint32_t y = 1; y + 1 < a.height; ++y) {
    for (uint32_t x = 1; x + 1 < a.width; ++x) {
      if (!smooth(a, x, y) || !smooth(b, x, y)) continue;
      ++*smooth_pixels;
      int here = 0;
      for (uint32_t c = 0; c < a.channels; ++c) here = std::max(here, std::abs(int{a.at(x, y)[c]} - int{b.at(x, y)[c]}));
      worst = std::max(worst, here);
      // A difference equal to the tolerance passes: with 5, a pixel off by 6 is the first to
      // count.
      if (here > tolerance) ++*beyond;
    }
  }
  return worst;
}

TEST(ShadingAgainstMutool, GradientsAndMeshesAgreeInSmoothAreas) {
  if (!testing::have_tool("mutool")) GTEST_SKIP() << "mutool is not installed";
  testing::TempDir dir;
  for (const Scene& s : gradient_scenes()) {
    const std::string pdf = pdf_of(s);
    const auto path = dir.path() / "scene.pdf";
    // The reference tool reads the page from disk while our renderer takes the same bytes from
    // memory. The one file is overwritten for each scene, so it has to be written before the
    // reference is rendered.
    testing::write_file(path, pdf);
    const auto ours = render_ours(pdf);
    ASSERT_TRUE(ours) << s.name;
    const auto ref = testing::render_reference_page("mutool", path, 1, 72, false, dir.path());
    ASSERT_TRUE(ref) << s.name;
    // The two rasters are walked pixel by pixel together, so a different width must end the test
    // here.
    ASSERT_EQ(ours->width, ref->width);
    // For looking at differences: both renderings into this directory.
    if (const char* dump = std::getenv("KX_SHADING_DUMP")) {
      testing::write_file(std::string(dump) + "/" + s.name + ".ours.ppm", testing::to_pnm(*ours));
      testing::write_file(std::string(dump) + "/" + s.name + ".ref.ppm", testing::to_pnm(*ref));
    }
    size_t smooth = 0, beyond = 0;
    const int worst = max_smooth_difference(*ours, *ref, s.smooth_tolerance, &smooth, &beyond);
    // Meshes: a pixel or two at triangle corners, whose edges are not smoothed.
    EXPECT_LE(beyond, s.mesh ? smooth / 1000 : 0) << s.name << ": worst difference " << worst;
    // Keeps the check above from passing for lack of pixels: of 200 x 200, more than 20000 must
    // have been smooth enough to compare.
    EXPECT_GT(smooth, size_t{ours->width} * ours->height / 2) << s.name;
    // Covers the edges too, which the smooth comparison leaves out.
    const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
    EXPECT_LE(d.off_share, s.off_share) << s.name << ": pixels off by more than 16";
  }
}

// Uses only the neighbourhood-tolerant metric, since tiles are full of edges: in the tiny-cell
// scene every pixel touches another colour, and a comparison of smooth areas would find nothing to
// compare.
TEST(ShadingAgainstMutool, TilingPatterns) {
  if (!testing::have_tool("mutool")) GTEST_SKIP() << "mutool is not installed";
  testing::TempDir dir;
  for (const Scene& s : pattern_scenes()) {
    const std::string pdf = pdf_of(s);
    const auto path = dir.path() / "scene.pdf";
    testing::write_file(path, pdf);
    const auto ours = render_ours(pdf);
    ASSERT_TRUE(ours) << s.name;
    const auto ref = testing::render_reference_page("mutool", path, 1, 72, false, dir.path());
    ASSERT_TRUE(ref) << s.name;
    if (const char* dump = std::getenv("KX_SHADING_DUMP")) {
      testing::write_file(std::string(dump) + "/" + s.name + ".ours.ppm", testing::to_pnm(*ours));
      testing::write_file(std::string(dump) + "/" + s.name + ".ref.ppm", testing::to_pnm(*ref));
    }
    const testing::PixelDiff d = testing::compare_rasters(*ours, *ref);
    EXPECT_LE(d.max_flat, 5) << s.name << ": flat areas";
    // The limit is the scene's own: 0.02 unless it sets another, as the skewed cells do with 0.12.
    EXPECT_LE(d.off_share, s.off_share) << s.name << ": pixels off by more than 16";
  }
}

}  // namespace shading_vs_reference_test
}  // namespace
}  // namespace kx
