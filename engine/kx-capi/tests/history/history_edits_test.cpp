// The undo history with real edits, through the C interface: labels,
// nesting, undo and redo, abandoning, and several threads on one handle.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"

namespace kx::capi_test {
namespace {

// The one edit these tests make; any undoable change of the document does.
// Made with no operation open it is its own step with this label.
constexpr const char* kEditLabel = "set metadata";
int make_edit(KxDocument* doc, const std::string& value) {
  return kx_doc_set_metadata(doc, "Title", value.c_str());
}
std::string edited_value(KxDocument* doc) { return take_text(kx_doc_metadata(doc, "Title")); }

std::vector<std::string> labels(KxDocument* doc) {
  std::vector<std::string> out;
  const int count = kx_doc_history_count(doc);
  for (int k = 0; k < count; ++k) out.push_back(take_text(kx_doc_history_label(doc, k)));
  return out;
}

TEST(HistoryEdits, StepsAreLabelledByTheOutermostOperation) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();

  // NULL label: "edit".
  ASSERT_EQ(kx_doc_begin_op(d, nullptr), 0);
  ASSERT_EQ(make_edit(d, "one"), 0);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), "edit");

  // Nested: one step named A, made when the outer operation closes.
  ASSERT_EQ(kx_doc_begin_op(d, "A"), 0);
  ASSERT_EQ(make_edit(d, "two"), 0);
  ASSERT_EQ(kx_doc_begin_op(d, "B"), 0);
  ASSERT_EQ(make_edit(d, "three"), 0);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(kx_doc_can_undo(d), 0);
  EXPECT_EQ(kx_doc_can_redo(d), 0);
  ASSERT_EQ(kx_doc_end_op(d), 0);

  // Edits with no operation open: a step each, with the function's label.
  ASSERT_EQ(make_edit(d, "four"), 0);
  ASSERT_EQ(make_edit(d, "five"), 0);

  // Empty and non-ASCII labels come back unchanged.
  const std::string korean = "\xed\x8e\xb8\xec\xa7\x91 \xe2\x80\x94 \xf0\x9f\x93\x84";
  for (const std::string& label : {std::string(), korean}) {
    ASSERT_EQ(kx_doc_begin_op(d, label.c_str()), 0);
    ASSERT_EQ(make_edit(d, "six" + label), 0);
    ASSERT_EQ(kx_doc_end_op(d), 0);
  }
  const std::vector<std::string> expected = {"edit", "A", kEditLabel, kEditLabel, "", korean};
  EXPECT_EQ(labels(d), expected);
  EXPECT_EQ(kx_doc_history_position(d), 6);
  EXPECT_EQ(kx_doc_can_undo(d), 1);
  EXPECT_EQ(kx_doc_can_redo(d), 0);
}

TEST(HistoryEdits, AnOperationThatChangesNothingAddsNoStep) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  ASSERT_EQ(make_edit(d, "x"), 0);
  ASSERT_EQ(kx_doc_begin_op(d, "idle"), 0);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 1);
  // Nor does a failed edit inside one.
  ASSERT_EQ(kx_doc_begin_op(d, "refused"), 0);
  EXPECT_EQ(kx_doc_set_metadata(d, "NoSuchKey", "v"), 10);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 1);
}

