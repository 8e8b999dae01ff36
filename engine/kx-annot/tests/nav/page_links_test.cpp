/*
 * Builds small documents in memory and checks both directions of link handling: page_links reading
 * annotations into display rectangles and resolved targets, and add_link turning a rectangle and a
 * target text into a stored annotation. Display space has its origin at the top left and follows
 * the page's rotation, while /Rect and destinations stay in PDF user space, so many expected
 * numbers are converted ones. Page arguments and resolved pages count from 0, but "#page=" texts
 * count from 1. In these fixtures the page objects start at 10, so 11 0 R is page 1.
 */
#include "kx/annot/page_links.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kx/annot/pdf_values.h"
#include "nav_fixture.h"

namespace kx {
namespace {

using testing::NavDoc;

// The name of every key of a dictionary, in order.
std::vector<std::string> keys_of(const Dict& d) {
  std::vector<std::string> keys;
  for (const DictEntry& e : d) keys.emplace_back(e.key.view());
  return keys;
}

// Non-fatal checks let one run report all the edges that are off, each labelled with what.
void expect_rect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x0, want.x0, 0.01) << what;
  EXPECT_NEAR(got.y0, want.y0, 0.01) << what;
  EXPECT_NEAR(got.x1, want.x1, 0.01) << what;
  EXPECT_NEAR(got.y1, want.y1, 0.01) << what;
}

TEST(PageLinks, ListsLinksWithOrderedDisplayRectanglesAndTargets) {
  // Objects 20, 23 and 24 must drop out of the list: a /Rect with three numbers, a /Square, and a
  // corner at 2^128, just past the range of a float. That leaves 21, 22 and 25, in /Annots order.
  const NavDoc d("", {"/Annots [20 0 R 21 0 R 22 0 R 23 0 R 24 0 R 25 0 R]", "", "",
                      "/Annots [<< /Subtype /Link /Rect [0 0 5 5] /A << /S /Named /N /PrevPage >> >>]"},
                 "{{object 20 0}} << /Subtype /Link /Rect [10 20 30] /A << /S /URI /URI (three) >> >> endobj\n"
                 "{{object 21 0}} << /Subtype /Link /Rect [200 150 100 100] /A << /S /URI /URI (https://a.example) >> >> endobj\n"
                 "{{object 22 0}} << /Subtype /Link /Rect [0 0 10 10] /Dest (Missing) /A << /S /URI /URI (x) >> >> endobj\n"
                 "{{object 23 0}} << /Subtype /Square /Rect [0 0 10 10] >> endobj\n"
                 "{{object 24 0}} << /Subtype /Link /Rect [0 0 340282366920938463463374607431768211456.0 10] >> endobj\n"
                 "{{object 25 0}} << /Subtype /Link /Rect [50 700 50 720] /Dest [11 0 R /FitH 500] >> endobj\n");
  Result<std::vector<PageLink>> links = page_links(d.provider, 0);
  ASSERT_TRUE(links.ok()) << links.error().to_string();
  ASSERT_EQ(links->size(), 3u);
  const PageLink& web = (*links)[0];
  EXPECT_EQ(web.id, 21u);
  // The corners are sorted and y is flipped on a page 792 high: 792 - 150 = 642 and 792 - 100 =
  // 692.
  expect_rect(web.rect, {100, 642, 200, 692}, "reversed corners");
  EXPECT_EQ(web.target.uri, "https://a.example");
  EXPECT_FALSE(web.target.is_page);
  // A /Dest that leads nowhere wins over /A.
  const PageLink& nowhere = (*links)[1];
  EXPECT_FALSE(nowhere.target.is_page);
  EXPECT_FALSE(nowhere.target.uri);
  // No width: the link keeps its place.
  const PageLink& thin = (*links)[2];
  expect_rect(thin.rect, {50, 72, 50, 92}, "no width");
  EXPECT_TRUE(thin.target.is_page);
  EXPECT_EQ(thin.target.page, 1u);
  // /FitH gives only a top edge, so x is NaN to mean unset, while y becomes 792 - 500 = 292.
  EXPECT_TRUE(std::isnan(thin.target.x));
  EXPECT_NEAR(thin.target.y, 292, 0.01);

  // Named actions step from the page that holds the link.
  Result<std::vector<PageLink>> fourth = page_links(d.provider, 3);
  ASSERT_TRUE(fourth.ok());
  ASSERT_EQ(fourth->size(), 1u);
  EXPECT_TRUE((*fourth)[0].target.is_page);
  EXPECT_EQ((*fourth)[0].target.page, 2u);

  // The document has four pages, so index 4 is the first one out of range and must be an error,
  // not an empty list.
  EXPECT_FALSE(page_links(d.provider, 4).ok());
}

