// PNG page file names: a "%d" placeholder (with an optional zero-padding
// width), else the number after the file stem, else joined to a folder.
#include <gtest/gtest.h>

#include "kx/convert/page_output_path.h"

namespace kx::conversion {
namespace {

TEST(PageOutputPath, PlaceholderStemOrFolder) {
  const struct {
    const char* output;
    uint64_t page;
    std::string want;
  } cases[] = {
      {"scan.png", 1, "scan1.png"},
      {"scan.png", 3, "scan3.png"},
      {"out/scan.png", 12, "out/scan12.png"},
      {"out", 2, "out2"},
      {"archive.tar.png", 4, "archive.tar4.png"},
      {".hidden", 5, ".hidden5"},
      {"page-%02d.png", 1, "page-01.png"},
      {"page-%02d.png", 3, "page-03.png"},
      {"page-%03d.png", 7, "page-007.png"},
      {"p%d.png", 1234, "p1234.png"},
      {"p%2d.png", 1234, "p1234.png"},          // padding never cuts
      {"100%%-%d.png", 2, "100%-2.png"},
      {"%d-%d.png", 3, "3-%d.png"},             // later placeholders stay
      {"%%d-%x-%d.png", 5, "%d-%x-5.png"},       // "%%d" is a "%" and a "d"
      {"p%99d", 6, "p" + std::string(39, '0') + "6"},  // padding stops at 40 digits
      {"100%.png", 2, "100%2.png"},             // a lone "%" is no placeholder
      {"out/", 3, "out/3"},
      {".", 4, "./4"},
      {"a/..", 5, "a/../5"},
      {"", 6, "6"},
      {"bad\xff.png", 1, "bad\xEF\xBF\xBD" "1.png"},  // invalid UTF-8 replaced
  };
  for (const auto& c : cases) EXPECT_EQ(page_output_path(c.output, c.page), c.want) << c.output << " page " << c.page;
}

}  // namespace
}  // namespace kx::conversion
