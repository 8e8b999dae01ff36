// How faithful a page turned gray is: its shadings, re-encoded JPEG images
// and soft-mask shadows draw as the colour page seen in gray, colour-keyed
// pixels stay transparent, and undo gives back every object of a real file
// exactly.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/page_edits.h"
#include "../support/rasters.h"
#include "kx/testing/corpus.h"
#include "kx/testing/json_value.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace page_recolor_fidelity_test {
namespace {

using kx::testing::JsonValue;
using kx::testing::Raster8;
using kx::testing::TempDir;

int luma(const uint8_t* rgb) { return static_cast<int>(std::lround(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2])); }

// The largest difference between the gray page's first channel and the
// colour page's luma over an area.
int max_gray_error(const Raster8& gray, const Raster8& colour, Area a) {
  int worst = 0;
  for (uint32_t y = a.y0; y < a.y1; ++y)
    for (uint32_t x = a.x0; x < a.x1; ++x) worst = std::max(worst, std::abs(gray.at(x, y)[0] - luma(colour.at(x, y))));
  return worst;
}

double psnr_gray(const Raster8& gray, const Raster8& colour, Area a) {
  double sum = 0;
  for (uint32_t y = a.y0; y < a.y1; ++y)
    for (uint32_t x = a.x0; x < a.x1; ++x) {
      const double d = gray.at(x, y)[0] - luma(colour.at(x, y));
      sum += d * d;
    }
  const double mse = sum / (static_cast<double>(a.x1 - a.x0) * (a.y1 - a.y0));
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::string stream_obj(int num, const std::string& dict, const std::string& data) {
  return "{{object " + std::to_string(num) + " 0}} << " + dict + " /Length " + std::to_string(data.size()) +
         " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// One page of the given size, content and resources; `objects` adds the
// objects from number 5 on.
std::string one_page_pdf(int w, int h, const std::string& content, const std::string& resources,
                         const std::string& objects) {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(w) + " " +
             std::to_string(h) + "] /Contents 4 0 R /Resources << " + resources + " >> >> endobj\n" +
             stream_obj(4, "", content) + objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// The stored bytes of an image the engine encodes from 8-bit pixels as
// JPEG (encoding 1) at `quality`, for fixtures that need a DCT image.
std::string engine_jpeg(const std::vector<uint8_t>& rgb, int w, int h, int channels, int quality) {
  OwnedDoc scratch = new_doc();
  const OwnedObj image(kx_doc_add_image_pixels(scratch.get(), w, h, channels, rgb.data(), 0, 1, quality));
  EXPECT_TRUE(image) << kx_last_error();
  KxBuffer raw{};
  EXPECT_EQ(kx_stream_raw(image.get(), &raw), 0) << kx_last_error();
  std::string out(reinterpret_cast<const char*>(raw.data), raw.len);
  kx_free_buffer(&raw);
  // The template reader would take these for a placeholder.
  EXPECT_EQ(out.find("{{"), std::string::npos);
  return out;
}

// The name (or first name of an array) under a key path of page 0.
std::string page_name(KxDocument* doc, const char* path) {
  const OwnedObj page(kx_doc_page_obj(doc, 0));
  OwnedObj value = at(page.get(), path);
  if (value && kx_obj_is_array(value.get())) value = OwnedObj(kx_array_get(value.get(), 0));
  if (!value || !kx_obj_is_name(value.get())) return "(none)";
  return take_text(kx_obj_to_name(value.get()));
}

// Three shadings, each drawn by sh (top row) and as a shading pattern fill
// (bottom row): an RGB axial one through a stitching function, an RGB
// radial one with a non-linear function, a CMYK axial one. Each cell is
// 100 x 100 with the shading in cell coordinates.
std::string shadings_pdf() {
  const std::string content =
      "q 1 0 0 1 0 100 cm 0 0 100 100 re W n /ShA sh Q\n"
      "q 1 0 0 1 100 100 cm 0 0 100 100 re W n /ShR sh Q\n"
      "q 1 0 0 1 200 100 cm 0 0 100 100 re W n /ShK sh Q\n"
      "/Pattern cs /PA scn 0 0 100 100 re f /PR scn 100 0 100 100 re f /PK scn 200 0 100 100 re f";
  const std::string resources =
      "/Shading << /ShA 5 0 R /ShR 6 0 R /ShK 7 0 R >> /Pattern << /PA 8 0 R /PR 9 0 R /PK 10 0 R >>";
  const auto pattern = [](int num, int shading, int dx) {
    return "{{object " + std::to_string(num) + " 0}} << /PatternType 2 /Shading " + std::to_string(shading) +
           " 0 R /Matrix [1 0 0 1 " + std::to_string(dx) + " 0] >> endobj\n";
  };
  return one_page_pdf(
      300, 200, content, resources,
      "{{object 5 0}} << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 90 0] /Extend [true true] "
      "/Function << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
      "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >> "
      "<< /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >>] >> >> endobj\n"
      "{{object 6 0}} << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 5 50 50 48] /Extend [true true] "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0.9 0] /C1 [0.2 0 0.7] /N 2 >> >> endobj\n"
      "{{object 7 0}} << /ShadingType 2 /ColorSpace /DeviceCMYK /Coords [0 5 0 95] /Extend [true true] "
      "/Function << /FunctionType 2 /Domain [0 1] /C0 [0 1 0.2 0] /C1 [1 0 0 0.3] /N 1 >> >> endobj\n" +
          pattern(8, 5, 0) + pattern(9, 6, 100) + pattern(10, 7, 200));
}

TEST(RecolorFidelity, ShadingsDrawAsTheirColourSeenInGray) {
  OwnedDoc doc = open_bytes(shadings_pdf());
  ASSERT_TRUE(doc);
  const Raster8 before = rendered(doc.get(), 0, 1.0f);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  const Raster8 after = rendered(doc.get(), 0, 1.0f);
  EXPECT_EQ(coloured_pixels(after), 0u);
  const char* names[2][3] = {{"axial RGB by sh", "radial RGB by sh", "axial CMYK by sh"},
                             {"axial RGB as pattern", "radial RGB as pattern", "axial CMYK as pattern"}};
  for (uint32_t row = 0; row < 2; ++row)
    for (uint32_t col = 0; col < 3; ++col) {
      // Two pixels in from the cell's edges, where clip and fill edges are.
      const Area cell{col * 100 + 2, row * 100 + 2, col * 100 + 98, row * 100 + 98};
      EXPECT_LE(max_gray_error(after, before, cell), 5) << names[row][col];
    }
}

// One patch over the 100 x 100 cell at (dx, 0), 8-bit coordinates in page
// units, CMYK corners: a Coons patch (type 6) or, with its four inner
// points, a tensor patch (type 7). As hex, since the data are binary.
std::string cmyk_patch_object(int num, int type, int dx) {
  // Boundary then inner points, pij at (dx + 33.3 i, 33.3 j) in data order.
  const int order[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2},
                            {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 1}};
  const int corners[4][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {50, 80, 0, 100}};
  std::string bytes(1, '\0');
  for (int k = 0; k < (type == 7 ? 16 : 12); ++k) {
    bytes += static_cast<char>(dx + (order[k][0] * 100 + 1) / 3);
    bytes += static_cast<char>((order[k][1] * 100 + 1) / 3);
  }
  for (const auto& c : corners)
    for (const int v : c) bytes += static_cast<char>(v);
  std::string hex;
  for (const char ch : bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    hex += kDigits[static_cast<uint8_t>(ch) >> 4];
    hex += kDigits[static_cast<uint8_t>(ch) & 15];
  }
  return stream_obj(num, "/ShadingType " + std::to_string(type) + " /ColorSpace /DeviceCMYK /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1 0 1 0 1 0 1] /Filter /ASCIIHexDecode",
                    hex + ">");
}

TEST(RecolorFidelity, CmykMeshesDrawAsTheirColourSeenInGray) {
  const std::string content = "q 0 0 100 100 re W n /Coons sh Q q 100 0 100 100 re W n /Tensor sh Q";
  OwnedDoc doc = open_bytes(one_page_pdf(200, 100, content, "/Shading << /Coons 5 0 R /Tensor 6 0 R >>",
                                         cmyk_patch_object(5, 6, 0) + cmyk_patch_object(6, 7, 100)));
  ASSERT_TRUE(doc);
  const Raster8 before = rendered(doc.get(), 0, 1.0f);
  ASSERT_GT(coloured_pixels(before), 15000u);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  const Raster8 after = rendered(doc.get(), 0, 1.0f);
  EXPECT_EQ(coloured_pixels(after), 0u);
  const char* names[2] = {"Coons patch", "tensor patch"};
  for (uint32_t col = 0; col < 2; ++col) {
    const Area cell{col * 100 + 2, 2, col * 100 + 98, 98};
    EXPECT_LE(max_gray_error(after, before, cell), 5) << names[col];
  }
  EXPECT_EQ(page_name(doc.get(), "Resources/Shading/Coons/ColorSpace"), "DeviceGray");
  EXPECT_EQ(page_name(doc.get(), "Resources/Shading/Tensor/ColorSpace"), "DeviceGray");
}

// A photo-like colour picture: smooth colour waves, a hard-edged disc and a
// little noise.
std::vector<uint8_t> photo_pixels(int w, int h) {
  std::vector<uint8_t> px;
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const double noise = static_cast<double>((seed >> 16) % 9) - 4;
      const bool disc = (x - 160) * (x - 160) + (y - 70) * (y - 70) < 40 * 40;
      double r = 128 + 90 * std::sin(x / 23.0 + y / 41.0) + noise;
      double g = 128 + 80 * std::cos(y / 19.0 - x / 57.0) + noise;
      double b = 110 + 100 * std::sin((x + y) / 31.0) * std::cos(x / 43.0) + noise;
      if (disc) r = 240 - y * 0.3, g = 200 - x * 0.2, b = 30 + noise;
      for (const double v : {r, g, b}) px.push_back(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    }
  return px;
}

// The first quantisation table segment of a JPEG.
std::string first_dqt(const std::string& jpeg) {
  const size_t at = jpeg.find("\xff\xdb");
  if (at == std::string::npos || at + 4 > jpeg.size()) return "(none)";
  const size_t len = (static_cast<uint8_t>(jpeg[at + 2]) << 8) | static_cast<uint8_t>(jpeg[at + 3]);
  return jpeg.substr(at, len + 2);
}

TEST(RecolorFidelity, AColourJpegBecomesAGrayJpegOfTheSamePicture) {
  constexpr int kW = 240, kH = 160;
  const std::string jpeg = engine_jpeg(photo_pixels(kW, kH), kW, kH, 3, 92);
  OwnedDoc doc = open_bytes(one_page_pdf(
      280, 200, "q 240 0 0 160 20 20 cm /Im1 Do Q", "/XObject << /Im1 5 0 R >>",
      stream_obj(5, "/Type /XObject /Subtype /Image /Width 240 /Height 160 /ColorSpace /DeviceRGB "
                    "/BitsPerComponent 8 /Filter /DCTDecode", jpeg)));
  ASSERT_TRUE(doc);
  const Raster8 before = rendered(doc.get(), 0, 1.0f);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  const Raster8 after = rendered(doc.get(), 0, 1.0f);
  EXPECT_EQ(coloured_pixels(after), 0u);
  const double psnr = psnr_gray(after, before, Area{22, 22, 258, 178});
  EXPECT_GE(psnr, 35.0) << "dB";

  EXPECT_EQ(page_name(doc.get(), "Resources/XObject/Im1/Filter"), "DCTDecode");
  EXPECT_EQ(page_name(doc.get(), "Resources/XObject/Im1/ColorSpace"), "DeviceGray");
  // Quality 85: the same quantisation as the engine's own encoder at 85.
  const OwnedObj page(kx_doc_page_obj(doc.get(), 0));
  const OwnedObj gray = at(page.get(), "Resources/XObject/Im1");
  KxBuffer raw{};
  ASSERT_EQ(kx_stream_raw(gray.get(), &raw), 0) << kx_last_error();
  const std::string gray_jpeg(reinterpret_cast<const char*>(raw.data), raw.len);
  kx_free_buffer(&raw);
  const std::vector<uint8_t> mid(64, 128);
  OwnedDoc scratch = new_doc();
  const OwnedObj reference(kx_doc_add_image_pixels(scratch.get(), 8, 8, 1, mid.data(), 0, 1, 85));
  ASSERT_EQ(kx_stream_raw(reference.get(), &raw), 0) << kx_last_error();
  const std::string reference_jpeg(reinterpret_cast<const char*>(raw.data), raw.len);
  kx_free_buffer(&raw);
  EXPECT_EQ(first_dqt(gray_jpeg), first_dqt(reference_jpeg));
}

// A black image under a soft mask of constant 128 over white: a 50 % shadow.
struct ShadowCase {
  const char* name;  // the test's name too
  bool jpeg;  // the black image stored as DCT, else raw samples
  const char* filter_after;
};

void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.name; }

