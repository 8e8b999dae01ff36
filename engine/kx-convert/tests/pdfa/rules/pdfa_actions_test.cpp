/*
 * Checks which actions PDF/A forbids, first for a single dictionary with is_forbidden_action and
 * then for everything reachable through /Next with action_chain_forbidden. Small builders write
 * GoTo chains as object text, numbered from 3, and the tests start the walk at the first of them.
 * The walk has to end on cycles, judge a shared action once, and answer "forbidden" when it passes
 * its depth limit or its budget of actions. ActionWalkCounts makes that work visible, so the tests
 * can check the cost as well as the answer.
 */
#include "kx/convert/pdfa/pdfa_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "kx/testing/object_document.h"
#include "rules_test_support.h"

namespace kx::conversion {
namespace {

using test::object_text;
using test::pdf_dict;
using test::pdf_value;

// The function gets no document, so it cannot follow references; /S, /N and /Type are judged as
// they stand in the dictionary.
TEST(ForbiddenAction, JudgesOneDictionaryByItsDirectEntries) {
  struct Case {
    const char* action;
    bool forbidden;
    const char* why;
  };
  // A missing /Type or one that is no name leaves the dictionary an action, while a different name
  // there rules it out. /Named works the other way round from the other kinds: it is forbidden
  // unless /N is one of the permitted page moves, so a missing or mistyped /N is forbidden too.
  const Case cases[] = {
      {"<< /S /JavaScript >>", true, "no /Type: still an action"},
      {"<< /Type /Action /S /JavaScript >>", true, "typed action"},
      {"<< /Type /Annot /S /JavaScript >>", false, "another /Type: no action"},
      {"<< /Type 7 /S /Launch >>", true, "a /Type that is no name does not matter"},
      {"<< /S /javascript >>", false, "names compare exactly"},
      {"<< /S (JavaScript) >>", false, "/S not a name"},
      {"<< /Type /Action >>", false, "no /S"},
      {"<< /S /Named /N /NextPage >>", false, "page navigation"},
      {"<< /S /Named /N /LastPage >>", false, "page navigation"},
      {"<< /S /Named /N /Print >>", true, "other named actions"},
      {"<< /S /Named /N /NextPages >>", true, "length counts"},
      {"<< /S /Named >>", true, "no /N"},
      {"<< /S /Named /N (NextPage) >>", true, "/N not a name"},
      {"<< /S /SubmitForm /F (x) >>", false, "allowed"},
      {"<< /S /URI /URI (http://x) >>", false, "allowed"},
      {"<< /S /GoTo /D [1 0 R /Fit] >>", false, "allowed"},
      {"<< /S /GoToR /F (a.pdf) /D [0 /Fit] >>", false, "allowed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_forbidden_action(pdf_dict(c.action)), c.forbidden) << c.action << ": " << c.why;
  }

  // Built through the API rather than parsed, with /S as the only entry, so the kind alone has to
  // be enough to forbid the action.
  for (const char* kind : {"Launch", "Sound", "Movie", "ResetForm", "ImportData", "Hide", "SetOCGState", "Rendition",
                           "Trans", "GoTo3DView", "JavaScript"}) {
    Dict action;
    action.set("S", Object::new_name(kind));
    EXPECT_TRUE(is_forbidden_action(action)) << kind;
  }
}

// A GoTo action numbered `num` whose /Next is `next` (empty: none).
std::string goto_object(uint32_t num, const std::string& next) {
  // An empty next leaves the /Next key out altogether, which ends the chain there. With num 3 and
  // next "4 0 R" the text ends in /Next 4 0 R >>.
  return object_text(num, "<< /Type /Action /S /GoTo /D [0 /Fit]" + (next.empty() ? "" : " /Next " + next) + " >>");
}

std::string ref(uint32_t num) { return std::to_string(num) + " 0 R"; }

// GoTo actions first .. first + links - 1, each the /Next of the one
// before; the last one's /Next is `tail`.
std::string linear_chain_from(uint32_t first, uint32_t links, const std::string& tail) {
  // The loop writes all links but the last, which gets the tail instead of a successor. With first
  // 4 and links 32 it writes 4 to 34, and 35 carries the tail. At least one link is needed, since
  // the last number is first + links - 1.
  std::string objects;
  for (uint32_t i = 0; i + 1 < links; ++i) objects += goto_object(first + i, ref(first + i + 1));
  return objects + goto_object(first + links - 1, tail);
}

// Objects 3 .. 3 + links - 1 each name the next as /Next; the last one is
// `last` (a GoTo when empty).
std::string linear_chain(uint32_t links, const std::string& last = "") {
  // A given last action takes the place of the final GoTo, so the length stays the same: with 33
  // links, 3 to 34 are GoTo actions and 35 is the last one, at depth 32. That form needs at least
  // two links.
  if (last.empty()) return linear_chain_from(3, links, "");
  return linear_chain_from(3, links - 1, ref(2 + links)) + object_text(2 + links, last);
}

TEST(ForbiddenAction, FollowsNextChainsWithinTheDepthLimit) {
  struct Case {
    std::string objects;
    std::string start;
    bool forbidden;
    const char* why;
  };
  const std::string launch = "<< /S /Launch /F (x.exe) >>";
  // The start counts as depth 0, so 33 links end at depth 32, the deepest allowed, and 34 links go
  // one past it. In the shared case 40 is reached as 3, 41, 40 at depth 2 and also through 4 to 35
  // at depth 33. A walk that went down the long branch first and marked actions by that depth
  // would wrongly forbid it, so nearer actions must be taken first.
  const Case cases[] = {
      {object_text(3, "<< /S /GoTo /D [0 /Fit] /Next [4 0 R 5 0 R] >>") + object_text(4, "<< /S /URI /URI (u) >>") +
           object_text(5, launch),
       ref(3), true, "the second action of a /Next array"},
      {"", "<< /S /GoTo /Next [<< /S /URI /URI (u) >> << /S /Launch >>] >>", true, "direct /Next actions"},
      {object_text(3, "<< /S /GoTo /Next 4 0 R >>") + object_text(4, "[5 0 R]") + object_text(5, launch), ref(3), true,
       "/Next array stored as an object"},
      {object_text(3, "<< /S /GoTo /Next [4 0 R 5 0 R] >>") + object_text(4, "<< /S /URI /URI (u) >>") +
           object_text(5, "<< /S /SubmitForm >>"),
       ref(3), false, "every link allowed"},
      {linear_chain(33), ref(3), false, "depths 0 to 32 are all examined and allowed"},
      {linear_chain(33, launch), ref(3), true, "a forbidden action at depth 32"},
      {linear_chain(34), ref(3), true, "an action at depth 33 is past the limit"},
      {linear_chain(40), ref(3), true, "40 links deep"},
      {goto_object(3, "[41 0 R 4 0 R]") + goto_object(41, ref(40)) + linear_chain_from(4, 32, ref(40)) +
           goto_object(40, ""),
       ref(3), false, "an action also reached by 33 links is judged at its shortest depth, 2"},
      {goto_object(3, ref(4)) + goto_object(4, ref(3)), ref(3), false, "a cycle ends"},
      {goto_object(3, ref(3)), ref(3), false, "an action that is its own /Next"},
      {goto_object(3, ref(99)), ref(3), false, "a /Next that dangles"},
      {"", ref(99), false, "a dangling reference"},
      {"", "[3 0 R /XYZ 0 0 0]", false, "a destination array"},
      {"", "(JavaScript)", false, "a string"},
      {object_text(3, "<< /S /GoTo /Next (x) >>"), ref(3), false, "a /Next that is no action"},
  };
  for (const Case& c : cases) {
    DocPtr doc = testing::object_document(c.objects);
    ASSERT_TRUE(doc) << c.why;
    // The start is parsed as any PDF value, so the walk is also given direct dictionaries, arrays
    // and strings, not just references.
    EXPECT_EQ(action_chain_forbidden(*doc, pdf_value(c.start)), c.forbidden) << c.why;
  }
}

// A(i) names A(i+1) twice in its /Next: without the seen set the walk
// would take 2^32 steps.
TEST(ForbiddenAction, VisitsEachActionOfASharedChainOnce) {
  for (const bool javascript_last : {false, true}) {
    std::string objects;
    // Objects 3 to 34 are the doubled links and 35 is the end, at depth 32 and so still within the
    // depth limit. That makes 33 distinct actions, and a script in the last one is found only
    // after the 32 before it.
    for (uint32_t i = 0; i < 32; ++i) objects += goto_object(3 + i, "[" + ref(4 + i) + " " + ref(4 + i) + "]");
    objects += object_text(35, javascript_last ? "<< /S /JavaScript /JS (x) >>" : "<< /S /GoTo /D [0 /Fit] >>");
    DocPtr doc = testing::object_document(objects);
    ASSERT_TRUE(doc);
    ActionWalkCounts counts;
    EXPECT_EQ(action_chain_forbidden(*doc, Object::from_ref(3, 0), &counts), javascript_last);
    EXPECT_EQ(counts.visits, 33u) << "javascript last: " << javascript_last;
  }
}

// The elements of each /Next array the walk spreads count as entries,
// actions or not, so a caller's budget sees what a walk costs; an array
// named again is not spread again.
TEST(ForbiddenAction, CountsTheEntriesOfEachArrayItSpreadsOnce) {
  // Action 3 leads to array 4, whose five elements all count as entries, including the number, the
  // string, the dangling reference and the repeated 5 0 R. Only action 5 is visited from it, and
  // its /Next names array 4 again, so the totals stay at two visits and five entries.
  DocPtr doc = testing::object_document(goto_object(3, ref(4)) + object_text(4, "[0 (x) 99 0 R 5 0 R 5 0 R]") +
                                        goto_object(5, ref(4)));
  ASSERT_TRUE(doc);
  ActionWalkCounts counts;
  EXPECT_FALSE(action_chain_forbidden(*doc, Object::from_ref(3, 0), &counts));
  EXPECT_EQ(counts.visits, 2u);
  EXPECT_EQ(counts.entries, 5u);
}

TEST(ForbiddenAction, ManyMoreActionsThanTheBudgetCountAsForbidden) {
  Result<DocPtr> made = Document::new_empty();
  ASSERT_TRUE(made.ok());
  const Document& doc = **made;
  // One GoTo whose /Next lists one more distinct GoTo than the budget allows.
  const uint32_t first = doc.allocate_object_number();
  Dict leaf = pdf_dict("<< /S /GoTo /D [0 /Fit] >>");
  Array next;
  next.reserve(kMaxActionNodes);
  // Each leaf gets its own object number although the contents are equal, so the walk cannot fold
  // them into one visit. With the root they make kMaxActionNodes + 1 actions.
  for (uint32_t i = 0; i < kMaxActionNodes; ++i) {
    ASSERT_TRUE(doc.fill_object(first + 1 + i, Object::from_dict(leaf)).ok());
    next.push_back(Object::from_ref(first + 1 + i, 0));
  }
  Dict root = leaf;
  root.set("Next", Object::from_array(next));
  ASSERT_TRUE(doc.fill_object(first, Object::from_dict(root)).ok());

  ActionWalkCounts counts;
  EXPECT_TRUE(action_chain_forbidden(doc, Object::from_ref(first, 0), &counts));
  // The count stops at the budget: the action beyond it is not visited but turns the answer to
  // forbidden, even though every action here is allowed by itself.
  EXPECT_EQ(counts.visits, kMaxActionNodes);

  // One action fewer is within the budget and allowed.
  next.pop_back();
  root.set("Next", Object::from_array(next));
  ASSERT_TRUE(doc.fill_object(first, Object::from_dict(root)).ok());
  // The same counts object is passed again and must end at the budget, not at twice its value, so
  // each walk has to start counting from zero.
  EXPECT_FALSE(action_chain_forbidden(doc, Object::from_ref(first, 0), &counts));
  EXPECT_EQ(counts.visits, kMaxActionNodes);
}

}  // namespace
}  // namespace kx::conversion