TEST(HistoryEdits, UndoRedoAndANewStepDropsTheRedoSteps) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  for (const char* v : {"a", "b", "c"}) ASSERT_EQ(make_edit(d, v), 0);
  ASSERT_EQ(kx_doc_history_count(d), 3);

  struct Step {
    int (*move)(KxDocument*);
    int position;
    const char* value;
    const char* undo_label;  // nullptr: none
    const char* redo_label;
  };
  const Step steps[] = {
      {kx_doc_undo, 2, "b", kEditLabel, kEditLabel},
      {kx_doc_undo, 1, "a", kEditLabel, kEditLabel},
      {kx_doc_redo, 2, "b", kEditLabel, kEditLabel},
      {kx_doc_undo, 1, "a", kEditLabel, kEditLabel},
      {kx_doc_undo, 0, "", nullptr, kEditLabel},
      {kx_doc_redo, 1, "a", kEditLabel, kEditLabel},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(s.move(d), 0) << kx_last_error();
    EXPECT_STREQ(kx_last_error(), "");
    EXPECT_EQ(kx_doc_history_position(d), s.position);
    EXPECT_EQ(kx_doc_history_count(d), 3);
    EXPECT_EQ(edited_value(d), s.value) << s.position;
    EXPECT_EQ(take_text(kx_doc_history_label(d, -1)), s.undo_label ? s.undo_label : "(null)");
    EXPECT_EQ(take_text(kx_doc_history_label(d, -2)), s.redo_label);
    EXPECT_EQ(kx_doc_can_undo(d), s.position > 0 ? 1 : 0);
    EXPECT_EQ(kx_doc_can_redo(d), 1);
  }
  ASSERT_EQ(kx_doc_undo(d), 0);  // position 0
  EXPECT_EQ(kx_doc_undo(d), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: nothing to undo (or an operation is open)");
  ASSERT_EQ(kx_doc_redo(d), 0);  // position 1

  // A new step replaces the two that could have been redone.
  ASSERT_EQ(kx_doc_begin_op(d, "new"), 0);
  ASSERT_EQ(make_edit(d, "z"), 0);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 2);
  EXPECT_EQ(kx_doc_history_position(d), 2);
  EXPECT_EQ(kx_doc_redo(d), 10);
  EXPECT_STREQ(kx_last_error(), "invalid argument: nothing to redo (or an operation is open)");
  EXPECT_EQ(labels(d), (std::vector<std::string>{kEditLabel, "new"}));
}

TEST(HistoryEdits, UndoIsRefusedWhileAnOperationIsOpen) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  ASSERT_EQ(make_edit(d, "kept"), 0);
  ASSERT_EQ(kx_doc_begin_op(d, "open"), 0);
  ASSERT_EQ(make_edit(d, "pending"), 0);
  EXPECT_EQ(kx_doc_can_undo(d), 0);
  EXPECT_EQ(kx_doc_undo(d), 10);
  EXPECT_EQ(edited_value(d), "pending");
  EXPECT_EQ(kx_doc_history_position(d), 1);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(kx_doc_can_undo(d), 1);
}

TEST(HistoryEdits, AbandonRevertsEveryChangeOfTheOpenOperations) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  const int revision_before = kx_doc_revision(d);
  ASSERT_EQ(kx_doc_begin_op(d, "outer"), 0);
  ASSERT_EQ(make_edit(d, "first"), 0);
  ASSERT_EQ(kx_doc_begin_op(d, "inner"), 0);
  ASSERT_EQ(make_edit(d, "second"), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 1);
  ASSERT_EQ(kx_doc_abandon_op(d), 0);
  EXPECT_EQ(edited_value(d), "");
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 0);
  EXPECT_NE(kx_doc_revision(d), revision_before);
  // Nothing is left open.
  ASSERT_EQ(make_edit(d, "after"), 0);
  EXPECT_EQ(kx_doc_can_undo(d), 1);

  // An earlier step survives the abandon of a later operation.
  ASSERT_EQ(kx_doc_begin_op(d, "dropped"), 0);
  ASSERT_EQ(make_edit(d, "gone"), 0);
  ASSERT_EQ(kx_doc_abandon_op(d), 0);
  EXPECT_EQ(edited_value(d), "after");
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(kx_doc_is_modified(d), 1);
}

TEST(HistoryEdits, ClearingTheHistoryKeepsTheEditsAndTheOpenOperation) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  ASSERT_EQ(make_edit(d, "a"), 0);
  ASSERT_EQ(make_edit(d, "b"), 0);
  ASSERT_EQ(kx_doc_begin_op(d, "open"), 0);
  ASSERT_EQ(make_edit(d, "c"), 0);
  ASSERT_EQ(kx_doc_clear_history(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 0);
  EXPECT_EQ(kx_doc_history_position(d), 0);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(labels(d), (std::vector<std::string>{"open"}));
  EXPECT_EQ(edited_value(d), "c");
  EXPECT_EQ(kx_doc_is_modified(d), 1);
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(edited_value(d), "b");
  EXPECT_EQ(kx_doc_undo(d), 10);
}

TEST(HistoryEdits, RevisionMovesWithEveryChangeAndModifiedFollowsTheEdits) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  std::vector<int> seen = {kx_doc_revision(d)};
  ASSERT_EQ(make_edit(d, "x"), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 1);
  seen.push_back(kx_doc_revision(d));
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  seen.push_back(kx_doc_revision(d));
  ASSERT_EQ(kx_doc_redo(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 1);
  seen.push_back(kx_doc_revision(d));
  // Every value differs from every earlier one: undo does not restore it.
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_GE(seen[i], 0);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
  }
}

