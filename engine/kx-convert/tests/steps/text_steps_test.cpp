// Text and DOCX output: form feeds between pages (a skipped page keeps its
// own), a page that fails extraction skipped into the report and written
// empty, every page failing fails the conversion and leaves no file, an
// open-document conversion reports progress and stops when told, and by
// default a page reads top to bottom wherever its content drew its lines,
// Word keeping its pictures where they are read.
#include "kx/convert/text_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kx/convert/conversion_settings.h"
#include "kx/core/page.h"
#include "kx/testing/corpus.h"
#include "kx/testing/object_document.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::conversion {
namespace {

// Pages whose media box is 300 wide fail extraction, as a page whose
// interpretation breaks down halfway would.
void fail_narrow_pages(const Page& page) {
  if (page.media_box.x1 - page.media_box.x0 == 300) throw std::runtime_error("content in pieces");
}

struct FailingPages {
  FailingPages() { text::set_page_pass_probe(&fail_narrow_pages); }
  ~FailingPages() { text::set_page_pass_probe(nullptr); }
};

// Pages saying "one", "two", ...; those in `narrow` are 300 wide.
std::shared_ptr<const Document> pages_saying(int count, std::vector<int> narrow = {}) {
  static const char* kWords[] = {"one", "two", "three", "four", "five"};
  std::string kids, objects;
  for (int i = 0; i < count; ++i) {
    const int page = 10 + 2 * i, content = page + 1;
    kids += std::to_string(page) + " 0 R ";
    const bool thin = std::find(narrow.begin(), narrow.end(), i) != narrow.end();
    const std::string text = std::string("BT /F1 12 Tf 72 700 Td (") + kWords[i] + ") Tj ET";
    objects += "{{object " + std::to_string(page) + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
               (thin ? "300" : "612") + " 792] /Contents " + std::to_string(content) +
               " 0 R /Resources << /Font << /F1 3 0 R >> >> >> endobj\n{{object " + std::to_string(content) +
               " 0}} << /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream\nendobj\n";
  }
  const std::string pdf = "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
                          "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
                          " >> endobj\n{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n" +
                          objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::document_of_bytes(kx::testing::PdfFixture::from_template(pdf).bytes);
}

// Lines at the top, in the middle and at the bottom of a page, the top one
// drawn last as an edit leaves it; a red 2 x 2 picture under the top line
// and, at the foot, a stamp whose appearance draws a blue 3 x 1 picture.
std::shared_ptr<const Document> edited_page() {
  const std::string content = "BT /F1 12 Tf 72 600 Td (Middle line) Tj ET\n"
                              "BT /F1 12 Tf 72 500 Td (Bottom line) Tj ET\n"
                              "q 100 0 0 50 72 650 cm /Im1 Do Q\n"
                              "BT /F1 12 Tf 72 750 Td (Top line) Tj ET";
  const std::string appearance = "60 0 0 30 0 0 cm /Im Do";
  const auto stream = [](const std::string& dict, const std::string& data) {
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  const auto image = [&](int width, int height, const std::string& hex) {
    return stream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                      std::to_string(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode",
                  hex + ">");
  };
  const std::string pdf =
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [4 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
      "{{object 4 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Annots [7 0 R] "
      "/Resources << /Font << /F1 3 0 R >> /XObject << /Im1 6 0 R >> >> >> endobj\n"
      "{{object 5 0}} " + stream("", content) + " endobj\n"
      "{{object 6 0}} " + image(2, 2, "C82828C82828C82828C82828") + " endobj\n"
      "{{object 7 0}} << /Type /Annot /Subtype /Stamp /Rect [72 100 132 130] /AP << /N 8 0 R >> >> endobj\n"
      "{{object 8 0}} " +
      stream("/Type /XObject /Subtype /Form /BBox [0 0 60 30] /Resources << /XObject << /Im 9 0 R >> >>", appearance) +
      " endobj\n"
      "{{object 9 0}} " + image(3, 1, "2828C82828C82828C8") + " endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n";
  return kx::testing::document_of_bytes(kx::testing::PdfFixture::from_template(pdf).bytes);
}

// A DOCX body as python's zipfile and ElementTree read it: each paragraph's
// text, and for each picture the PNG size and the storage of the part its
// relationship names; "|" between them. Empty when a part is broken.
std::string docx_items(const std::string& path) {
  static const char* kScript = R"(
import sys, zipfile, struct, xml.etree.ElementTree as ET
W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'
A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
types = ET.fromstring(z.read('[Content_Types].xml'))
assert 'image/png' in [t.get('ContentType') for t in types if t.get('Extension') == 'png']
rels = {r.get('Id'): r.get('Target') for r in ET.fromstring(z.read('word/_rels/document.xml.rels'))}
out = []
for p in ET.fromstring(z.read('word/document.xml')).iter(W + 'p'):
    text = ''.join(t.text or '' for t in p.iter(W + 't'))
    if text:
        out.append(text)
    for blip in p.iter(A + 'blip'):
        info = z.getinfo('word/' + rels[blip.get(R + 'embed')])
        data = z.read(info)
        assert data[:8] == b'\x89PNG\r\n\x1a\n'
        width, height = struct.unpack('>II', data[16:24])
        out.append('picture %dx%d %s' % (width, height, 'stored' if info.compress_type == 0 else 'deflated'))
print('|'.join(out))
)";
  const auto r = kx::testing::run_tool({"python3", "-c", kScript, path});
  return r && r->exit_code == 0 ? r->out : "";
}

std::string words(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::string out;
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(TextSteps, FormFeedsGoBetweenPagesAndASkippedPageKeepsItsOwn) {
  FailingPages probe;
  kx::testing::TempDir dir;
  const struct {
    bool page_breaks;
    std::vector<int> narrow;
    const char* want;  // form feeds shown as |
  } cases[] = {
      {true, {}, "one|two|three"},
      {false, {}, "one two three"},
      {true, {1}, "one||three"},
  };
  for (const auto& c : cases) {
    TextConversion conversion{pages_saying(3, c.narrow), dir.file("out.txt").string(), {0, 1, 2}, false,
                              c.page_breaks, {}};
    ConversionReport report;
    ASSERT_TRUE(convert_text_pages(conversion, report).ok());
    std::string text = kx::testing::read_file(conversion.output);
    std::replace(text.begin(), text.end(), '\f', '|');
    // The line ends each page's text carries are left out on both sides.
    const auto squeezed = [](std::string t) {
      t.erase(std::remove_if(t.begin(), t.end(), [](char ch) { return ch == ' ' || ch == '\n'; }), t.end());
      return t;
    };
    EXPECT_EQ(squeezed(text), squeezed(c.want)) << c.want;
    const FinishedReport done = report.finish();
    EXPECT_EQ(done.skipped_pages, c.narrow.empty() ? std::vector<uint64_t>{} : std::vector<uint64_t>{2});
  }
}

TEST(TextSteps, DocxOfThreePagesWithTheSecondSkipped) {
  if (!kx::testing::have_tool("unzip")) GTEST_SKIP() << "unzip missing";
  FailingPages probe;
  kx::testing::TempDir dir;
  TextConversion conversion{pages_saying(3, {1}), dir.file("out.docx").string(), {0, 1, 2}, true, false, {}};
  ConversionReport report;
  ASSERT_TRUE(convert_text_pages(conversion, report).ok());
  const auto test = kx::testing::run_tool({"unzip", "-t", conversion.output});
  ASSERT_TRUE(test && test->exit_code == 0);
  const auto xml = kx::testing::run_tool({"unzip", "-p", conversion.output, "word/document.xml"});
  ASSERT_TRUE(xml);
  const size_t one = xml->out.find(">one<"), three = xml->out.find(">three<");
  ASSERT_NE(one, std::string::npos);
  ASSERT_NE(three, std::string::npos);
  EXPECT_EQ(xml->out.find(">two<"), std::string::npos);
  // Two page breaks between the first page and the third: the skipped page's and the third's.
  size_t breaks = 0;
  for (size_t at = xml->out.find("w:type=\"page\"", one); at != std::string::npos && at < three;
       at = xml->out.find("w:type=\"page\"", at + 1))
    ++breaks;
  EXPECT_EQ(breaks, 2u);
  EXPECT_EQ(report.finish().lines,
            std::vector<std::string>{"page 2 skipped: " + Error::internal("content in pieces").to_string()});
}

TEST(TextSteps, EveryPageFailingFailsWithTheLowestAndLeavesNoFile) {
  FailingPages probe;
  kx::testing::TempDir dir;
  TextConversion conversion{pages_saying(3, {0, 1, 2}), dir.file("out.txt").string(), {2, 1}, false, true, {}};
  ConversionReport report;
  const Status result = convert_text_pages(conversion, report);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), Error::internal("content in pieces"));
  EXPECT_FALSE(std::filesystem::exists(conversion.output));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no temporary file stays";
}

TEST(TextSteps, EditedPageReadsTopToBottomWithItsPictures) {
  kx::testing::TempDir dir;
  const std::shared_ptr<const Document> doc = edited_page();
  for (const OutputFormat format : {OutputFormat::Text, OutputFormat::Docx}) {
    // What a conversion without options reads with.
    const Result<CheckedOptions> checked = check_and_read_options("", format);
    ASSERT_TRUE(checked.ok());
    const bool docx = format == OutputFormat::Docx;
    TextConversion conversion{doc, dir.file(docx ? "edited.docx" : "edited.txt").string(), {0}, docx, false,
                              checked->settings.text.extraction};
    ConversionReport report;
    ASSERT_TRUE(convert_text_pages(conversion, report).ok());
    if (!docx) {
      EXPECT_EQ(words(kx::testing::read_file(conversion.output)), "Top line Middle line Bottom line");
      continue;
    }
    if (!kx::testing::have_tool("python3")) GTEST_SKIP() << "python3 missing";
    EXPECT_EQ(docx_items(conversion.output),
              "Top line|picture 2x2 stored|Middle line|Bottom line|picture 3x1 stored\n");
  }
}

TEST(TextSteps, OpenDocumentProgressAndStop) {
  kx::testing::TempDir dir;
  TextConversion conversion{pages_saying(3), dir.file("out.txt").string(), {2, 0, 1}, false, false, {}};
  std::vector<std::pair<uint64_t, uint64_t>> told;
  ConversionReport report;
  ASSERT_TRUE(convert_open_document_text(conversion, report, [&](uint64_t done, uint64_t listed) {
                told.emplace_back(done, listed);
                return true;
              }).ok());
  EXPECT_EQ(told, (std::vector<std::pair<uint64_t, uint64_t>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(words(kx::testing::read_file(conversion.output)), "three one two");

  conversion.output = dir.file("stopped.txt").string();
  ConversionReport stopped;
  const Status result = convert_open_document_text(conversion, stopped, [](uint64_t, uint64_t) { return false; });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), Error::other("conversion cancelled"));
  EXPECT_FALSE(std::filesystem::exists(conversion.output));
}

}  // namespace
}  // namespace kx::conversion