// With /Rotate 90 a user space point (x, y) shows at (y, x) from the top left. The 100 by 50
// rectangle [100 100 200 150] therefore lists as 50 wide and 100 high, from (100, 100) to (150,
// 200).
TEST(PageLinks, TurnedPageSwapsTheRectangleAxes) {
  const NavDoc d("", {"/Rotate 90 /Annots [20 0 R]", "/Annots [<< /Subtype /Link /Rect [0 0 5 5] /A << /S /Named /N /PrevPage >> >>]"},
                 "{{object 20 0}} << /Subtype /Link /Rect [100 100 200 150] >> endobj\n");
  Result<std::vector<PageLink>> links = page_links(d.provider, 0);
  ASSERT_TRUE(links.ok());
  ASSERT_EQ(links->size(), 1u);
  const Rect r = (*links)[0].rect;
  EXPECT_NEAR(r.x1 - r.x0, 50, 0.01);
  EXPECT_NEAR(r.y1 - r.y0, 100, 0.01);
  EXPECT_NEAR(r.x0, 100, 0.01);
  EXPECT_NEAR(r.y0, 100, 0.01);
  EXPECT_FALSE((*links)[0].target.is_page);
  EXPECT_FALSE((*links)[0].target.uri);
  // PrevPage on the first page leads nowhere.
  Result<std::vector<PageLink>> second = page_links(d.provider, 1);
  ASSERT_TRUE(second.ok() && second->size() == 1u);
  EXPECT_EQ((*second)[0].target.page, 0u);
}

TEST(PageLinks, AddLinkStoresDestinationsAndUriActions) {
  const NavDoc d("/Dests << /Intro [12 0 R /XYZ 0 792] >>", {"/Rotate 90", "", ""}, "");
  // Each row expects either a /Dest or a /A, and an empty dest selects the action branch below.
  struct Case {
    const char* text;
    const char* dest;  // the stored /Dest as the serialiser writes it, "" for none
    const char* uri;   // the /A /URI, "" for none
  };
  // A "#nameddest=" text is stored as a name even when nothing defines it, while "#Intro" is
  // replaced by the array found in /Dests. A zoom of 200 percent is stored as the factor 2. Since
  // page 0 is turned, display point (10, 20) is stored as 20 10. Without the leading "#", "page=2"
  // is an ordinary URI.
  const Case cases[] = {
      {"#nameddest=Nowhere", "(Nowhere)", ""},
      {"#Intro", "[12 0 R/XYZ 0 792 null]", ""},
      {"#page=2&zoom=200", "[11 0 R/XYZ null null 2]", ""},
      {"#page=1&x=10&y=20", "[10 0 R/XYZ 20 10 null]", ""},
      {"https://example.com/", "", "https://example.com/"},
      {"page=2", "", "page=2"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    Result<uint32_t> id = add_link(d.provider, 0, {200, 150, 100, 100}, c.text);
    ASSERT_TRUE(id.ok()) << c.text << ": " << id.error().to_string();
    const std::optional<Dict> stored = d.provider.object_dict(*id, 0);
    ASSERT_TRUE(stored) << c.text;
    const bool has_dest = std::string(c.dest).size() > 0;
    // Comparing the whole key list fixes the order of the keys and also proves that /Dest and /A
    // are not written together.
    EXPECT_EQ(keys_of(*stored), (std::vector<std::string>{"Type", "Subtype", "Rect", "Border", "F",
                                                          has_dest ? "Dest" : "A", "P"}))
        << c.text;
    if (has_dest) {
      std::string text;
      ASSERT_TRUE(write_pdf_object(text, *stored->get("Dest")).ok());
      EXPECT_EQ(text, c.dest) << c.text;
    } else {
      const Dict* action = stored->get_dict("A");
      ASSERT_NE(action, nullptr) << c.text;
      EXPECT_EQ(action->get_name("S"), "URI");
      EXPECT_EQ(action->get("URI")->as_string(), c.uri);
    }
  }
  // Every corner order gives the same /Rect, and it lists as given.
  Result<uint32_t> a = add_link(d.provider, 0, {100, 100, 200, 150}, "x");
  Result<uint32_t> b = add_link(d.provider, 0, {200, 150, 100, 100}, "x");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(*d.provider.object_dict(*a, 0)->get("Rect"), *d.provider.object_dict(*b, 0)->get("Rect"));
  Result<std::vector<PageLink>> links = page_links(d.provider, 0);
  ASSERT_TRUE(links.ok());
  // The page already holds the links added by the loop, so the newest one must come last.
  ASSERT_EQ(links->back().id, *b);
  // The rectangle was given in display space, so getting it back unchanged shows that writing and
  // listing undo each other on a turned page.
  expect_rect(links->back().rect, {100, 100, 200, 150}, "listed back");
}

TEST(PageLinks, AddLinkFailsForTargetsThatLeadNowhere) {
  const NavDoc d("", {"", "", ""}, "");
  // No /Dests defines Intro here, page 4 is one past the three pages, and "#" names nothing.
  for (const char* text : {"#Intro", "#page=4", "#"}) {
    Result<uint32_t> id = add_link(d.provider, 0, {0, 0, 10, 10}, text);
    ASSERT_FALSE(id.ok()) << text;
    EXPECT_EQ(id.error().kind(), ErrorKind::InvalidArgument);
    EXPECT_EQ(id.error().message(), "bad link target " + std::string(text));
  }
  // Here the target is a valid URI and the page index is what fails: 3 is one past the last page.
  EXPECT_FALSE(add_link(d.provider, 3, {0, 0, 10, 10}, "x").ok());
  Result<std::vector<PageLink>> links = page_links(d.provider, 0);
  ASSERT_TRUE(links.ok());
  EXPECT_TRUE(links->empty());
  // A refused call must leave no trace, so the target and page have to be checked before anything
  // is written to the document.
  EXPECT_FALSE(d.doc->is_modified());
}

}  // namespace
}  // namespace kx
