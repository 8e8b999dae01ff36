// Flattening page trees, intact and damaged: the pages listed, their order
// and the warnings recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_test_support.h"

namespace kx {
namespace {

using test::describe;
using test::kCatalog;
using test::obj;
using test::page;

// `kids` is pasted between the brackets as it stands, so a case can pass references, direct
// dictionaries, other values or nothing at all.
std::string kids_node(uint32_t num, std::string_view kids, std::string_view extra = "") {
  return obj(num, "<< /Type /Pages /Kids [" + std::string(kids) + "] " + std::string(extra) + " >>");
}

// Each item is followed by a space, the last one too, so more kids can be appended directly, as in
// `repeated("3 0 R", 90) + "4 0 R 3 0 R"`.
std::string repeated(std::string_view item, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += std::string(item) + " ";
  return out;
}

// Adds no separator: the item carries its own. "3" plus 84 times " 3" is the expected text for 85
// listings of page 3.
std::string joined(std::string_view item, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += item;
  return out;
}

// Nodes 2 (the root, depth 0) to `last_node`, each the only kid of the one
// before; the root's second kid is page 100, at depth 1.
std::string chain_of_nodes(uint32_t last_node, std::string_view last_kids) {
  // Node n sits at depth n - 2. With `last_node` 65 the last node is at depth 63 and its kid, page
  // 66, at depth 64, which is still listed; with 66 the last node itself is at depth 64 and its
  // kids are refused. Page 100 comes after the deep branch in the root's kids, so seeing it in the
  // result shows that the walk went on with the siblings.
  std::string out = kids_node(2, "3 0 R 100 0 R");
  // Stops one short of `last_node`, which gets the caller's kids instead. `last_node` must be at
  // least 3, or object 2 would be written twice.
  for (uint32_t n = 3; n < last_node; ++n) out += kids_node(n, std::to_string(n + 1) + " 0 R");
  out += kids_node(last_node, last_kids);
  return out + page(100);
}

// `pages` is written the way describe() prints a list: a bare object number for a page object, "p"
// and the number for a placeholder, "d" for a page given as a direct dictionary. `warnings` must
// match in full and in order, but covers only what building the list records, not what opening the
// file does.
struct WalkCase {
  const char* name;
  std::string objects;
  std::string pages;
  std::vector<std::string> warnings;
};

// Object 2 is the tree's root wherever kCatalog is used; cases that need another /Pages entry, or
// none, write their own object 1. In the case with another generation, 3 1 R does not match the
// ancestor 3 0 R, so object 3 is walked a second time and page 4 is listed twice; only there does
// 3 1 R meet itself as an ancestor and get the cycle warning.
std::vector<WalkCase> walk_cases() {
  // These warnings stay recorded even when a page object found by the search takes the place of
  // the placeholders.
  const std::string unusable_8 = "page tree node 8 0 R is unusable: an empty page stands in for it";
  const std::string unusable_9 = "page tree node 9 0 R is unusable: an empty page stands in for it";
  // The two allowance cases sit on either side of the limit of 84. In the first, page 3 is listed
  // 91 times, which is 90 repeats, so the list is cut to one of each; in the second, 85 listings
  // are exactly 84 repeats and stay. That second case defines page 4 without listing it, which
  // keeps the table at 5 entries and so the allowance the same.
  return {
      {"intact two-level tree",
       kCatalog + kids_node(2, "3 0 R 5 0 R 4 0 R") + page(3) + page(4) + kids_node(5, "6 0 R 7 0 R") + page(6) +
           page(7),
       "3 6 7 4",
       {}},
      {"pages referring straight to a page", kCatalog + obj(2, "<< /Type /Page >>"), "2", {}},
      {"a kid without /Type and /Kids is a page; /Type /Page with /Kids is a page; /Pages without /Kids is nothing",
       kCatalog + kids_node(2, "3 0 R 4 0 R 5 0 R 6 0 R") + obj(3, "<< >>") +
           obj(4, "<< /Type /Page /Kids [6 0 R] >>") + obj(5, "<< /Type /Pages >>") + page(6),
       "3 4 6",
       {}},
      {"/Kids not an array makes a page unless /Type is /Pages",
       kCatalog + kids_node(2, "3 0 R 4 0 R") + obj(3, "<< /Kids 7 >>") + obj(4, "<< /Type /Pages /Kids 7 >>"),
       "3",
       {}},
      {"/Kids given by reference", kCatalog + obj(2, "<< /Type /Pages /Kids 7 0 R >>") + obj(7, "[3 0 R]") + page(3),
       "3",
       {}},
      {"direct kids: a dictionary is a page, other values are dropped",
       kCatalog + kids_node(2, "<< /Type /Page >> 42 (x) 3 0 R") + page(3),
       "d 3",
       {}},
      {"a page stored as a stream",
       kCatalog + kids_node(2, "3 0 R") + obj(3, "<< /Type /Page /Length {{streamlen}} >>\nstream\nxy\nendstream"),
       "3",
       {}},
      {"an empty /Kids array adds nothing",
       kCatalog + kids_node(2, "5 0 R 3 0 R") + kids_node(5, "") + page(3),
       "3",
       {}},
      {"the same page listed twice is listed twice",
       kCatalog + kids_node(2, "3 0 R 4 0 R 3 0 R") + page(3) + page(4),
       "3 4 3",
       {}},
      // 5 entries in the table (0 to 4): the allowance is 4 x 5 + 64 = 84 repeats.
      {"repeats beyond the allowance are cut back to one of each",
       kCatalog + kids_node(2, repeated("3 0 R", 90) + "4 0 R 3 0 R") + page(3) + page(4),
       "3 4",
       {"page tree too large: it lists the same page objects over and over; each page is kept once"}},
      {"repeats within the allowance stay",
       kCatalog + kids_node(2, repeated("3 0 R", 85)) + page(3) + page(4),
       "3" + joined(" 3", 84),
       {}},
      {"a node that lists its ancestors: one warning per build",
       kCatalog + kids_node(2, "3 0 R") + kids_node(3, "4 0 R 2 0 R 3 0 R 5 0 R") + page(4) + page(5),
       "4 5",
       {"cycle in page tree ignored"}},
      {"a reference with another generation is no ancestor",
       kCatalog + kids_node(2, "3 0 R") + kids_node(3, "4 0 R 3 1 R") + obj(4, "<< >>"),
       "4 4",
       {"cycle in page tree ignored"}},
      {"a page 64 levels below the root is listed", kCatalog + chain_of_nodes(65, "66 0 R") + page(66), "66 100", {}},
      {"the kids of a node at depth 64 are skipped, each with a warning",
       kCatalog + chain_of_nodes(66, "67 0 R 68 0 R") + page(67) + page(68),
       "100",
       {"page tree nested too deeply: subtree ignored", "page tree nested too deeply: subtree ignored"}},
      {"a missing kid becomes a placeholder", kCatalog + kids_node(2, "3 0 R 9 0 R") + page(3), "3 p9", {unusable_9}},
      {"a kid of the wrong kind becomes a placeholder",
       kCatalog + kids_node(2, "3 0 R 4 0 R") + page(3) + obj(4, "[1 2 3]"),
       "3 p4",
       {"page tree node 4 0 R is unusable: an empty page stands in for it"}},
      {"only placeholders and no page object in the file",
       kCatalog + kids_node(2, "8 0 R 9 0 R"),
       "p8 p9",
       {unusable_8, unusable_9,
        "no page object could be loaded: 2 empty page(s) stand in for the page tree's kids"}},
      {"only placeholders, but the file holds a page object",
       kCatalog + kids_node(2, "8 0 R 9 0 R") + page(5),
       "5",
       {unusable_8, unusable_9}},
      {"the root is missing: the search lists page objects in number order",
       obj(1, "<< /Type /Catalog /Pages 9 0 R >>") + page(4) + page(3) + obj(5, "<< /Type /Pages >>"),
       "3 4",
       {}},
      {"the root has no /Kids: the search runs",
       kCatalog + obj(2, "<< /Type /Pages /Count 2 >>") + page(3) + obj(4, "<< /Type /Page >>"),
       "3 4",
       {}},
      {"a catalog without /Pages: the search runs", obj(1, "<< /Type /Catalog >>") + page(3), "3", {}},
      {"no pages anywhere", kCatalog + kids_node(2, ""), "", {}},
      {"the search skips page streams",
       obj(1, "<< /Type /Catalog >>") + obj(3, "<< /Type /Page /Length {{streamlen}} >>\nstream\nxy\nendstream"),
       "",
       {}},
  };
}

TEST(PageTreeWalk, ListsPagesAndRecordsDamage) {
  for (const WalkCase& c : walk_cases()) {
    SCOPED_TRACE(c.name);
    DocPtr doc = test::open_objects(c.objects);
    ASSERT_TRUE(doc);
    // Opening may record warnings of its own. The count must be taken before page_list() builds
    // the list, so that the new ones can be told apart.
    const auto before = doc->warnings().size();
    auto list = doc->page_list();
    EXPECT_EQ(describe(*list), c.pages);
    auto warnings = doc->warnings();
    // Drops the first `before` entries, which relies on warnings being appended in order.
    warnings.erase(warnings.begin(), warnings.begin() + static_cast<ptrdiff_t>(before));
    EXPECT_EQ(warnings, c.warnings);
  }
}

// Both bounds end in the same warning, so the page count tells which one was hit. Ten direct pages
// stay well under 32 visits and are cut at 8 pages; forty empty nodes use up the 32 visits before
// the page behind them is reached, which leaves 0.
TEST(PageTreeWalk, PageAndVisitBoundsStopTheWalk) {
  struct Case {
    const char* name;
    std::string kids;
    size_t pages;
  };
  // With a count limit of 8 the walk lists at most 8 pages and makes at most 32 visits.
  const Case cases[] = {
      {"page limit", repeated("<< /Type /Page >>", 10), 8},
      {"visit budget", repeated("<< /Kids [] >>", 40) + "<< /Type /Page >>", 0},
  };
  Limits limits;
  limits.count_limit = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The kids are direct dictionaries, so the file holds no page object that a search could list
    // in place of the cut-off tree.
    DocPtr doc = test::open_objects(kCatalog + kids_node(2, c.kids), limits);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->page_list()->size(), c.pages);
    // Compares all warnings of the document, so opening it must not have recorded any.
    EXPECT_EQ(doc->warnings(), std::vector<std::string>{"page tree too large: remaining pages ignored"});
  }
}

