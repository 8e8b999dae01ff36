#include "kx/annot/name_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../annot/annot_fixture.h"
#include "kx/annot/doc_provider.h"
#include "kx/core/document.h"
#include "kx/testing/object_document.h"

namespace kx {
namespace {

using testing::object_document;

std::vector<std::string> keys_of(const std::vector<NameTreeEntry>& entries) {
  std::vector<std::string> keys;
  for (const NameTreeEntry& e : entries) keys.push_back(e.key);
  return keys;
}

// A name tree at object 3 under a document of objects 1 and 2. Each lookup
// is also made in a twin document through one index that the twin's earlier
// lookups filled: it must give the same value and leave as many warnings.
struct TreeDoc {
  explicit TreeDoc(const std::string& objects)
      : doc(object_document(objects)), provider(*doc), twin(object_document(objects)), twin_provider(*twin) {}
  std::vector<NameTreeEntry> collect() const { return collect_name_tree(provider, Object::from_ref(3, 0)); }
  std::optional<Object> lookup(std::string_view key) const {
    const size_t before = warnings();
    const size_t twin_before = twin->warnings().size();
    std::optional<Object> found = name_tree_lookup(provider, Object::from_ref(3, 0), key);
    const std::optional<Object> indexed = name_tree_lookup(twin_provider, Object::from_ref(3, 0), key, &index);
    EXPECT_EQ(indexed.has_value(), found.has_value()) << key;
    if (indexed && found) {
      EXPECT_EQ(*indexed, *found) << key;
    }
    EXPECT_EQ(twin->warnings().size() - twin_before, warnings() - before) << key;
    return found;
  }
  size_t warnings() const { return doc->warnings().size(); }

  DocPtr doc;
  DocumentProvider provider;
  DocPtr twin;
  DocumentProvider twin_provider;
  mutable NameTreeIndex index;
};

TEST(NameTree, CollectKeepsStoredOrderAndDropsOnlyBadPairs) {
  // A name key and a key that refers to nothing drop their pair; the odd
  // last item is ignored; values stay as stored.
  const TreeDoc t(
      "{{object 3 0}} << /Names [(b) 4 0 R (a) 5 /k 6 99 0 R 7 (c) 8 (odd)] /Kids [9 0 R] >> endobj\n"
      "{{object 4 0}} (four) endobj\n"
      "{{object 9 0}} << /Names [(z) 1] /Limits [(x) (y)] >> endobj\n");
  const std::vector<NameTreeEntry> entries = t.collect();
  EXPECT_EQ(keys_of(entries), (std::vector<std::string>{"b", "a", "c", "z"}));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].value, Object::from_ref(4, 0));
  EXPECT_EQ(t.warnings(), 0u);
}

TEST(NameTree, RootThatIsNoDictionaryGivesNothing) {
  const TreeDoc t("{{object 3 0}} [(a) 1] endobj\n");
  EXPECT_TRUE(t.collect().empty());
  EXPECT_FALSE(t.lookup("a"));
}

TEST(NameTree, LookupHonoursLimitsOfTwoStrings) {
  // Kid 4 claims [(A) (M)]; kid 5 has a /Limits of the wrong shape and is
  // always searched.
  const TreeDoc t(
      "{{object 3 0}} << /Kids [4 0 R 5 0 R] >> endobj\n"
      "{{object 4 0}} << /Limits [(A) (M)] /Names [(A) 1 (M) 2 (Ma) 3 (0) 4 (Z) 5] >> endobj\n"
      "{{object 5 0}} << /Limits [(A) /M] /Names [(Q) 6] >> endobj\n");
  struct Case {
    const char* key;
    std::optional<int64_t> value;
  };
  const Case cases[] = {{"A", 1}, {"M", 2}, {"Ma", std::nullopt}, {"0", std::nullopt},
                        {"Z", std::nullopt}, {"Q", 6}, {"Intro", std::nullopt}};
  for (const Case& c : cases) {
    const std::optional<Object> found = t.lookup(c.key);
    if (c.value) {
      ASSERT_TRUE(found) << c.key;
      EXPECT_EQ(found->as_int(), c.value) << c.key;
    } else {
      EXPECT_FALSE(found) << c.key;
    }
  }
  // Collection reads every pair whatever the limits say.
  EXPECT_EQ(t.collect().size(), 6u);
}

TEST(NameTree, LookupResolvesTheValueAndMatchesStringKeysOnly) {
  const TreeDoc t(
      "{{object 3 0}} << /Names [/Intro 1 (Intro) 4 0 R (gone) 77 0 R] >> endobj\n"
      "{{object 4 0}} [0 /Fit] endobj\n");
  const std::optional<Object> found = t.lookup("Intro");
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->is_array());
  // A value that refers to nothing resolves to null.
  const std::optional<Object> gone = t.lookup("gone");
  EXPECT_TRUE(!gone || gone->is_null());
}

