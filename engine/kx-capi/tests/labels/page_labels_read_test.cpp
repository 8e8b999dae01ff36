// Reading page labels through the C interface: label texts and range lists
// of hand-made label trees, damaged and hostile trees included.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <utility>
#include <vector>

#include "../support/owned_doc.h"
#include "label_fixtures.h"

namespace kx::capi_test {
namespace {

// Opens small generated documents and checks what the C interface reads from their /PageLabels
// trees. A table of trees drives the first test: `labels_pdf` puts each tree into a catalog, and
// the loop checks label texts, range records and the presence flag on the same handle, so the
// three answers have to agree. The tests after it cover what a table row cannot show well: the
// depth limit and its warning, nodes shared by thousands of references, refused arguments, and the
// release function.
struct ReadCase {
  const char* why;
  int pages;
  // Pasted as it stands into the catalog dictionary; empty gives a catalog without /PageLabels.
  std::string catalog_extra;
  // Whole object definitions for trees that use references, numbered from 100 so that they stay
  // clear of the page objects.
  std::string objects;
  // Only the pages listed here are checked, so a case can name just the ones that matter, such as
  // 0, 25, 26 and 27 around the letter Z.
  std::vector<std::pair<int, std::string>> labels;  // page, expected label
  // The complete list in the order it is returned, unlike `labels`, which may leave pages out.
  std::vector<Range> ranges;
  // In this table it is 1 exactly where `ranges` is not empty: a /PageLabels entry that yields no
  // usable range counts as no labels.
  int has_labels;
};

// These bytes are U+D55C U+AE00, the same characters the UTF-16 case writes as D55C AE00 after its
// byte order mark. The string must stay above the table, because objects in one source file are
// initialised in order and the table's rows copy it.
const std::string kKorean = "\xED\x95\x9C\xEA\xB8\x80";  // two Hangul syllables

// Some expected values follow from arithmetic. Letters repeat once more after each 26 numbers: 53
// is 2 * 26 + 1, so "aaa", and 26000 is 1000 * 26, so a thousand Z; 26001 would need 1001 letters
// and comes out as digits. Roman numerals write each thousand as m, so 4000 is "mmmm" and 100000
// is a hundred of them, while 100001 falls back to digits. A range lowered to 2147483647 still
// labels its second page 2147483648, so the label's number is not held to the record's 32 bits.
const ReadCase kReadCases[] = {
    {"roman front matter then decimal", 10, "/PageLabels << /Nums [0 << /S /r >> 4 << /S /D >>] >>", "",
     {{0, "i"}, {1, "ii"}, {2, "iii"}, {3, "iv"}, {4, "1"}, {5, "2"}, {9, "6"}},
     {{0, 'r', 1, ""}, {4, 'D', 1, ""}}, 1},
    {"prefix and first number", 3, "/PageLabels << /Nums [0 << /P (A-) /S /D /St 5 >>] >>", "",
     {{0, "A-5"}, {1, "A-6"}, {2, "A-7"}}, {{0, 'D', 5, "A-"}}, 1},
    {"pages before the first range have no label", 4, "/PageLabels << /Nums [3 << /S /D >>] >>", "",
     {{0, ""}, {2, ""}, {3, "1"}}, {{3, 'D', 1, ""}}, 1},
    {"upper-case letters repeat after Z", 28, "/PageLabels << /Nums [0 << /S /A >>] >>", "",
     {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "BB"}}, {{0, 'A', 1, ""}}, 1},
    {"upper-case roman counts on from the first number", 10, "/PageLabels << /Nums [9 << /S /R /St 1999 >>] >>", "",
     {{0, ""}, {9, "MCMXCIX"}}, {{9, 'R', 1999, ""}}, 1},
    // A label and its range record agree: /St is read once, and a value
    // below 1 (or beyond a record's 32 bits) is brought into 1..2^31-1 for both.
    {"first number 0 in decimal starts at 1", 2, "/PageLabels << /Nums [0 << /S /D /St 0 >>] >>", "",
     {{0, "1"}, {1, "2"}}, {{0, 'D', 1, ""}}, 1},
    {"a negative first number in decimal starts at 1", 2, "/PageLabels << /Nums [0 << /S /D /St -5 >>] >>", "",
     {{0, "1"}, {1, "2"}}, {{0, 'D', 1, ""}}, 1},
    {"first number 0 in roman starts at i", 2, "/PageLabels << /Nums [0 << /S /r /St 0 >>] >>", "",
     {{0, "i"}, {1, "ii"}}, {{0, 'r', 1, ""}}, 1},
    {"a negative first number in letters starts at A", 2, "/PageLabels << /Nums [0 << /S /A /St -3 >>] >>", "",
     {{0, "A"}, {1, "B"}}, {{0, 'A', 1, ""}}, 1},
    {"a first number of 100,000 digits is no number, so 1", 2,
     "/PageLabels << /Nums [0 << /S /D /St " + std::string(100000, '9') + " >>] >>", "",
     {{0, "1"}, {1, "2"}}, {{0, 'D', 1, ""}}, 1},
    {"first numbers beyond 32 bits are lowered for both", 2,
     "/PageLabels << /Nums [0 << /S /D /St 9223372036854775807 >>] >>", "",
     {{0, "2147483647"}, {1, "2147483648"}}, {{0, 'D', 2147483647, ""}}, 1},
    {"a first number that is not a number is 1", 2, "/PageLabels << /Nums [0 << /S /D /St (7) >>] >>", "",
     {{0, "1"}, {1, "2"}}, {{0, 'D', 1, ""}}, 1},
    {"of two equal keys both take the first found", 2, "/PageLabels << /Nums [0 << /S /D >> 0 << /S /r >>] >>", "",
     {{0, "1"}, {1, "2"}}, {{0, 'D', 1, ""}}, 1},
    {"an odd last element is ignored", 2, "/PageLabels << /Nums [0 << /S /D >> 5] >>", "", {{1, "2"}},
     {{0, 'D', 1, ""}}, 1},
    {"a style that is not one known letter numbers nothing", 3,
     "/PageLabels << /Nums [0 << /S /Dx /P (p) >> 1 << /S /X /P (q) >> 2 << /S (D) /P (s) >>] >>", "",
     {{0, "p"}, {1, "q"}, {2, "s"}}, {{0, 0, 1, "p"}, {1, 0, 1, "q"}, {2, 0, 1, "s"}}, 1},
    {"UTF-16 prefix", 2, "/PageLabels << /Nums [0 << /S /D /P <FEFFD55CAE00002D> >>] >>", "",
     {{1, kKorean + "-2"}}, {{0, 'D', 1, kKorean + "-"}}, 1},
    {"a prefix that is not a string is empty", 1, "/PageLabels << /Nums [0 << /S /D /P /Name >>] >>", "",
     {{0, "1"}}, {{0, 'D', 1, ""}}, 1},
    {"real keys and first numbers are truncated", 3,
     "/PageLabels << /Nums [0.9 << /S /D >> 1.7 << /S /D /St 2.9 >>] >>", "", {{0, "1"}, {1, "2"}, {2, "3"}},
     {{0, 'D', 1, ""}, {1, 'D', 2, ""}}, 1},
    {"a key that is not a number makes its pair unusable", 2, "/PageLabels << /Nums [(0) << /S /r >> 1 << /S /D >>] >>",
     "", {{0, ""}, {1, "1"}}, {{1, 'D', 1, ""}}, 1},
    // A key below 0 names no page: it labels nothing and is no range.
    {"a negative key alone", 2, "/PageLabels << /Nums [-1 << /S /D >>] >>", "", {{0, ""}, {1, ""}}, {}, 0},
    {"a negative key before a range", 3, "/PageLabels << /Nums [-5 << /S /r >> 1 << /S /D /St 4 >>] >>", "",
     {{0, ""}, {1, "4"}, {2, "5"}}, {{1, 'D', 4, ""}}, 1},
    {"a key far below 0", 1, "/PageLabels << /Nums [-9223372036854775807 << /S /D >>] >>", "", {{0, ""}}, {}, 0},
    {"a key beyond the pages is no range", 2, "/PageLabels << /Nums [0 << /S /D >> 5 << /S /r >>] >>", "",
     {{1, "2"}}, {{0, 'D', 1, ""}}, 1},
    {"a value that is not a dictionary is skipped", 2, "/PageLabels << /Nums [0 /D] >>", "", {{0, ""}}, {}, 0},
    {"numbers past the roman and letter limits fall back to digits", 5,
     "/PageLabels << /Nums [0 << /S /r /St 4000 >> 1 << /S /r /St 100001 >> 2 << /S /a /St 53 >> "
     "3 << /S /a /St 26001 >> 4 << /S /A /St 26000 >>] >>",
     "", {{0, "mmmm"}, {1, "100001"}, {2, "aaa"}, {3, "26001"}, {4, std::string(1000, 'Z')}},
     {{0, 'r', 4000, ""}, {1, 'r', 100001, ""}, {2, 'a', 53, ""}, {3, 'a', 26001, ""}, {4, 'A', 26000, ""}}, 1},
    {"the largest roman numeral is one hundred m", 1, "/PageLabels << /Nums [0 << /S /r /St 100000 >>] >>", "",
     {{0, std::string(100, 'm')}}, {{0, 'r', 100000, ""}}, 1},
    {"indirect nodes, arrays, dictionaries and entries", 4, "/PageLabels 100 0 R",
     "{{object 100 0}} << /Kids [101 0 R 102 0 R] >> endobj\n"
     "{{object 101 0}} << /Nums [0 << /S /r >>] >> endobj\n"
     "{{object 102 0}} << /Nums 103 0 R >> endobj\n"
     "{{object 103 0}} [2 104 0 R] endobj\n"
     "{{object 104 0}} << /S /D /P 105 0 R /St 106 0 R >> endobj\n"
     "{{object 105 0}} (x-) endobj\n"
     "{{object 106 0}} 7 endobj\n",
     {{0, "i"}, {1, "ii"}, {2, "x-7"}, {3, "x-8"}}, {{0, 'r', 1, ""}, {2, 'D', 7, "x-"}}, 1},
    {"a node's own pairs are read before its kids", 1,
     "/PageLabels << /Nums [0 << /S /D >>] /Kids [<< /Nums [0 << /S /r >>] >>] >>", "", {{0, "1"}},
     {{0, 'D', 1, ""}}, 1},
    {"kids are read in their order", 1,
     "/PageLabels << /Kids [<< /Nums [0 << /S /D >>] >> << /Nums [0 << /S /A >>] >>] >>", "", {{0, "1"}},
     {{0, 'D', 1, ""}}, 1},
    {"a cycle of kids is read once", 2, "/PageLabels 100 0 R",
     "{{object 100 0}} << /Kids [101 0 R] >> endobj\n"
     "{{object 101 0}} << /Nums [0 << /S /D >>] /Kids [100 0 R 101 0 R] >> endobj\n",
     {{0, "1"}, {1, "2"}}, {{0, 'D', 1, ""}}, 1},
    {"a missing node reads as no labels", 1, "/PageLabels 100 0 R", "", {{0, ""}}, {}, 0},
    {"a tree that is not a dictionary", 1, "/PageLabels 5", "", {{0, ""}}, {}, 0},
    {"no page labels", 2, "", "", {{0, ""}, {1, ""}}, {}, 0},
};

// A failed expectation names its case through `why`, and the loop goes on to the next check.
TEST(PageLabelsRead, LabelsRangesAndPresenceOfHandMadeTrees) {
  for (const ReadCase& c : kReadCases) {
    OwnedDoc doc = open_bytes(labels_pdf(c.pages, c.catalog_extra, c.objects));
    // A damaged label tree must not keep the document from opening. A failure here ends the whole
    // test, since there is no handle to read from.
    ASSERT_TRUE(doc) << c.why;
    for (const auto& [page, label] : c.labels) {
      EXPECT_EQ(label_of(doc.get(), page), label) << c.why << ", page " << page;
    }
    // For an empty list `read_ranges` also checks that the array pointer came back null.
    EXPECT_EQ(read_ranges(doc.get()), c.ranges) << c.why;
    EXPECT_EQ(kx_doc_has_page_labels(doc.get()), c.has_labels) << c.why;
    // Parts of a tree that are ignored are not errors: even for a tree that yields nothing, the
    // presence call just made leaves the error text empty.
    EXPECT_STREQ(kx_last_error(), "") << c.why;
  }
}

// A chain of /Kids 40 nodes deep, node d holding the pair d << /S /D /St 100+d >>:
// only depths 0 to 32 are read, and the cut is reported once, however often
// the tree is read.
TEST(PageLabelsRead, DeepKidsChainIsCutAfterDepth32) {
  // Object 100+d is the node at depth d, and its pair sets page d to number 100+d. The number a
  // page shows therefore tells which node was read: 105 on page 5 comes from depth 5.
  std::string objects;
  for (int d = 0; d < 40; ++d) {
    objects += "{{object " + std::to_string(100 + d) + " 0}} << /Nums [" + std::to_string(d) + " << /S /D /St " +
               std::to_string(100 + d) + " >>]";
    // The last node gets no /Kids, so the chain ends at object 139 and no reference points to an
    // undefined object.
    if (d + 1 < 40) objects += " /Kids [" + std::to_string(101 + d) + " 0 R]";
    objects += " >> endobj\n";
  }
  // With 41 pages the keys 0 to 39 all name existing pages, so no pair is dropped for being past
  // the end, and only the depth limit can shorten the list.
  OwnedDoc doc = open_bytes(labels_pdf(41, "/PageLabels 100 0 R", objects));
  ASSERT_TRUE(doc);
  const std::vector<Range> ranges = read_ranges(doc.get());
  // Depths 0 to 32 are 33 nodes with one pair each. This has to stop the test on failure, because
  // back() on an empty vector is undefined.
  ASSERT_EQ(ranges.size(), 33u);
  EXPECT_EQ(ranges.back(), (Range{32, 'D', 132, ""}));
  // The range at page 32 starts at 132 and runs on over the pages whose own nodes were cut off, so
  // page 40 shows 132 + 8 = 140.
  EXPECT_EQ(label_of(doc.get(), 32), "132");
  // Page 40 falls in the last range read.
  EXPECT_EQ(label_of(doc.get(), 40), "140");
  // Removed and restored: each edit has the tree read again.
  ASSERT_EQ(kx_doc_set_page_labels(doc.get(), nullptr, 0), 0);
  EXPECT_EQ(read_ranges(doc.get()).size(), 0u);
  while (kx_doc_can_undo(doc.get()) == 1) ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  // The loop undoes until nothing is left instead of counting steps, as removing a tree held in
  // its own object takes more than one. The restored tree is then cut at the same depth as before.
  EXPECT_EQ(read_ranges(doc.get()).size(), 33u);
  EXPECT_EQ(warnings_of(doc.get()),
            std::vector<std::string>{"page label tree nested too deeply: the rest of the tree is ignored"});
}

// A tree within the depth limit leaves no warning.
TEST(PageLabelsRead, TreeWithinTheLimitsLeavesNoWarning) {
  std::string objects;
  // 33 nodes reach depth 32, the deepest level still read, so this is the longest chain that fits;
  // a 34th node would be cut.
  for (int d = 0; d < 33; ++d) {
    objects += "{{object " + std::to_string(100 + d) + " 0}} << /Nums [" + std::to_string(d) + " << /S /D >>]";
    if (d + 1 < 33) objects += " /Kids [" + std::to_string(101 + d) + " 0 R]";
    objects += " >> endobj\n";
  }
  OwnedDoc doc = open_bytes(labels_pdf(33, "/PageLabels 100 0 R", objects));
  ASSERT_TRUE(doc);
  // All 33 ranges have to be there, otherwise the missing warning could mean that a cut went
  // unreported.
  EXPECT_EQ(read_ranges(doc.get()).size(), 33u);
  EXPECT_EQ(warnings_of(doc.get()), std::vector<std::string>{});
}

// Kids lists that share one node many times cost one visit each.
TEST(PageLabelsRead, SharedKidsAreVisitedOnce) {
  std::string kids;
  // The 20,000 references name one node, and that node names the root as its own kid. A walk that
  // did not remember visited nodes would come back to the full list from each reference, again and
  // again down to the depth limit.
  for (int i = 0; i < 20000; ++i) kids += "101 0 R ";
  const std::string objects = "{{object 100 0}} << /Kids [" + kids + "] >> endobj\n" +
                              "{{object 101 0}} << /Nums [0 << /S /r >>] /Kids [100 0 R] >> endobj\n";
  OwnedDoc doc = open_bytes(labels_pdf(2, "/PageLabels 100 0 R", objects));
  ASSERT_TRUE(doc);
  // One range, not 20,000: the shared node adds its pair a single time.
  EXPECT_EQ(read_ranges(doc.get()), (std::vector<Range>{{0, 'r', 1, ""}}));
  EXPECT_EQ(label_of(doc.get(), 1), "ii");
}

// The document has three pages, so 0 to 2 are valid and the table tries the nearest page on either
// side.
TEST(PageLabelsRead, ArgumentChecks) {
  OwnedDoc doc = open_bytes(labels_pdf(3, "/PageLabels << /Nums [0 << /S /D >>] >>"));
  ASSERT_TRUE(doc);
  struct Case {
    const char* why;
    KxDocument* doc;
    int page;
    const char* message;
  } cases[] = {
      {"NULL handle", nullptr, 0, "invalid argument: document handle must not be NULL"},
      {"negative page", doc.get(), -1, "invalid argument: page -1 out of range (document has 3 pages)"},
      {"page at the count", doc.get(), 3, "invalid argument: page 3 out of range (document has 3 pages)"},
  };
  for (const Case& c : cases) {
    // Null is kept for refusals. A page that merely has no label gives an empty string, as the
    // table above expects for pages before the first range.
    EXPECT_EQ(kx_doc_page_label(c.doc, c.page), nullptr) << c.why;
    EXPECT_STREQ(kx_last_error(), c.message) << c.why;
  }

  // The result 0 also means "no labels", so only the error text tells a refused handle from a
  // document without them.
  EXPECT_EQ(kx_doc_has_page_labels(nullptr), 0);
  EXPECT_STREQ(kx_last_error(), "invalid argument: document handle must not be NULL");
  EXPECT_EQ(kx_doc_has_page_labels(doc.get()), 1);
  // A successful call clears the message the refused one left behind.
  EXPECT_STREQ(kx_last_error(), "");

  KxPageLabelRange* ranges = reinterpret_cast<KxPageLabelRange*>(&cases);  // must be cleared
  // Neither start value could be the result of clearing, so the checks below prove that the
  // refused call wrote both outputs.
  int count = 77;
  EXPECT_EQ(kx_doc_page_label_ranges(nullptr, &ranges, &count), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: document handle must not be NULL");
  EXPECT_EQ(ranges, nullptr);
  EXPECT_EQ(count, 0);
  // With one output missing the call is refused as a whole, whichever of the two it is.
  EXPECT_EQ(kx_doc_page_label_ranges(doc.get(), nullptr, &count), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: ranges and count must not be NULL");
  EXPECT_EQ(kx_doc_page_label_ranges(doc.get(), &ranges, nullptr), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: ranges and count must not be NULL");
  EXPECT_EQ(ranges, nullptr);
}

// There is nothing to compare here: the test passes if the calls return, since releasing a stack
// record or reading through the null array would be likely to crash.
TEST(PageLabelsRead, ReleaseIgnoresNullAndEmpty) {
  kx_free_page_label_ranges(nullptr, 3);
  KxPageLabelRange one{0, 'D', 1, nullptr};
  kx_free_page_label_ranges(&one, 0);  // count 0: nothing released, so a stack record is safe
  // A negative count releases nothing, just like 0.
  kx_free_page_label_ranges(&one, -1);
}

}  // namespace
}  // namespace kx::capi_test
