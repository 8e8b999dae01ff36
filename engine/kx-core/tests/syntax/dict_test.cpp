/*
 * Checks a dictionary that keeps its entries in insertion order and adds a lookup index once it
 * holds 24 of them. Order is checked through dict_text, which writes the entries out, and the
 * index through expect_consistent, which looks up each stored key and compares the answer with the
 * entry list. The tests cross the threshold in both directions, since removal shifts the later
 * entries and a stale index would then point at the wrong ones. The rest covers key storage,
 * cloning and the typed lookups.
 */
#include <gtest/gtest.h>

#include <string>

#include "kx/core/object.h"
#include "object_text.h"

namespace kx {
namespace {

using testing_text::dict_text;

std::string key(size_t i) { return "K" + std::to_string(i); }

// Key K<i> holds the value i at position i, so a test can work out what to expect from the key
// alone.
Dict dict_of(size_t n) {
  Dict d;
  for (size_t i = 0; i < n; ++i) d.set(key(i), Object::from_int(static_cast<int64_t>(i)));
  return d;
}

// Every key still finds its own value, at its own position.
void expect_consistent(const Dict& d) {
  for (size_t i = 0; i < d.size(); ++i) {
    const DictEntry& e = d.entries()[i];
    EXPECT_EQ(d.position(e.key.view()), i) << e.key.view();
    // Compares addresses: the lookup must return the stored value itself, not an equal one
    // elsewhere.
    EXPECT_EQ(d.get(e.key.view()), &e.value) << e.key.view();
  }
}

TEST(DictTest, SetReplacesInPlaceAndNullRemoves) {
  Dict d;
  d.set("A", Object::from_int(1));
  d.set("B", Object::from_int(2));
  d.set("A", Object::from_int(3));
  EXPECT_EQ(dict_text(d), "<</A 3 /B 2>>");

  d.set("C", Object());  // null on an absent key: nothing
  EXPECT_EQ(dict_text(d), "<</A 3 /B 2>>");
  d.set("A", Object());  // null on a present key: removed
  EXPECT_EQ(dict_text(d), "<</B 2>>");

  d.insert_name(Name::intern("B"), Object::from_bool(false));
  EXPECT_EQ(dict_text(d), "<</B false>>");
}

// same_payload tells shared storage from equal text. The two keys here are equal but separately
// made, so the check shows which of them the dictionary kept.
TEST(DictTest, ReplacedValueKeepsTheStoredKey) {
  Dict d;
  const Name first = Name::copy_of("Key");
  d.insert_name(first, Object::from_int(1));
  d.insert_name(Name::copy_of("Key"), Object::from_int(2));
  EXPECT_TRUE(d.entries()[0].key.same_payload(first));
  EXPECT_EQ(d.get_int("Key"), 2);
}

TEST(DictTest, SetKeysAreFreshNamesAndInsertNameKeepsItsKey) {
  Dict d;
  d.set("Type", Object::from_int(1));
  EXPECT_FALSE(d.entries()[0].key.same_payload(Name::intern("Type")));
  Dict e;
  e.insert_name(Name::intern("Type"), Object::from_int(1));
  EXPECT_TRUE(e.entries()[0].key.same_payload(Name::intern("Type")));
}

TEST(DictTest, IndexExistsExactlyFrom24Entries) {
  Dict d = dict_of(23);
  EXPECT_FALSE(d.has_index());
  d.set(key(23), Object::from_int(23));  // the 24th key
  EXPECT_TRUE(d.has_index());
  expect_consistent(d);

  d.remove(key(5));  // 24 -> 23
  EXPECT_FALSE(d.has_index());
  expect_consistent(d);
}

// 25 entries less one is 24, still enough for the index. K4 to K24 each move down by one (K4 from
// position 4 to 3), and the index has to follow.
TEST(DictTest, RemovalAbove24KeepsTheIndexAndShiftsPositions) {
  Dict d = dict_of(25);
  ASSERT_TRUE(d.has_index());
  auto removed = d.remove(key(3));
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->as_int(), 3);
  EXPECT_TRUE(d.has_index());
  EXPECT_EQ(d.size(), 24u);
  EXPECT_EQ(d.get(key(3)), nullptr);
  for (size_t i = 4; i < 25; ++i) EXPECT_EQ(d.get_int(key(i)), static_cast<int64_t>(i)) << i;
  expect_consistent(d);
  EXPECT_FALSE(d.remove(key(3)));
}

// Removes K0, K3 and so on up to K999, 334 keys in all, leaving 666. 999 is a multiple of 3 and
// goes; 998 is not and stays.
TEST(DictTest, LargeDictionariesGrowTheIndex) {
  Dict d = dict_of(1000);
  EXPECT_TRUE(d.has_index());
  expect_consistent(d);
  for (size_t i = 0; i < 1000; i += 3) d.remove(key(i));
  expect_consistent(d);
  EXPECT_EQ(d.get(key(999)), nullptr);
  EXPECT_EQ(d.get_int(key(998)), 998);
}

// Reserved room does not count towards the threshold; the number of entries does.
TEST(DictTest, WithCapacityBuildsNoIndexEarly) {
  Dict d = Dict::with_capacity(100);
  for (size_t i = 0; i < 23; ++i) d.set(key(i), Object::from_int(1));
  EXPECT_FALSE(d.has_index());
  d.set(key(23), Object::from_int(1));
  EXPECT_TRUE(d.has_index());
}

// A change to the clone must not reach the source, which is why the source is compared with a
// newly built dictionary afterwards.
TEST(DictTest, CloneCopiesEntriesAndIndex) {
  Dict d = dict_of(30);
  Dict c = d.clone();
  EXPECT_TRUE(c.has_index());
  c.set("Extra", Object::from_int(1));
  EXPECT_EQ(d.get("Extra"), nullptr);
  EXPECT_EQ(c.get_int(key(29)), 29);
  EXPECT_TRUE(d.eq(dict_of(30)));
  EXPECT_FALSE(c.eq(d));
}

TEST(DictTest, KeysAreBytes) {
  Dict d;
  // The explicit length keeps the NUL inside the key; as a plain C string it would end there and
  // become the same key as "A".
  d.set(std::string_view("A\0B", 3), Object::from_int(1));
  d.set("A", Object::from_int(2));
  EXPECT_EQ(d.get_int(std::string_view("A\0B", 3)), 1);
  EXPECT_EQ(d.get_int("A"), 2);
  EXPECT_EQ(d.get("a"), nullptr);
}

// The typed lookups give nothing when the key holds another kind of value, and get_first takes the
// first listed key that is present: DecodeParms is absent, so DP answers.
TEST(DictTest, LookupHelpers) {
  Dict d;
  d.set("Type", Object::from_name(Name::intern("Page")));
  d.set("DP", Object::from_int(5));
  d.set("Subtype", Object::new_string("Image"));
  d.set("Kids", Object::from_array({Object::from_ref(3, 0)}));
  d.set("R", Object::from_ref(7, 1));

  EXPECT_EQ(d.get_type(), "Page");
  EXPECT_EQ(d.get_first({"DecodeParms", "DP"})->as_int(), 5);
  EXPECT_EQ(d.get_first({"X", "Y"}), nullptr);
  EXPECT_FALSE(d.get_name("Subtype"));  // a string, not a name
  EXPECT_EQ(d.get_array("Kids")->size(), 1u);
  EXPECT_EQ(d.get_ref("R"), (ObjRef{7, 1}));
  EXPECT_EQ(d.get_number("DP"), 5.0);
  EXPECT_EQ(d.get_dict("Kids"), nullptr);

  d.get_mut("DP")->array_mut();  // not an array: nothing happens
  *d.get_mut("DP") = Object::from_int(6);
  EXPECT_EQ(d.get_int("DP"), 6);

  Dict t;
  t.set("Type", Object::new_string("Page"));
  EXPECT_FALSE(t.get_type());
}

}  // namespace
}  // namespace kx
