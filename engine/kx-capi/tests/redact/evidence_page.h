// The page the redaction evidence tests write: a 400 x 400 page holding the
// number 1234567 in every place a redaction must reach (a text line under
// /ActualText, a vertical CJK font under alternate text in UTF-16BE named
// from the resources, a form drawn twice, a filled text field, a link's
// address, a free-text comment) beside images of every kind drawn
// half under the area, and one Redact mark with an overlay text. The areas,
// where each image is drawn and the source pixels are here too, for the
// checks that read the files back.
#pragma once


#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kx/testing/zlib_deflate.h"
#include "kx/testing/pdf_writer.h"

namespace kx::capi_test {

struct PageRect {
  float x0, y0, x1, y1;

  bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  bool meets(const PageRect& r) const { return x0 <= r.x1 && x1 >= r.x0 && y0 <= r.y1 && y1 >= r.y0; }
};

// The four quads of the page's Redact mark (axis-aligned), in user space.
inline constexpr PageRect kEvidenceAreas[] = {
    {93.6f, 346, 142, 362},  // "1234567" at the end of the Helvetica line (from x 93.36)
    {330, 249, 350, 341},    // the same digits set vertically from y 341.6 down
    {10, 140, 320, 170},     // the lower halves of the six images
    {15, 85, 125, 115},      // the form's first use and the text field over it
};

// The rectangles of the annotations over the areas (the free text, the
// field's widget, the link), whose appearances go with them.
inline constexpr PageRect kRemovedAnnotations[] = {{100, 356, 180, 376}, {20, 100, 130, 114}, {325, 270, 355, 300}};

// Where the vertical digits are set (from x 334 to 346, y 380 down to 250).
inline constexpr PageRect kVerticalColumn = {330, 240, 355, 395};

inline bool in_evidence_area(float x, float y) {
  for (const PageRect& r : kEvidenceAreas) {
    if (r.contains(x, y)) return true;
  }
  return false;
}

// Whether the box comes within `margin` of an area.
inline bool meets_evidence_area(const PageRect& box, float margin = 0) {
  const PageRect grown{box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin};
  for (const PageRect& r : kEvidenceAreas) {
    if (r.meets(grown)) return true;
  }
  return false;
}

// The form's content, kept as it is for its use outside the areas, and its
// object number in the source.
inline constexpr std::string_view kFormContent = "BT /F1 10 Tf 2 5 Td (1234567) Tj ET";
inline constexpr int kFormObject = 16;

// How the check reads an image pdfimages writes, in its order.
enum class ImageRole { Colour, SoftMask, Stencil };

struct PlacedImage {
  const char* what;
  PageRect placed;  // the unit square's place on the page
  uint32_t width, height;
  uint32_t channels;  // of the PNG pdfimages writes: 1 gray, 3 RGB
  ImageRole role;
  int tolerance;  // levels the kept pixels may move (a JPEG decoded by another decoder)
};

inline constexpr PlacedImage kEvidenceImages[] = {
    {"CCITT G4", {20, 150, 60, 190}, 32, 32, 1, ImageRole::Colour, 0},
    {"Indexed, 2 bits", {70, 150, 110, 190}, 32, 32, 3, ImageRole::Colour, 0},
    {"DCT", {120, 150, 160, 190}, 32, 32, 3, ImageRole::Colour, 2},
    {"RGB, 16 bits", {170, 150, 210, 190}, 32, 32, 3, ImageRole::Colour, 0},
    {"its soft mask", {170, 150, 210, 190}, 16, 16, 1, ImageRole::SoftMask, 0},
    {"stencil mask", {220, 150, 260, 190}, 32, 32, 1, ImageRole::Stencil, 0},
    {"inline image", {270, 150, 310, 190}, 16, 16, 1, ImageRole::Colour, 0},
};

// The page point of the centre of pixel (x, y) of an image (row 0 on top).
inline void pixel_centre(const PlacedImage& image, uint32_t x, uint32_t y, float& px, float& py) {
  const PageRect& r = image.placed;
  px = r.x0 + (r.x1 - r.x0) * (static_cast<float>(x) + 0.5f) / static_cast<float>(image.width);
  py = r.y1 - (r.y1 - r.y0) * (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
}

// The stencil paints where this holds (its sample 0 under the default Decode).
constexpr bool stencil_paints(uint32_t x, uint32_t y) { return ((x + y) / 4) % 2 == 0; }


inline std::string from_hex(std::string_view hex) {
  std::string out;
  const auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  }
  return out;
}

inline std::string stream_body(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

namespace evidence_detail {

// 32 x 32, black where (x / 4 + y / 8) is even; made by tiffcp -c g4.
constexpr std::string_view kCcittG4 =
    "26acdb36cdbffffffffffffffff36cdb36cdbffffffffffffff26acdb36cdbffffffffffffffff36cdb36cdbffffffffffffff001001";

// 32 x 32 RGB (x * 8, y * 8, (x + y) * 4) by cjpeg -quality 90 -sample 1x1 -baseline.
constexpr std::string_view kJpeg =
    "ffd8ffe000104a46494600010100000100010000ffdb0043000302020302020303030304030304050805050404050a070706"
    "080c0a0c0c0b0a0b0b0d0e12100d0e110e0b0b1016101113141515150c0f171816141812141514ffdb004301030404050405"
    "09050509140d0b0d141414141414141414141414141414141414141414141414141414141414141414141414141414141414"
    "1414141414141414ffc00011080020002003011100021101031101ffc4001f00000105010101010101000000000000000001"
    "02030405060708090a0bffc400b5100002010303020403050504040000017d01020300041105122131410613516107227114"
    "328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a53545556"
    "5758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5"
    "b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffc4001f010003"
    "0101010101010101010000000000000102030405060708090a0bffc400b51100020102040403040705040400010277000102"
    "031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a35"
    "363738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495"
    "969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9ea"
    "f2f3f4f5f6f7f8f9faffda000c03010002110311003f00fcf4d17c21f77e4fd2884c32ecc76d4ef745f087ddf93f4aee84cf"
    "d3b2ecc76d4ef745f087ddf93f4aee84cfd3f2ecc76d4ef745f087ddf93f4aee84cfd3b2ecc76d4f36d17c21f77e4fd2be1e"
    "133fcc6cbb31db53bdd17c21f77e4fd2bba133f4ecbb31db53bdd17c21f77e4fd2bba133f4ecbb31db53bdd17c21f77e4fd2"
    "bba133f4fcbb31db53cdb45f087ddf93f4af8784cff3172ecc76d4ef745f087ddf93f4aee84cfd3f2ecc76d4ef745f087ddf"
    "93f4aee84cfd3b2ecc76d4ef345f087ddf93f4aee84cfd3b2ecc76d4f37d17c21f77e4fd2be1e133fcc6cbb31db53bdd17c2"
    "1f77e4fd2bba133f4ecbb31db53bdd17c21f77e4fd2bba133f4fcbb31db53bcd17c21f77e4fd2bba133f4ecbb31db53fffd9";

inline std::string indexed_samples() {
  std::string data(32 * 8, '\0');
  for (uint32_t y = 0; y < 32; ++y) {
    for (uint32_t x = 0; x < 32; ++x) {
      const uint32_t index = (x / 2 + y / 3) % 4;
      data[y * 8 + x / 4] = static_cast<char>(data[y * 8 + x / 4] | (index << (6 - 2 * (x % 4))));
    }
  }
  return data;
}

// Each sample a multiple of 257, so that any 16-to-8-bit reading gives v.
inline std::string rgb16_samples() {
  std::string data;
  for (uint32_t y = 0; y < 32; ++y) {
    for (uint32_t x = 0; x < 32; ++x) {
      for (const uint32_t v : {x * 7 + 10, y * 7 + 20, 128u}) {
        data.push_back(static_cast<char>(v));
        data.push_back(static_cast<char>(v));
      }
    }
  }
  return data;
}

// No sample 0: a covered one that became 0 is told from one that was.
inline std::string soft_mask_samples() {
  std::string data;
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) data.push_back(static_cast<char>(40 + (x * 13 + y * 5) % 200));
  }
  return data;
}

inline std::string stencil_samples() {
  std::string data(32 * 4, '\0');
  for (uint32_t y = 0; y < 32; ++y) {
    for (uint32_t x = 0; x < 32; ++x) {
      if (!stencil_paints(x, y)) data[y * 4 + x / 8] = static_cast<char>(data[y * 4 + x / 8] | (0x80 >> (x % 8)));
    }
  }
  return data;
}

inline std::string inline_image_hex() {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const uint32_t v = 60 + x * 8 + y * 3;
      hex += kDigits[v >> 4];
      hex += kDigits[v & 15];
    }
    hex += '\n';
  }
  return hex + ">";
}