class RecolorShadow : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(RecolorShadow, AHalfShadowStaysHalf) {
  const ShadowCase c = GetParam();
  const std::vector<uint8_t> black(8 * 8 * 3, 0);
  const std::string samples = c.jpeg ? engine_jpeg(black, 8, 8, 3, 90) : std::string(black.begin(), black.end());
  const std::string image_dict = std::string("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB "
                                             "/BitsPerComponent 8 /SMask 6 0 R") +
                                 (c.jpeg ? " /Filter /DCTDecode" : "");
  OwnedDoc doc = open_bytes(one_page_pdf(
      100, 100, "q 60 0 0 60 20 20 cm /Im1 Do Q", "/XObject << /Im1 5 0 R >>",
      stream_obj(5, image_dict, samples) +
          stream_obj(6, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8",
                     std::string(64, '\x80'))));
  ASSERT_TRUE(doc);
  const Area shadow{24, 24, 76, 76};
  const Raster8 before = rendered(doc.get(), 0, 1.0f);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  const Raster8 after = rendered(doc.get(), 0, 1.0f);
  for (uint32_t y = shadow.y0; y < shadow.y1; ++y)
    for (uint32_t x = shadow.x0; x < shadow.x1; ++x) {
      ASSERT_NEAR(luma(before.at(x, y)), 127.5, 2.0) << c.name << " before, at " << x << "," << y;
      ASSERT_NEAR(after.at(x, y)[0], 127.5, 2.0) << c.name << " after, at " << x << "," << y;
    }
  EXPECT_LE(max_gray_error(after, before, shadow), 2) << c.name;
  EXPECT_EQ(page_name(doc.get(), "Resources/XObject/Im1/Filter"), c.filter_after) << c.name;
  EXPECT_EQ(page_name(doc.get(), "Resources/XObject/Im1/SMask/ColorSpace"), "DeviceGray") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Images, RecolorShadow,
                         ::testing::Values(ShadowCase{"RawSamples", false, "FlateDecode"},
                                           ShadowCase{"Jpeg", true, "DCTDecode"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An 8 x 8 RGB image keyed by /Mask [200 255 0 60 0 60] over a green page:
// even cells fall inside the key (and vary within it), odd cells miss it,
// two of their colours by one level of one component.
std::vector<uint8_t> keyed_pixels() {
  const uint8_t misses[4][3] = {{199, 30, 30}, {230, 200, 40}, {30, 60, 220}, {210, 61, 10}};
  std::vector<uint8_t> px;
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      if ((i + j) % 2 == 0) {
        px.insert(px.end(), {static_cast<uint8_t>(200 + (i * 7 + j * 3) % 56),
                             static_cast<uint8_t>((i * 5 + j * 11) % 61), static_cast<uint8_t>((i * 13 + j) % 61)});
      } else {
        const uint8_t* m = misses[((i + 3 * j) / 2) % 4];
        px.insert(px.end(), m, m + 3);
      }
    }
  return px;
}

TEST(RecolorFidelity, ColourKeyedPixelsStayTransparent) {
  const std::vector<uint8_t> px = keyed_pixels();
  OwnedDoc doc = open_bytes(one_page_pdf(
      120, 120, "0 0.6 0 rg 0 0 120 120 re f q 80 0 0 80 20 20 cm /Im1 Do Q", "/XObject << /Im1 5 0 R >>",
      stream_obj(5, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                    "/Mask [200 255 0 60 0 60]", std::string(px.begin(), px.end()))));
  ASSERT_TRUE(doc);
  const Raster8 before = rendered(doc.get(), 0, 1.0f);
  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), 0), 0) << kx_last_error();
  const Raster8 after = rendered(doc.get(), 0, 1.0f);
  const int background = static_cast<int>(std::lround(0.587 * std::lround(0.6 * 255)));
  for (uint32_t j = 0; j < 8; ++j)
    for (uint32_t i = 0; i < 8; ++i) {
      // The middle of the 10 x 10 page pixels image pixel (i, j) covers.
      const uint32_t x = 25 + 10 * i, y = 25 + 10 * j;
      const bool keyed = (i + j) % 2 == 0;
      if (keyed) {
        ASSERT_EQ(luma(before.at(x, y)), background) << "the fixture's key, cell " << i << "," << j;
      }
      EXPECT_LE(std::abs(after.at(x, y)[0] - luma(before.at(x, y))), 1)
          << (keyed ? "keyed" : "opaque") << " cell " << i << "," << j << ": " << int{after.at(x, y)[0]} << " for "
          << luma(before.at(x, y));
    }
}

