// The page count: the root's /Count trusted when the file is intact and the
// root's kids vouch for it, the walk otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_test_support.h"

namespace kx {
namespace {

using test::kCatalog;
using test::obj;
using test::page;

// The count is pasted in as text, so a case can pass a real, a name or a reference such as "7 0
// R". The tests use object 2 as the root.
std::string root(std::string_view count, std::string_view kids) {
  return obj(2, "<< /Type /Pages /Count " + std::string(count) + " /Kids [" + std::string(kids) + "] >>");
}
// A node that declares `count` pages but holds none.
std::string empty_node(uint32_t num, std::string_view count) {
  // Makes the two ways of counting give different answers: trusting the declared counts yields
  // their sum, while walking the tree yields 0.
  return obj(num, "<< /Type /Pages /Parent 2 0 R /Count " + std::string(count) + " /Kids [] >>");
}
// Objects that only make the cross-reference table larger.
std::string filler(uint32_t from, uint32_t to) {
  // Both ends are included. The null objects add table entries, which matter because a /Count
  // above the table's size is not trusted.
  std::string out;
  for (uint32_t n = from; n <= to; ++n) out += obj(n, "null");
  return out;
}

// The count alone does not always tell how it was found, since both ways can give the same number;
// `walked` records which one is expected.
struct CountCase {
  const char* name;
  std::string objects;
  uint64_t count;
  bool walked;
};

std::vector<CountCase> count_cases() {
  // With these three kids a trusted count and a walk both give 3, so only `walked` tells those
  // cases apart.
  const std::string three_pages = page(3) + page(4) + page(5);
  // A count is trusted when the kids add up to it: 2 + 3 + 1 + 4 is 10 and stands, but 2 + 3 + 1 +
  // 3 is 9, so the tree is walked and its empty nodes give 0. A declared 9 with only objects 1 to
  // 5 is walked; filler up to object 9 makes it acceptable. The walk counts a missing kid as a
  // page, which is why "the last kid missing" still gives 2.
  return {
      {"/Count 3 with three page kids", kCatalog + root("3", "3 0 R 4 0 R 5 0 R") + three_pages, 3, false},
      {"/Count as a real is truncated", kCatalog + root("3.9", "3 0 R 4 0 R 5 0 R") + three_pages, 3, false},
      {"/Count given by reference", kCatalog + root("7 0 R", "3 0 R 4 0 R 5 0 R") + three_pages + obj(7, "3"), 3,
       false},
      {"/Count 0", kCatalog + root("0", "3 0 R 4 0 R 5 0 R") + three_pages, 3, true},
      {"negative /Count", kCatalog + root("-3", "3 0 R 4 0 R 5 0 R") + three_pages, 3, true},
      {"/Count not a number", kCatalog + root("/Three", "3 0 R 4 0 R 5 0 R") + three_pages, 3, true},
      {"only the first and last kid are probed",
       kCatalog + root("3", "3 0 R 9 0 R 4 0 R") + page(3) + page(4) + filler(5, 8), 3, false},
      {"a probed kid declaring two pages",
       kCatalog + root("2", "5 0 R 4 0 R") + page(3) + page(4) +
           obj(5, "<< /Type /Pages /Count 2 /Kids [3 0 R 6 0 R] >>") + page(6),
       3, true},
      {"the last kid missing", kCatalog + root("2", "3 0 R 9 0 R") + page(3) + filler(4, 8), 2, true},
      {"kids declaring 2, 3, 1, 4 account for 10",
       kCatalog + root("10", "3 0 R 4 0 R 5 0 R 6 0 R") + empty_node(3, "2") + empty_node(4, "3") +
           empty_node(5, "1") + empty_node(6, "4") + filler(7, 12),
       10, false},
      {"kids declaring 2, 3, 1, 3 do not",
       kCatalog + root("10", "3 0 R 4 0 R 5 0 R 6 0 R") + empty_node(3, "2") + empty_node(4, "3") +
           empty_node(5, "1") + empty_node(6, "3") + filler(7, 12),
       0, true},
      {"a kid declaring nothing",
       kCatalog + root("4", "3 0 R 4 0 R") + empty_node(3, "2") + empty_node(4, "(2)") + filler(5, 8), 0, true},
      {"a kid's /Count by reference",
       kCatalog + root("4", "3 0 R 4 0 R") + empty_node(3, "2") + empty_node(4, "7 0 R") + obj(7, "2") + filler(5, 6),
       4, false},
      {"/Count above the table's entries",
       kCatalog + root("9", "3 0 R 4 0 R 5 0 R") + empty_node(3, "3") + empty_node(4, "3") + empty_node(5, "3"), 0,
       true},
      {"/Count within the table's entries",
       kCatalog + root("9", "3 0 R 4 0 R 5 0 R") + empty_node(3, "3") + empty_node(4, "3") + empty_node(5, "3") +
           filler(6, 9),
       9, false},
      {"more kids than /Count", kCatalog + root("2", "3 0 R 4 0 R 5 0 R") + three_pages, 3, true},
      {"no /Kids", kCatalog + obj(2, "<< /Type /Pages /Count 1 >>") + page(3), 1, true},
      {"an empty /Kids", kCatalog + root("1", "") + page(3), 1, true},
      {"a root that is a page", kCatalog + obj(2, "<< /Type /Page /Count 1 /Kids [3 0 R] >>") + page(3), 1, true},
      {"a root stored as a stream",
       kCatalog + obj(2, "<< /Type /Pages /Count 1 /Kids [3 0 R] /Length {{streamlen}} >>\nstream\nx\nendstream") +
           page(3),
       1, false},
  };
}

TEST(PageCount, TrustsTheRootCountOnlyWhenTheKidsAgree) {
  for (const CountCase& c : count_cases()) {
    SCOPED_TRACE(c.name);
    DocPtr doc = test::open_objects(c.objects);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->page_count(), c.count);
    // The walk leaves its list in the cache, while a trusted count leaves none, so the pointer
    // shows which way was taken.
    EXPECT_EQ(doc->page_caches().list != nullptr, c.walked) << "whether the tree was walked";
    EXPECT_EQ(doc->page_count(), c.count) << "cached";
  }
}

TEST(PageCount, RepairedFileIsWalked) {
  auto fixture = kx::testing::PdfFixture::from_template(
      test::pdf_text(kCatalog + root("3", "3 0 R 4 0 R") + page(3) + page(4) + filler(5, 6)));
  // Cuts off everything from the table onward, so opening has to rebuild it from the objects.
  fixture.truncate(fixture.xref_offset);  // no table: rebuilt by scanning
  DocPtr doc = test::open_bytes(fixture.bytes);
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->was_repaired());
  // The two pages found by the walk, not the 3 that the root declares.
  EXPECT_EQ(doc->page_count(), 2u);
  EXPECT_NE(doc->page_caches().list, nullptr);
}