TEST(NameTree, KidBackToTheRootIsReadOnceWithOneWarning) {
  const TreeDoc t(
      "{{object 3 0}} << /Names [(r) 1] /Kids [4 0 R 3 0 R 4 0 R] >> endobj\n"
      "{{object 4 0}} << /Names [(k) 2] /Kids [3 0 R] >> endobj\n");
  EXPECT_EQ(keys_of(t.collect()), (std::vector<std::string>{"r", "k"}));
  EXPECT_EQ(t.warnings(), 1u);
  EXPECT_FALSE(t.lookup("none"));
  EXPECT_EQ(t.warnings(), 2u);
  // Found before the walk meets the root again: no warning.
  EXPECT_TRUE(t.lookup("k"));
  EXPECT_EQ(t.warnings(), 2u);
}

TEST(NameTree, ChainFortyDeepYieldsDepthsZeroToThirtyTwo) {
  std::string objects;
  for (int i = 0; i < 40; ++i) {
    objects += "{{object " + std::to_string(3 + i) + " 0}} << /Names [(k" + std::to_string(i) + ") " +
               std::to_string(i) + "]";
    if (i + 1 < 40) objects += " /Kids [" + std::to_string(4 + i) + " 0 R]";
    objects += " >> endobj\n";
  }
  const TreeDoc t(objects);
  const std::vector<NameTreeEntry> entries = t.collect();
  ASSERT_EQ(entries.size(), 33u);
  EXPECT_EQ(entries.back().key, "k32");
  EXPECT_EQ(t.warnings(), 1u);
  EXPECT_TRUE(t.lookup("k32"));
  EXPECT_FALSE(t.lookup("k33"));
}

TEST(NameTree, SharedKidsArrayIsReadOnceNotExponentially) {
  // Every direct kid's /Kids is array 4 again: read naively, 2^33 nodes.
  const TreeDoc t(
      "{{object 3 0}} << /Kids 4 0 R >> endobj\n"
      "{{object 4 0}} [<< /Kids 4 0 R /Names [(a) 1] >> << /Kids 4 0 R /Names [(b) 2] >>] endobj\n");
  EXPECT_EQ(keys_of(t.collect()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t.warnings(), 1u);
  EXPECT_FALSE(t.lookup("missing"));
  EXPECT_EQ(t.warnings(), 2u);
  // (a) comes before the first repeat, (b) after it.
  EXPECT_TRUE(t.lookup("a"));
  EXPECT_EQ(t.warnings(), 2u);
  EXPECT_TRUE(t.lookup("b"));
  EXPECT_EQ(t.warnings(), 3u);
}

TEST(NameTree, SharedDirectNodeIsReadOnce) {
  // One direct dictionary appears twice in the same array.
  const TreeDoc t(
      "{{object 3 0}} << /Kids 4 0 R >> endobj\n"
      "{{object 4 0}} [5 0 R 5 0 R] endobj\n"
      "{{object 5 0}} << /Names 6 0 R >> endobj\n"
      "{{object 6 0}} [(n) 1] endobj\n");
  EXPECT_EQ(keys_of(t.collect()), (std::vector<std::string>{"n"}));
  EXPECT_EQ(t.warnings(), 1u);
}

// A tree whose upper level has no /Limits: `kids` plain kids of the root,
// each over one leaf with /Limits of its five keys (k<kid>-<i>), each key's
// value its number. The provider counts its reads.
struct UnlimitedUpperLevel {
  explicit UnlimitedUpperLevel(int kids) : doc(object_document(objects(kids))), provider(*doc) {}

  static std::string key(int kid, int i) { return "k" + std::to_string(1000 + kid) + "-" + std::to_string(i); }

  static std::string objects(int kids) {
    std::string root = "{{object 3 0}} << /Kids [";
    std::string rest;
    for (int k = 0; k < kids; ++k) {
      const int upper = 4 + 2 * k;
      root += std::to_string(upper) + " 0 R ";
      rest += "{{object " + std::to_string(upper) + " 0}} << /Kids [" + std::to_string(upper + 1) + " 0 R] >> endobj\n";
      rest += "{{object " + std::to_string(upper + 1) + " 0}} << /Limits [(" + key(k, 0) + ") (" + key(k, 4) +
              ")] /Names [";
      for (int i = 0; i < 5; ++i) rest += "(" + key(k, i) + ") " + std::to_string(k * 5 + i) + " ";
      rest += "] >> endobj\n";
    }
    return root + "] >> endobj\n" + rest;
  }

  DocPtr doc;
  testing::WrappedProvider provider;
};

// Every key of such a tree looked up through one index: the reads grow with
// the tree, not with the tree times the keys, and every answer is right.
TEST(NameTree, LookupsUnderAnUpperLevelWithoutLimitsReadTheTreeOnce) {
  size_t reads[2] = {};
  const int sizes[2] = {100, 200};
  for (int s = 0; s < 2; ++s) {
    UnlimitedUpperLevel t(sizes[s]);
    NameTreeIndex index;
    for (int k = 0; k < sizes[s]; ++k) {
      for (int i = 0; i < 5; ++i) {
        const std::optional<Object> found =
            name_tree_lookup(t.provider, Object::from_ref(3, 0), UnlimitedUpperLevel::key(k, i), &index);
        ASSERT_TRUE(found) << UnlimitedUpperLevel::key(k, i);
        EXPECT_EQ(found->as_int(), k * 5 + i);
      }
    }
    EXPECT_FALSE(name_tree_lookup(t.provider, Object::from_ref(3, 0), "k0999-0", &index));
    EXPECT_EQ(t.doc->warnings().size(), 0u);
    reads[s] = t.provider.reads;
  }
  // Twice the tree and twice the keys: about twice the reads (four times,
  // were each lookup to walk the tree).
  EXPECT_LT(double(reads[1]), 2.5 * double(reads[0])) << reads[0] << " then " << reads[1];
  // A read or so per node and per key.
  EXPECT_LT(reads[1], size_t(20 * (200 * 2 + 1000))) << reads[1];
}

TEST(NameTree, BuildLeafSortsStablyByKeyBytes) {
  const Dict leaf = build_name_tree_leaf({{"b", Object::new_name("x")},
                                          {"a", Object::new_name("y")},
                                          {"b", Object::new_name("z")},
                                          {"\xC3\xA9", Object::new_name("w")}});
  ASSERT_EQ(leaf.size(), 1u);
  const Array* names = leaf.get_array("Names");
  ASSERT_NE(names, nullptr);
  const std::vector<std::pair<std::string, std::string>> want = {{"a", "y"}, {"b", "x"}, {"b", "z"}, {"\xC3\xA9", "w"}};
  ASSERT_EQ(names->size(), want.size() * 2);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ((*names)[2 * i].as_string(), want[i].first);
    EXPECT_EQ((*names)[2 * i + 1].as_name(), want[i].second);
  }
  const Dict empty = build_name_tree_leaf({});
  ASSERT_NE(empty.get_array("Names"), nullptr);
  EXPECT_TRUE(empty.get_array("Names")->empty());
}

