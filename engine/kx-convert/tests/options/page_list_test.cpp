// Page references and page lists: 1-based text to 0-based indexes in
// ascending order without repeats, and the errors of each malformed form.
#include <gtest/gtest.h>

#include "kx/convert/option_entries.h"
#include "kx/convert/page_list.h"
#include "page_documents.h"

namespace kx::conversion {
namespace {

using Pages = std::vector<uint64_t>;

// Covers page selection in three layers: one reference, a whole list, and an option string applied
// to a real document. The first two need just a page count, so their tables can use counts such as
// 0 without building a PDF. Each row holds either the expected value or the expected error, and
// errors are compared whole.
TEST(PageRef, NumbersLastPageAndErrors) {
  // Numbers are decimal even with a leading zero: "010" is page 10, index 9. The range error
  // prints the number without sign or leading zeros, so "+011" is reported as 11, and a number too
  // large for 64 bits is still out of range with its digits intact. "n" stands for the page count,
  // which is why an empty document reports 0.
  const struct {
    const char* text;
    uint64_t count;
    Result<uint64_t> want;
  } cases[] = {
      {"n", 10, uint64_t{9}},
      {" N ", 10, uint64_t{9}},
      {"+3", 10, uint64_t{2}},
      {"010", 10, uint64_t{9}},
      {"1", 10, uint64_t{0}},
      {"0", 10, Error::invalid_argument("pages: 0 out of range 1..=10")},
      {"11", 10, Error::invalid_argument("pages: 11 out of range 1..=10")},
      {"+011", 10, Error::invalid_argument("pages: 11 out of range 1..=10")},
      {"99999999999999999999999", 10, Error::invalid_argument("pages: 99999999999999999999999 out of range 1..=10")},
      {"3a", 10, Error::invalid_argument("pages: bad page number '3a'")},
      {"  x ", 10, Error::invalid_argument("pages: bad page number 'x'")},
      {"+", 10, Error::invalid_argument("pages: bad page number '+'")},
      {"-", 10, Error::invalid_argument("pages: bad page number '-'")},
      {"-2", 10, Error::invalid_argument("pages: bad page number '-2'")},
      {"", 10, Error::invalid_argument("pages: bad page number ''")},
      {"1", 0, Error::invalid_argument("pages: 1 out of range (document has no pages)")},
      {"n", 0, Error::invalid_argument("pages: 0 out of range (document has no pages)")},
      {"x", 0, Error::invalid_argument("pages: bad page number 'x'")},
  };
  for (const auto& c : cases) {
    const Result<uint64_t> got = parse_page_ref(c.text, c.count);
    // Both sides must agree on success before either is read, since the branches below take the
    // value or the error from both.
    ASSERT_EQ(got.ok(), c.want.ok()) << "'" << c.text << "' of " << c.count;
    if (got.ok()) {
      EXPECT_EQ(*got, *c.want) << c.text;
    } else {
      EXPECT_EQ(got.error(), c.want.error()) << c.text;
    }
  }
}

TEST(PageList, OrderOverlapsRangesAndErrors) {
  // Shared by "3-" and "3 -": the message shows the piece with the blank before the dash removed.
  const std::string hint = "pages: '3-' is not a page number or range (for page 3 to the last page write 3-N)";
  // Commas, semicolons, bars, tabs and spaces all separate items, yet "3 - 5" stays one range. A
  // range may run backwards: with 7 pages "n-1" is 7 down to 1 and covers everything. In "5,1-3,2"
  // the items give 4, then 0 to 2, then 1 again, which comes out as 0, 1, 2, 4.
  const struct {
    const char* text;
    uint64_t count;
    Result<Pages> want;
  } cases[] = {
      {"", 5, Pages{0, 1, 2, 3, 4}},
      {" \t", 5, Pages{0, 1, 2, 3, 4}},
      {"", 0, Pages{}},
      {"5,1-3,2", 5, Pages{0, 1, 2, 4}},
      {"5-3", 5, Pages{2, 3, 4}},
      {"3 - 5", 5, Pages{2, 3, 4}},
      {"2-4;N", 7, Pages{1, 2, 3, 6}},
      {"n-1|2\t2  7", 7, Pages{0, 1, 2, 3, 4, 5, 6}},
      {"1-7,2-3,6-7", 7, Pages{0, 1, 2, 3, 4, 5, 6}},
      {"4,4,4", 7, Pages{3}},
      {"3-", 5, Error::invalid_argument(hint)},
      {"3 -", 5, Error::invalid_argument(hint)},
      {"-3", 5, Error::invalid_argument("pages: '-3' is not a page number or range")},
      {"1-2-3", 5, Error::invalid_argument("pages: '1-2-3' is not a page number or range")},
      {"-", 5, Error::invalid_argument("pages: '-' is not a page number or range")},
      {"0", 5, Error::invalid_argument("pages: 0 out of range 1..=5")},
      {"2-9", 5, Error::invalid_argument("pages: 9 out of range 1..=5")},
      {"1,3a", 5, Error::invalid_argument("pages: bad page number '3a'")},
      {"x-2", 5, Error::invalid_argument("pages: bad page number 'x'")},
      {"1", 0, Error::invalid_argument("pages: 1 out of range (document has no pages)")},
  };
  for (const auto& c : cases) {
    const Result<Pages> got = parse_page_list(c.text, c.count);
    ASSERT_EQ(got.ok(), c.want.ok()) << "'" << c.text << "' of " << c.count;
    if (got.ok()) {
      EXPECT_EQ(*got, *c.want) << c.text;
    } else {
      EXPECT_EQ(got.error(), c.want.error()) << c.text;
    }
  }
}

TEST(PageList, ManyOverlappingRangesGiveEachPageOnce) {
  std::string text;
  // Makes 600 ranges; the 300 full ones alone name 30 million pages, while the result may hold
  // just 100000.
  for (int i = 0; i < 300; ++i) text += "1-N 7-2 ";
  const Result<Pages> got = parse_page_list(text, 100000);
  ASSERT_TRUE(got.ok());
  ASSERT_EQ(got->size(), 100000u);
  EXPECT_EQ(got->front(), 0u);
  EXPECT_EQ(got->back(), 99999u);
}

// The option string as written, through normalising and parsing, against a
// document.
Result<Pages> pages_of(const Document& doc, const char* options) {
  // Normalising has to come before parsing, because the parser splits at commas: "pages=1,3,5-7"
  // would otherwise leave 3 and 5-7 as separate keys. A parse error is returned to the caller.
  KX_TRY_ASSIGN(const OptionList list, OptionList::parse(normalize_conversion_options(options)));
  return selected_pages(doc, list);
}

TEST(SelectedPages, CommaAndSemicolonListsSelectTheSamePages) {
  const DocPtr seven = pages_document(7);
  const DocPtr five = pages_document(5);
  ASSERT_TRUE(seven && five);
  EXPECT_EQ(pages_of(*seven, "pages=1,3,5-7").value(), (Pages{0, 2, 4, 5, 6}));
  EXPECT_EQ(pages_of(*seven, "pages=1;3;5-7").value(), (Pages{0, 2, 4, 5, 6}));
  // The list becomes "2-4;N"; 2-4 gives indexes 1 to 3, and N is page 7 of this document, index 6.
  EXPECT_EQ(pages_of(*seven, "pages=2-4,N").value(), (Pages{1, 2, 3, 6}));
  EXPECT_EQ(pages_of(*five, "pages=5,1-3,2").value(), (Pages{0, 1, 2, 4}));
  EXPECT_EQ(pages_of(*five, "alpha").value(), (Pages{0, 1, 2, 3, 4})) << "no pages key: every page";
  // The string parses without error; the 0 is refused once the list meets the document's page
  // count, which supplies the 5 in the message.
  const Result<Pages> zero = pages_of(*five, "pages=0");
  ASSERT_FALSE(zero.ok());
  EXPECT_EQ(zero.error().message(), "pages: 0 out of range 1..=5");
  const Result<Pages> open_end = pages_of(*five, "pages=3-");
  ASSERT_FALSE(open_end.ok());
  EXPECT_EQ(open_end.error().message(),
            "pages: '3-' is not a page number or range (for page 3 to the last page write 3-N)");
}

}  // namespace
}  // namespace kx::conversion
