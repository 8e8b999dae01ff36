// LZW inline images re-encoded in their content streams, and the gate of
// the save: a copy the conversion cannot mend is refused with its reason,
// and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "kx/convert/pdfa/pdfa_save.h"
#include "kx/core/content_parser.h"
#include "kx/core/file_data.h"
#include "kx/core/filters.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "save_test_support.h"

namespace kx::conversion {
namespace {

namespace fs = std::filesystem;

// "-----A---B" in LZW (early change).
const std::string kLzw("\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01", 9);

using test::open_pdf;

// One page drawing `content` (object 4) with the XObject form 5 drawing
// `form`, and `resources` beside the form's name.
std::string page_with(const std::string& content, const std::string& form = "q Q", const std::string& resources = "") {
  return "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
         "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
         "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
         "/Resources << /XObject << /X 5 0 R >> " +
         resources + " >> >>\nendobj\n{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content +
         "\nendstream\nendobj\n{{object 5 0}} << /Length {{streamlen}} /Type /XObject /Subtype /Form "
         "/BBox [0 0 1 1] >>\nstream\n" +
         form + "\nendstream\nendobj\n{{xref}}\n{{trailer}}\n{{startxref}}\n";
}

struct ReadImage {
  Dict dict;
  std::string data;  // after Flate, when the image is deflated
};

// The operators and inline images of a stored content stream, in order
// ("BI" for an image).
std::vector<std::string> content_ops(const Document& doc, uint32_t num, std::vector<ReadImage>& images) {
  const Result<Object> stream = doc.object(num);
  EXPECT_TRUE(stream.ok() && stream.value().is_stream());
  if (!stream.ok() || !stream.value().is_stream()) return {};
  const Result<std::vector<uint8_t>> data = doc.stream_data(*stream.value().as_stream());
  EXPECT_TRUE(data.ok());
  ContentParser parser(Bytes(data.value().data(), data.value().size()));
  std::vector<Object> operands;
  std::vector<std::string> ops;
  for (ContentOp op = parser.next_op(operands); !op.is_end(); op = parser.next_op(operands)) {
    if (!op.is_inline_image()) {
      ops.emplace_back(op.op);
      continue;
    }
    ops.emplace_back("BI");
    ReadImage image{op.image.dict, ""};
    const Object* filter = image.dict.get("F");
    const Array* chain = filter ? filter->as_array() : nullptr;
    if ((filter && filter->is_name("Fl")) || (chain && !chain->empty() && (*chain)[0].is_name("Fl"))) {
      const Result<FilterOutput> inflated = flate_decode(op.image.data, 1 << 20);
      EXPECT_TRUE(inflated.ok());
      if (inflated.ok()) image.data.assign(inflated.value().data.begin(), inflated.value().data.end());
    }
    images.push_back(std::move(image));
  }
  return ops;
}

TEST(InlineImages, LzwImagesAreDeflatedInPageAndFormContent) {
  const std::string lzw_image = "BI /W 10 /H 1 /CS /G /BPC 8 /F /LZW ID " + kLzw + "\nEI";
  const std::string dct_image = "BI /W 10 /H 1 /CS /G /BPC 8 /F [/LZW /DCT] /DP [null << /ColorTransform 0 >>] ID " +
                                kLzw + "\nEI";
  const DocPtr doc = open_pdf(page_with("q 10 0 0 10 0 0 cm " + lzw_image + " Q " + dct_image + " /X Do",
                                        "q " + lzw_image + " Q"));
  const Result<PdfaReport> report = convert_to_pdfa(*doc);
  ASSERT_TRUE(report.ok()) << report.error().to_string();
  EXPECT_EQ(std::count(report.value().changes.begin(), report.value().changes.end(),
                       "re-compressed LZW inline images with Flate"),
            1);

  std::vector<ReadImage> images;
  EXPECT_EQ(content_ops(*doc, 4, images), (std::vector<std::string>{"q", "cm", "BI", "Q", "BI", "Do"}));
  ASSERT_EQ(images.size(), 2u);
  EXPECT_TRUE(images[0].dict.get("F")->is_name("Fl"));
  EXPECT_EQ(images[0].data, "-----A---B");
  EXPECT_EQ(images[0].dict.get("W")->as_int(), std::optional<int64_t>(10));
  const Array* chain = images[1].dict.get("F")->as_array();
  ASSERT_TRUE(chain && chain->size() == 2);
  EXPECT_TRUE((*chain)[1].is_name("DCT"));
  const Array* parms = images[1].dict.get("DP")->as_array();
  ASSERT_TRUE(parms && parms->size() == 2);
  EXPECT_TRUE((*parms)[0].is_null());
  EXPECT_EQ((*parms)[1].as_dict()->get_int("ColorTransform"), 0);
  EXPECT_EQ(images[1].data, "-----A---B");

  std::vector<ReadImage> in_form;
  EXPECT_EQ(content_ops(*doc, 5, in_form), (std::vector<std::string>{"q", "BI", "Q"}));
  ASSERT_EQ(in_form.size(), 1u);
  EXPECT_EQ(in_form[0].data, "-----A---B");
}

TEST(InlineImages, ContentWithoutLzwImagesIsLeftAsItIs) {
  const std::string content = "BT /F0 1 Tf (LZW) Tj ET BI /W 1 /H 1 /CS /G /BPC 8 /F /AHx ID 7f> EI";
  const DocPtr doc = open_pdf(page_with(content));
  const Result<PdfaReport> report = convert_to_pdfa(*doc);
  ASSERT_TRUE(report.ok()) << report.error().to_string();
  EXPECT_FALSE(doc->edited_object(4));
}

// A copy the pass cannot mend, or that still fails the checker, is refused
// with its reason; the target keeps its bytes and no other file is left.
TEST(PdfaGate, ACopyThatCannotBeMendedIsRefusedAndNothingIsWritten) {
  struct Case {
    std::string pdf;
    std::string message;  // its start
  };
  const std::string cmap_font =
      "/Font << /F0 << /Type /Font /Subtype /Type0 /BaseFont /K /Encoding /Private-Map-H "
      "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /K >>] >> >>";
  const Case cases[] = {
      {page_with("BT /F0 12 Tf <0001> Tj ET", "q Q", cmap_font),
       "font error: these CMaps are neither embedded nor known, so cannot be embedded: Private-Map-H"},
      {page_with("BI /W 1 /H 1 /CS /G /BPC 8 /F [/LZW /KxUnknown] ID " + kLzw + "\nEI"),
       "unsupported: an LZW inline image (object 4) cannot be decoded: "},
      // A name past the limit cannot be shortened without changing what
      // refers to it; the checker still finds it.
      {page_with("q Q", "q Q", "/Unused /" + std::string(200, 'N')),
       "unsupported: the PDF/A copy failed its checks: name longer than 127 bytes"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const std::string target = dir.file("archive.pdf").string();
    testing::write_file(target, "the old archive");
    const DocPtr doc = open_pdf(c.pdf);
    const Result<PdfaReport> saved = save_pdfa(*doc, target, "");
    ASSERT_FALSE(saved.ok()) << c.message;
    EXPECT_EQ(saved.error().to_string().substr(0, c.message.size()), c.message) << saved.error().to_string();
    EXPECT_EQ(testing::read_file(target), "the old archive") << c.message;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.message;
  }
}

}  // namespace
}  // namespace kx::conversion
