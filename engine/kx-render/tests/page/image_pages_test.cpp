// Pages that draw images, rendered to pixels: every depth in every colour
// space family, Decode arrays, colour keys, soft masks with Matte, stencil
// masks, inline images, predictors, truncated data, JPEG drawn at a reduced
// size, an image shared by two pages, a huge scan drawn at page size, and
// JPX images refused for their layout among content that still draws.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "../image/jpeg_writer.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/render/renderer.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/hostile_jbig2.h"
#include "kx/testing/jpx_skeleton.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {
namespace image_pages_test {

using Rgb = std::array<int, 3>;
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255};

// One page per content (the box "0 0 w h"), all with `resources`; the
// further objects are numbered from 10.
DocPtr image_document(const std::vector<std::string>& contents, std::string_view box, std::string_view resources,
                      std::string_view objects) {
  std::string kids, pages;
  for (size_t i = 0; i < contents.size(); ++i) {
    const std::string page = std::to_string(3 + 2 * i), content = std::to_string(4 + 2 * i);
    kids += " " + page + " 0 R";
    pages += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [" + std::string(box) +
             "] /Resources " + std::string(resources) + " /Contents " + content + " 0 R >> endobj\n";
    pages += "{{object " + content + " 0}} << /Length {{streamlen}} >>\nstream\n" + contents[i] + "\nendstream\nendobj\n";
  }
  const std::string text = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                           "{{object 2 0}} << /Type /Pages /Count " + std::to_string(contents.size()) + " /Kids [" +
                           kids + " ] >> endobj\n" + pages + std::string(objects) +
                           "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  const auto fixture = testing::PdfFixture::from_template(text);
  auto source = Source::open(FileData::from_bytes(as_bytes(fixture.bytes)), "", Limits{}, false);
  EXPECT_TRUE(source.ok());
  return source.ok() ? Document::from_source(std::move(source).value()) : nullptr;
}

// An image XObject as object `num`.
std::string image_object(uint32_t num, std::string_view entries, std::string_view data) {
  return "{{object " + std::to_string(num) + " 0}} << /Subtype /Image " + std::string(entries) +
         " /Length {{streamlen}} >>\nstream\n" + std::string(data) + "\nendstream\nendobj\n";
}

Pixmap render(const DocPtr& doc, uint64_t page = 0, float scale = 1) {
  RenderOptions options;
  options.scale = scale;
  Result<Pixmap> pm = Renderer(doc).render_page(page, options);
  EXPECT_TRUE(pm.ok()) << pm.error().to_string();
  return pm.ok() ? std::move(*pm) : Pixmap{};
}

Rgb pixel(const Pixmap& pm, uint32_t x, uint32_t y) {
  const auto row = pm.row(y);
  return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  }
  return true;
}

