#include "kx/annot/page_annots.h"

#include <gtest/gtest.h>

#include "annot_fixture.h"

namespace kx {
namespace {

using testing::pages_document;

TEST(PageAnnots, TablesAreSharedUntilTheDocumentChanges) {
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

  ASSERT_TRUE(provider.set_object(11, 0, Object::from_dict(Dict())).ok());
  const PageAnnotsPtr edited = PageAnnots::cached(provider, 0).value();
  EXPECT_NE(edited, first);
  ASSERT_TRUE(doc->undo());
  EXPECT_NE(PageAnnots::cached(provider, 0).value(), edited);

  EXPECT_EQ(PageAnnots::cached(provider, 5).error(),
            Error::invalid_argument("page 6 out of range (document has 3 pages)"));
}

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
  EXPECT_NE(PageAnnots::cached(provider, 0).value(), tables[0]);
  EXPECT_NE(PageAnnots::cached(other_provider, 0).value(), other_table);

  // An edit of one document drops its older tables but not another's.
  const PageAnnotsPtr kept = PageAnnots::cached(other_provider, 0).value();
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
    if (edited) return;
    edited = true;
    Dict page = *provider.object_dict(100, 0);
    page.set("Annots", Object::from_array({Object::from_ref(10, 0)}));
    ASSERT_TRUE(provider.set_dict(100, 0, page).ok());
  };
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
  const PageAnnots::ReplyIndex& replies = table->replies(provider);
  ASSERT_EQ(replies.size(), 1u);
  // The direct reply and the reply on page 2 are not in the index.
  EXPECT_EQ(replies.at(10), (std::vector<uint32_t>{11, 12}));
  EXPECT_EQ(&table->replies(provider), &replies);

  // 10 names page 2 in /P, but only page 1 lists it.
  EXPECT_EQ(find_annot_page(provider, ObjRef{10, 0}), 0u);
  EXPECT_EQ(find_annot_page(provider, ObjRef{13, 0}), 1u);
  EXPECT_EQ(find_annot_page(provider, ObjRef{14, 0}), std::nullopt);
  EXPECT_EQ(find_annot_page(provider, ObjRef{10, 1}), std::nullopt);
}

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
  for (uint32_t v = 0; v < 1000; ++v) EXPECT_EQ(ids.contains(v * 7919), v % 3 == 0) << v;
  EXPECT_TRUE(ids.contains(0xFFFFFFFF));
  EXPECT_TRUE(ids.contains(21));
  EXPECT_FALSE(ids.contains(5));
  EXPECT_TRUE(copy.contains(5));
}

}  // namespace
}  // namespace kx
