// Replacing page labels through the C interface: the checks, what reads
// back, the history steps the stores make, and undo and redo.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "label_fixtures.h"

namespace kx::capi_test {
namespace {

// Replaces page labels with kx_doc_set_page_labels and judges the result by reading back ranges,
// label texts, history and the modified flag. Tests state their input as `Range` values;
// `set_labels` passes them on as C records that `records` builds over a separate store of prefix
// strings. The usual path is to open a generated document, set labels, read them, and in some
// tests undo or redo and read again. Status 10 marks refused arguments and 2 a document whose
// catalog cannot be used. The last test shares one handle between a writing thread and several
// readers.
const char* const kNoLabels = "";
// The tree sits directly in the catalog and has no object of its own, which decides how many steps
// a replacement takes. Its labels i, ii, iii are easy to tell from the new ones.
const std::string kRomanTree = "/PageLabels << /Nums [0 << /S /r >>] >>";

// The records hold pointers into `storage`, so the caller must keep that vector alive and
// unchanged for as long as it uses them.
std::vector<KxPageLabelRange> records(const std::vector<Range>& ranges, std::vector<std::string>& storage) {
  storage.clear();
  // Without the reservation a later push_back could move the strings to a new block. Short strings
  // keep their characters inside the string object, so the prefix pointers already handed out
  // would dangle.
  storage.reserve(ranges.size());
  std::vector<KxPageLabelRange> out;
  for (const Range& r : ranges) {
    storage.push_back(r.prefix);
    out.push_back({r.start_page, r.style, r.first_number, storage.back().data()});
  }
  return out;
}

// The status is returned unchecked so that tests can also expect a refusal. The prefix strings end
// with this function, yet later reads still have to show them, so the library may keep no pointer
// into the records. An empty list passes count 0, which removes the labels.
int set_labels(KxDocument* doc, const std::vector<Range>& ranges) {
  std::vector<std::string> storage;
  std::vector<KxPageLabelRange> recs = records(ranges, storage);
  return kx_doc_set_page_labels(doc, recs.data(), static_cast<int>(recs.size()));
}

TEST(PageLabelsWrite, RefusedArgumentsChangeNothing) {
  KxPageLabelRange valid{0, 'D', 1, nullptr};
  // C3 opens a two-byte UTF-8 sequence, and the string ends before the second byte.
  char bad_utf8[] = "a\xC3";
  // Some rows pin down more than one rule. The two ranges at page 2 have another record between
  // them, so comparing neighbours in the given order would not find them. In the last row the
  // first record starts past the end, but the message is about the second one's style, 'Q' or 81:
  // styles are checked for all records before any start page.
  struct Case {
    const char* why;
    std::vector<KxPageLabelRange> ranges;
    // Asks for a null pointer explicitly, because data() of an empty vector may or may not be
    // null.
    bool null_array;
    // The count passed to the call, kept apart from the vector's size so that -1, or 2 without any
    // records, can be tried.
    int n;
    const char* message;
  } cases[] = {
      {"negative count", {valid}, false, -1, "invalid argument: bad page label array"},
      {"records missing", {}, true, 2, "invalid argument: bad page label array"},
      {"prefix not UTF-8", {valid, {1, 'D', 1, bad_utf8}}, false, 2, "invalid argument: prefix is not valid UTF-8"},
      {"unknown style", {{0, 'B', 1, nullptr}}, false, 1, "invalid argument: bad page label style 66"},
      {"negative style", {{0, -1, 1, nullptr}}, false, 1, "invalid argument: bad page label style -1"},
      {"start at the page count", {{3, 'D', 1, nullptr}}, false, 1,
       "invalid argument: page label range starts at page 3 (document has 3 pages)"},
      {"negative start", {valid, {-2, 'D', 1, nullptr}}, false, 2,
       "invalid argument: page label range starts at page -2 (document has 3 pages)"},
      {"two ranges at one page", {{2, 'D', 1, nullptr}, valid, {2, 'r', 1, nullptr}}, false, 3,
       "invalid argument: two page label ranges start at page 2"},
      {"first number 0", {valid, {1, 'D', 0, nullptr}}, false, 2,
       "invalid argument: page label numbers start at 1 or more"},
      {"style checked before any start page", {{5, 'D', 1, nullptr}, {0, 'Q', 1, nullptr}}, false, 2,
       "invalid argument: bad page label style 81"},
  };
  // One document serves all the refusals, so a change made by any of them would still show in the
  // checks at the end. Its three pages make 0 to 2 the valid starts.
  OwnedDoc doc = open_bytes(labels_pdf(3, kRomanTree));
  ASSERT_TRUE(doc);
  for (const Case& c : cases) {
    EXPECT_EQ(kx_doc_set_page_labels(doc.get(), c.null_array ? nullptr : c.ranges.data(), c.n), 10) << c.why;
    EXPECT_STREQ(kx_last_error(), c.message) << c.why;
  }
  EXPECT_EQ(kx_doc_set_page_labels(nullptr, &valid, 1), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: document handle must not be NULL");
  // Neither a history step nor the modified flag may remain, and the roman range must read as it
  // did when opened.
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
  EXPECT_EQ(read_ranges(doc.get()), (std::vector<Range>{{0, 'r', 1, ""}}));
}

TEST(PageLabelsWrite, WrittenRangesReadBack) {
  const std::string emoji = "\xF0\x9F\x93\x84";
  const std::string korean = "\xEB\xB6\x80\xEB\xA1\x9D ";  // "appendix" in Hangul and a space
  struct Case {
    const char* why;
    std::vector<Range> given;
    // Differs from `given` in two ways: ranges come back sorted by start page, and if none starts
    // at page 0 a decimal one is put there. A lone range at page 2 thus reads as two, and the
    // pages show 1, 2 and then 1, 2, 3, 4.
    std::vector<Range> read;
    // Numbers count from each range's own start: 'A' from 3 at page 4 gives "App. C" there and
    // "App. D" on page 5.
    std::vector<std::string> labels;  // pages 0..5
  } cases[] = {
      {"one range after page 0 gets decimal pages before it", {{2, 'D', 1, ""}},
       {{0, 'D', 1, ""}, {2, 'D', 1, ""}}, {"1", "2", "1", "2", "3", "4"}},
      {"records are sorted by start page",
       {{4, 'A', 3, "App. "}, {0, 'r', 1, ""}, {2, 'D', 1, ""}},
       {{0, 'r', 1, ""}, {2, 'D', 1, ""}, {4, 'A', 3, "App. "}},
       {"i", "ii", "1", "2", "App. C", "App. D"}},
      {"prefix alone", {{0, 0, 1, "Cover"}, {1, 'R', 7, ""}}, {{0, 0, 1, "Cover"}, {1, 'R', 7, ""}},
       {"Cover", "VII", "VIII", "IX", "X", "XI"}},
      {"PDFDocEncoding prefix", {{0, 'a', 1, "\xC3\xA9-"}}, {{0, 'a', 1, "\xC3\xA9-"}},
       {"\xC3\xA9-a", "\xC3\xA9-b", "\xC3\xA9-c", "\xC3\xA9-d", "\xC3\xA9-e", "\xC3\xA9-f"}},
      {"Korean and emoji prefixes", {{0, 'D', 1, korean}, {3, 'D', 1, emoji}},
       {{0, 'D', 1, korean}, {3, 'D', 1, emoji}},
       {korean + "1", korean + "2", korean + "3", emoji + "1", emoji + "2", emoji + "3"}},
      {"no ranges removes the labels", {}, {}, {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    // Each case starts from roman labels, so anything left of the old tree would show up as i to
    // vi.
    OwnedDoc doc = open_bytes(labels_pdf(6, kRomanTree));
    ASSERT_TRUE(doc);
    ASSERT_EQ(set_labels(doc.get(), c.given), 0) << c.why << ": " << kx_last_error();
    EXPECT_STREQ(kx_last_error(), "") << c.why;
    EXPECT_EQ(read_ranges(doc.get()), c.read) << c.why;
    EXPECT_EQ(labels_of(doc.get(), 6), c.labels) << c.why;
    EXPECT_EQ(kx_doc_has_page_labels(doc.get()), c.read.empty() ? 0 : 1) << c.why;

    // A snapshot carries the edited labels.
    KxDocument* copy = kx_doc_snapshot(doc.get());
    ASSERT_NE(copy, nullptr) << kx_last_error();
    EXPECT_EQ(read_ranges(copy), c.read) << c.why;
    // The snapshot is a handle of its own and has to be closed separately; `doc` stays open.
    kx_close(copy);
  }
}

TEST(PageLabelsWrite, NullPrefixIsEmptyAndCountZeroTakesAnyArray) {
  OwnedDoc doc = open_bytes(labels_pdf(2, kRomanTree));
  ASSERT_TRUE(doc);
  KxPageLabelRange r{0, 'D', 4, nullptr};
  ASSERT_EQ(kx_doc_set_page_labels(doc.get(), &r, 1), 0) << kx_last_error();
  EXPECT_EQ(read_ranges(doc.get()), (std::vector<Range>{{0, 'D', 4, ""}}));
  // The array holds a valid record, but with count 0 it is not used and the labels are removed.
  ASSERT_EQ(kx_doc_set_page_labels(doc.get(), &r, 0), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_has_page_labels(doc.get()), 0);
  // Removing labels that are already gone succeeds too.
  ASSERT_EQ(kx_doc_set_page_labels(doc.get(), nullptr, 0), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_has_page_labels(doc.get()), 0);
}

// With no operation open every store is its own step "edit": a new tree and
// the catalog pointing at it are two; a tree held in its own object is
// replaced in place, one step.
TEST(PageLabelsWrite, StoresAreStepsUndoneAndRedoneOneByOne) {
  struct Case {
    const char* why;
    std::string catalog_extra;
    std::string objects;
    std::vector<Range> given;
    // The number of history entries the one call makes, and so also the number of undos needed to
    // get back.
    int steps;
  } cases[] = {
      {"direct tree replaced", kRomanTree, "", {{0, 'D', 1, ""}}, 2},
      {"no tree before", "", "", {{0, 'D', 1, ""}}, 2},
      {"indirect tree rewritten in place", "/PageLabels 100 0 R",
       "{{object 100 0}} << /Nums [0 << /S /r >>] >> endobj\n", {{0, 'D', 1, ""}}, 1},
      {"direct tree removed", kRomanTree, "", {}, 1},
      {"indirect tree removed and its object emptied", "/PageLabels 100 0 R",
       "{{object 100 0}} << /Nums [0 << /S /r >>] >> endobj\n", {}, 2},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(labels_pdf(3, c.catalog_extra, c.objects));
    ASSERT_TRUE(doc);
    const std::vector<std::string> before = labels_of(doc.get(), 3);
    ASSERT_EQ(set_labels(doc.get(), c.given), 0) << c.why << ": " << kx_last_error();
    const std::vector<std::string> after = labels_of(doc.get(), 3);
    // If the call changed nothing, the comparisons after undo and redo would pass without proving
    // anything.
    EXPECT_NE(after, before) << c.why;
    ASSERT_EQ(kx_doc_history_count(doc.get()), c.steps) << c.why;
    for (int i = 0; i < c.steps; ++i) {
      EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), i)), "edit") << c.why;
    }
    for (int i = 0; i < c.steps; ++i) ASSERT_EQ(kx_doc_undo(doc.get()), 0) << c.why;
    EXPECT_EQ(labels_of(doc.get(), 3), before) << c.why;
    // With all steps undone the document is back in the state it was opened in and no longer
    // counts as modified.
    EXPECT_EQ(kx_doc_is_modified(doc.get()), 0) << c.why;
    for (int i = 0; i < c.steps; ++i) ASSERT_EQ(kx_doc_redo(doc.get()), 0) << c.why;
    EXPECT_EQ(labels_of(doc.get(), 3), after) << c.why;
  }
}

// A damaged /PageLabels naming the catalog, the page-tree root, a page or a
// string a page uses: the new tree gets an object of its own and the named
// object survives.
TEST(PageLabelsWrite, ATreeNamingTheCatalogOrPageRootLeavesThatObjectAlone) {
  // The references name the catalog (1), the page tree root (2), the second page (4) and the
  // string that /Info uses as the title (100). A label tree in its own object is normally
  // rewritten in place; doing that here would destroy the named object.
  for (const char* labels : {"/PageLabels 1 0 R", "/PageLabels 2 0 R", "/PageLabels 4 0 R", "/PageLabels 100 0 R"}) {
    OwnedDoc doc =
        open_bytes(labels_pdf(3, labels, "{{object 100 0}} (kept) endobj\n", "/Info << /Title 100 0 R >>"));
    ASSERT_TRUE(doc) << labels;
    // None of the four objects reads as a label tree, so the document starts out without labels.
    EXPECT_EQ(kx_doc_has_page_labels(doc.get()), 0) << labels;
    ASSERT_EQ(set_labels(doc.get(), {{1, 'r', 1, ""}}), 0) << labels << ": " << kx_last_error();
    EXPECT_EQ(kx_doc_page_count(doc.get()), 3) << labels;
    // The range starts at page 1, so page 0 gets the added decimal range and shows "1".
    EXPECT_EQ(labels_of(doc.get(), 3), (std::vector<std::string>{"1", "i", "ii"})) << labels;
    // Removal may empty the object that holds the tree, so the pages and the title are checked
    // again after it.
    ASSERT_EQ(set_labels(doc.get(), {}), 0) << labels << ": " << kx_last_error();
    EXPECT_EQ(kx_doc_page_count(doc.get()), 3) << labels;
    EXPECT_EQ(kx_doc_has_page_labels(doc.get()), 0) << labels;
    // Object 4 must still be the page at index 1, not just any object that keeps the count at 3.
    EXPECT_EQ(kx_doc_page_index(doc.get(), 4), 1) << labels;
    float width = 0, height = 0;
    ASSERT_EQ(kx_doc_page_size(doc.get(), 1, &width, &height), 0) << labels << ": " << kx_last_error();
    EXPECT_EQ(width, 200) << labels << ": the page keeps its media box";
    // The title is read through /Info, so it shows whether the string in object 100 was
    // overwritten.
    char* title = kx_doc_metadata(doc.get(), "Title");
    ASSERT_NE(title, nullptr) << labels;
    EXPECT_STREQ(title, "kept") << labels;
    kx_free_text(title);
  }
}

// Outside an operation, replacing this direct tree would make two steps named "edit". Here both
// stores end up in one step that carries the operation's name, and a single undo takes them back.
TEST(PageLabelsWrite, InsideAnOperationTheStoresJoinItsStep) {
  OwnedDoc doc = open_bytes(labels_pdf(4, kRomanTree));
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "Page numbers"), 0);
  ASSERT_EQ(set_labels(doc.get(), {{0, 'D', 1, ""}, {2, 'A', 1, "X-"}}), 0) << kx_last_error();
  // A refused call inside the operation leaves it open and its changes in place.
  EXPECT_EQ(set_labels(doc.get(), {{9, 'D', 1, ""}}), 10);
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
  // The refused call inside the operation must not add a step either.
  ASSERT_EQ(kx_doc_history_count(doc.get()), 1);
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 0)), "Page numbers");
  EXPECT_EQ(labels_of(doc.get(), 4), (std::vector<std::string>{"1", "2", "X-A", "X-B"}));
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(labels_of(doc.get(), 4), (std::vector<std::string>{"i", "ii", "iii", "iv"}));
}