// qpdf's reading of every object of a file, raw stream bytes included, by
// "N G" (the trailer left out).
std::vector<std::pair<std::string, JsonValue>> qpdf_objects(const std::string& path) {
  const auto out = kx::testing::run_tool(
      {"qpdf", "--json=2", "--json-key=qpdf", "--json-stream-data=inline", "--decode-level=none", path});
  EXPECT_TRUE(out && out->exit_code == 0) << path;
  JsonValue root;
  if (!out || !kx::testing::JsonParser(out->out).parse(root)) {
    ADD_FAILURE() << "qpdf JSON of " << path;
    return {};
  }
  const JsonValue* qpdf = root.get("qpdf");
  if (!qpdf || qpdf->items.size() < 2) return {};
  std::vector<std::pair<std::string, JsonValue>> objects;
  for (const auto& [key, value] : qpdf->items[1].members)
    if (key.rfind("obj:", 0) == 0) objects.emplace_back(key.substr(4, key.size() - 6), value);
  return objects;
}

bool same_json(const JsonValue& a, const JsonValue& b) {
  if (a.kind != b.kind || a.flag != b.flag || a.text != b.text || a.items.size() != b.items.size() ||
      a.members.size() != b.members.size())
    return false;
  for (size_t i = 0; i < a.items.size(); ++i)
    if (!same_json(a.items[i], b.items[i])) return false;
  for (size_t i = 0; i < a.members.size(); ++i)
    if (a.members[i].first != b.members[i].first || !same_json(a.members[i].second, b.members[i].second))
      return false;
  return true;
}

