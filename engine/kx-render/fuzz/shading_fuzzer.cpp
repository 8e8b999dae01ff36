// Shadings and pattern cells through the recording interpreter into a small
// canvas. The input is parts split by lines "%%": the entries of a shading
// stream (object 5), its data, the entries of a tiling pattern (object 6),
// the pattern's cell content, and the page content (a default that uses
// all of them when empty). The resources name the shading /S, the tiling
// pattern /P, a shading pattern /SP over object 5 and an uncoloured
// pattern space /U. Crashes, undefined behaviour, leaks and hangs are
// faults; any pixels are fine.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_render.h"
#include "kx/testing/pdf_fixture.h"

namespace {

std::string without_markers(std::string_view text) {
  std::string out(text);
  for (size_t p = 0; (p = out.find("{{", p)) != std::string::npos;) out[p] = '(';
  return out;
}

std::string_view next_part(std::string_view& rest) {
  const size_t cut = rest.find("\n%%\n");
  const std::string_view part = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 4);
  return part;
}

// Stream data may hold anything but the end of its stream.
std::string stream_safe(std::string_view data) {
  std::string out(data);
  for (size_t p = 0; (p = out.find("endstream", p)) != std::string::npos;) out[p] = 'E';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256u << 10)) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string shading = without_markers(next_part(rest));
  const std::string mesh = stream_safe(without_markers(next_part(rest)));
  const std::string pattern = without_markers(next_part(rest));
  const std::string cell = stream_safe(without_markers(next_part(rest)));
  std::string page(rest);
  if (page.empty()) {
    page = "/S sh q 0.7 0.3 -0.3 0.7 5 5 cm /Pattern cs /SP scn 0 0 40 40 re f Q /Pattern cs /P scn 0 0 48 48 re f "
           "/U cs 0.2 0.4 0.9 /P scn 3 3 9 9 re f";
  }

  const auto fixture = kx::testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
      "{{object 3 0}} << /Shading << /S 5 0 R >> /Pattern << /P 6 0 R /SP 7 0 R >> "
      "/ColorSpace << /U [/Pattern /DeviceRGB] >> >> endobj\n"
      "{{object 5 0}} << " + shading + " /Length {{streamlen}} >>\nstream\n" + mesh + "\nendstream\nendobj\n"
      "{{object 6 0}} << /PatternType 1 /Resources 3 0 R " + pattern + " /Length {{streamlen}} >>\nstream\n" + cell +
      "\nendstream\nendobj\n"
      "{{object 7 0}} << /PatternType 2 /Shading 5 0 R /Matrix [2 0 0 2 1 1] >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  return kx::fuzz::render_fixture(fixture.bytes, page, 48, 48);
}
