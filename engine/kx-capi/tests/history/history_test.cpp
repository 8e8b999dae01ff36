// Edit operations and the history through the C interface, on documents
// without edits: argument checks, refusals, nesting and the thread's last
// error. Whether an operation is open is seen through kx_doc_snapshot,
// which is refused while one is.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"

namespace kx::capi_test {
namespace {

// Asks by trying: a snapshot that succeeds means no operation is open, and the copy is closed at
// once because the caller of kx_doc_snapshot owns it. The probe makes engine calls of its own, so
// a test must check kx_last_error() before calling this, not after.
bool operation_open(KxDocument* doc) {
  KxDocument* copy = kx_doc_snapshot(doc);
  if (copy) {
    kx_close(copy);
    return false;
  }
  // A snapshot could fail for another reason; matching the text keeps such a failure from passing
  // as "an operation is open".
  EXPECT_STREQ(kx_last_error(), "invalid argument: cannot take a snapshot while an operation is open");
  return true;
}

constexpr const char* kNullHandle = "invalid argument: document handle must not be NULL";

TEST(History, EveryFunctionRefusesANullHandle) {
  struct Case {
    const char* name;
    // Brings every call to one signature. kx_doc_history_label returns a pointer, so its row turns
    // NULL into -10 and anything else into 0.
    std::function<int()> call;
    // The failure value depends on the kind of function: 10 from those that act, 0 from the two
    // yes/no questions, -10 from the counts. For the questions 0 is also an ordinary "no", so only
    // the last error tells the two apart.
    int expected;
  };
  const Case cases[] = {
      {"begin_op", [] { return kx_doc_begin_op(nullptr, "x"); }, 10},
      {"begin_op NULL label", [] { return kx_doc_begin_op(nullptr, nullptr); }, 10},
      {"end_op", [] { return kx_doc_end_op(nullptr); }, 10},
      {"abandon_op", [] { return kx_doc_abandon_op(nullptr); }, 10},
      {"undo", [] { return kx_doc_undo(nullptr); }, 10},
      {"redo", [] { return kx_doc_redo(nullptr); }, 10},
      {"clear_history", [] { return kx_doc_clear_history(nullptr); }, 10},
      {"can_undo", [] { return kx_doc_can_undo(nullptr); }, 0},
      {"can_redo", [] { return kx_doc_can_redo(nullptr); }, 0},
      {"history_count", [] { return kx_doc_history_count(nullptr); }, -10},
      {"history_position", [] { return kx_doc_history_position(nullptr); }, -10},
      {"history_label", [] { return kx_doc_history_label(nullptr, 0) == nullptr ? -10 : 0; }, -10},
  };
  for (const Case& c : cases) {
    kx_version();  // cannot fail: leaves the last error alone
    EXPECT_EQ(c.call(), c.expected) << c.name;
    EXPECT_STREQ(kx_last_error(), kNullHandle) << c.name;
  }
}

TEST(History, AnEmptyHistoryHasNothingToUndoRedoOrName) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_history_position(doc.get()), 0);
  EXPECT_EQ(kx_doc_can_undo(doc.get()), 0);
  // The empty error marks this 0 as a real answer, unlike the 0 given for a NULL handle.
  EXPECT_STREQ(kx_last_error(), "");
  EXPECT_EQ(kx_doc_can_redo(doc.get()), 0);