std::string describe(const Rgb& c) {
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// Samples packed at `bits` each, most significant first, one row.
std::string packed(const std::vector<uint32_t>& samples, uint32_t bits) {
  std::string out((samples.size() * bits + 7) / 8, '\0');
  size_t bit = 0;
  for (uint32_t s : samples) {
    for (uint32_t b = bits; b-- > 0; ++bit) {
      if ((s >> b) & 1) out[bit / 8] = static_cast<char>(out[bit / 8] | (0x80 >> (bit % 8)));
    }
  }
  return out;
}

TEST(ImagePages, EveryDepthInEveryColourSpaceFamily) {
  struct Space {
    const char* name;
    std::string entry;  // the /CS0 colour space
    uint32_t components;
    std::vector<uint32_t> depths;
    Rgb zero, full;  // the colour of samples all 0 and all at their maximum
    int tolerance;
    std::string decode;
  };
  const std::string icc = "{{object 11 0}} << /N 3 /Alternate /DeviceRGB /Length {{streamlen}} >>\nstream\n"
                          "not a profile\nendstream\nendobj\n";
  const std::vector<Space> spaces = {
      {"Gray", "/DeviceGray", 1, {1, 2, 4, 8, 16}, kBlack, kWhite, 0, ""},
      {"RGB", "/DeviceRGB", 3, {1, 2, 4, 8, 16}, kBlack, kWhite, 0, ""},
      {"CMYK", "/DeviceCMYK", 4, {1, 2, 4, 8, 16}, kWhite, kBlack, 6, ""},
      // An index beyond hival takes the last entry.
      {"Indexed", "[/Indexed /DeviceRGB 1 <FF00000000FF>]", 1, {1, 2, 4, 8}, kRed, kBlue, 0, ""},
      {"Lab", "[/Lab << /WhitePoint [0.9505 1 1.089] >>]", 3, {1, 2, 4, 8, 16}, kBlack, kWhite, 3,
       "/Decode [0 100 0 0 0 0]"},
      {"Separation", "[/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]", 1,
       {1, 2, 4, 8, 16}, kWhite, kBlack, 0, ""},
      {"ICC", "[/ICCBased 11 0 R]", 3, {1, 2, 4, 8, 16}, kBlack, kWhite, 0, ""},
  };
  for (const Space& space : spaces) {
    for (uint32_t bits : space.depths) {
      std::vector<uint32_t> samples(space.components, 0);
      samples.insert(samples.end(), space.components, (1u << bits) - 1);
      const std::string entries = "/Width 2 /Height 1 /ColorSpace /CS0 /BitsPerComponent " + std::to_string(bits) +
                                  " " + space.decode;
      const DocPtr doc = image_document({"2 0 0 1 0 0 cm /Im Do"}, "0 0 2 1",
                                        "<< /XObject << /Im 10 0 R >> /ColorSpace << /CS0 " + space.entry + " >> >>",
                                        image_object(10, entries, packed(samples, bits)) + icc);
      const Pixmap pm = render(doc);
      ASSERT_EQ(pm.width, 2u);
      const std::string what = std::string(space.name) + " at " + std::to_string(bits) + " bits: ";
      EXPECT_TRUE(near(pixel(pm, 0, 0), space.zero, space.tolerance)) << what << describe(pixel(pm, 0, 0));
      EXPECT_TRUE(near(pixel(pm, 1, 0), space.full, space.tolerance)) << what << describe(pixel(pm, 1, 0));
    }
  }
}

TEST(ImagePages, MasksDecodeArraysPredictorsAndShortData) {
  // Each image covers a 2 x 2 page painted blue first, so that what a mask
  // removes shows blue.
  struct Case {
    const char* name;
    std::string entries;  // of object 10, the image drawn
    std::string data;
    std::string content = "";  // before Do (after the blue fill)
    std::string objects = "";
    std::array<Rgb, 4> expected;  // (0,0) (1,0) (0,1) (1,1)
    int tolerance = 1;
  };
  const std::string gray2x2 = "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8";
  const std::string rgb2x1 = "/Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8";
  const Rgb g12{0x12, 0x12, 0x12};
  const std::vector<Case> cases = {
      {"inverted by /Decode", gray2x2 + " /Decode [1 0]", std::string("\x00\xFF\xFF\x00", 4), "", "",
       {kWhite, kBlack, kBlack, kWhite}},
      {"8-bit colour key", rgb2x1 + " /Mask [200 255 0 0 0 0]", std::string("\xFF\x00\x00\x00\xFF\x00", 6), "", "",
       {kBlue, Rgb{0, 255, 0}, kBlue, Rgb{0, 255, 0}}},
      // The whole 16-bit sample is compared: 0x12FF is not the key 0x1234.
      {"16-bit colour key", "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 16 /Mask [4660 4660]",
       "\x12\x34\x12\xFF", "", "", {kBlue, g12, kBlue, g12}},
      {"stencil painting its set bits", "/Width 2 /Height 2 /ImageMask true /Decode [1 0]", std::string("\x80\x40", 2),
       "1 0 0 rg", "", {kRed, kBlue, kBlue, kRed}},
      {"stencil painting its clear bits", "/Width 2 /Height 2 /ImageMask true", std::string("\x80\x40", 2), "1 0 0 rg",
       "", {kBlue, kRed, kRed, kBlue}},
      // Matte [0 0 0]: the stored 0x40 at alpha one half was 0x80 before
      // it was premultiplied.
      {"soft mask with Matte", rgb2x1 + " /SMask 11 0 R", std::string(6, '\x40'), "",
       "{{object 11 0}} << /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
       "/Matte [0 0 0] /Length 2 >>\nstream\n\x80\xFF\nendstream\nendobj\n",
       {Rgb{64, 64, 191}, Rgb{64, 64, 64}, Rgb{64, 64, 191}, Rgb{64, 64, 64}}, 2},
      {"PNG predictor", gray2x2 + " /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors 1 /Columns 2 >>",
       testing::deflate_then_zeros(std::string("\x01\x10\x20\x02\x10\x10", 6), 0), "", "",
       {Rgb{0x10, 0x10, 0x10}, Rgb{0x30, 0x30, 0x30}, Rgb{0x20, 0x20, 0x20}, Rgb{0x40, 0x40, 0x40}}},
      {"TIFF predictor", gray2x2 + " /Filter /FlateDecode /DecodeParms << /Predictor 2 /Colors 1 /Columns 2 >>",
       testing::deflate_then_zeros(std::string("\x10\x20\x50\x01", 4), 0), "", "",
       {Rgb{0x10, 0x10, 0x10}, Rgb{0x30, 0x30, 0x30}, Rgb{0x50, 0x50, 0x50}, Rgb{0x51, 0x51, 0x51}}},
      // The samples that never came are black.
      {"truncated data", gray2x2, std::string("\xFF\xFF\xFF", 3), "", "", {kWhite, kWhite, kWhite, kBlack}},
  };
  for (const Case& c : cases) {
    const DocPtr doc = image_document({"0 0 1 rg 0 0 2 2 re f " + c.content + " 2 0 0 2 0 0 cm /Im Do"}, "0 0 2 2",
                                      "<< /XObject << /Im 10 0 R >> >>", image_object(10, c.entries, c.data) + c.objects);
    const Pixmap pm = render(doc);
    ASSERT_EQ(pm.width, 2u) << c.name;
    for (uint32_t i = 0; i < 4; ++i) {
      const Rgb got = pixel(pm, i % 2, i / 2);
      EXPECT_TRUE(near(got, c.expected[i], c.tolerance)) << c.name << " pixel " << i << ": " << describe(got);
    }
  }
}

TEST(ImagePages, InlineImagesDrawLikeXObjects) {
  const DocPtr doc = image_document(
      {"q 2 0 0 2 0 0 cm BI /W 2 /H 2 /BPC 8 /CS /RGB /D [1 0 1 0 1 0] ID " + std::string(12, '\0') +
       " EI Q 1 0 0 rg BI /IM true /W 1 /H 1 ID \x7F EI"},
      "0 0 2 2", "<< >>", "");
  const Pixmap pm = render(doc);
  ASSERT_EQ(pm.width, 2u);
  EXPECT_EQ(pixel(pm, 1, 0), kWhite);  // inverted zeros
  EXPECT_EQ(pixel(pm, 0, 1), kRed);    // the stencil over the bottom-left pixel
}

TEST(ImagePages, JpegDrawnAtAQuarterOfItsSize) {
  const DocPtr doc = image_document(
      {"400 0 0 300 0 0 cm /Im Do"}, "0 0 400 300", "<< /XObject << /Im 10 0 R >> >>",
      image_object(10, "/Width 1600 /Height 1200 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                   image_test::write_jpeg(1600, 1200, 3)));
  const Renderer renderer(doc);
  RenderOptions options;
  Result<Pixmap> pm = renderer.render_page(0, options);
  ASSERT_TRUE(pm.ok());
  // Red grows left to right, green down the page.
  EXPECT_LT(pixel(*pm, 2, 150)[0], 20);
  EXPECT_GT(pixel(*pm, 397, 150)[0], 235);
  EXPECT_LT(pixel(*pm, 200, 2)[1], 20);
  EXPECT_GT(pixel(*pm, 200, 297)[1], 235);
  // Decoded by the codec at the size drawn, not at 1600 x 1200.
  EXPECT_EQ(renderer.caches()->image_counts().bytes, uint64_t{400} * 300 * 3);
}

TEST(ImagePages, AnImageOnTwoPagesIsDecodedOnce) {
  const DocPtr doc = image_document({"2 0 0 1 0 0 cm /Im Do", "0 0 1 rg 0 0 2 1 re f 2 0 0 1 0 0 cm /Im Do"}, "0 0 2 1",
                                    "<< /XObject << /Im 10 0 R >> >>",
                                    image_object(10, "/Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                                 std::string("\x00\xFF", 2)));
  const Renderer renderer(doc);
  for (uint64_t page = 0; page < 2; ++page) {
    Result<Pixmap> pm = renderer.render_page(page, RenderOptions{});
    ASSERT_TRUE(pm.ok());
    EXPECT_EQ(pixel(*pm, 0, 0), kBlack) << page;
    EXPECT_EQ(pixel(*pm, 1, 0), kWhite) << page;
  }
  const RenderCaches::ImageMapCounts counts = renderer.caches()->image_counts();
  EXPECT_EQ(counts.images, 1u);
  EXPECT_EQ(counts.kept, 1u);  // found again by the second page
}

TEST(ImagePages, HugeScanDrawnAtPageSize) {
  // 20000 x 30000 gray (600,000,000 samples): a ramp in the top 64 rows, then black.
  std::string head;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 20000; ++x) head += static_cast<char>(255 - ((x / 80 + y) & 0x7F));
  const std::string data = testing::deflate_then_zeros(head, uint64_t{20000} * 30000 - head.size());
  const DocPtr doc = image_document(
      {"200 0 0 300 0 0 cm /Im Do"}, "0 0 200 300", "<< /XObject << /Im 10 0 R >> >>",
      image_object(10, "/Width 20000 /Height 30000 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                   data));
  const Pixmap pm = render(doc);
  ASSERT_EQ(pm.width, 200u);
  ASSERT_EQ(pm.height, 300u);
  // The top device row averages 64 bright rows with 36 black ones.
  EXPECT_GT(pixel(pm, 0, 0)[0], 100);
  EXPECT_EQ(pixel(pm, 100, 150), kBlack);
  EXPECT_EQ(pixel(pm, 199, 299), kBlack);
}

// Masks whose codec data claims 32768 x 32768 under a 64 x 64 image: the
// page draws, the fills around them too, and the document says why.
TEST(ImagePages, MasksClaimingHugeRastersDrawAtTheirDeclaredSize) {
  const DocPtr doc = image_document(
      {"0 0 1 rg 0 0 20 20 re f 0 g q 40 0 0 40 20 0 cm /J Do Q q 40 0 0 40 60 0 cm /C Do Q 1 0 0 rg 100 0 20 20 re f"},
      "0 0 120 40", "<< /XObject << /J 10 0 R /C 11 0 R >> >>",
      image_object(10, "/Width 64 /Height 64 /ImageMask true /Filter /JBIG2Decode", testing::jbig2::huge_page(32768)) +
          image_object(11, "/Width 64 /Height 64 /ImageMask true /Decode [1 0] /Filter /CCITTFaxDecode "
                           "/DecodeParms << /K -1 /Columns 32768 /Rows 32768 >>",
                       std::string(600, '\xFF')));
  const Pixmap pm = render(doc);
  ASSERT_EQ(pm.width, 120u);
  EXPECT_EQ(pixel(pm, 10, 30), kBlue);
  EXPECT_EQ(pixel(pm, 110, 30), kRed);
  // The fax rows are white, which the inverted Decode paints.
  EXPECT_EQ(pixel(pm, 80, 20), kBlack);
  int jbig2_warnings = 0, ccitt_warnings = 0;
  for (const std::string& w : doc->warnings()) {
    jbig2_warnings += w.find("image 64x64: JBIG2Decode data claims 32768x32768") != std::string::npos;
    ccitt_warnings += w.find("image 64x64: CCITTFaxDecode data claims 32768x32768") != std::string::npos;
  }
  EXPECT_GE(jbig2_warnings, 1);
  EXPECT_GE(ccitt_warnings, 1);
}

// JPX codestreams of a hundred bytes whose layout (65,025 tiles; a precinct
// per sample) is refused: the image is left out, the red fill beside it and
// the blue one drawn over it after it are there.
TEST(ImagePages, JpxRefusedForItsLayoutLeavesThePageDrawn) {
  const testing::Skeleton cases[] = {
      {.width = 2040, .height = 2040, .tile_width = 8, .tile_height = 8, .components = 16, .levels = 0},
      {.width = 2040, .height = 2040, .tile_width = 2040, .tile_height = 2040, .components = 3,
       .precincts = {0x00, 0x11, 0x11, 0x11, 0x11, 0x11}},
  };
  for (const testing::Skeleton& k : cases) {
    std::string hex;
    for (uint8_t b : testing::skeleton_codestream(k)) {
      static const char digits[] = "0123456789ABCDEF";
      hex += digits[b >> 4];
      hex += digits[b & 15];
    }
    const DocPtr doc = image_document(
        {"1 0 0 rg 0 0 100 100 re f q 100 0 0 100 100 0 cm /Im Do Q 0 0 1 rg 150 0 50 50 re f"}, "0 0 200 100",
        "<< /XObject << /Im 10 0 R >> >>",
        image_object(10, "/Width 2040 /Height 2040 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                         "/Filter [/ASCIIHexDecode /JPXDecode]",
                     hex + ">"));
    const Pixmap pm = render(doc);
    ASSERT_EQ(pm.width, 200u);
    EXPECT_EQ(pixel(pm, 50, 50), kRed) << k.components;
    EXPECT_EQ(pixel(pm, 125, 25), kWhite) << k.components;
    EXPECT_EQ(pixel(pm, 175, 75), kBlue) << k.components;
  }
}

}  // namespace image_pages_test
}  // namespace
}  // namespace kx