TEST(PageTreeWalk, InheritsAttributesDownTheTree) {
  // Page 4 lies under node 3, which lies under the root; page 5 hangs from the root itself, so
  // nothing that node 3 sets may reach it.
  DocPtr doc = test::open_objects(
      kCatalog + obj(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /MediaBox [0 0 100 100] /Resources 9 0 R >>") +
      obj(3, "<< /Type /Pages /Kids [4 0 R] /Rotate 90 /CropBox [1 1 50 50] >>") +
      obj(4, "<< /Type /Page /MediaBox [0 0 10 10] /UserUnit 2 >>") + obj(5, "<< /Type /Page /Rotate 7 0 R >>") +
      obj(7, "180") + obj(9, "<< >>"));
  ASSERT_TRUE(doc);
  auto list = doc->page_list();
  ASSERT_EQ(describe(*list), "4 5");
  // What the ancestors hand down; a page's own values are read with the page.
  const PageAttrs& a = list->inherited_of((*list)[0]);
  // Node 3 sets no /MediaBox, so the root's passes through it. Page 4's own [0 0 10 10] does not
  // show here.
  EXPECT_EQ(a.media_box, test::parse("[0 0 100 100]"));
  EXPECT_EQ(a.crop_box, test::parse("[1 1 50 50]"));
  EXPECT_EQ(a.rotate, Object::from_int(90));
  EXPECT_EQ(a.resources, Object::from_ref(9, 0)) << "an inherited reference stays a reference";
  const PageAttrs& b = list->inherited_of((*list)[1]);
  EXPECT_EQ(b.media_box, test::parse("[0 0 100 100]"));
  EXPECT_FALSE(b.crop_box.has_value());
  // Page 5's own /Rotate is not an inherited value; it shows up only in the page read below.
  EXPECT_FALSE(b.rotate.has_value());
  // The three are the empty set, the root's and node 3's. Pages 4 and 5 set attributes too but add
  // no set.
  EXPECT_EQ(list->inherited.size(), 3u) << "one set for each node that sets an attribute, and the empty set";

  auto first = doc->page(0);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->media_box, (Rect{0, 0, 10, 10})) << "the page's own box in place of the inherited one";
  // The inherited crop box [1 1 50 50] is cut to the page's own media box [0 0 10 10], giving 1,
  // 1, 10, 10.
  EXPECT_EQ(first->crop_box, (Rect{1, 1, 10, 10}));
  EXPECT_EQ(first->rotation, 90);
  auto second = doc->page(1);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->rotation, 180) << "the page's own /Rotate, through a reference";
  EXPECT_EQ(second->media_box, (Rect{0, 0, 100, 100}));
}

