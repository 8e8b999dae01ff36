// kx_doc_save_pdfa and its report: refusals, a copy that tools we did not
// write accept as PDF/A, the report's lines, and a copy that fails its
// check leaving the target as it was.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;
using kx::testing::read_file;
using kx::testing::run_tool;
using kx::testing::TempDir;
using kx::testing::write_file;

// One page showing "Kestrel archive" in a Helvetica written directly in its
// resources (no program), with the catalog and page entries given.
std::string text_pdf(const std::string& catalog = "", const std::string& page = "",
                     const std::string& objects = "") {
  return kx::testing::PdfFixture::from_template(
             "{{header 1.4}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + catalog +
             " >>\nendobj\n{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources "
             "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> " +
             page +
             " >>\nendobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\nBT /F1 18 Tf 20 100 Td "
             "(Kestrel archive) Tj ET\nendstream\nendobj\n" +
             objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

std::string tool_out(const std::vector<std::string>& argv) {
  const auto out = run_tool(argv);
  return out && out->exit_code == 0 ? out->out : "(failed)";
}

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(PdfaSave, RefusalsLeaveNothingWritten) {
  TempDir dir;
  const std::string source = dir.file("source.pdf").string(), target = dir.file("copy.pdf").string();
  write_file(source, text_pdf());
  OwnedDoc doc = open_corpus(source);
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"validate=maybe", nullptr},
      {"fast=1,pages=2", "invalid argument: unknown PDF/A option(s) fast, pages; known keys: validate"},
      {"Validate=no", "invalid argument: unknown PDF/A option(s) Validate; known keys: validate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(kx_doc_save_pdfa(doc.get(), target.c_str(), c.options), 10);
    if (c.message) {
      EXPECT_EQ(last_error(), c.message);
    }
    EXPECT_FALSE(fs::exists(target));
  }
  EXPECT_EQ(kx_doc_save_pdfa(doc.get(), source.c_str(), nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: the PDF/A copy cannot replace the open file: choose another path");
  EXPECT_EQ(kx_doc_save_pdfa(doc.get(), nullptr, nullptr), 10);
  EXPECT_EQ(kx_doc_save_pdfa_report(doc.get(), target.c_str(), nullptr, nullptr), 10);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PdfaSave, TheCopyPassesIndependentChecks) {
  TempDir dir;
  const std::string source = dir.file("source.pdf").string(), target = dir.file("copy.pdf").string();
  write_file(source, text_pdf("/Names << /JavaScript 5 0 R /EmbeddedFiles << /Names [(a.txt) 6 0 R] >> >>", "",
                              "{{object 5 0}} << /Names [(a) << /S /JavaScript /JS (app.alert(1)) >>] >>\nendobj\n"
                              "{{object 6 0}} << /Type /Filespec /F (a.txt) >>\nendobj\n"));
  OwnedDoc doc = open_corpus(source);
  const int64_t revision = kx_doc_revision(doc.get());
  char* report = nullptr;
  ASSERT_EQ(kx_doc_save_pdfa_report(doc.get(), target.c_str(), nullptr, &report), 0) << last_error();
  const std::string lines = take_text(report);
  EXPECT_NE(lines.find("Helvetica"), std::string::npos) << lines;
  EXPECT_NE(lines.find("removed document scripts\nremoved attached files (PDF/A-2b allows only PDF/A attachments)"),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("signatures"), std::string::npos) << lines;
  EXPECT_EQ(kx_doc_revision(doc.get()), revision);
  EXPECT_EQ(tool_out({"pdfdetach", "-list", target}), "0 embedded files\n");

  EXPECT_EQ(take_text(kx_pdfa_check_file(target.c_str())), "");
  EXPECT_EQ(read_file(target).substr(0, 8), "%PDF-1.7");
  const auto check = run_tool({"qpdf", "--check", target});
  ASSERT_TRUE(check);
  EXPECT_EQ(check->exit_code, 0) << check->out;
  EXPECT_NE(tool_out({"qpdf", "--show-encryption", target}).find("File is not encrypted"), std::string::npos);
  const std::string fonts = tool_out({"pdffonts", target});
  EXPECT_NE(fonts.find("yes"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
  EXPECT_EQ(words(tool_out({"pdftotext", target, "-"})), words(tool_out({"pdftotext", source, "-"})));
  // The packet parses as XML and says part 2, conformance B.
  const std::string meta = dir.file("meta.xml").string();
  write_file(meta, tool_out({"pdfinfo", "-meta", target}));
  EXPECT_EQ(tool_out({"python3", "-c",
                      "import sys, xml.etree.ElementTree as E\n"
                      "r = E.parse(sys.argv[1]).getroot()\n"
                      "ns = '{http://www.aiim.org/pdfa/ns/id/}'\n"
                      "print(''.join(e.text for e in r.iter(ns + 'part')), "
                      "''.join(e.text for e in r.iter(ns + 'conformance')))",
                      meta}),
            "2 B\n");
}

// No copy keeps a signature valid: the report says so when the document
// has signed fields.
TEST(PdfaSave, TheReportWarnsOfSignatures) {
  TempDir dir;
  const std::string target = dir.file("copy.pdf").string();
  OwnedDoc doc = open_corpus("pyhanko/coverage-anomalies/base.pdf");
  char* report = nullptr;
  ASSERT_EQ(kx_doc_save_pdfa_report(doc.get(), target.c_str(), nullptr, &report), 0) << last_error();
  const std::string lines = take_text(report);
  EXPECT_TRUE(lines.ends_with("signatures are no longer valid in the copy")) << lines;
}

// Numbers of objects beyond the implementation limits are held to them:
// the copy passes, its integers at the ends of the 32-bit range and a real
// too near zero made zero. (Content streams: the bfo 6.1.13 files.)
TEST(PdfaSave, NumbersBeyondTheLimitsAreHeldToThem) {
  TempDir dir;
  const std::string source = dir.file("source.pdf").string(), target = dir.file("copy.pdf").string();
  write_file(source, text_pdf("/Custom [2147483648 -2147483649 .0000000000000000000000000000000000000000117]"));
  OwnedDoc doc = open_corpus(source);
  ASSERT_EQ(kx_doc_save_pdfa(doc.get(), target.c_str(), nullptr), 0) << last_error();
  EXPECT_EQ(take_text(kx_pdfa_check_file(target.c_str())), "");
  const std::string qdf = tool_out({"qpdf", "--qdf", "--object-streams=disable", target, "-"});
  EXPECT_NE(qdf.find("/Custom [\n    2147483647\n    -2147483648\n    0\n  ]"), std::string::npos) << qdf.substr(0, 2000);
}

// A name past the limit cannot be shortened without changing what refers
// to it; the checker finds it: the copy fails and the target keeps its
// bytes.
TEST(PdfaSave, ACopyThatFailsItsCheckIsNeverWritten) {
  TempDir dir;
  const std::string source = dir.file("source.pdf").string(), target = dir.file("copy.pdf").string();
  write_file(source, text_pdf("/Custom /" + std::string(200, 'N')));
  write_file(target, "the old archive");
  OwnedDoc doc = open_corpus(source);
  EXPECT_EQ(kx_doc_save_pdfa(doc.get(), target.c_str(), nullptr), 3);
  EXPECT_EQ(last_error(), "unsupported: the PDF/A copy failed its checks: name longer than 127 bytes");
  EXPECT_EQ(read_file(target), "the old archive");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  // Without validation it is written, and the checker says why it fails.
  ASSERT_EQ(kx_doc_save_pdfa(doc.get(), target.c_str(), "validate=no"), 0) << last_error();
  EXPECT_EQ(take_text(kx_pdfa_check_file(target.c_str())), "name longer than 127 bytes");
}

TEST(PdfaSave, ScriptsNestedDeepAndHiddenNotesAreGone) {
  TempDir dir;
  // A link-like action entry 33 levels down in a value of the catalog.
  std::string nested = "<< /A << /S /JavaScript /JS (deep) >> >>";
  for (int i = 0; i < 33; ++i) nested = "[" + nested + "]";
  const std::string source = dir.file("source.pdf").string(), target = dir.file("copy.pdf").string();
  write_file(source, text_pdf("/Custom " + nested,
                              "/Annots [<< /Type /Annot /Subtype /Text /F 2 /Rect [10 10 30 30] /Contents (hidden) >>]"));
  OwnedDoc doc = open_corpus(source);
  char* report = nullptr;
  ASSERT_EQ(kx_doc_save_pdfa_report(doc.get(), target.c_str(), nullptr, &report), 0) << last_error();
  const std::string lines = take_text(report);
  EXPECT_NE(lines.find("removed 1 annotation(s)"), std::string::npos) << lines;
  const std::string qdf = dir.file("qdf.pdf").string();
  ASSERT_TRUE(run_tool({"qpdf", "--qdf", "--object-streams=disable", target, qdf}));
  const std::string text = read_file(qdf);
  EXPECT_EQ(text.find("JavaScript"), std::string::npos);
  EXPECT_EQ(text.find("(hidden)"), std::string::npos);
}

}  // namespace
}  // namespace kx::capi_test