TEST(PageCount, CachedListDecidesTheCount) {
  const std::string objects = kCatalog + root("10", "3 0 R 4 0 R 5 0 R 6 0 R") + empty_node(3, "2") +
                              empty_node(4, "3") + empty_node(5, "1") + empty_node(6, "4") + filler(7, 12);
  DocPtr doc = test::open_objects(objects);
  ASSERT_TRUE(doc);
  // Asking for the list forces the walk, which finds no page in the empty nodes. Counted first,
  // the same tree would give 10, as in the case table above, so the order of these two calls
  // matters.
  EXPECT_EQ(doc->page_list()->size(), 0u);
  EXPECT_EQ(doc->page_count(), 0u) << "once a list is cached, the count is its length";
}

TEST(PageCount, FollowsEditsOfTheTree) {
  DocPtr doc = test::open_objects(kCatalog + root("2", "3 0 R 4 0 R") + page(3) + page(4) + filler(5, 6));
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->page_count(), 2u);
  // Lists page 3 twice, so the kids add up to the new count of 3. The 2 counted before must not
  // survive the edit.
  test::put_edited(*doc, 2, test::parse("<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R 3 0 R] >>"));
  EXPECT_EQ(doc->page_count(), 3u);
  EXPECT_EQ(doc->page_caches().list, nullptr) << "the edited root vouches for its count";
  // Page 4 becomes a node declaring two pages. With the root edited next, the sum is 1 for page 3
  // plus 2 for this node, which matches the root's 3.
  test::put_edited(*doc, 4, test::parse("<< /Type /Pages /Count 2 /Kids [3 0 R 3 0 R] >>"));
  test::put_edited(*doc, 2, test::parse("<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R] >>"));
  EXPECT_EQ(doc->page_count(), 3u);
  EXPECT_EQ(doc->page_caches().list, nullptr) << "the edited kid declares two pages";
  // The kids still account for 3, not 5, so the tree is walked: page 3 directly, then twice
  // through node 4.
  test::put_edited(*doc, 2, test::parse("<< /Type /Pages /Count 5 /Kids [3 0 R 4 0 R] >>"));
  EXPECT_EQ(doc->page_count(), 3u) << "walked";
}

TEST(PageCount, DeclaredCountsOfKids) {
  DocPtr doc = test::open_objects(kCatalog + root("1", "3 0 R") + page(3) + obj(4, "<< /Kids [] /Count 5.5 >>") +
                                  obj(5, "<< /Kids [] /Count -1 >>") + obj(6, "<< /Type /Page /Kids [] >>") +
                                  obj(7, "[1]") + obj(8, "<< /Kids [] /Count 2 /Length 0 >>\nstream\n\nendstream"));
  ASSERT_TRUE(doc);
  // `declared` is what a kid claims without being walked, empty when it makes no usable claim;
  // `counted` is what count_kid_pages gives for that kid alone.
  struct Case {
    const char* kid;
    std::optional<uint64_t> declared;
    uint64_t counted;  // by count_kid_pages
  };
  // The two differ where the claim and the content part: object 6 is a /Page with an empty /Kids,
  // declared as 1 and counted as 0. A /Count of 5.5 is cut to 5. Without /Kids a dictionary is one
  // page, so its /Count 4 is ignored. The array and the missing object 9 declare nothing but count
  // as one page each.
  const Case cases[] = {
      {"3 0 R", 1, 1},
      {"4 0 R", 5, 5},
      {"5 0 R", std::nullopt, 0},
      {"6 0 R", 1, 0},
      {"7 0 R", std::nullopt, 1},
      {"8 0 R", 2, 1},
      {"9 0 R", std::nullopt, 1},
      {"<< /Count 4 /Kids [] >>", 4, 4},
      {"<< /Count 4 >>", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kid);
    const Object kid = test::parse(c.kid);
    EXPECT_EQ(doc->declared_page_count(kid), c.declared);
    // The span covers the single kid, so its count is not mixed with that of others.
    EXPECT_EQ(doc->count_kid_pages(std::span<const Object>(&kid, 1)), c.counted);
  }
}

}  // namespace
}  // namespace kx
