#include "kx/testing/pdf_fixture.h"

#include <gtest/gtest.h>

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::testing {
namespace {

constexpr const char* kMinimal = R"({{header}}
{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>
endobj
{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>
endobj
{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R >>
endobj
{{object 4 0}} << /Length {{streamlen}} >>
stream
0 0 m 10 10 l S
endstream
endobj
{{xref}}{{trailer}}{{startxref}})";

TEST(PdfFixtureTest, OffsetsPointAtObjects) {
  PdfFixture f = PdfFixture::from_template(kMinimal);
  ASSERT_EQ(f.offsets.size(), 4u);
  for (auto [num, offset] : f.offsets) {
    EXPECT_EQ(f.bytes.compare(offset, std::to_string(num).size() + 6, std::to_string(num) + " 0 obj"), 0);
  }
  EXPECT_EQ(f.bytes.compare(f.xref_offset, 4, "xref"), 0);
  EXPECT_NE(f.bytes.find("/Length 15 >>"), std::string::npos);
  EXPECT_NE(f.bytes.find("startxref\n" + std::to_string(f.xref_offset) + "\n%%EOF"), std::string::npos);
}

TEST(PdfFixtureTest, QpdfAcceptsTheFileAndSeesTheDamage) {
  if (!have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  TempDir dir;
  struct Case {
    const char* name;
    void (*damage)(PdfFixture&);
    int exit_code;  // of qpdf --check: 0 clean, 2 errors, 3 warnings (repaired)
  };
  const Case cases[] = {
      {"intact", [](PdfFixture&) {}, 0},
      {"startxref", [](PdfFixture& f) { f.set_startxref(3); }, 3},
      {"shifted", [](PdfFixture& f) { f.shift_xref_offsets(5); }, 3},
      // qpdf trusts in-use entries at offset 0 and gives up on them.
      {"zeroed", [](PdfFixture& f) { f.zero_xref(); }, 2},
      // qpdf shifts every offset by the junk's length without a warning.
      {"junk", [](PdfFixture& f) { f.prepend("garbage\n"); }, 0},
      // No trailer is left, so the catalog cannot be found.
      {"truncated", [](PdfFixture& f) { f.truncate(f.xref_offset + 10); }, 2},
  };
  for (const auto& c : cases) {
    PdfFixture f = PdfFixture::from_template(kMinimal);
    c.damage(f);
    auto path = dir.file(std::string(c.name) + ".pdf");
    write_file(path, f.bytes);
    auto out = run_tool({"qpdf", "--check", path.string()});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->exit_code, c.exit_code) << c.name;
  }
}

}  // namespace
}  // namespace kx::testing
