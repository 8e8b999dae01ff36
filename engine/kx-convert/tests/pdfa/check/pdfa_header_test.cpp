#include <gtest/gtest.h>

#include <string>

#include "kx/convert/pdfa/pdfa_check.h"

namespace kx::conversion {
namespace {

TEST(PdfaHeader, VersionsOneZeroToOneSeven) {
  const struct {
    std::string head;
    bool ok;
  } cases[] = {
      {"%PDF-1.0\n", true}, {"%PDF-1.7", true},  {"%PDF-1.", false},     {"%PDF-1.8\n", false},
      {"%PDF-2.0\n", false}, {" %PDF-1.4", false}, {"%pdf-1.4\n", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pdf_header_ok(c.head), c.ok) << c.head;
}

TEST(PdfaHeader, BinaryCommentAfterTheHeaderLine) {
  const struct {
    std::string head;
    bool ok;
  } cases[] = {
      {"%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj", true},
      {"%PDF-1.7\r%\xE2\xE3\xCF\xD3\r1 0 obj\n", true},  // CR alone ends the line, not the next LF
      {"%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n", true},
      {"%PDF-1.7\n%", true},  // the data ends after the mark
      {"%PDF-1.7\n%\xE2\xE3", true},
      {"%PDF-1.7\n%\xE2\xE3\n", false},  // the line ends before four marks
      {"%PDF-1.7\n%abcd\n", false},
      {"%PDF-1.7\n1 0 obj\n", false},
      {"%PDF-1.7\n", false},
      {"%PDF-1.7", false},
      {"%PDF-1.7\r\r%\xE2\xE3\xCF\xD3\r", false},
  };
  for (const auto& c : cases) EXPECT_EQ(binary_comment_ok(c.head), c.ok) << c.head;
}

}  // namespace
}  // namespace kx::conversion