// CIDs 16..25 are the digits, 14 the hyphen.
constexpr std::string_view kToUnicode =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /KxVerticalDigits def /CMapType 2 def\n"
    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
    "2 beginbfrange <000E> <000E> <002D> <0010> <0019> <0030> endbfrange\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end\n";

}  // namespace evidence_detail

// The stored data of each source image as qpdf's uncompressed form holds
// it (Flate undone, CCITT and DCT data as they are), in kEvidenceImages
// order; the inline image's lives in the page content.
inline std::vector<std::string> evidence_image_data() {
  using namespace evidence_detail;
  return {from_hex(kCcittG4), indexed_samples(), from_hex(kJpeg), rgb16_samples(), soft_mask_samples(),
          stencil_samples()};
}

// The evidence page, rotated by `rotate` degrees.
inline std::string evidence_pdf(int rotate = 0) {
  using namespace evidence_detail;
  std::string quads;
  for (const PageRect& r : kEvidenceAreas) {
    for (const float v : {r.x0, r.y1, r.x1, r.y1, r.x0, r.y0, r.x1, r.y0}) quads += std::to_string(v) + " ";
  }
  const std::string content =
      "/Span << /ActualText (RRN 900101-1234567) >> BDC\n"
      "BT /F1 12 Tf 20 350 Td (RRN 900101-1234567) Tj ET\nEMC\n"
      "BT /F1 12 Tf 20 320 Td (Name: Hong Gildong) Tj ET\n"
      "BT /F1 12 Tf 20 40 Td (Footer line stays) Tj ET\n"
      "/Span /MC0 BDC\nBT /F2 12 Tf 1 0 0 1 340 380 Tm <00150015000E0011001200130014001500160017> Tj ET\nEMC\n"
      "q 40 0 0 40 20 150 cm /Ccitt Do Q\n"
      "q 40 0 0 40 70 150 cm /Indexed Do Q\n"
      "q 40 0 0 40 120 150 cm /Dct Do Q\n"
      "q 40 0 0 40 170 150 cm /Rgb16 Do Q\n"
      "q 0 0 1 rg 40 0 0 40 220 150 cm /Stencil Do Q\n"
      "q 40 0 0 40 270 150 cm BI /W 16 /H 16 /CS /G /BPC 8 /F /AHx ID\n" +
      inline_image_hex() +
      "\nEI Q\n"
      "q 1 0 0 1 20 90 cm /Fm Do Q\n"
      "q 1 0 0 1 200 90 cm /Fm Do Q\n";

  kx::testing::PdfWriter w;
  w.object(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [18 0 R] /DA (/Helv 0 Tf 0 g) "
              "/DR << /Font << /Helv 5 0 R >> >> >> >>");
  w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400]" +
                  (rotate != 0 ? " /Rotate " + std::to_string(rotate) : std::string()) +
                  " /Resources << /Font << /F1 5 0 R /F2 6 0 R >> /XObject << /Ccitt 10 0 R /Indexed 11 0 R "
                  "/Dct 12 0 R /Rgb16 13 0 R /Stencil 15 0 R /Fm 16 0 R >> /Properties << /MC0 24 0 R >> >> "
                  "/Contents 4 0 R /Annots [17 0 R 18 0 R 20 0 R 21 0 R 22 0 R 23 0 R] >>");
  w.object(4, stream_body("/Filter /FlateDecode", kx::testing::zlib_deflate(content)));
  w.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  w.object(6, "<< /Type /Font /Subtype /Type0 /BaseFont /KxVertical /Encoding /Identity-V "
              "/DescendantFonts [7 0 R] /ToUnicode 9 0 R >>");
  w.object(7, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /KxVertical /CIDSystemInfo << /Registry (Adobe) "
              "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 8 0 R /DW 1000 /DW2 [880 -1000] "
              "/W2 [16 25 -1100 500 880] /CIDToGIDMap /Identity >>");
  w.object(8, "<< /Type /FontDescriptor /FontName /KxVertical /Flags 4 /FontBBox [0 -120 1000 880] /ItalicAngle 0 "
              "/Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>");
  w.object(9, stream_body("", std::string(kToUnicode)));
  w.object(10, stream_body("/Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 1 /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 32 /Rows 32 >>",
                           from_hex(kCcittG4)));
  w.object(11, stream_body("/Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace [/Indexed /DeviceRGB 3 "
                           "<FF000000C0000000FFF0E000>] /BitsPerComponent 2 /Filter /FlateDecode",
                           kx::testing::zlib_deflate(indexed_samples())));
  w.object(12, stream_body("/Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 8 /Filter /DCTDecode",
                           from_hex(kJpeg)));
  w.object(13, stream_body("/Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 16 /SMask 14 0 R /Filter /FlateDecode",
                           kx::testing::zlib_deflate(rgb16_samples())));
  w.object(14, stream_body("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceGray "
                           "/BitsPerComponent 8 /Filter /FlateDecode",
                           kx::testing::zlib_deflate(soft_mask_samples())));
  w.object(15, stream_body("/Type /XObject /Subtype /Image /Width 32 /Height 32 /ImageMask true /BitsPerComponent 1",
                           stencil_samples()));
  w.object(kFormObject,
           stream_body("/Type /XObject /Subtype /Form /BBox [0 0 100 20] /Resources << /Font << /F1 5 0 R >> >>",
                       std::string(kFormContent)));
  w.object(17, "<< /Type /Annot /Subtype /FreeText /Rect [100 356 180 376] /Contents (1234567) "
               "/DA (/Helv 10 Tf 0 g) >>");
  w.object(18, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (account) /V (1234567) /Rect [20 100 130 114] /F 4 "
               "/DA (/Helv 10 Tf 0 g) /AP << /N 19 0 R >> >>");
  w.object(19, stream_body("/Type /XObject /Subtype /Form /BBox [0 0 110 14] /Resources << /Font << /Helv 5 0 R >> >>",
                           "/Tx BMC BT /Helv 10 Tf 2 3 Td (1234567) Tj ET EMC"));
  w.object(20, "<< /Type /Annot /Subtype /Link /Rect [325 270 355 300] /Border [0 0 0] "
               "/A << /S /URI /URI (https://example.com/id?n=1234567) >> >>");
  w.object(21, "<< /Type /Annot /Subtype /Square /Rect [20 200 60 230] /C [1 0 0] /BS << /W 2 >> >>");
  w.object(22, "<< /Type /Annot /Subtype /Text /Rect [360 20 380 40] /Contents (note) /Name /Comment >>");
  w.object(23, "<< /Type /Annot /Subtype /Redact /Rect [10 85 350 362] /QuadPoints [" + quads +
                   "] /OverlayText (REDACTED) /IC [0 0 0] /DA (/Helv 6 Tf 1 1 1 rg) >>");
  // The vertical digits' alternate text, in UTF-16BE, named from the resources.
  w.object(24, "<< /ActualText <FEFF00350035002D0031003200330034003500360037> >>");
  return w.finish();
}

}  // namespace kx::capi_test