// Here attributes are gathered upwards from each page found, through /Parent, instead of being
// carried down from the root.
TEST(PageTreeWalk, SearchInheritsAlongParentChains) {
  // No usable tree: the root's /Kids is missing. Page 4's parents: 3, then 2.
  DocPtr doc = test::open_objects(
      kCatalog + obj(2, "<< /Type /Pages /MediaBox [0 0 300 300] /Rotate 90 >>") +
      obj(3, "<< /Type /Pages /Parent 2 0 R /Rotate 180 >>") + obj(4, "<< /Type /Page /Parent 3 0 R >>") +
      obj(5, "<< /Type /Page /Parent 6 0 R /Rotate 270 >>") + obj(6, "<< /Parent 6 0 R /MediaBox [0 0 5 5] >>"));
  ASSERT_TRUE(doc);
  auto list = doc->page_list();
  // Object 6 has no /Type, so the search does not take it for a page, yet it still serves as page
  // 5's parent.
  ASSERT_EQ(describe(*list), "4 5");
  EXPECT_EQ(list->inherited_of((*list)[0]).media_box, test::parse("[0 0 300 300]"));
  // The nearest ancestor wins: node 3's 180 hides the root's 90, while the media box, which node 3
  // lacks, comes from the root.
  EXPECT_EQ(list->inherited_of((*list)[0]).rotate, Object::from_int(180));
  EXPECT_EQ(list->inherited_of((*list)[1]).media_box, test::parse("[0 0 5 5]")) << "a parent loop stops after 64 steps";
  auto second = doc->page(1);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->rotation, 270);
  EXPECT_EQ(second->media_box, (Rect{0, 0, 5, 5}));
}

