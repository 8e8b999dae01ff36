// The option string taken apart: top-level pieces (quotes protect commas),
// one entry's key and value, and the joining of comma-separated page lists.
#include <gtest/gtest.h>

#include "kx/convert/option_entries.h"

namespace kx::conversion {
namespace {

using Pieces = std::vector<std::string_view>;

TEST(OptionEntries, TopLevelSplitHonoursQuotesAndEscapes) {
  EXPECT_EQ(split_top_level(R"(a="x,y", b)"), (Pieces{R"(a="x,y")", " b"}));
  EXPECT_EQ(split_top_level(R"(a="x\",y",b)"), (Pieces{R"(a="x\",y")", "b"}));
  EXPECT_EQ(split_top_level("a,,b,"), (Pieces{"a", "", "b", ""}));
  EXPECT_EQ(split_top_level(""), (Pieces{""}));
}

TEST(OptionEntries, EntryKeyValueAndFlag) {
  EXPECT_EQ(split_option_entry(R"(  title = "a=b"  )"), (OptionEntry{"title", "a=b", true}));
  EXPECT_EQ(split_option_entry(" x "), (OptionEntry{"x", "", false}));
  EXPECT_EQ(split_option_entry(R"(k="""")"), (OptionEntry{"k", "", true}));
  EXPECT_EQ(split_option_entry("k= "), (OptionEntry{"k", "", true}));
  EXPECT_EQ(split_option_entry(" \t"), std::nullopt);
  const std::vector<OptionEntry> entries = option_entries("a=1, ,b");
  EXPECT_EQ(entries, (std::vector<OptionEntry>{{"a", "1", true}, {"b", "", false}})) << "the blank entry is skipped";
}

TEST(OptionEntries, NormalizeJoinsCommaSeparatedPageLists) {
  const struct {
    const char* text;
    const char* normalized;
  } cases[] = {
      {"pages=1,3,5-7", "pages=1;3;5-7"},
      {"pages=1;3;5-7", "pages=1;3;5-7"},
      {"pages=2-4,N,alpha", "pages=2-4;N,alpha"},
      {"pages=1, ,3", "pages=1;3"},             // blank pieces inside the list go
      {" pages =1, 3 - 5 ", " pages =1;3 - 5"},  // pieces are trimmed before joining
      {"pages=,3", "pages=;3"},
      {"pages=1,alpha,3", "pages=1,alpha,3"},    // a key ends the list
      {"pages=1,x=2,3", "pages=1,x=2,3"},
      {"pages=1,-", "pages=1,-"},                // no page in the piece
      {"pages=\"1\",3", "pages=\"1\",3"},        // a quoted list is complete
      {"alpha,3", "alpha,3"},
      {"pagesx=1,3", "pagesx=1,3"},
      {"a=\"x,y\",pages=1,2,", "a=\"x,y\",pages=1;2"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_conversion_options(c.text), c.normalized) << c.text;
}

}  // namespace
}  // namespace kx::conversion
