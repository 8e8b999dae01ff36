// Text shown through the recording interpreter with a font program taken
// from the input, into a small canvas. The first byte picks how the
// program is embedded (TrueType, Type 1, CFF, OpenType, composite
// horizontal or vertical, or Type 3 glyph procedures); the rest is the
// program and the page content, split by a line "%%". Crashes, undefined
// behaviour, leaks and hangs are faults; any pixels are fine.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_render.h"
#include "kx/testing/pdf_fixture.h"

namespace {

std::string hex_stream(uint32_t num, std::string_view bytes, const std::string& extra) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2 + bytes.size() / 32 + 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
    if (i % 64 == 63) hex += '\n';
  }
  return "{{object " + std::to_string(num) + " 0}} << /Length {{streamlen}} /Filter /ASCIIHexDecode " + extra +
         " >>\nstream\n" + hex + ">\nendstream\nendobj\n";
}

std::string widths() {
  std::string w = "/FirstChar 0 /LastChar 255 /Widths [";
  for (int i = 0; i < 256; ++i) w += i % 3 ? " 500" : " 700";
  return w + "]";
}

const char* kDescriptor =
    "/FontDescriptor << /Type /FontDescriptor /FontName /Fuzz /Flags 32 /FontBBox [0 -200 1000 900] "
    "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 ";

// The objects from 5 on: the font /F and its program.
std::string font_objects(uint8_t kind, std::string_view program) {
  const std::string simple = "{{object 5 0}} << /Type /Font /BaseFont /Fuzz " + widths() + " ";
  const std::string composite =
      "{{object 5 0}} << /Type /Font /Subtype /Type0 /BaseFont /Fuzz /DescendantFonts [7 0 R] ";
  const std::string cid = "{{object 7 0}} << /Type /Font /BaseFont /Fuzz /CIDSystemInfo << /Registry (Adobe) "
                          "/Ordering (Identity) /Supplement 0 >> /DW 800 /W [3 [600 700] 40 50 400] "
                          "/W2 [3 [-900 300 800]] ";
  switch (kind % 7) {
    case 0:
      return simple + "/Subtype /TrueType " + kDescriptor + "/FontFile2 6 0 R >> >> endobj\n" +
             hex_stream(6, program, "");
    case 1: {
      const size_t eexec = program.find("eexec");
      const size_t clear = eexec == std::string_view::npos ? program.size() : eexec + 6;
      return simple + "/Subtype /Type1 /Encoding << /Differences [65 /A /B /space /C] >> " + kDescriptor +
             "/FontFile 6 0 R >> >> endobj\n" +
             hex_stream(6, program,
                        "/Length1 " + std::to_string(clear) + " /Length2 " + std::to_string(program.size() - clear) +
                            " /Length3 0");
    }
    case 2:
      return simple + "/Subtype /Type1 " + kDescriptor + "/FontFile3 6 0 R >> >> endobj\n" +
             hex_stream(6, program, "/Subtype /Type1C");
    case 3:
      return simple + "/Subtype /Type1 " + kDescriptor + "/FontFile3 6 0 R >> >> endobj\n" +
             hex_stream(6, program, "/Subtype /OpenType");
    case 4:
      return composite + "/Encoding /Identity-H >> endobj\n" + hex_stream(6, program, "") + cid +
             "/Subtype /CIDFontType2 /CIDToGIDMap /Identity " + kDescriptor + "/FontFile2 6 0 R >> >> endobj\n";
    case 5:
      return composite + "/Encoding /Identity-V >> endobj\n" + hex_stream(6, program, "/Subtype /CIDFontType0C") +
             cid + "/Subtype /CIDFontType0 " + kDescriptor + "/FontFile3 6 0 R >> >> endobj\n";
    default:
      // Both glyphs run the program; B's draws A again, which the recursion
      // guard must refuse.
      return "{{object 5 0}} << /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 "
             "0.001 0 0] /CharProcs << /a 6 0 R /b 7 0 R >> /Encoding << /Differences [65 /a /b] >> /FirstChar 65 "
             "/LastChar 66 /Widths [900 900] /Resources << /Font << /F 5 0 R >> >> >> endobj\n" +
             hex_stream(6, program, "") +
             "{{object 7 0}} << /Length {{streamlen}} >>\nstream\n0 0 0 0 1000 1000 d1 BT /F 1 Tf (A) Tj ET "
             "100 100 800 800 re f\nendstream\nendobj\n";
  }
}

// Template markers in the content would be read as the fixture's own.
std::string without_markers(std::string_view text) {
  std::string out(text);
  for (size_t p = 0; (p = out.find("{{", p)) != std::string::npos;) out[p] = '(';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t kind = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = rest.find("\n%%\n");
  const std::string_view program = rest.substr(0, cut);
  const std::string content = cut == std::string_view::npos ? std::string("BT /F 12 Tf 2 20 Td (AB C) Tj ET")
                                                             : without_markers(rest.substr(cut + 4));

  const auto fixture = kx::testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
      "{{object 3 0}} << /Font << /F 5 0 R >> >> endobj\n" +
      font_objects(kind, program) + "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  return kx::fuzz::render_fixture(fixture.bytes, content, 64, 48);
}