TEST(PageLabelsWrite, AnEmptyDocumentTakesARangeAtPage0) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  EXPECT_EQ(kx_doc_has_page_labels(doc.get()), 0);
  // With no pages, page 0 is not below the page count, yet a range there is accepted as a special
  // case and also reads back.
  ASSERT_EQ(set_labels(doc.get(), {{0, 'r', 1, "p"}}), 0) << kx_last_error();
  EXPECT_EQ(kx_doc_has_page_labels(doc.get()), 1);
  EXPECT_EQ(read_ranges(doc.get()), (std::vector<Range>{{0, 'r', 1, "p"}}));
  // The exception covers page 0 alone; a negative start is refused as usual.
  EXPECT_EQ(set_labels(doc.get(), {{-1, 'r', 1, ""}}), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: page label range starts at page -1 (document has 0 pages)");
}

// Both files open, but neither has a catalog dictionary that could hold /PageLabels. Reading
// treats that as no labels, while writing has to report it.
TEST(PageLabelsWrite, UnusableCatalogFailsAfterTheChecksWritingNothing) {
  struct Case {
    const char* why;
    std::string trailer;
    const char* message;
  } cases[] = {
      {"catalog is an integer", "/Root 100 0 R", "syntax error: catalog is not a dictionary"},
      {"no catalog", "/Info 100 0 R", "syntax error: trailer has no /Root"},
  };
  for (const Case& c : cases) {
    const std::string bytes = kx::testing::PdfFixture::from_template(
                                  "{{header}}\n{{object 100 0}} 42 endobj\n{{xref}}\n{{trailer " + c.trailer +
                                  "}}\n{{startxref}}\n")
                                  .bytes;
    KxDocument* raw = nullptr;
    if (kx_open_memory(bytes.data(), bytes.size(), nullptr, &raw) != 0) {
      // Recorded without ending the test, so the other case still runs.
      ADD_FAILURE() << c.why << ": does not open: " << kx_last_error();
      continue;
    }
    // From here on the wrapper owns the handle and closes it at the end of each round.
    OwnedDoc doc(raw);
    EXPECT_EQ(kx_doc_has_page_labels(doc.get()), 0) << c.why;
    // The range check comes first...
    EXPECT_EQ(set_labels(doc.get(), {{-1, 'D', 1, ""}}), 10) << c.why;
    // ...then the catalog is needed.
    EXPECT_EQ(set_labels(doc.get(), {{0, 'D', 1, ""}}), 2) << c.why;
    EXPECT_STREQ(kx_last_error(), c.message) << c.why;
    // Removing labels needs the catalog as well, so it fails with the same status although there
    // is nothing to remove.
    EXPECT_EQ(set_labels(doc.get(), {}), 2) << c.why;
    EXPECT_EQ(kx_doc_history_count(doc.get()), 0) << c.why;
    EXPECT_EQ(kx_doc_is_modified(doc.get()), 0) << c.why;
  }
}

