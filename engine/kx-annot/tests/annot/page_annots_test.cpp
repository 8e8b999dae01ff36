/*
 * Checks the cached per-page annotation tables: when one may be shared, when it must be read
 * again, how many are kept, and the lookups built on them. Most tests make a small PDF in memory,
 * take a table from PageAnnots::cached, edit the document and ask again. The same pointer means
 * the table was kept; another pointer means it was made anew, even if it says the same. Documents
 * share the cache, so one's tables can push out another's.
 */
#include "kx/annot/page_annots.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "annot_fixture.h"

namespace kx {
namespace {

using testing::pages_document;

TEST(PageAnnots, TablesAreSharedUntilWhatTheyReadChanges) {
  DocPtr doc = pages_document({"[10 0 R 10 0 R 11 0 R]", "", "[]"},
                              "{{object 10 0}} << /Subtype /Text >> endobj\n{{object 11 0}} << /Subtype /Text >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const PageAnnotsPtr first = PageAnnots::cached(provider, 0).value();
  EXPECT_EQ(PageAnnots::cached(provider, 0).value(), first);
  // The same reference twice is one id.
  EXPECT_EQ(first->annots().size(), 3u);
  EXPECT_EQ(first->id_count(), 2u);
  EXPECT_TRUE(first->holds(10) && first->holds(11) && !first->holds(12));
  for (uint64_t page : {1, 2}) {
    const PageAnnotsPtr empty = PageAnnots::cached(provider, page).value();
    EXPECT_TRUE(empty->annots().empty());
    EXPECT_EQ(empty->id_count(), 0u);
  }

  // An annotation's own dictionary is not part of the page's table.
  ASSERT_TRUE(provider.set_object(11, 0, Object::from_dict(Dict())).ok());
  EXPECT_EQ(PageAnnots::cached(provider, 0).value(), first);

  Dict page = *provider.object_dict(100, 0);
  page.set("Annots", Object::from_array({Object::from_ref(11, 0)}));
  ASSERT_TRUE(provider.set_dict(100, 0, page).ok());
  const PageAnnotsPtr edited = PageAnnots::cached(provider, 0).value();
  EXPECT_EQ(edited->annots().size(), 1u);
  // Undo takes the new /Annots back, so the count goes from 1 to 3, and redo returns it to 1. The
  // cache has to notice both.
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(PageAnnots::cached(provider, 0).value()->annots().size(), 3u);
  ASSERT_TRUE(doc->redo());
  EXPECT_EQ(PageAnnots::cached(provider, 0).value()->annots().size(), 1u);

  // The index counts from 0 but the message from 1, so index 5 is reported as page 6.
  EXPECT_EQ(PageAnnots::cached(provider, 5).error(),
            Error::invalid_argument("page 6 out of range (document has 3 pages)"));
}

// Page 1 (object 100) lists its annotations through array object 20 and
// turns by the value of object 30; the tree's root hands down a media box
// whose upper edge is object 31. Page 2 (101) has an annotation of its own.
std::string sourced_pages_pdf(std::string_view first_annots) {
  // Neither page has a /MediaBox, so both inherit the one of object 2, which is [0 0 200 300] once
  // 31 0 R is resolved. Object 20 takes first_annots as its whole value, so that must be a
  // complete array.
  return testing::PdfFixture::from_template(
             "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [100 0 R 101 0 R] /Count 2 /MediaBox [0 0 200 31 0 R] >> endobj\n"
             "{{object 100 0}} << /Type /Page /Parent 2 0 R /Annots 20 0 R /Rotate 30 0 R >> endobj\n"
             "{{object 101 0}} << /Type /Page /Parent 2 0 R /Annots [12 0 R] >> endobj\n"
             "{{object 10 0}} << /Subtype /Text >> endobj\n{{object 11 0}} << /Subtype /Text >> endobj\n"
             "{{object 12 0}} << /Subtype /Text >> endobj\n"
             "{{object 20 0}} " + std::string(first_annots) + " endobj\n"
             "{{object 30 0}} 0 endobj\n{{object 31 0}} 300 endobj\n"
             "{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

// What a table says of its page.
std::string table_summary(const PageAnnots& table) {
  std::string ids;
  // Ids keep their /Annots order, and the space after each one also separates the list from
  // "rotate". An entry that is no reference shows as "?".
  for (const Object& item : table.annots()) ids += item.as_ref() ? std::to_string(item.as_ref()->num) + " " : "? ";
  const Rect& m = table.page().media_box;
  return "object " + std::to_string(table.page().reference.value_or(ObjRef{}).num) + ", annots " + ids +
         "rotate " + std::to_string(table.page().rotation) + ", media " + std::to_string(static_cast<int>(m.y1));
}

// Each edit is made after the first page's table was cached; the next call
// must give the table of the page as it then stands, the cached one kept
// only where nothing the page was read from changed.
TEST(PageAnnots, TablesFollowEveryChangeOfWhatThePageWasReadFrom) {
  using Edit = std::function<void(Document&, const DocProvider&)>;
  // Makes an edit that replaces a whole object. The value is parsed as object 9 of a throwaway
  // document, then stored under num in the tested one. The closure owns its string because it runs
  // later. A failed ASSERT_TRUE returns from the lambda, not from the test.
  const auto store = [](uint32_t num, std::string_view value) {
    return [num, value = std::string(value)](Document&, const DocProvider& provider) {
      const DocPtr parsed = testing::object_document("{{object 9 0}} " + value + " endobj\n");
      ASSERT_TRUE(provider.set_object(num, 0, parsed->object(9).value()).ok());
    };
  };
  const auto set_entry = [](uint32_t num, std::string_view key, std::string_view value) {
    return [num, key = std::string(key), value = std::string(value)](Document&, const DocProvider& provider) {
      const DocPtr parsed = testing::object_document("{{object 9 0}} " + value + " endobj\n");
      Dict dict = *provider.object_dict(num, 0);
      dict.set(key, parsed->object(9).value());
      ASSERT_TRUE(provider.set_dict(num, 0, dict).ok());
    };
  };
  // The array object shortened, the table cached again, then `steps` undos and redos.
  const auto shortened_then = [](std::vector<bool> undo_steps) {
    // In undo_steps true is an undo and false a redo, so {true, false} ends with the shortened
    // array again.
    return [undo_steps](Document& doc, const DocProvider& provider) {
      ASSERT_TRUE(provider.set_object(20, 0, Object::from_array({Object::from_ref(11, 0)})).ok());
      for (const bool undo : undo_steps) {
        // Puts a table of the current state into the cache before each step; without it, no table
        // of the shortened array would exist to be served wrongly after the undo.
        ASSERT_TRUE(PageAnnots::cached(provider, 0).ok());
        ASSERT_TRUE(undo ? doc.undo() : doc.redo());
      }
    };
  };
  struct Case {
    const char* why;
    Edit edit;
    // Whether the very same table must come back. This is separate from the summary: after an
    // undone edit the page reads as before, yet its table is a new one.
    bool kept;
    std::string after;
  };
  const std::string unchanged = "object 100, annots 10 11 rotate 0, media 300";
  // The first four cases change nothing the page was read from and keep the table. The others
  // change something on the way to the page: its list, rotation or inherited box, the page tree,
  // the catalog or the file. Reordering /Kids makes index 0 mean object 101, so the table must
  // follow the index, not the object.
  const Case cases[] = {
      {"an annotation's dictionary", store(10, "<< /Subtype /Square >>"), true, unchanged},
      {"a new object", [](Document&, const DocProvider& p) { ASSERT_TRUE(p.add_object(Object::from_int(1)).ok()); },
       true, unchanged},
      {"a trailer entry other than /Root",
       [](Document&, const DocProvider& p) { p.set_trailer_entry("Edited", Object::from_bool(true)); }, true,
       unchanged},
      {"the page touched", [](Document&, const DocProvider& p) { p.touch_page(0); }, true, unchanged},
      {"the /Annots array object", store(20, "[11 0 R]"), false, "object 100, annots 11 rotate 0, media 300"},
      {"the page's /Annots replaced", set_entry(100, "Annots", "[12 0 R]"), false,
       "object 100, annots 12 rotate 0, media 300"},
      {"the /Rotate object", store(30, "90"), false, "object 100, annots 10 11 rotate 90, media 300"},
      {"a reference inside the inherited box", store(31, "400"), false,
       "object 100, annots 10 11 rotate 0, media 400"},
      {"the box the root node hands down", set_entry(2, "MediaBox", "[0 0 200 500]"), false,
       "object 100, annots 10 11 rotate 0, media 500"},
      {"the pages reordered", set_entry(2, "Kids", "[101 0 R 100 0 R]"), false,
       "object 101, annots 12 rotate 0, media 300"},
      {"a new catalog in the trailer", [](Document&, const DocProvider& p) {
         // The new catalog is a copy leading to the same page tree. The summary therefore stays
         // the same, and the changed pointer alone shows that /Root is part of what the page was
         // read from.
         Dict root = p.catalog().value();
         root.set("Pages", Object::from_ref(2, 0));
         const ObjRef added = p.add_object(Object::from_dict(root)).value();
         p.set_trailer_entry("Root", Object::from_ref(added));
       }, false, unchanged},
      {"an edit undone", shortened_then({true}), false, unchanged},
      {"an edit undone and redone", shortened_then({true, false}), false, "object 100, annots 11 rotate 0, media 300"},
      {"the file replaced", [](Document& doc, const DocProvider&) {
         const std::string bytes = sourced_pages_pdf("[12 0 R 10 0 R]");
         doc.replace_source(Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false).value());
       }, false, "object 100, annots 12 10 rotate 0, media 300"},
  };
  for (const Case& c : cases) {
    const std::string bytes = sourced_pages_pdf("[10 0 R 11 0 R]");
    DocPtr doc = testing::document_of_bytes(bytes);
    ASSERT_TRUE(doc);
    const DocumentProvider provider(*doc);
    const PageAnnotsPtr before = PageAnnots::cached(provider, 0).value();
    ASSERT_EQ(table_summary(*before), unchanged);
    c.edit(*doc, provider);
    const PageAnnotsPtr after = PageAnnots::cached(provider, 0).value();
    EXPECT_EQ(table_summary(*after), c.after) << c.why;
    EXPECT_EQ(after == before, c.kept) << c.why;
    // Kept from now on, and what a fresh read of the page says.
    EXPECT_EQ(PageAnnots::cached(provider, 0).value(), after) << c.why;
    // Builds a table straight from the page, past the cache, so that a cached table which is
    // stable but wrong is caught.
    EXPECT_EQ(table_summary(PageAnnots(provider.page(0).value())), c.after) << c.why;
  }
}

// The cache has eight places for all documents together, and the oldest table leaves first. Here
// other_table enters first, then nine pages: ten tables for eight places, so other_table and index
// 0 are out and indexes 1 to 8 remain.
TEST(PageAnnots, TheCacheKeepsTheLastEightTables) {
  DocPtr doc = pages_document(std::vector<std::string>(9, "[]"));
  DocPtr other = pages_document({"[]"});
  ASSERT_TRUE(doc && other);
  const DocumentProvider provider(*doc);
  const DocumentProvider other_provider(*other);
  const PageAnnotsPtr other_table = PageAnnots::cached(other_provider, 0).value();
  std::vector<PageAnnotsPtr> tables;
  for (uint64_t i = 0; i < 9; ++i) tables.push_back(PageAnnots::cached(provider, i).value());
  // Hits leave the order alone: pages 2..9 are cached, page 1 and the other
  // document's table were pushed out.
  for (uint64_t i = 1; i < 9; ++i) EXPECT_EQ(PageAnnots::cached(provider, i).value(), tables[i]) << i;
  // This miss stores index 0 again and pushes out index 1; the next line does the same to index 2.
  // The hits must therefore be checked before these lines.
  EXPECT_NE(PageAnnots::cached(provider, 0).value(), tables[0]);
  EXPECT_NE(PageAnnots::cached(other_provider, 0).value(), other_table);

  // An edit of one document leaves another's tables alone.
  const PageAnnotsPtr kept = PageAnnots::cached(other_provider, 0).value();
  // Indexes 3 to 8, index 0 and the other document's table are cached now. The lookup after the
  // edit makes the cache deal with the changed document while the other's table must survive.
  provider.set_trailer_entry("Edited", Object::from_bool(true));
  (void)PageAnnots::cached(provider, 3);
  EXPECT_EQ(PageAnnots::cached(other_provider, 0).value(), kept);
}

// An edit made while the page is being read must not leave the page as it
// was before the edit cached under the key after it.
TEST(PageAnnots, ATableReadDuringAnEditIsNotCached) {
  DocPtr doc = pages_document({"[]"}, "{{object 10 0}} << /Subtype /Text >> endobj\n");
  ASSERT_TRUE(doc);
  testing::WrappedProvider provider(*doc);
  bool edited = false;
  provider.after_page = [&] {
    // The edit is made once, so the second lookup reads a document that no longer changes under
    // it.
    if (edited) return;
    edited = true;
    Dict page = *provider.object_dict(100, 0);
    page.set("Annots", Object::from_array({Object::from_ref(10, 0)}));
    ASSERT_TRUE(provider.set_dict(100, 0, page).ok());
  };
  // The first call answers with the page as it was read, without annotations. The second must show
  // the one added meanwhile, which it could not if the first table had been stored as current.
  EXPECT_TRUE(PageAnnots::cached(provider, 0).value()->annots().empty());
  EXPECT_EQ(PageAnnots::cached(provider, 0).value()->annots().size(), 1u);
}

TEST(PageAnnots, RepliesAndTheAnnotationsPage) {
  DocPtr doc = pages_document({"[10 0 R 11 0 R << /IRT 10 0 R >> 12 0 R 11 0 R]", "[13 0 R]"},
                              "{{object 10 0}} << /Subtype /Text /P 101 0 R >> endobj\n"
                              "{{object 11 0}} << /Subtype /Text /IRT 10 0 R >> endobj\n"
                              "{{object 12 0}} << /Subtype /Text /IRT 10 0 R >> endobj\n"
                              "{{object 13 0}} << /Subtype /Text /IRT 10 0 R /P 101 0 R >> endobj\n"
                              "{{object 14 0}} << /Subtype /Text >> endobj\n");
  ASSERT_TRUE(doc);
  const DocumentProvider provider(*doc);
  const PageAnnotsPtr table = PageAnnots::cached(provider, 0).value();
  const std::shared_ptr<const PageAnnots::ReplyIndex> replies = table->replies(provider);
  // Four of the five entries on page 1 reply to 10, yet the index gives it two ids: 11 is listed
  // twice but counted once.
  ASSERT_EQ(replies->size(), 1u);
  // The direct reply and the reply on page 2 are not in the index.
  EXPECT_EQ(replies->at(10), (std::vector<uint32_t>{11, 12}));
  EXPECT_EQ(table->replies(provider), replies);
  // An annotation made a reply keeps the table, but not its index.
  ASSERT_TRUE(provider.set_object(10, 0, Object::from_dict(dict_from_entries({{"IRT", Object::from_ref(11, 0)}}))).ok());
  // The table records references, so a new dictionary for 10 leaves it valid. The index depends on
  // the /IRT entries inside the dictionaries and must be made again.
  ASSERT_EQ(PageAnnots::cached(provider, 0).value(), table);
  EXPECT_EQ(table->replies(provider)->at(11), (std::vector<uint32_t>{10}));

  // 10 names page 2 in /P, but only page 1 lists it.
  EXPECT_EQ(find_annot_page(provider, ObjRef{10, 0}), 0u);
  EXPECT_EQ(find_annot_page(provider, ObjRef{13, 0}), 1u);
  EXPECT_EQ(find_annot_page(provider, ObjRef{14, 0}), std::nullopt);
  EXPECT_EQ(find_annot_page(provider, ObjRef{10, 1}), std::nullopt);
}

// Order and length stay the same and each match is replaced: both 5 0 R become 9 0 R, while 5 1 R
// differs in generation and the integer 5 is no reference.
TEST(PageAnnots, ReplaceReferencesMatchesNumberAndGeneration) {
  const std::vector<Object> items = {Object::from_ref(5, 0), Object::from_ref(5, 1), Object::from_int(5),
                                     Object::from_ref(5, 0)};
  EXPECT_EQ(replace_references(items, ObjRef{5, 0}, ObjRef{9, 0}),
            (std::vector<Object>{Object::from_ref(9, 0), Object::from_ref(5, 1), Object::from_int(5),
                                 Object::from_ref(9, 0)}));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// The products v x 7919 for v = 0, 3, ... 999 are 334 distinct values up to 7911081. With 21 and
// the largest 32-bit number the set holds 336; the repeated 0 adds nothing, and inserting 5 into
// the copy gives 337 there alone.
TEST(IdSet, HoldsEveryNumberOnceThroughGrowthAndCopies) {
  IdSet ids;
  EXPECT_FALSE(ids.contains(0));
  for (uint32_t v = 0; v < 1000; v += 3) ids.insert(v * 7919);
  ids.insert(0xFFFFFFFF);
  ids.insert(21);
  ids.insert(0);  // already there (0 x 7919)
  IdSet copy = ids;
  copy.insert(5);
  EXPECT_EQ(ids.size(), 334u + 2);
  EXPECT_EQ(copy.size(), 334u + 3);
  // Neither 21 nor 5 is a multiple of 7919, so they do not disturb this check: v = 3 asks for
  // 23757, which is in, v = 4 for 31676, which is not.
  for (uint32_t v = 0; v < 1000; ++v) EXPECT_EQ(ids.contains(v * 7919), v % 3 == 0) << v;
  EXPECT_TRUE(ids.contains(0xFFFFFFFF));
  EXPECT_TRUE(ids.contains(21));
  EXPECT_FALSE(ids.contains(5));
  EXPECT_TRUE(copy.contains(5));
}

}  // namespace
}  // namespace kx
