/*
 * Checks clean_content by exact output bytes and by the number of repairs it reports. One table
 * drives both passes: each input is cleaned, then its output is cleaned again and must come back
 * unchanged with no repairs. A separate test covers the limit on entries.
 */
#include "kx/edit/content_cleaner.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

TEST(ContentCleaner, RepairsAndWhatComesOut) {
  struct Case {
    std::string in, out;
    uint64_t repairs;
  };
  // Each dropped or added operator counts as one repair. "Q q" gives 2: the Q with nothing to
  // restore goes, and the q left open gets its Q at the end. Missing ends are added innermost
  // first, so "/Span BMC BT" gains ET before EMC. Surplus operands count too: RG keeps the last
  // three of four.
  const Case cases[] = {
      {"1 0 0 rg 0 0 10 10 re f", "1 0 0 rg\n0 0 10 10 re\nf\n", 0},
      {"q q 1 0 0 1 0 0 cm Q", "q\nq\n1 0 0 1 0 0 cm\nQ\nQ\n", 1},
      {"0.1 0.2 0.3 0.4 RG", "0.2 0.3 0.4 RG\n", 1},
      {"/F1 Tf /GS0 PS frobnicate BT ET", "BT\nET\n", 3},
      {"Q q", "q\nQ\n", 2},
      {"BT BT ET ET", "BT\nET\n", 2},
      {"/Span BMC BT", "/Span BMC\nBT\nET\nEMC\n", 2},
      {"/P1 scn scn 0.5 /P2 scn 0.5 (x) scn", "/P1 scn\n0.5 /P2 scn\n", 2},
      {"BX EX EX", "BX\nEX\n", 1},
      {"/Tag 5 BDC EMC", "", 2},  // BDC's second operand is a name or dictionary
      {"[1 2] 0 d (a) Tj 1 2 (b) \" [(c)] TJ", "[1 2] 0 d\n(a) Tj\n1 2 (b) \"\n[(c)] TJ\n", 0},
      {"BT BI /W 1 /H 1 /BPC 8 /CS /G ID \x7f\nEI", "BT\nBI /W 1 /H 1 /BPC 8 /CS /G ID \x7f\nEI\nET\n", 1},
  };
  for (const Case& c : cases) {
    Result<CleanedContent> cleaned = clean_content(as_bytes(c.in));
    ASSERT_TRUE(cleaned.ok()) << c.in;
    EXPECT_EQ(cleaned->bytes, c.out) << c.in;
    EXPECT_EQ(cleaned->repairs, c.repairs) << c.in;
    // Cleaned content is clean: nothing to repair, the same bytes.
    Result<CleanedContent> again = clean_content(as_bytes(cleaned->bytes));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->bytes, cleaned->bytes) << c.in;
    EXPECT_EQ(again->repairs, 0u) << c.in;
  }
}

TEST(ContentCleaner, TooManyEntriesIsRefused) {
  Result<CleanedContent> cleaned = clean_content(as_bytes(std::string_view("q Q q Q")), 2);
  ASSERT_FALSE(cleaned.ok());
  EXPECT_EQ(cleaned.error().kind(), ErrorKind::LimitExceeded);
}

}  // namespace
}  // namespace kx
