#include <gtest/gtest.h>

#include <string>

#include "../rules/rules_test_support.h"
#include "clean_test_support.h"
#include "kx/convert/pdfa/pdfa_cleanup.h"
#include "kx/testing/object_document.h"

namespace kx::conversion {
namespace {

using test::deep_value;
using test::kAA;
using test::kScripts;
using test::object_text;

// `leaf` inside `levels` containers, arrays and dictionaries in turn.
std::string nested(uint32_t levels, const std::string& leaf) {
  std::string open;
  std::string close;
  for (uint32_t i = 0; i < levels; ++i) {
    open += i % 2 == 0 ? "[" : "<< /K ";
    close = (i % 2 == 0 ? "]" : " >>") + close;
  }
  return open + leaf + close;
}

TEST(CleanObject, ReachesForbiddenEntriesAtAnyDepth) {
  DocPtr doc = testing::object_document("");
  ASSERT_TRUE(doc);
  const std::string annot = "<< /Type /Annot /A << /S /JavaScript /JS (x) >> /AA << /O << /S /URI /URI (u) >> >> >>";
  for (const uint32_t levels : {33u, 40u, 100u}) {
    PdfaChangeSet changes;
    const std::optional<Object> cleaned = clean_object(*doc, deep_value(nested(levels, annot)), 0, changes);
    ASSERT_TRUE(cleaned) << levels;
    EXPECT_EQ(*cleaned, deep_value(nested(levels, "<< /Type /Annot >>"))) << levels;
    EXPECT_EQ(changes, (PdfaChangeSet{kAA, kScripts})) << levels;
  }

  PdfaChangeSet changes;
  EXPECT_FALSE(clean_object(*doc, deep_value(std::string(100, '[') + "1" + std::string(100, ']')), 0, changes));
  EXPECT_TRUE(changes.empty());
}

// Far deeper than any parser allows: a walk that recursed would run out of
// stack here, under ASan well before the bottom.
TEST(CleanObject, WalksNestingOfAnyDepthWithoutRecursion) {
  DocPtr doc = testing::object_document("");
  ASSERT_TRUE(doc);
  constexpr uint32_t kLevels = 200000;
  Object value = test::pdf_value("<< /AA << >> /Type /Annot >>");
  for (uint32_t i = 0; i < kLevels; ++i) value = Object::from_array(Array{value});

  PdfaChangeSet changes;
  std::optional<Object> cleaned = clean_object(*doc, value, 0, changes);
  ASSERT_TRUE(cleaned);
  EXPECT_EQ(changes, PdfaChangeSet{kAA});
  const Object* inner = &*cleaned;
  for (uint32_t i = 0; i < kLevels; ++i) {
    ASSERT_TRUE(inner->is_array() && inner->as_array()->size() == 1) << i;
    inner = &inner->as_array()->front();
  }
  EXPECT_EQ(*inner, test::pdf_value("<< /Type /Annot >>"));
}

// `links` GoTo actions, each the /Next of the one before (alone in an array
// when `in_arrays`); link `script_at` (from 1) is a JavaScript action
// instead. The last link's /Next is `tail`, none when empty.
std::string direct_chain(uint32_t links, uint32_t script_at, bool in_arrays, const std::string& tail) {
  std::string text;
  for (uint32_t i = 1; i <= links; ++i) {
    text += i == script_at ? "<< /S /JavaScript /JS (x)" : "<< /S /GoTo /D [0 /Fit]";
    if (i < links) text += in_arrays ? " /Next [" : " /Next ";
  }
  if (!tail.empty()) text += " /Next " + tail;
  for (uint32_t i = 1; i < links; ++i) text += in_arrays ? " >>]" : " >>";
  return text + " >>";
}

// Links from `action` through direct /Next entries (the first element of
// an array); `ends` tells whether the last one has no /Next at all.
uint32_t chain_links(const Object& action, bool& ends) {
  uint32_t links = 0;
  const Object* link = &action;
  while (true) {
    ++links;
    const Object* next = link->as_dict()->get("Next");
    ends = next == nullptr;
    if (next && next->is_array() && !next->as_array()->empty()) next = &next->as_array()->front();
    if (!next || !next->is_dict()) return links;
    link = next;
  }
}

TEST(CleanObject, CutsDirectActionChainsAt32Links) {
  struct Case {
    uint32_t links;
    uint32_t script_at;  // 0: none
    bool in_arrays;
    std::string tail;
    bool in_link;          // the chain is a link's /A, else the object itself
    uint32_t links_after;  // 0: the link loses /A; kept links otherwise
    bool changed;
    const char* why;
  };
  const Case cases[] = {
      {32, 0, false, "", true, 32, false, "32 links stay"},
      {33, 0, false, "", true, 32, true, "one link too many"},
      {40, 0, false, "", true, 32, true, "40 links"},
      {40, 0, false, "", false, 32, true, "the action object itself"},
      {40, 0, true, "", true, 32, true, "links inside /Next arrays"},
      {40, 36, false, "", true, 32, true, "a script past the cut goes with it"},
      {40, 20, false, "", true, 0, true, "a script before the cut still condemns the chain"},
      {32, 0, false, "3 0 R", true, 32, true, "the 32nd link's /Next is a reference to an action"},
      {32, 0, false, "(x)", true, 32, false, "a /Next that leads to no action is no 33rd link"},
      {31, 0, false, "3 0 R", true, 31, false, "a referenced /Next is judged, not cut"},
  };
  DocPtr doc = testing::object_document(object_text(3, "<< /S /GoTo /D [0 /Fit] >>"));
  ASSERT_TRUE(doc);
  for (const Case& c : cases) {
    const std::string chain = direct_chain(c.links, c.script_at, c.in_arrays, c.tail);
    const Object value = deep_value(c.in_link ? "<< /Type /Annot /Subtype /Link /A " + chain + " >>" : chain);
    PdfaChangeSet changes;
    const std::optional<Object> cleaned = clean_object(*doc, value, 0, changes);
    ASSERT_EQ(cleaned.has_value(), c.changed) << c.why;
    EXPECT_EQ(changes, c.changed ? PdfaChangeSet{kScripts} : PdfaChangeSet{}) << c.why;
    const Object& result = cleaned ? *cleaned : value;
    const Object* action = c.in_link ? result.as_dict()->get("A") : &result;
    if (c.links_after == 0) {
      EXPECT_EQ(action, nullptr) << c.why;
      continue;
    }
    ASSERT_NE(action, nullptr) << c.why;
    bool ends = false;
    EXPECT_EQ(chain_links(*action, ends), c.links_after) << c.why;
    EXPECT_EQ(ends, c.changed || c.tail.empty()) << c.why;
  }
}

}  // namespace
}  // namespace kx::conversion
