// Pages found by the counts: reaching a page reads the nodes on its path,
// not the whole tree; what it finds equals the flattened list, and trees
// whose counts lie are flattened as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <shared_mutex>
#include <string>
#include <vector>

#include "kx/testing/heap_hooks.h"
#include "page_test_support.h"

namespace kx {
namespace {

using test::obj;

constexpr uint32_t kFirstPage = 3;

// Catalog 1, root 2, pages from 3 on, then the nodes: every node holds up
// to `fan_out` kids. Nodes hand down boxes and rotations of their own (by
// their numbers) and some pages override them, so that each page's
// inherited attributes depend on its path.
std::string tree_objects(uint32_t pages, uint32_t fan_out) {
  struct Item {
    uint32_t num;
    uint64_t pages;
  };
  std::vector<Item> level;
  for (uint32_t i = 0; i < pages; ++i) level.push_back({kFirstPage + i, 1});
  uint32_t next = kFirstPage + pages;
  std::vector<uint32_t> parent(next, 2);
  std::vector<std::pair<uint32_t, std::string>> nodes;  // bodies without /Parent
  while (level.size() > fan_out) {
    std::vector<Item> upper;
    for (size_t i = 0; i < level.size(); i += fan_out) {
      const uint32_t node = next++;
      parent.resize(next, 2);
      std::string kids;
      uint64_t count = 0;
      for (size_t k = i; k < std::min<size_t>(level.size(), i + fan_out); ++k) {
        kids += std::to_string(level[k].num) + " 0 R ";
        count += level[k].pages;
        parent[level[k].num] = node;
      }
      upper.push_back({node, count});
      std::string keys = node % 3 == 0 ? " /MediaBox [0 0 " + std::to_string(100 + node) + " 500]" : "";
      if (node % 5 == 0) keys += " /Rotate 90";
      nodes.emplace_back(node, "<< /Type /Pages /Count " + std::to_string(count) + " /Kids [" + kids + "]" + keys);
    }
    level = std::move(upper);
  }
  std::string root_kids;
  for (const Item& it : level) root_kids += std::to_string(it.num) + " 0 R ";

  std::string out = obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                    obj(2, "<< /Type /Pages /Count " + std::to_string(pages) +
                               " /MediaBox [0 0 612 792] /Kids [" + root_kids + "] >>");
  for (uint32_t i = 0; i < pages; ++i) {
    const uint32_t num = kFirstPage + i;
    out += obj(num, "<< /Type /Page /Parent " + std::to_string(parent[num]) + " 0 R" +
                        (i % 7 == 0 ? " /Rotate 180" : "") + " >>");
  }
  for (const auto& [num, body] : nodes) out += obj(num, body + " /Parent " + std::to_string(parent[num]) + " 0 R >>");
  return out;
}

std::string tree_bytes(std::string_view objects) {
  return testing::PdfFixture::from_template(test::pdf_text(objects)).bytes;
}

// The first `count` page records as text: reference, boxes and rotation.
std::string describe_pages(const Document& doc, uint64_t count) {
  std::string out;
  for (uint64_t i = 0; i < count; ++i) {
    auto page = doc.page(i);
    if (!page.ok()) return "page " + std::to_string(i) + ": " + page.error().to_string();
    const Rect& m = page->media_box;
    out += (page->reference ? std::to_string(page->reference->num) : std::string("-")) + ":" +
           std::to_string(int(m.x1)) + "x" + std::to_string(int(m.y1)) + "/" + std::to_string(page->rotation) + " ";
  }
  return out;
}

bool list_built(const Document& doc) {
  std::shared_lock lock(doc.page_caches().list_lock);
  return doc.page_caches().list != nullptr;
}

TEST(PageLookup, ReadsOnlyThePathToAPage) {
  struct Case {
    const char* name;
    uint32_t pages;
    uint32_t fan_out;
    // Catalog, root, the nodes on the path with their kids, and the root's
    // kids that vouch for its count; a walk reads every page.
    uint64_t most_objects_read;
  };
  const Case cases[] = {
      {"balanced, fan-out 10, three levels", 1000, 10, 50},
      {"flat, one kid per page", 3000, 3000, 6},
      {"flat below one node", 2000, 2000 - 1, 12},
  };
  for (const Case& c : cases) {
    const std::string bytes = tree_bytes(tree_objects(c.pages, c.fan_out));
    for (uint64_t index : {uint64_t{0}, uint64_t{c.pages / 2 + 1}, uint64_t{c.pages - 1}}) {
      DocPtr doc = test::open_bytes(bytes);
      ASSERT_TRUE(doc) << c.name;
      const uint64_t before = doc->source().objects_parsed();
      auto page = doc->page(index);
      ASSERT_TRUE(page.ok()) << c.name;
      ASSERT_TRUE(page->reference) << c.name;
      EXPECT_EQ(page->reference->num, kFirstPage + index) << c.name << " page " << index;
      EXPECT_LE(doc->source().objects_parsed() - before, c.most_objects_read) << c.name << " page " << index;
      EXPECT_FALSE(list_built(*doc)) << c.name;
      EXPECT_EQ(doc->page_count(), c.pages) << c.name;
    }
  }
}

// Trees read once by the counts and once through the flattened list give
// the same pages; where the counts lie or the page needs the list's
// bookkeeping, the lookup leaves the page to the list.
TEST(PageLookup, AgreesWithTheFlattenedList) {
  const std::string catalog = obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  auto page = [](uint32_t num, uint32_t parent = 2) {
    return obj(num, "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R >>");
  };
  auto node = [](uint32_t num, std::string_view count, std::string_view kids) {
    return obj(num, "<< /Type /Pages /Count " + std::string(count) + " /Kids [" + std::string(kids) + "] >>");
  };
  struct Case {
    const char* name;
    std::string objects;
    bool counts_hold;  // the lookup answers without the list
  };
  const Case cases[] = {
      {"balanced with inherited boxes and rotations", tree_objects(300, 4), true},
      {"fan-out not dividing the pages", tree_objects(100, 3), true},
      {"a node declaring more pages than it holds",
       catalog + node(2, "5", "5 0 R 6 0 R 7 0 R") + node(5, "3", "3 0 R 4 0 R") + page(3, 5) + page(4, 5) + page(6) +
           page(7),
       false},
      {"a node declaring fewer pages than it holds",
       catalog + node(2, "3", "5 0 R 6 0 R 7 0 R") + node(5, "1", "3 0 R 4 0 R") + page(3, 5) + page(4, 5) + page(6) +
           page(7),
       false},
      {"a page without /Type",
       catalog + node(2, "3", "3 0 R 4 0 R 5 0 R") + page(3) + obj(4, "<< /Parent 2 0 R /Rotate 90 >>") + page(5),
       false},
      {"a kid that is /Type /Pages without /Kids",
       catalog + node(2, "2", "3 0 R 4 0 R 5 0 R") + page(3) + obj(4, "<< /Type /Pages /Count 0 >>") + page(5), false},
      {"a node listing the root again",
       catalog + node(2, "3", "3 0 R 5 0 R") + page(3) + node(5, "2", "2 0 R 4 0 R") + page(4, 5), false},
      {"a kid that is not a dictionary",
       catalog + node(2, "3", "3 0 R 4 0 R 5 0 R") + page(3) + obj(4, "(not a page)") + page(5), false},
      {"a page written inside /Kids",
       catalog + node(2, "3", "3 0 R << /Type /Page /MediaBox [0 0 10 20] >> 4 0 R") + page(3) + page(4), true},
      {"an empty node among the kids",
       catalog + node(2, "2", "3 0 R 5 0 R") + page(3) + node(5, "1", "6 0 R 4 0 R") + node(6, "0", "") + page(4, 5),
       true},
  };
  for (const Case& c : cases) {
    const std::string bytes = tree_bytes(c.objects);
    DocPtr by_counts = test::open_bytes(bytes);
    DocPtr by_list = test::open_bytes(bytes);
    ASSERT_TRUE(by_counts && by_list) << c.name;
    (void)by_list->page_list();
    // A count the root vouches for stays, whatever the list holds: pages
    // beyond the shorter count are compared by the page record tests.
    const uint64_t count = std::min(by_counts->page_count(), by_list->page_count());
    EXPECT_EQ(describe_pages(*by_counts, count), describe_pages(*by_list, count)) << c.name;
    EXPECT_EQ(list_built(*by_counts), !c.counts_hold) << c.name;
  }
}

// Visiting every page of a flat tree one by one, as a view laying out a
// document does, parses each page about once: the node's first and last
// kids, which vouch for it on every lookup, are read once, not per page,
// and the counts of a node's kids summed by one lookup serve the next
// ones, which read only the kid they go down to. An edit of those kids is
// still seen by the next lookup.
TEST(PageLookup, VisitingEveryPageOfAFlatTreeParsesEachOnce) {
  struct Case {
    const char* name;
    uint32_t pages;
    uint32_t fan_out;
    uint64_t nodes;  // parsed once each besides the pages
  };
  const Case cases[] = {
      {"flat, one kid per page", 1000, 1000, 0},
      {"flat below one node", 600, 600 - 1, 1},
      {"flat, fewer kids than a probed node", 60, 60, 0},
      {"nodes of six kids", 216, 6, 36 + 6},
  };
  for (const Case& c : cases) {
    DocPtr doc = test::open_bytes(tree_bytes(tree_objects(c.pages, c.fan_out)));
    ASSERT_TRUE(doc) << c.name;
    const std::string before = describe_pages(*doc, c.pages);
    const uint64_t parsed = doc->source().objects_parsed();
    EXPECT_EQ(describe_pages(*doc, c.pages), before) << c.name;
    // A few objects besides the pages: the catalog, the nodes, the probes.
    EXPECT_LE(doc->source().objects_parsed() - parsed, c.pages + c.nodes + 8) << c.name;
    EXPECT_FALSE(list_built(*doc)) << c.name;

    test::put_edited(*doc, kFirstPage, test::parse("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 50] >>"));
    auto first = doc->page(0);
    ASSERT_TRUE(first.ok()) << c.name;
    EXPECT_EQ(first->media_box.x1, 40) << c.name;
    // The flat node's last kid no longer a page: the lookup sees it and
    // leaves the page to the list.
    test::put_edited(*doc, kFirstPage + c.fan_out - 1, test::parse("<< /Type /Pages /Count 0 /Kids [] >>"));
    ASSERT_TRUE(doc->page(1).ok()) << c.name;
    EXPECT_TRUE(list_built(*doc)) << c.name;
  }
}

// A page that is costly to parse (here 3,000 annotation references) is read
// afresh by every lookup by the counts: after a few such lookups the page
// is taken from the list instead, which holds it without parsing it again.
TEST(PageLookup, PagesCostlyToParseSoonComeFromTheList) {
  std::string annots;
  for (int i = 0; i < 3000; ++i) annots += "10 0 R ";
  DocPtr doc = test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                  obj(2, "<< /Type /Pages /Count 1 /Kids [3 0 R] >>") +
                                  obj(3, "<< /Type /Page /Parent 2 0 R /Annots [" + annots + "] >>"));
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->page_spot(0));
  EXPECT_FALSE(list_built(*doc));
  int lookups = 1;
  for (; lookups < 100 && !list_built(*doc); ++lookups) ASSERT_TRUE(doc->page_spot(0));
  EXPECT_TRUE(list_built(*doc));
  EXPECT_LE(lookups, 30);
  const uint64_t parsed = doc->source().objects_parsed();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(doc->page_spot(0)->reference, (ObjRef{3, 0}));
  EXPECT_EQ(doc->source().objects_parsed(), parsed);
}