// A call that fails with an internal failure takes back the operation it
// opened itself: here a progress callback of the inspection opens one, edits
// inside it and throws.
struct EditThenThrow {
  KxDocument* doc = nullptr;
  static int callback(void* user, int, int) {
    auto* self = static_cast<EditThenThrow*>(user);
    kx_doc_begin_op(self->doc, "half done");
    make_edit(self->doc, "half done");
    throw std::runtime_error("callback broke");
  }
};

TEST(HistoryEdits, AnInternalFailureRevertsTheOperationTheCallOpened) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  ASSERT_EQ(make_edit(d, "before"), 0);
  ASSERT_EQ(kx_doc_undo(d), 0);  // one step, to be redone; nothing edited now
  EditThenThrow thrower{d};
  EXPECT_EQ(kx_doc_inspect(d, &EditThenThrow::callback, &thrower), -12);
  EXPECT_STREQ(kx_last_error(), "internal error (panic): callback broke");
  EXPECT_EQ(edited_value(d), "");
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  EXPECT_EQ(kx_doc_history_count(d), 1);
  EXPECT_EQ(kx_doc_can_undo(d), 0);
  // Nothing is left open: redo works again.
  EXPECT_EQ(kx_doc_can_redo(d), 1);
  ASSERT_EQ(kx_doc_redo(d), 0);
  EXPECT_EQ(edited_value(d), "before");
}

// Threads editing one handle with no operation open: every edit is its own
// step; readers meanwhile always see a consistent history.
TEST(HistoryEdits, ManyThreadsEditAndReadOneHandle) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  constexpr int kWriters = 4, kReaders = 4, kEdits = 25;
  std::vector<std::string> failures(kWriters + kReaders);
  std::vector<std::thread> threads;
  for (int t = 0; t < kWriters; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < kEdits; ++k) {
        if (make_edit(d, "w" + std::to_string(t) + "-" + std::to_string(k)) != 0) failures[t] = kx_last_error();
      }
    });
  }
  for (int t = kWriters; t < kWriters + kReaders; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 200; ++k) {
        const int position = kx_doc_history_position(d);
        const int count = kx_doc_history_count(d);
        if (position < 0 || count < 0) failures[t] = "negative";
        char* label = kx_doc_history_label(d, -1);
        // Another step may land between the reads: a label or "no history step".
        if (label && std::string(label) != kEditLabel) failures[t] = label;
        if (!label && std::string(kx_last_error()) != "not found: no history step -1") failures[t] = kx_last_error();
        kx_free_text(label);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
  EXPECT_EQ(kx_doc_history_count(d), kWriters * kEdits);
  EXPECT_EQ(kx_doc_history_position(d), kWriters * kEdits);
  while (kx_doc_can_undo(d)) ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(kx_doc_is_modified(d), 0);
  EXPECT_EQ(edited_value(d), "");
}

// An operation is not a lock: edits from other threads join the open one,
// and their undo and redo are refused until it closes.
TEST(HistoryEdits, EditsOfOtherThreadsJoinTheOpenOperation) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  ASSERT_EQ(make_edit(d, "earlier"), 0);
  ASSERT_EQ(kx_doc_begin_op(d, "shared"), 0);
  constexpr int kThreads = 4;
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 10; ++k) {
        if (make_edit(d, "t" + std::to_string(t) + "-" + std::to_string(k)) != 0) failures[t] = kx_last_error();
        if (kx_doc_undo(d) != 10 || kx_doc_redo(d) != 10) failures[t] = "undo or redo ran";
        if (kx_doc_can_undo(d) != 0 || kx_doc_can_redo(d) != 0) failures[t] = "can undo or redo";
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const std::string& f : failures) EXPECT_EQ(f, "");
  EXPECT_EQ(kx_doc_history_count(d), 1);
  ASSERT_EQ(kx_doc_end_op(d), 0);
  EXPECT_EQ(labels(d), (std::vector<std::string>{kEditLabel, "shared"}));
  ASSERT_EQ(kx_doc_undo(d), 0);
  EXPECT_EQ(edited_value(d), "earlier");
}

}  // namespace
}  // namespace kx::capi_test
