// Content streams through the recording interpreter into a small canvas.
// The input is three parts split by lines "%%": the resource dictionary
// (object 3), the content of a form (object 4, a transparency group that
// the resources may name as an XObject or a soft-mask group) and the page
// content. The catalog's /OCProperties is object 3 too, so its /OCGs and /D
// set the layers. Crashes, undefined behaviour, leaks and hangs beyond the
// operator budget are faults; any pixels are fine.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_render.h"
#include "kx/testing/pdf_fixture.h"

namespace {

// Template markers in the input would be read as the fixture's own.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256u << 10)) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string resources = without_markers(next_part(rest));
  const std::string form = without_markers(next_part(rest));
  const std::string page(rest);

  const auto fixture = kx::testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /OCProperties 3 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
      "{{object 3 0}} " + resources + " endobj\n"
      "{{object 4 0}} << /Subtype /Form /BBox [0 0 40 40] /Resources 3 0 R /Group << /S /Transparency /CS "
      "/DeviceRGB >> /Length {{streamlen}} >>\nstream\n" + form + "\nendstream\nendobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n");
  return kx::fuzz::render_fixture(fixture.bytes, page, 48, 48);
}
