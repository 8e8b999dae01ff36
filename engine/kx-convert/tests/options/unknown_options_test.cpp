// A file conversion refuses unknown keys before it opens its input; the
// message names them and lists the fourteen known keys.
#include <gtest/gtest.h>

#include "kx/convert/option_checks.h"

namespace kx::conversion {
namespace {

constexpr const char* kKnown =
    "; known keys: password, pages, compression, garbage, object-streams, dedup, resolution, png-compression, "
    "alpha, ocr-language, ocr-datadir, ocr-threads, page-breaks, reading-order";

TEST(UnknownOptions, RefusedWithSingularOrPluralMessage) {
  const struct {
    const char* options;
    std::string message;
  } cases[] = {
      {"foo=1,bar", std::string("unknown options 'foo', 'bar'") + kKnown},
      {"dpi=300", std::string("unknown option 'dpi'") + kKnown},
      {"colour", std::string("unknown option 'colour'") + kKnown},
      {"Pages=1, resolution=72, x=\"a,b\"", std::string("unknown options 'Pages', 'x'") + kKnown},
  };
  for (const auto& c : cases) {
    const Status refused = refuse_unknown_conversion_options(c.options);
    ASSERT_FALSE(refused.ok()) << c.options;
    EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidArgument);
    EXPECT_EQ(refused.error().message(), c.message);
  }
}

TEST(UnknownOptions, PageListPiecesAreNotKeys) {
  // Without normalising, the 3 and the 5-7 would read as two unknown keys.
  EXPECT_TRUE(refuse_unknown_conversion_options("pages=1,3,5-7, alpha").ok());
  EXPECT_TRUE(refuse_unknown_conversion_options("").ok());
  const Result<std::vector<std::string>> quoted = unknown_conversion_options("pages=\"1\",3");
  ASSERT_TRUE(quoted.ok());
  EXPECT_EQ(*quoted, std::vector<std::string>{"3"});
}

TEST(UnknownOptions, ParseErrorsComeFirst) {
  const Status refused = refuse_unknown_conversion_options("foo=1, title=\"open");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "unterminated quote in option 'title'");
}

}  // namespace
}  // namespace kx::conversion