TEST(PageTreeWalk, ListIsCachedUntilTheTreeIsInvalidated) {
  DocPtr doc = test::open_objects(kCatalog + kids_node(2, "3 0 R 9 0 R") + page(3));
  ASSERT_TRUE(doc);
  // Holding this list also keeps its address in use, so the later check that the rebuilt list is a
  // different one cannot be misled by a reused address.
  auto first = doc->page_list();
  EXPECT_EQ(doc->page_list(), first) << "the same shared list";
  EXPECT_EQ(doc->warnings().size(), 1u) << "warnings of a build are recorded once";
  EXPECT_EQ(*doc->page_caches().untyped_page_numbers, std::unordered_set<uint32_t>{9})
      << "placeholders lack /Type /Page";

  test::put_edited(*doc, 2, test::parse("<< /Type /Pages /Kids [3 0 R 3 0 R] >>"));
  // Asked before page_list() is called again, so the caches themselves must already reflect the
  // edit: number 9 is gone and page 3 has its /Type.
  EXPECT_TRUE(doc->page_caches().untyped_page_numbers->empty());
  auto second = doc->page_list();
  EXPECT_NE(second, first);
  EXPECT_EQ(describe(*second), "3 3") << "the edited tree";
  EXPECT_EQ(describe(*first), "3 p9") << "holders keep the old list";
  // One reference for each listed page, so a page listed twice appears twice.
  EXPECT_EQ(doc->page_refs(), (std::vector<std::optional<ObjRef>>{ObjRef{3, 0}, ObjRef{3, 0}}));
}

TEST(PageTreeWalk, UntypedPagesAreRecordedWithTheList) {
  DocPtr doc = test::open_objects(kCatalog + kids_node(2, "3 0 R 4 0 R 5 0 R << >>") + page(3) +
                                  obj(4, "<< /Type /Pagex >>") + obj(5, "<< /Type (Page) >>"));
  ASSERT_TRUE(doc);
  // Objects 4 and 5 count as pages although their /Type is not the name /Page: one is another
  // name, the other a string.
  EXPECT_EQ(describe(*doc->page_list()), "3 4 5 d");
  // The direct dictionary lacks /Type as well, but it has no object number to record.
  EXPECT_EQ(*doc->page_caches().untyped_page_numbers, (std::unordered_set<uint32_t>{4, 5}));
}

}  // namespace
}  // namespace kx