TEST(NameTree, ReadWholeOnlyWhenNothingWasLeftOut) {
  std::string chain;
  for (int i = 0; i < 34; ++i) {
    chain += "{{object " + std::to_string(3 + i) + " 0}} << /Names [(k" + std::to_string(i) + ") 1] /Kids [" +
             std::to_string(4 + i) + " 0 R] >> endobj\n";
  }
  chain += "{{object 37 0}} << /Names [(last) 1] >> endobj\n";
  struct Case {
    std::string what, objects;
    bool whole;
    size_t entries;
  };
  const std::vector<Case> cases = {
      {"a leaf", "{{object 3 0}} << /Names [(a) 1 (b) 2] >> endobj\n", true, 2},
      {"kids and limits", "{{object 3 0}} << /Kids [4 0 R << /Names [(c) 3] >>] >> endobj\n"
                          "{{object 4 0}} << /Names [(a) 1] /Limits [(x) (y)] >> endobj\n", true, 2},
      {"no tree at all", "{{object 3 0}} 7 endobj\n", true, 0},
      {"a name key", "{{object 3 0}} << /Names [(a) 1 /b 2] >> endobj\n", false, 1},
      {"an odd last item", "{{object 3 0}} << /Names [(a) 1 (b)] >> endobj\n", false, 1},
      {"names that are no array", "{{object 3 0}} << /Names 5 /Kids [4 0 R] >> endobj\n"
                                  "{{object 4 0}} << /Names [(a) 1] >> endobj\n", false, 1},
      {"a kid that is no node", "{{object 3 0}} << /Names [(a) 1] /Kids [99 0 R (x)] >> endobj\n", false, 1},
      {"a kid back to the root", "{{object 3 0}} << /Names [(a) 1] /Kids [3 0 R] >> endobj\n", false, 1},
      {"a chain cut at depth 32", chain, false, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TreeDoc t(c.objects);
    const NameTreeRead read = read_name_tree(t.provider, Object::from_ref(3, 0));
    EXPECT_EQ(read.whole, c.whole);
    EXPECT_EQ(read.entries.size(), c.entries);
    EXPECT_EQ(keys_of(read.entries), keys_of(t.collect()));
  }
}

}  // namespace
}  // namespace kx
