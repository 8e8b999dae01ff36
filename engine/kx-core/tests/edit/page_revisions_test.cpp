// Page revision stamps: which stores move which pages' revisions.
#include <gtest/gtest.h>

#include <atomic>
#include <shared_mutex>
#include <thread>
#include <string>
#include <vector>

#include "kx/core/page_revisions.h"
#include "page_ops_test_support.h"

namespace kx {
namespace {
namespace page_revisions_test {

using test::obj;
using test::parse;

// Three pages under a root (2) with inherited resources (20):
//   page 3: contents [10 11], own resources 21 with /Font 22 -> F1 23,
//           /XObject << /X1 24 >>; form 24's own resources name 25;
//           annotation 30 with /AP 31 << /N 32 /D << /On 33 >> >>
//   page 4: contents 12, font F1 23 through its own direct resources
//   page 5: no resources of its own: inherits 20, whose /Font is 26 -> F2 27
DocPtr three_pages() {
  // Objects 40, 41 and 90 stay unused here, so that tests can store them as new objects. Page
  // index i is object 3 + i.
  return test::open_objects(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
      obj(2, "<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R 5 0 R] /Resources 20 0 R >>") +
      obj(3, "<< /Type /Page /Parent 2 0 R /Contents [10 0 R 11 0 R] /Resources 21 0 R /Annots [30 0 R] >>") +
      obj(4, "<< /Type /Page /Parent 2 0 R /Contents 12 0 R /Resources << /Font << /F1 23 0 R >> >> >>") +
      obj(5, "<< /Type /Page /Parent 2 0 R >>") + obj(10, "<< /Length 0 >>\nstream\n\nendstream") +
      obj(11, "<< /Length 0 >>\nstream\n\nendstream") + obj(12, "<< /Length 0 >>\nstream\n\nendstream") +
      obj(20, "<< /Font 26 0 R >>") + obj(21, "<< /Font 22 0 R /XObject << /X1 24 0 R >> >>") +
      obj(22, "<< /F1 23 0 R >>") + obj(23, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
      obj(24, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /Font << /G 25 0 R >> >> /Length 0 >>"
              "\nstream\n\nendstream") +
      obj(25, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>") + obj(26, "<< /F2 27 0 R >>") +
      obj(27, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>") +
      obj(30, "<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /AP 31 0 R >>") +
      obj(31, "<< /N 32 0 R /D << /On 33 0 R >> >>") + obj(32, "<< /Length 0 >>\nstream\n\nendstream") +
      obj(33, "<< /Length 0 >>\nstream\n\nendstream"));
}

// The three indexes are fixed, so this fits documents that start with three pages. Asking is also
// what gives a page its first stamp, which is why tests take a baseline before the edit they
// measure.
std::vector<uint64_t> revisions(const Document& doc) {
  std::vector<uint64_t> out;
  for (uint64_t i = 0; i < 3; ++i) out.push_back(doc.page_revision(i));
  return out;
}

// Which of the three pages moved, as "yyn" etc.
std::string moved(const std::vector<uint64_t>& before, const std::vector<uint64_t>& after) {
  // A revision that went back still gives 'y', but fails the check in the loop. For example {1, 2,
  // 3} before and {1, 4, 3} after give "nyn".
  std::string out;
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_GE(after[i], before[i]);
    out += after[i] != before[i] ? 'y' : 'n';
  }
  return out;
}

// Each case stores one object into a fresh document, so no stamp carries over from the case before
// it.
TEST(PageRevisions, StoresMoveExactlyThePagesThatDrawOnTheObject) {
  struct Case {
    const char* name;
    uint32_t num;
    const char* value;
    // One letter for each page in index order, as `moved` builds them.
    const char* moved;
  };
  // Several values repeat what the object already holds (11, 12, 32, 33, 1 and 2), so the store
  // itself moves a page, whether or not the value differs. Two cases mark where tracking ends: a
  // form's own resources are not followed (25), and an inherited resource dictionary is not listed
  // itself (20), though its categories and their fonts are (26, 27).
  const Case cases[] = {
      {"page dictionary", 4, "<< /Type /Page /Parent 2 0 R /Contents 12 0 R >>", "nyn"},
      {"a content stream of an array", 11, "<< /Length 0 >>\nstream\n\nendstream", "ynn"},
      {"a single content stream", 12, "<< /Length 0 >>\nstream\n\nendstream", "nyn"},
      {"own resource dictionary", 21, "<< >>", "ynn"},
      {"a resource category", 22, "<< >>", "ynn"},
      {"a font two pages share", 23, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>", "yyn"},
      {"a form XObject", 24, "<< /Length 0 >>\nstream\n\nendstream", "ynn"},
      {"what only the form's own resources name", 25, "<< /Type /Font >>", "nnn"},
      {"inherited resource dictionary itself", 20, "<< /Font 26 0 R /X 1 >>", "nnn"},
      {"an inherited category", 26, "<< >>", "nny"},
      {"a font in an inherited category", 27, "<< /Type /Font >>", "nny"},
      {"an annotation", 30, "<< /Type /Annot /Subtype /Square /Rect [0 0 2 2] >>", "ynn"},
      {"its appearance dictionary", 31, "<< /N 32 0 R >>", "ynn"},
      {"a normal appearance", 32, "<< /Length 0 >>\nstream\n\nendstream", "ynn"},
      {"an appearance state", 33, "<< /Length 0 >>\nstream\n\nendstream", "ynn"},
      {"an unrelated object", 90, "42", "nnn"},
      {"the catalog", 1, "<< /Type /Catalog /Pages 2 0 R >>", "yyy"},
      {"the root node", 2, "<< /Type /Pages /Count 3 /Kids [3 0 R 4 0 R 5 0 R] /Resources 20 0 R >>", "yyy"},
  };
  for (const Case& c : cases) {
    auto doc = three_pages();
    const auto before = revisions(*doc);
    // Asking must not stamp again, or the comparison after the store would show pages as moved
    // that were not.
    EXPECT_EQ(revisions(*doc), before) << c.name << ": repeated calls without edits";
    ASSERT_TRUE(doc->set_object(c.num, 0, parse(c.value)).ok()) << c.name;
    const auto after = revisions(*doc);
    EXPECT_EQ(moved(before, after), c.moved) << c.name;
    ASSERT_TRUE(doc->undo()) << c.name;
    // Undo counts as one more change: the same pages must move on to new numbers. Going back to
    // the numbers in `before` would fail the growth check in `moved`, and a reader that had kept
    // the edited revision needs to see a difference.
    const auto undone = revisions(*doc);
    EXPECT_EQ(moved(after, undone), c.moved) << c.name << ": undo";
  }
}

TEST(PageRevisions, FirstRevisionIsNewerThanEverythingBefore) {
  auto doc = three_pages();
  // The first request for a page draws a new number from the shared counter, so the page asked
  // later gets the larger one, and asking again returns the number already given.
  const uint64_t first = doc->page_revision(0);
  const uint64_t second = doc->page_revision(1);
  EXPECT_GT(first, 0u);
  EXPECT_GT(second, first);
  EXPECT_EQ(doc->page_revision(0), first);
  // `edit_state_locked` is read under the edit lock, taken in shared mode since nothing is
  // written. All calls of `page_revision` come before it.
  std::shared_lock lock(doc->edit_lock());
  EXPECT_GE(doc->edit_state_locked().stamp_counter, second);
  // The page's own stamp lies above the epoch, so the value returned is that stamp and not the
  // number shared by pages without one.
  EXPECT_GT(second, doc->edit_state_locked().global_epoch);
}

TEST(PageRevisions, NewAnnotationAndItsAppearanceMoveThePage) {
  auto doc = three_pages();
  const uint64_t r0 = doc->page_revision(2);
  // The appearance (40) and the annotation (41) are stored before the page names them, so neither
  // store has a page to move.
  ASSERT_TRUE(doc->set_object(40, 0, parse("<< /Length 0 >>\nstream\n\nendstream")).ok());
  ASSERT_TRUE(doc->set_object(41, 0, parse("<< /Type /Annot /Subtype /Square /Rect [0 0 1 1] /AP << /N 40 0 R >> >>"))
                  .ok());
  EXPECT_EQ(doc->page_revision(2), r0) << "objects nothing on the page refers to yet";
  // Storing page object 5, index 2, moves the page and makes its old dependency list out of date.
  // The next request has to see the new /Annots.
  ASSERT_TRUE(doc->set_object(5, 0, parse("<< /Type /Page /Parent 2 0 R /Annots [41 0 R] >>")).ok());
  const uint64_t r1 = doc->page_revision(2);
  EXPECT_GT(r1, r0);
  // Object 40 is reached only through 41 and its /AP, so a move here shows that the list was
  // rebuilt and follows the new annotation down to its appearance.
  ASSERT_TRUE(doc->set_object(40, 0, parse("<< /Length 1 >>\nstream\nx\nendstream")).ok());
  EXPECT_GT(doc->page_revision(2), r1);
}

TEST(PageRevisions, DirectPagesAndIndexesBeyondTheEndShareTheEpoch) {
  // The second page is a dictionary written straight into /Kids. It has no object number to keep a
  // stamp under, so it reports the epoch, as does an index past the end.
  auto doc = test::open_objects(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                                obj(2, "<< /Type /Pages /Count 2 /Kids [3 0 R << /Type /Page >>] >>") +
                                obj(3, "<< /Type /Page /Parent 2 0 R >>"));
  const uint64_t page = doc->page_revision(0);
  const uint64_t epoch = doc->page_revision(1);
  EXPECT_EQ(doc->page_revision(7), epoch);
  doc->touch_page(1);  // a direct page: everything moves
  EXPECT_GT(doc->page_revision(1), epoch);
  // Raising the epoch also overtakes the page that had a stamp of its own.
  EXPECT_GT(doc->page_revision(0), page);
  EXPECT_EQ(doc->page_revision(7), doc->page_revision(1));
}

TEST(PageRevisions, TouchMovesOnePageAndTheDocumentRevision) {
  auto doc = three_pages();
  const auto before = revisions(*doc);
  const uint64_t doc_revision = doc->revision();
  doc->touch_page(1);
  EXPECT_EQ(moved(before, revisions(*doc)), "nyn");
  // One touch is exactly one step of the document revision, though no object is stored.
  EXPECT_EQ(doc->revision(), doc_revision + 1);
  // Index 9 names no page, so there is nothing single to stamp and every page moves.
  doc->touch_page(9);
  // Still compared with the first baseline: page 1 had moved already, so the new information is in
  // the first and third letters.
  EXPECT_EQ(moved(before, revisions(*doc)), "yyy");
}

TEST(PageRevisions, TrailerRootChangeAndItsUndoMoveEveryPage) {
  auto doc = three_pages();
  const auto before = revisions(*doc);
  // Object 1 is the document's catalog, so the pages stay the same; setting the entry is enough to
  // move them all.
  doc->set_trailer_entry("Root", Object::from_ref(1, 0));
  const auto after = revisions(*doc);
  EXPECT_EQ(moved(before, after), "yyy");
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(moved(after, revisions(*doc)), "yyy");
}

TEST(PageRevisions, PageOperationsMoveTheRevisions) {
  auto doc = three_pages();
  const auto before = revisions(*doc);
  ASSERT_TRUE(doc->delete_page(2).ok());
  // Deleting stores the root: a structural change.
  std::vector<uint64_t> after{doc->page_revision(0), doc->page_revision(1), doc->page_revision(2)};
  // Pages 0 and 1 are still objects 3 and 4 after the deletion. Index 2 now lies past the end, so
  // its number is not compared.
  EXPECT_GT(after[0], before[0]);
  EXPECT_GT(after[1], before[1]);
}

TEST(PageRevisions, ReadersBesideAnEditorSeeRevisionsOnlyGrow) {
  auto doc = three_pages();
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  std::atomic<int> regressions{0};
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      // Kept per thread: the promise is that the numbers one reader sees in sequence never fall,
      // not that readers agree with each other.
      uint64_t last = 0;
      while (!done.load()) {
        const uint64_t r = doc->page_revision(1);
        // Counted here and checked once after the threads are joined.
        if (r < last) regressions.fetch_add(1);
        last = r;
      }
    });
  }
  uint64_t seen_before_last_store = 0;
  for (int i = 0; i < 200; ++i) {
    // After the loop this holds the revision from just before the last store, so the final
    // comparison shows that even that store was noticed.
    seen_before_last_store = doc->page_revision(1);
    const std::string body = "<< /Length 1 /N " + std::to_string(i) + " >>\nstream\nx\nendstream";
    // Object 12 is the content stream of page index 1, the page the readers watch.
    ASSERT_TRUE(doc->set_object(12, 0, parse(body)).ok());
  }
  done.store(true);
  for (auto& t : readers) t.join();
  EXPECT_EQ(regressions.load(), 0);
  EXPECT_GT(doc->page_revision(1), seen_before_last_store);
  // With no editor left, the revision must stand still.
  const uint64_t settled = doc->page_revision(1);
  EXPECT_EQ(doc->page_revision(1), settled);
}

TEST(PageRevisionBookkeeping, ReverseIndexFollowsRebuiltLists) {
  // Works on a bare `EditState`, so the counter starts at 0 and the stamps can be given as exact
  // numbers.
  EditState s;
  install_page_dependencies(s, 3, {3, 10, 11});
  install_page_dependencies(s, 4, {4, 11});
  EXPECT_EQ(s.dependants.at(11), (std::vector<uint32_t>{3, 4}));
  // Installing replaces the page's earlier list. Object 10 had no other page and loses its entry,
  // while 11 keeps page 4.
  install_page_dependencies(s, 3, {3, 12});
  EXPECT_FALSE(s.dependants.contains(10));
  EXPECT_EQ(s.dependants.at(11), (std::vector<uint32_t>{4}));
  EXPECT_EQ(s.dependants.at(12), (std::vector<uint32_t>{3}));

  // Only page 4 still depends on 11: the counter goes from 0 to 1, page 4 takes 1 as its stamp and
  // is marked stale, and page 3 is left alone.
  restamp_after_store(s, 11);
  EXPECT_EQ(s.page_stamps.at(4), 1u);
  EXPECT_FALSE(s.page_stamps.contains(3));
  EXPECT_TRUE(s.stale_pages.contains(4));
  restamp_after_store(s, 3);  // the page itself, stamped once
  EXPECT_EQ(s.stamp_counter, 2u);
  // The reset takes the next count, 3, as the epoch. It replaces the stamps 1 and 2, so page 3 and
  // the unknown page 99 both report 3.
  reset_page_stamps(s);
  EXPECT_EQ(s.global_epoch, 3u);
  EXPECT_EQ(current_page_revision(s, 3), 3u);
  EXPECT_EQ(current_page_revision(s, 99), 3u);
  EXPECT_TRUE(s.stale_pages.contains(3) && s.stale_pages.contains(4));
}

}  // namespace page_revisions_test
}  // namespace
}  // namespace kx
