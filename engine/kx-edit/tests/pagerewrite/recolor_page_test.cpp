// A page whose shading cannot get a gray copy: the conversion fails with a
// message naming the shading, and nothing of the document changes.
#include <gtest/gtest.h>

#include <string>

#include "kx/edit/page_rewrite.h"
#include "kx/testing/object_document.h"
#include "kx/writer/object_writer.h"

namespace kx {
namespace recolor_page_test {
namespace {

// One page drawing an RGB axial shading by sh; objects end at 6.
constexpr std::string_view kPage =
    "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
    "/Resources << /Shading << /Sh 5 0 R >> >> >> endobj\n"
    "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n1 0 0 rg 0 0 10 10 re f /Sh sh\nendstream\nendobj\n"
    "{{object 5 0}} << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function 6 0 R >> endobj\n"
    "{{object 6 0}} << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> endobj\n"
    "{{xref}}\n{{trailer}}\n{{startxref}}\n";

std::string written(const Document& doc, uint32_t num) {
  Result<Object> object = doc.object(num);
  if (!object.ok()) return "(missing)";
  Result<std::string> text = serialize_object(*object);
  return text.ok() ? *text : "(unwritable)";
}

TEST(RecolorPage, AShadingLeftInColourFailsThePageAndChangesNothing) {
  Limits limits;
  limits.count_limit = 7;  // no number left for the gray function
  DocPtr doc = testing::document_of_bytes(testing::PdfFixture::from_template(kPage).bytes, limits);
  ASSERT_TRUE(doc);
  const std::string page = written(*doc, 3);

  const Status status = recolor_page_gray(*doc, 0);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind(), ErrorKind::Unsupported);
  EXPECT_EQ(status.error().message(),
            "page 1: a shading would stay in colour: ShadingType 2 (object 5): limit exceeded: object number beyond "
            "the document limit");
  EXPECT_EQ(doc->history_len(), 0u);
  EXPECT_FALSE(doc->is_modified());
  EXPECT_EQ(written(*doc, 3), page);

  // With room for the copies the same page turns gray.
  DocPtr roomy = testing::document_of_bytes(testing::PdfFixture::from_template(kPage).bytes);
  ASSERT_TRUE(roomy);
  ASSERT_TRUE(recolor_page_gray(*roomy, 0).ok());
  EXPECT_EQ(roomy->history_len(), 1u);
}

}  // namespace
}  // namespace recolor_page_test
}  // namespace kx