// Readers on several threads while one thread keeps replacing the labels:
// every read sees one of the two label sets (or, between the two stores of
// a replacement, the catalog's previous tree).
TEST(PageLabelsWrite, ReadersSeeWholeLabelSetsWhileAnotherThreadWrites) {
  OwnedDoc doc = open_bytes(labels_pdf(3, kRomanTree));
  ASSERT_TRUE(doc);
  std::atomic<bool> stop{false};
  // The readers only count what they find wrong; the total is checked after they have been joined.
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 6; ++t) {
    // The lambda captures by reference, so the document and both atomics must outlive the threads,
    // which are joined before the function ends.
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::string label = label_of(doc.get(), 2);
        // Page 2 is the third page, "iii" in the roman set and "c" in the letter set. Any other
        // text would come from a mixed or missing tree.
        if (label != "iii" && label != "c") bad.fetch_add(1);
        KxPageLabelRange* ranges = nullptr;
        int count = 0;
        // Both sets have exactly one range, so another count would mean a reader saw a partial
        // state.
        if (kx_doc_page_label_ranges(doc.get(), &ranges, &count) != 0 || count != 1) bad.fetch_add(1);
        kx_free_page_label_ranges(ranges, count);
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    // Even rounds write letters and odd ones roman. The document opens with roman, so each round,
    // the first included, really changes the labels.
    ASSERT_EQ(set_labels(doc.get(), {{0, i % 2 ? 'r' : 'a', 1, ""}}), 0) << kx_last_error();
  }
  stop.store(true);
  for (auto& t : readers) t.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace kx::capi_test
