/*
 * Checks the walk over content entries, directly through for_each_content_entry and through
 * rewrite_content, which writes the entries back in one fixed spacing. Rewriting must be stable,
 * keep inline image data untouched, and fail rather than shorten content past the limit. An error
 * from the visitor must end the walk and reach the caller.
 */
#include "kx/edit/content_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

Bytes bytes_of(std::string_view text) { return as_bytes(text); }

TEST(ContentEntries, RewriteNormalisesSpacingAndKeepsEveryEntry) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"q", "q\n"},
      {"  1   0 0  rg\r\n0 0 10 10 re f", "1 0 0 rg\n0 0 10 10 re\nf\n"},
      {"/F1 12 Tf [(a) -20 (b\\)c)] TJ", "/F1 12 Tf\n[(a)-20(b\\)c)] TJ\n"},
      {"/P <</MCID 3>> BDC EMC", "/P <</MCID 3>> BDC\nEMC\n"},
      {"1 2", ""},  // operands without an operator
  };
  for (const Case& c : cases) {
    Result<std::string> out = rewrite_content(bytes_of(c.in));
    ASSERT_TRUE(out.ok()) << out.error().to_string();
    EXPECT_EQ(*out, c.out) << c.in;
    // Written content reads back to itself.
    Result<std::string> again = rewrite_content(bytes_of(*out));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *out);
  }
}

TEST(ContentEntries, InlineImageDataKeptByteForByte) {
  // The explicit length is needed because the data begin with a NUL, which would end a plain
  // literal. The newline and the unclosed parenthesis would change the result if the data were
  // read as content.
  const std::string data("\x00\xff\x0a\x01( \x03", 6);
  const std::string content = "q BI /W 2 /H 3 /CS /G /BPC 8 ID " + data + "\nEI Q";
  Result<std::string> out = rewrite_content(bytes_of(content));
  ASSERT_TRUE(out.ok()) << out.error().to_string();
  EXPECT_EQ(*out, "q\nBI /W 2 /H 3 /CS /G /BPC 8 ID " + data + "\nEI\nQ\n");
}

// The limit is inclusive: with 3 allowed, three operators pass and the fourth is the error.
TEST(ContentEntries, TooManyEntriesIsAnErrorNotACut) {
  Result<std::string> out = rewrite_content(bytes_of("q Q q Q"), 3);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().to_string(), "limit exceeded: content has more than 3 operations");
  EXPECT_TRUE(rewrite_content(bytes_of("q Q q"), 3).ok());
}

TEST(ContentEntries, AVisitorsErrorEndsTheWalk) {
  int seen = 0;
  const Status s = for_each_content_entry(bytes_of("q Q q Q"), [&](const ContentEntry&) -> Status {
    // The error comes at the second of four entries, so `seen` staying at 2 shows that the last
    // two were not visited.
    if (++seen == 2) return Error::invalid_argument("stop");
    return ok_status();
  });
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(s.error().to_string(), "invalid argument: stop");
}

}  // namespace
}  // namespace kx
