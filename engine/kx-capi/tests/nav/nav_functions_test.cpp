// Links, destinations and the outline through the public header.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/time_scale.h"

namespace kx::capi_test {
namespace {

// Pages at objects 10 .. (200 x 300), the catalog's extra entries and
// further objects.
std::string nav_pdf(int pages, const std::string& catalog, const std::string& objects,
                    const std::string& first_page_extra = "") {
  // Page i becomes object 10 + i, so three pages take objects 10, 11 and 12. Callers number their
  // own objects around that block: 3 to 9 for outlines and name trees, 20 and up for annotations.
  std::string kids;
  std::string page_objects;
  for (int i = 0; i < pages; ++i) {
    const std::string num = std::to_string(10 + i);
    kids += num + " 0 R ";
    // The extra entries go into page 0 alone, so a test that adds /Annots can use a later page as
    // the one without links.
    page_objects += "{{object " + num + " 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] " +
                    (i == 0 ? first_page_extra : std::string()) + " >> endobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R " + catalog + " >> endobj\n" +
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >> endobj\n" +
             objects + page_objects + "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// Gives the stored object, generation 0, as text. Tests take it before and after a call and
// compare the two strings, which shows a change in an object that the listing functions do not
// report. The handle is released on return, after the text has been made.
std::string object_text(KxDocument* doc, int num) {
  OwnedObj obj(kx_doc_object(doc, num, 0));
  return text_of(obj.get());
}

TEST(NavLinks, ListingCopiesAtMostCapRecordsAndReturnsTheTotal) {
  std::string objects;
  std::string annots;
  // Link i is object 20 + i with the box [10i 0 10i+5 10] and the URI "ui", so each expected value
  // below can be worked out from the index.
  for (int i = 0; i < 5; ++i) {
    const std::string num = std::to_string(20 + i);
    annots += num + " 0 R ";
    objects += "{{object " + num + " 0}} << /Subtype /Link /Rect [" + std::to_string(10 * i) +
               " 0 " + std::to_string(10 * i + 5) + " 10] /A << /S /URI /URI (u" + std::to_string(i) + ") >> >> endobj\n";
  }
  // This /Rect has three numbers instead of four. The annotation is in /Annots but is not listed,
  // which is why the total stays 5 and not 6.
  objects += "{{object 30 0}} << /Subtype /Link /Rect [0 0 10] >> endobj\n";
  OwnedDoc doc = open_bytes(nav_pdf(2, "", objects, "/Annots [" + annots + "30 0 R]"));
  ASSERT_TRUE(doc);
  EXPECT_EQ(kx_page_link_count(doc.get(), 0), 5);
  // With no array and a cap of 0 the call only counts, so a caller can size its buffer first.
  EXPECT_EQ(kx_page_links(doc.get(), 0, nullptr, 0), 5);
  KxLink links[2] = {};
  ASSERT_EQ(kx_page_links(doc.get(), 0, links, 2), 5);
  EXPECT_EQ(links[1].id, 21);
  EXPECT_EQ(links[1].page, -1);
  EXPECT_TRUE(std::isnan(links[1].x) && std::isnan(links[1].y));
  EXPECT_EQ(std::string(links[1].uri), "u1");
  // PDF measures y up from the bottom of the page, the API down from the top. On a page 300 high,
  // the box from 0 to 10 becomes y0 = 300 - 10 = 290 and y1 = 300 - 0 = 300.
  EXPECT_FLOAT_EQ(links[1].rect.x0, 10);
  EXPECT_FLOAT_EQ(links[1].rect.y0, 290);
  EXPECT_FLOAT_EQ(links[1].rect.x1, 15);
  EXPECT_FLOAT_EQ(links[1].rect.y1, 300);
  // The count to free is the number of records filled (2), not the returned total (5): only two
  // records exist in the array.
  kx_free_links(links, 2);
  EXPECT_EQ(links[0].uri, nullptr);
  EXPECT_EQ(links[1].uri, nullptr);
  EXPECT_EQ(kx_page_link_count(doc.get(), 1), 0);
  // Page indexes start at 0, so 2 is the first bad one in a document of two pages. Results of 0
  // and up are counts here, which is why the error code 10 comes back negated.
  EXPECT_EQ(kx_page_link_count(doc.get(), 2), -10);
  EXPECT_EQ(last_error(), "invalid argument: page 2 out of range (document has 2 pages)");
}

TEST(NavLinks, AddingALinkIsOneStepAndFailuresChangeNothing) {
  OwnedDoc doc = open_bytes(nav_pdf(3, "/Dests << /Intro [12 0 R /XYZ 0 300] >>", ""));
  ASSERT_TRUE(doc);
  // The corners are given in the wrong order (x from 50 to 10, y from 60 to 20). The link must
  // read back sorted, with x0 = 10 and y1 = 60.
  const KxRect rect{50, 60, 10, 20};
  EXPECT_EQ(kx_page_add_link(doc.get(), 0, nullptr, "x"), -10);
  EXPECT_EQ(last_error(), "invalid argument: rect must not be NULL");
  EXPECT_EQ(kx_page_add_link(doc.get(), 0, &rect, nullptr), -10);
  EXPECT_EQ(last_error(), "invalid argument: target must not be NULL");
  EXPECT_EQ(kx_page_add_link(doc.get(), 0, &rect, "#Nowhere"), -10);
  EXPECT_EQ(last_error(), "invalid argument: bad link target #Nowhere");
  EXPECT_EQ(kx_page_add_link(doc.get(), 0, &rect, "\xFF"), -10);
  // Checked after all four refusals together: a refused call must leave neither a modified flag
  // nor a history entry behind.
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);

  const int id = kx_page_add_link(doc.get(), 0, &rect, "#Intro");
  ASSERT_GT(id, 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  KxLink link = {};
  ASSERT_EQ(kx_page_links(doc.get(), 0, &link, 1), 1);
  EXPECT_EQ(link.id, id);
  // /Intro points at object 12, the third page, hence index 2. Its /XYZ top of 300 is the upper
  // edge of the page, so y is 300 - 300 = 0.
  EXPECT_EQ(link.page, 2);
  EXPECT_FLOAT_EQ(link.rect.x0, 10);
  EXPECT_FLOAT_EQ(link.rect.y1, 60);
  EXPECT_NEAR(link.y, 0, 0.01);
  kx_free_links(&link, 1);
  // A single undo has to take away everything the call did, in line with the single history entry
  // counted above.
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(kx_page_link_count(doc.get(), 0), 0);
}

TEST(NavDestinations, TargetTextsAndObjects) {
  OwnedDoc doc = open_bytes(nav_pdf(3, "/Dests << /Intro [11 0 R /FitH 250] >>", ""));
  ASSERT_TRUE(doc);
  // Starts at a value no lookup here yields, so the checks below show that the call really wrote
  // the point.
  KxPoint p{1, 1};
  // The page in the text counts from 1, so page=3 gives index 2. The 5 and 6 after the zoom are
  // passed through as x and y; y is not turned over as it is for a stored destination.
  EXPECT_EQ(kx_doc_resolve_dest(doc.get(), "#page=3&zoom=100,5,6", &p), 2);
  EXPECT_FLOAT_EQ(p.x, 5);
  EXPECT_FLOAT_EQ(p.y, 6);
  // A bare name works like one with a leading #. /FitH 250 sets only the height: y = 300 - 250 =
  // 50, and x stays NaN because the destination names none.
  EXPECT_EQ(kx_doc_resolve_dest(doc.get(), "Intro", &p), 1);
  EXPECT_TRUE(std::isnan(p.x));
  EXPECT_NEAR(p.y, 50, 0.01);
  // An outside address is a valid answer, not an error: the result is -1 with an empty error text.
  // The null call below also returns -1, so only the error text tells the two apart.
  EXPECT_EQ(kx_doc_resolve_dest(doc.get(), "https://example.com", &p), -1);
  EXPECT_STREQ(kx_last_error(), "");
  EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y));
  EXPECT_EQ(kx_doc_resolve_dest(doc.get(), nullptr, &p), -1);
  EXPECT_EQ(last_error(), "invalid argument: uri must not be NULL");
  OwnedObj name(kx_obj_new_name("Intro"));
  EXPECT_EQ(kx_doc_resolve_dest_obj(doc.get(), name.get(), nullptr), 1);
  EXPECT_EQ(kx_doc_resolve_dest_obj(doc.get(), nullptr, &p), -1);
  EXPECT_EQ(last_error(), "invalid argument: object handle must not be NULL");
}

TEST(NavDestinations, SharedKidsBombEndsWithAWarning) {
  // Object 4 lists two nodes whose /Kids is object 4 again. Each level doubles the nodes to visit,
  // so a plain walk of 30 levels would already take over a billion visits.
  OwnedDoc doc = open_bytes(nav_pdf(1, "/Names << /Dests 3 0 R >>",
                                    "{{object 3 0}} << /Kids 4 0 R >> endobj\n"
                                    "{{object 4 0}} [<< /Kids 4 0 R >> << /Kids 4 0 R >>] endobj\n"));
  ASSERT_TRUE(doc);
  // Opening the file may have raised warnings of its own, so the test compares against this count.
  // The search may add exactly one, not one for each place where it gives up.
  const int before = kx_doc_warning_count(doc.get());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(kx_doc_resolve_dest(doc.get(), "#missing", nullptr), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kx::testing::scaled(std::chrono::seconds(5)));
  EXPECT_EQ(kx_doc_warning_count(doc.get()), before + 1);
}

// Builds an input row with no position (NaN in x and y) and, through the zeroed record, no uri.
// The title still belongs to the caller, so such rows must never go to kx_free_outline.
KxOutlineItem row(int level, const char* title, int page, int open = 0) {
  KxOutlineItem item = {};
  item.level = level;
  item.title = const_cast<char*>(title);
  item.page = page;
  item.x = std::nanf("");
  item.y = std::nanf("");
  item.open = open;
  return item;
}

TEST(NavOutline, WrittenRowsReadBackWithZoomsAsOneStep) {
  OwnedDoc doc = open_bytes(nav_pdf(2, "", ""));
  ASSERT_TRUE(doc);
  // Row 1 sits at level 1 and so becomes a child of "A". Row 2 has page -1 and gets a URI in place
  // of a page.
  KxOutlineItem rows[3] = {row(0, "A", 0, 1), row(1, "\xEC\xB1\x85", 1), row(0, "C", -1)};
  rows[1].y = 100;
  rows[2].uri = const_cast<char*>("https://x.example");
  // The values are chosen around the limits: 2 comes back unchanged, 100 is cut to 64, and the -1
  // on the URI row reads back as 0.
  const float zooms[3] = {2, 100, -1};
  ASSERT_EQ(kx_doc_set_outline_zoom(doc.get(), rows, zooms, 3), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  KxOutlineItem* items = nullptr;
  int count = -1;
  ASSERT_EQ(kx_doc_outline(doc.get(), &items, &count), 0);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(std::string(items[1].title), "\xEC\xB1\x85");
  EXPECT_EQ(items[1].level, 1);
  EXPECT_EQ(items[1].page, 1);
  EXPECT_TRUE(std::isnan(items[1].x));
  EXPECT_NEAR(items[1].y, 100, 0.01);
  EXPECT_EQ(items[0].open, 1);
  EXPECT_EQ(items[2].page, -1);
  EXPECT_EQ(std::string(items[2].uri), "https://x.example");
  kx_free_outline(items, count);
  float read[3] = {};
  EXPECT_EQ(kx_doc_outline_zooms(doc.get(), read, 3), 3);
  EXPECT_FLOAT_EQ(read[0], 2);
  EXPECT_FLOAT_EQ(read[1], 64);
  EXPECT_FLOAT_EQ(read[2], 0);
  EXPECT_EQ(kx_doc_outline_zooms(doc.get(), nullptr, 1), -10);
  EXPECT_EQ(last_error(), "invalid argument: bad zoom array");
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  // items still holds the address freed above. The call must overwrite it with null when there is
  // no outline, or a caller would go on to use or free it again.
  ASSERT_EQ(kx_doc_outline(doc.get(), &items, &count), 0);
  EXPECT_EQ(items, nullptr);
  EXPECT_EQ(count, 0);
}

TEST(NavOutline, FailedWriteChangesNeitherDocumentNorHistory) {
  // The second page is a dictionary written straight into /Kids. It has no object number, so no
  // destination can refer to it.
  const std::string bytes = kx::testing::PdfFixture::from_template(
      "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [10 0 R << /Type /Page /MediaBox [0 0 9 9] >>] /Count 2 >> endobj\n"
      "{{object 3 0}} << /Type /Outlines /First 4 0 R /Last 4 0 R /Count 1 >> endobj\n"
      "{{object 4 0}} << /Title (a) /Parent 3 0 R >> endobj\n"
      "{{object 10 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 9 9] >> endobj\n"
      "{{xref}}\n{{trailer}}\n{{startxref}}\n").bytes;
  OwnedDoc doc = open_bytes(bytes);
  ASSERT_TRUE(doc);
  // The first row is valid and the second names the page without a number, so a writer that stores
  // rows as it goes would already have changed the document when it fails.
  KxOutlineItem rows[3] = {row(0, "x", 0), row(0, "y", 1), row(0, "z", 0)};
  EXPECT_EQ(kx_doc_set_outline(doc.get(), rows, 3), 11);
  EXPECT_EQ(last_error(), "not found: page is not indirect");
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(object_text(doc.get(), 4), "<< /Title (a) /Parent 3 0 R >>");
  // Row 1 still names the unusable page, yet the error is now about the title: a bad title is
  // reported ahead of a bad page.
  rows[1].title = const_cast<char*>("\xFF");
  EXPECT_EQ(kx_doc_set_outline(doc.get(), rows, 3), 10);
  EXPECT_EQ(last_error(), "invalid argument: title is not valid UTF-8");
  EXPECT_EQ(kx_doc_set_outline(doc.get(), nullptr, 1), 10);
  EXPECT_EQ(last_error(), "invalid argument: bad outline array");
}

TEST(NavOutline, RenameWithSourcesKeepsOtherItemsAsStored) {
  // Objects 4 to 6 carry a named action, a script, and a remote target with an /SE entry. These
  // must survive a write that renames only object 7.
  OwnedDoc doc = open_bytes(nav_pdf(
      3, "/Outlines 3 0 R",
      "{{object 3 0}} << /Type /Outlines /First 4 0 R /Last 7 0 R /Count 4 >> endobj\n"
      "{{object 4 0}} << /Title (named) /Parent 3 0 R /Next 5 0 R /A << /S /Named /N /NextPage >> >> endobj\n"
      "{{object 5 0}} << /Title (script) /Parent 3 0 R /Prev 4 0 R /Next 6 0 R /A << /S /JavaScript /JS (x) >> >> endobj\n"
      "{{object 6 0}} << /Title (remote) /Parent 3 0 R /Prev 5 0 R /Next 7 0 R /A << /S /GoToR /F (o.pdf) /D [0 /Fit] >> /SE 8 0 R >> endobj\n"
      "{{object 7 0}} << /Title (last) /Parent 3 0 R /Prev 6 0 R >> endobj\n"
      "{{object 8 0}} << /Type /StructElem >> endobj\n"));
  ASSERT_TRUE(doc);
  std::vector<std::string> before;
  for (int num = 4; num <= 6; ++num) before.push_back(object_text(doc.get(), num));
  KxOutlineItem* items = nullptr;
  int count = 0;
  ASSERT_EQ(kx_doc_outline(doc.get(), &items, &count), 0);
  ASSERT_EQ(count, 4);
  std::vector<int> sources(4);
  ASSERT_EQ(kx_doc_outline_sources(doc.get(), sources.data(), 4), 4);
  // A source is the object number an item was read from, in the same order as the items. Handing
  // the numbers back lets the write match each row with its stored object.
  EXPECT_EQ(sources, (std::vector<int>{4, 5, 6, 7}));
  char renamed[] = "renamed";
  char* old_title = items[3].title;
  items[3].title = renamed;
  ASSERT_EQ(kx_doc_set_outline_ex(doc.get(), items, nullptr, sources.data(), count), 0) << kx_last_error();
  // The original pointer must be back in place before kx_free_outline, which would otherwise be
  // given an array on the stack, while the title it came with would be lost.
  items[3].title = old_title;
  kx_free_outline(items, count);
  for (int num = 4; num <= 6; ++num) EXPECT_EQ(object_text(doc.get(), num), before[num - 4]) << num;
  // The renamed item keeps its object number and its links to parent and neighbour; only /Title
  // differs.
  EXPECT_EQ(object_text(doc.get(), 7), "<< /Title (renamed) /Parent 3 0 R /Prev 6 0 R >>");
  EXPECT_EQ(kx_doc_history_count(doc.get()), 1);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(object_text(doc.get(), 7), "<< /Title (last) /Parent 3 0 R /Prev 6 0 R >>");
}

// An outline deeper than the reader goes (300 levels, then a sibling of the
// first item) is read in part; no write replaces it, or the rest would go.
TEST(NavOutline, AnOutlineReadInPartRefusesEveryWrite) {
  std::string objects = "{{object 3 0}} << /Type /Outlines /First 20 0 R /Last 400 0 R >> endobj\n"
                        "{{object 400 0}} << /Title (unread) /Parent 3 0 R /Prev 20 0 R >> endobj\n";
  // Objects 20 to 319 form one chain through /First, each a level below the last. Object 20 also
  // points to its sibling 400, and object 319 ends the chain.
  for (int i = 0; i < 300; ++i) {
    objects += "{{object " + std::to_string(20 + i) + " 0}} << /Title (t" + std::to_string(i) + ")" +
               (i == 0 ? " /Next 400 0 R" : "") + (i + 1 < 300 ? " /First " + std::to_string(21 + i) + " 0 R" : "") +
               " >> endobj\n";
  }
  OwnedDoc doc = open_bytes(nav_pdf(1, "/Outlines 3 0 R", objects));
  ASSERT_TRUE(doc);
  KxOutlineItem* items = nullptr;
  int count = 0;
  ASSERT_EQ(kx_doc_outline(doc.get(), &items, &count), 0);
  // Levels 0 to 256 make 257 items. Object 400 is not among them although it is at the top level.
  ASSERT_EQ(count, 257);
  std::vector<int> sources(static_cast<size_t>(count));
  ASSERT_EQ(kx_doc_outline_sources(doc.get(), sources.data(), count), count);
  std::vector<std::string> before;
  // The catalog, the outline root and the first item are what a rewrite would touch first; 319 and
  // 400 are items the listing never returned.
  for (const int num : {1, 3, 20, 319, 400}) before.push_back(object_text(doc.get(), num));
  char renamed[] = "renamed";
  char* title = items[0].title;
  items[0].title = renamed;
  struct Write {
    const char* name;
    std::function<int()> call;
  };
  // The calls capture by reference and run in the loop below, so items and sources must stay
  // alive, with the changed title in place, until the loop ends.
  const Write writes[] = {
      {"renamed with sources", [&] { return kx_doc_set_outline_ex(doc.get(), items, nullptr, sources.data(), count); }},
      {"as read, with zooms", [&] { return kx_doc_set_outline_zoom(doc.get(), items, nullptr, count); }},
      {"removed", [&] { return kx_doc_set_outline(doc.get(), nullptr, 0); }},
  };
  for (const Write& write : writes) {
    SCOPED_TRACE(write.name);
    EXPECT_EQ(write.call(), KX_ERR_LIMIT);
    EXPECT_EQ(last_error(), "limit exceeded: the outline was read only in part (deeper than 256 levels): changing "
                            "it would drop the rest");
    EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
    EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
    std::vector<std::string> after;
    for (const int num : {1, 3, 20, 319, 400}) after.push_back(object_text(doc.get(), num));
    EXPECT_EQ(after, before);
  }
  items[0].title = title;
  kx_free_outline(items, count);
}

}  // namespace
}  // namespace kx::capi_test
