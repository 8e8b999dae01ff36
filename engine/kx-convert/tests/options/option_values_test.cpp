// The "png-compression" words and their encoder choices; refusals quote the
// value as it was written.
#include <gtest/gtest.h>

#include "kx/convert/option_values.h"

namespace kx::conversion {
namespace {

// Runs a table of accepted words and a list of refused ones through parse_png_compression,
// comparing the resulting choice or the complete error. Accepted words may vary in case and carry
// blanks around them.
TEST(PngCompressionOption, WordsAndLevels) {
  const struct {
    const char* text;
    PngCompression want;
  } accepted[] = {
      {" fast ", PngCompression::fast()},        {"NONE", PngCompression::stored()},
      {"store", PngCompression::stored()},       {"7", PngCompression::with_level(7)},
      {"0", PngCompression::with_level(0)},      {"-1", PngCompression::default_choice()},
      {"Default", PngCompression::default_choice()},
  };
  for (const auto& c : accepted) {
    const Result<PngCompression> got = parse_png_compression(c.text);
    ASSERT_TRUE(got.ok()) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
  // A level is a single digit, so "07" is refused although "7" passes, and "-1" is the one
  // negative number accepted. The message for " 9x " keeps both blanks.
  for (const char* text : {"11", "+3", "best", "", " 9x ", "-2", "07"}) {
    const Result<PngCompression> got = parse_png_compression(text);
    ASSERT_FALSE(got.ok()) << text;
    EXPECT_EQ(got.error(),
              Error::invalid_argument("bad png level '" + std::string(text) + "': expected 0-9, fast or default"));
  }
}

}  // namespace
}  // namespace kx::conversion
