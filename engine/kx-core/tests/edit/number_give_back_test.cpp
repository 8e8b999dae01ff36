// A cancelled scope that asks for it gives back the object numbers it took,
// unless one may still be held: taken by another thread, holding an object
// the revert left, or the scope did not ask.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "edit_test_support.h"
#include "kx/core/page_ops.h"

namespace kx {
namespace {

using edit_test::kThreePages;
using edit_test::open_template;
using edit_test::parse;

// Two new objects, the second referring to the first; the first number.
uint32_t add_two(const Document& doc) {
  const Result<ObjRef> first = doc.add_object(parse("(one)"));
  EXPECT_TRUE(first.ok());
  EXPECT_TRUE(doc.add_object(Object::from_array({Object::from_ref(*first)})).ok());
  return first->num;
}

TEST(NumberGiveBack, ACancelledScopeGivesBackItsNumbersUnlessOneMayBeHeld) {
  struct Case {
    const char* what;
    bool numbering_started;  // a committed add before the scope
    bool in_caller_op;       // the scope inside the caller's open operation, which added an object first
    bool ask;
    std::function<uint32_t(const Document&)> during;  // the first number it took
    bool given_back;
  };
  const Case cases[] = {
      {"new objects, numbering not started", false, false, true, add_two, true},
      {"new objects after an earlier add", true, false, true, add_two, true},
      {"inside the caller's operation", false, true, true, add_two, true},
      {"not asked", true, false, false, add_two, false},
      {"a number another thread took",
       true, false, true,
       [](const Document& doc) {
         const uint32_t first = add_two(doc);
         std::thread([&doc] { doc.allocate_object_number(); }).join();
         return first;
       },
       false},
      {"a number filled, which no revert takes back",
       true, false, true,
       [](const Document& doc) {
         const uint32_t first = doc.allocate_object_number();
         EXPECT_TRUE(doc.fill_object(first, parse("(kept)")).ok());
         return first;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocPtr doc = open_template(kThreePages);
    ASSERT_TRUE(doc);
    if (c.numbering_started) {
      ASSERT_TRUE(doc->add_object(parse("(earlier)")).ok());
    }
    std::optional<ObjRef> callers;
    if (c.in_caller_op) {
      doc->begin_op("caller");
      const Result<ObjRef> added = doc->add_object(parse("(caller's)"));
      ASSERT_TRUE(added.ok());
      callers = *added;
    }
    const uint32_t objects = doc->object_count();
    const uint64_t steps = doc->history_len();
    uint32_t first = 0;
    {
      EditOpScope op(*doc, "call");
      if (c.ask) op.give_back_numbers_on_cancel();
      first = c.during(*doc);
    }
    if (c.in_caller_op) {
      EXPECT_EQ(doc->op_depth(), 1u);
      doc->end_op();
      EXPECT_EQ(edit_test::value_of(*doc, callers->num), parse("(caller's)"));
    }
    EXPECT_EQ(doc->history_len(), steps + (c.in_caller_op ? 1 : 0));
    const Result<ObjRef> next = doc->add_object(parse("(next)"));
    ASSERT_TRUE(next.ok());
    if (c.given_back) {
      EXPECT_EQ(doc->object_count(), objects + 1);
      EXPECT_EQ(next->num, first);
    } else {
      EXPECT_GT(next->num, first);
    }
    EXPECT_EQ(edit_test::value_of(*doc, next->num), parse("(next)"));
  }
}

}  // namespace
}  // namespace kx