struct UndoCase {
  const char* file;
  int page;  // from 0
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.file << " page " << c.page; }

class RecolorUndo : public ::testing::TestWithParam<UndoCase> {};

// Saved without collecting garbage or merging duplicates, so object numbers
// are the document's own.
constexpr const char* kKeepNumbers = "garbage=no,dedup=no";

TEST_P(RecolorUndo, UndoGivesBackEveryObject) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf missing";
  const UndoCase c = GetParam();
  OwnedDoc doc = open_corpus(c.file);
  ASSERT_TRUE(doc);
  TempDir dir;
  const std::string before = dir.file("before.pdf").string(), after = dir.file("after.pdf").string();
  ASSERT_EQ(kx_doc_save(doc.get(), before.c_str(), kKeepNumbers), 0) << kx_last_error();
  const int slots = kx_doc_object_count(doc.get());

  ASSERT_EQ(kx_doc_page_recolor_gray(doc.get(), c.page), 0) << kx_last_error();
  ASSERT_GT(kx_doc_object_count(doc.get()), slots) << c.file << ": the conversion made no new objects";
  ASSERT_EQ(kx_doc_undo(doc.get()), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_save(doc.get(), after.c_str(), kKeepNumbers), 0) << kx_last_error();

  const auto original = qpdf_objects(before);
  const auto undone = qpdf_objects(after);
  ASSERT_GT(original.size(), 10u) << c.file;
  std::set<std::string> numbers;
  for (const auto& [num, value] : original) {
    numbers.insert(num);
    const auto found = std::find_if(undone.begin(), undone.end(), [&](const auto& o) { return o.first == num; });
    if (found == undone.end()) {
      ADD_FAILURE() << c.file << ": object " << num << " is gone after undo";
    } else {
      EXPECT_TRUE(same_json(value, found->second)) << c.file << ": object " << num << " differs after undo";
    }
  }
  for (const auto& [num, value] : undone) {
    if (numbers.count(num)) continue;
    const JsonValue* held = value.get("value");
    EXPECT_TRUE(held && held->kind == JsonValue::Null) << c.file << ": object " << num << " is left after undo";
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RecolorUndo,
                         ::testing::Values(UndoCase{"pdfjs/stamps.pdf", 0}, UndoCase{"pdf-lib/with_annots.pdf", 0}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace page_recolor_fidelity_test
}  // namespace kx::capi_test