// The list's untyped page numbers are known once a lookup needed the list,
// so that an edit of such a page still moves its revision.
TEST(PageLookup, UntypedPageLeavesTheLookupToTheList) {
  DocPtr doc = test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                  obj(2, "<< /Type /Pages /Count 2 /Kids [3 0 R 4 0 R] >>") +
                                  obj(3, "<< /Type /Page /Parent 2 0 R >>") + obj(4, "<< /Parent 2 0 R >>"));
  ASSERT_TRUE(doc);
  ASSERT_TRUE(doc->page(0).ok());
  EXPECT_FALSE(list_built(*doc));
  ASSERT_TRUE(doc->page(1).ok());
  EXPECT_TRUE(list_built(*doc));
  std::shared_lock lock(doc->page_caches().untyped_lock);
  EXPECT_TRUE(doc->page_caches().untyped_page_numbers->contains(4));
}

// A flat tree of many pages: counting it and reading its last page holds
// the cross-reference table and the root's array of references, a few
// words a page, and no list of the pages nor a dictionary per page.
TEST(PageLookup, FlatTreeCostsAFewWordsAPage) {
  constexpr uint32_t kPages = 50000;
  std::string objects = obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (uint32_t i = 0; i < kPages; ++i) {
    kids += std::to_string(kFirstPage + i) + " 0 R ";
    objects += obj(kFirstPage + i,
                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(i % 500 + 1) + " 9] >>");
  }
  objects += obj(2, "<< /Type /Pages /Count " + std::to_string(kPages) + " /Kids [" + kids + "] >>");
  const std::string bytes = tree_bytes(objects);
  objects.clear();
  objects.shrink_to_fit();
  kids.clear();
  kids.shrink_to_fit();

  const int64_t before = testing::heap_live_bytes();
  testing::reset_heap_peak();
  {
    DocPtr doc = test::open_bytes(bytes);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->page_count(), kPages);
    auto last = doc->page(kPages - 1);
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last->media_box.x1, float((kPages - 1) % 500 + 1));
    EXPECT_FALSE(list_built(*doc));
    const int64_t file = static_cast<int64_t>(bytes.size());
    const int64_t peak = testing::heap_peak_bytes() - before - file;
    // The table's entry and the root's reference take 32 bytes a page, and
    // their parse as much again for a moment; a list of the pages alone
    // would take 100.
    EXPECT_LT(peak / kPages, 80) << "peak heap bytes per page";
  }
}

