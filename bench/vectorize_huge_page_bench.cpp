// One generated page of a million glyphs (10,000 lines of 100 Helvetica
// glyphs) turned into outlines through the C interface: the time of the
// call, the resident memory it adds at its peak, and what it gave (0 or the
// error). Filled, each glyph is a use of its shared form; stroked, each is
// its own path, a few hundred megabytes in all, past the page content limit
// for '@'. Memory should stay bounded by the source content and the glyph
// forms, not by the outlined text.
#include <chrono>
#include <cstdio>
#include <string>

#include "elapsed.h"
#include "kx/testing/pdf_fixture.h"
#include "kxengine.h"
#include "peak_memory.h"

namespace {

constexpr int kLines = 10000;
constexpr int kGlyphsPerLine = 100;

// `mode`: the text rendering mode (0 fill, 1 stroke).
std::string huge_page_pdf(int mode, char glyph) {
  std::string content = "BT /F1 1 Tf " + std::to_string(mode) + " Tr 0.5 0 0 0.5 10 780 Tm 1.2 TL\n";
  const std::string line = "(" + std::string(kGlyphsPerLine, glyph) + ") '\n";
  for (int i = 0; i < kLines; ++i) content += line;
  content += "ET\n";
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
             "/Resources << /Font << /F1 5 0 R >> >> >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "endstream\nendobj\n"
             "{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

void run(const char* what, int mode, char glyph) {
  const std::string pdf = huge_page_pdf(mode, glyph);
  KxDocument* doc = nullptr;
  if (kx_open_memory(pdf.data(), pdf.size(), nullptr, &doc) != 0) {
    std::fprintf(stderr, "open: %s\n", kx_last_error());
    return;
  }
  int status = 0;
  double seconds = 0;
  const double mib = kx_bench::peak_mib([&] {
    const auto start = std::chrono::steady_clock::now();
    status = kx_doc_page_vectorize(doc, 0);
    seconds = kx_bench::seconds_since(start);
  });
  std::printf("%d glyphs '%c' %s: %.2f s, peak +%.0f MiB, status %d%s%s\n", kLines * kGlyphsPerLine, glyph, what,
              seconds, mib, status, status ? ": " : "", status ? kx_last_error() : "");
  kx_close(doc);
}

}  // namespace

int main() {
  run("filled", 0, 'x');
  run("stroked", 1, 'x');
  run("stroked", 1, '@');
  return 0;
}