  EXPECT_EQ(kx_doc_undo(doc.get()), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: nothing to undo (or an operation is open)");
  EXPECT_EQ(kx_doc_redo(doc.get()), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: nothing to redo (or an operation is open)");

  struct Case {
    int32_t index;
    const char* message;
  };
  // INT32_MIN is included because it has no positive counterpart in 32 bits: code that negated the
  // index to count from the end would overflow.
  const Case cases[] = {
      {-1, "not found: no history step -1"},   // position 0: nothing to undo
      {-2, "not found: no history step -2"},   // position = count: nothing to redo
      {-3, "not found: no history step -3"},   // names nothing
      {0, "not found: no history step 0"},     // at the count
      {7, "not found: no history step 7"},     // beyond it
      {INT32_MIN, "not found: no history step -2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_doc_history_label(doc.get(), c.index), nullptr) << c.index;
    EXPECT_STREQ(kx_last_error(), c.message) << c.index;
  }
}

TEST(History, OperationsNestAndCloseOneLevelAtATime) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();

  // Closing or abandoning with nothing open succeeds and clears the last error.
  for (auto close : {kx_doc_end_op, kx_doc_abandon_op}) {
    // Fails on purpose to leave an error behind; without it the empty text checked below would not
    // show that closing cleared anything.
    kx_doc_undo(d);
    EXPECT_EQ(close(d), 0);
    EXPECT_STREQ(kx_last_error(), "");
    EXPECT_FALSE(operation_open(d));
  }

  EXPECT_EQ(kx_doc_begin_op(d, "outer"), 0);
  // A NULL or empty label still opens a level, so the depth is 3 after the next line.
  EXPECT_EQ(kx_doc_begin_op(d, nullptr), 0);
  EXPECT_EQ(kx_doc_begin_op(d, ""), 0);
  EXPECT_TRUE(operation_open(d));
  EXPECT_EQ(kx_doc_undo(d), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: nothing to undo (or an operation is open)");
  EXPECT_EQ(kx_doc_redo(d), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: nothing to redo (or an operation is open)");
  // Undo and redo were refused without touching the depth: two closes take it from 3 to 1, still
  // open, and the third reaches 0.
  EXPECT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_doc_end_op(d), 0);
  EXPECT_TRUE(operation_open(d));
  EXPECT_EQ(kx_doc_end_op(d), 0);
  EXPECT_FALSE(operation_open(d));
  // Nothing was changed: no step.
  EXPECT_EQ(kx_doc_history_count(d), 0);

  // Abandoning closes every level at once.
  for (int k = 0; k < 5; ++k) ASSERT_EQ(kx_doc_begin_op(d, "level"), 0);
  // One call for five levels; had it closed only the innermost, four would remain and the next
  // check would fail.
  EXPECT_EQ(kx_doc_abandon_op(d), 0);
  EXPECT_FALSE(operation_open(d));
  EXPECT_EQ(kx_doc_history_count(d), 0);

  // Clearing the history leaves an open operation open.
  ASSERT_EQ(kx_doc_begin_op(d, "kept"), 0);
  EXPECT_EQ(kx_doc_clear_history(d), 0);
  EXPECT_TRUE(operation_open(d));
  EXPECT_EQ(kx_doc_end_op(d), 0);
  EXPECT_FALSE(operation_open(d));
}

TEST(History, ALabelThatIsNotUtf8IsRefusedBeforeAnythingOpens) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // Different ways to break UTF-8: a byte that never occurs in it, a lead byte cut off by the end
  // of the string, an overlong form, an encoded surrogate, and a continuation byte with no lead.
  const char* bad_labels[] = {"\xff", "caf\xc3", "\xc0\xaf", "\xed\xa0\x80", "ok\x80"};
  for (const char* label : bad_labels) {
    EXPECT_EQ(kx_doc_begin_op(d, label), 10);
    EXPECT_STREQ(kx_last_error(), "invalid argument: label is not valid UTF-8");
    EXPECT_FALSE(operation_open(d));
  }
  // Also inside an open operation: the depth stays where it was.
  ASSERT_EQ(kx_doc_begin_op(d, "outer"), 0);
  EXPECT_EQ(kx_doc_begin_op(d, "\xfe"), 10);
  // A single close must be enough. If the refused begin had counted, the depth would go from 2 to
  // 1 and the operation would still be open.
  EXPECT_EQ(kx_doc_end_op(d), 0);
  EXPECT_FALSE(operation_open(d));
  // Non-ASCII UTF-8 is fine.
  EXPECT_EQ(kx_doc_begin_op(d, "\xed\x8e\xb8\xec\xa7\x91 \xe2\x9c\x93"), 0);
  EXPECT_EQ(kx_doc_end_op(d), 0);
}

TEST(History, EachThreadKeepsItsOwnLastError) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  // One per thread. Each thread writes only its own element, and the vector is complete before the
  // first thread starts, so the references captured below stay valid.
  struct Probe {
    std::function<int()> fail;
    std::string message;
    std::string seen;
    std::string after_success;
  };
  std::vector<Probe> probes = {
      {[d] { return kx_doc_undo(d); }, "invalid argument: nothing to undo (or an operation is open)", {}, {}},
      {[d] { return kx_doc_redo(d); }, "invalid argument: nothing to redo (or an operation is open)", {}, {}},
      {[d] { return kx_doc_history_label(d, -5) ? 0 : 11; }, "not found: no history step -5", {}, {}},
      {[] { return kx_doc_history_count(nullptr); }, kNullHandle, {}, {}},
  };
  std::vector<std::thread> threads;
  for (Probe& p : probes) {
    threads.emplace_back([&p, d] {
      // Repeats so that the threads overlap while failing with different texts. The first foreign
      // text ends the thread and stays in seen for the report.
      for (int k = 0; k < 200; ++k) {
        p.fail();
        p.seen = kx_last_error();
        if (p.seen != p.message) return;
      }
      // A call that succeeds, made to show that it clears this thread's error.
      kx_doc_history_position(d);
      p.after_success = kx_last_error();
    });
  }
  // The results are read only after every thread has finished, so they need no lock.
  for (auto& t : threads) t.join();
  for (const Probe& p : probes) {
    EXPECT_EQ(p.seen, p.message);
    EXPECT_EQ(p.after_success, "");
  }
}

}  // namespace
}  // namespace kx::capi_test