// Flattening asks the caller's stop every thousand or so kids or objects
// searched: raised at the Nth question, finding a page fails with the
// stop's error there and then, having read little of the tree, and keeps
// no list; asked again without a stop, the same document lists every page.
TEST(PageLookup, FlatteningStopsAtTheQuestionThatRaisedTheStop) {
  constexpr uint32_t kPages = 5000;
  const std::string tree = tree_objects(kPages, 100);
  const std::string root_count = "/Count " + std::to_string(kPages) + " /MediaBox";
  ASSERT_NE(tree.find(root_count), std::string::npos);
  std::string lying = tree;
  lying.replace(lying.find(root_count), root_count.size(), "/Count 7 /MediaBox");
  std::string no_tree = tree;
  no_tree.replace(no_tree.find("/Pages 2 0 R"), 12, "/Pages 900000 0 R");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"a root whose count lies", tree_bytes(lying)},
      {"no usable tree: the file is searched for pages", tree_bytes(no_tree)},
  };
  for (const Case& c : cases) {
    for (const uint32_t stop_at : {1u, 3u}) {
      SCOPED_TRACE(std::string(c.name) + ", stopped at question " + std::to_string(stop_at));
      DocPtr doc = test::open_bytes(c.bytes);
      ASSERT_TRUE(doc);
      uint32_t asked = 0;
      const CallerStop stop{[&] { return ++asked >= stop_at; }, Error::other("stopped here")};
      const uint64_t parsed_before = doc->source().objects_parsed();
      Result<Page> page = doc->page(kPages - 1, stop);
      ASSERT_FALSE(page.ok());
      EXPECT_EQ(page.error(), stop.error);
      EXPECT_EQ(asked, stop_at);
      // Each question comes after some thousand objects at most.
      EXPECT_LT(doc->source().objects_parsed() - parsed_before, (stop_at + 1) * 1100u);
      EXPECT_FALSE(list_built(*doc));
      Result<uint64_t> count = doc->page_count(stop);
      ASSERT_FALSE(count.ok());
      EXPECT_EQ(count.error(), stop.error);

      EXPECT_EQ(doc->page_count(), kPages);
      EXPECT_TRUE(list_built(*doc));
      Result<Page> last = doc->page(kPages - 1, stop);
      ASSERT_TRUE(last.ok()) << last.error().to_string();
      EXPECT_EQ(last->reference->num, kFirstPage + kPages - 1);
    }
  }
}

}  // namespace
}  // namespace kx
