// Edit operations and the undo history: nesting, committing, cancelling
// and abandoning, undo and redo restoring the exact edit state, labels and
// clearing.
#include <gtest/gtest.h>

#include <memory>

#include "edit_test_support.h"
#include "kx/core/object_update.h"

namespace kx {
namespace {

using edit_test::dump;
using edit_test::kThreePages;
using edit_test::open_template;
using edit_test::parse;
using edit_test::value_of;

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = open_template(kThreePages);
    ASSERT_TRUE(doc);
  }
  void store(uint32_t num, std::string_view value) { ASSERT_TRUE(doc->set_object(num, 0, parse(value)).ok()); }
  DocPtr doc;
};

TEST_F(History, NestedOperationsFormOneStepNamedByTheOutermost) {
  doc->begin_op("A");
  store(8, "1");
  doc->begin_op("B");
  EXPECT_EQ(doc->op_depth(), 2u);
  store(12, "2");
  doc->end_op();
  EXPECT_EQ(doc->history_len(), 0u);
  doc->end_op();
  EXPECT_EQ(doc->op_depth(), 0u);
  ASSERT_EQ(doc->history_len(), 1u);
  EXPECT_EQ(doc->history_label(0), "A");
  EXPECT_EQ(doc->history_label(1), std::nullopt);
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(value_of(*doc, 8), parse("<< /Misc 1 >>"));
  EXPECT_TRUE(value_of(*doc, 12).is_null());
  EXPECT_FALSE(doc->is_modified());
}

TEST_F(History, AnEmptyOperationLeavesRedoAvailable) {
  store(8, "1");
  ASSERT_TRUE(doc->undo());
  doc->begin_op("nothing");
  doc->end_op();
  EXPECT_EQ(doc->history_len(), 1u);
  EXPECT_TRUE(doc->can_redo());
  // Unmatched closes and abandons are ignored.
  doc->end_op();
  doc->abandon_op();
  ASSERT_TRUE(doc->redo());
  EXPECT_EQ(value_of(*doc, 8), parse("1"));
}

TEST_F(History, ANewStepDropsWhatCouldBeRedone) {
  store(12, "1");
  store(12, "2");
  store(12, "3");
  ASSERT_TRUE(doc->undo());
  ASSERT_TRUE(doc->undo());
  store(13, "x");
  EXPECT_FALSE(doc->can_redo());
  EXPECT_EQ(doc->history_len(), 2u);
  EXPECT_EQ(doc->history_position(), 2u);
  EXPECT_EQ(value_of(*doc, 12), parse("1"));
}

TEST_F(History, UndoAndRedoAreRefusedWhileAnOperationIsOpen) {
  store(12, "1");
  doc->begin_op("open");
  store(12, "2");
  EXPECT_FALSE(doc->can_undo());
  EXPECT_FALSE(doc->undo());
  EXPECT_FALSE(doc->redo());
  EXPECT_EQ(value_of(*doc, 12), parse("2"));
  doc->end_op();
  EXPECT_TRUE(doc->undo());
  EXPECT_EQ(value_of(*doc, 12), parse("1"));
  EXPECT_TRUE(doc->redo());
  EXPECT_FALSE(doc->redo());
}

TEST_F(History, UndoAndRedoRestoreTheExactEditState) {
  // Each step mixes new objects, file objects, removals of edits and the
  // trailer; undo must give back each earlier state exactly, redo each later.
  std::vector<edit_test::EditDump> states{dump(*doc)};
  doc->begin_op("one");
  store(8, "<< /Misc 9 >>");
  store(50, "[1 2 3]");
  doc->set_trailer_entry("Info", Object::null());
  doc->end_op();
  states.push_back(dump(*doc));
  doc->begin_op("two");
  store(50, "(changed)");
  store(4, "<< /Type /Page /Parent 2 0 R /Rotate 180 >>");
  doc->set_trailer_entry("Extra", parse("1"));
  doc->end_op();
  states.push_back(dump(*doc));
  store(8, "<< /Misc 1 >>");
  states.push_back(dump(*doc));
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(dump(*doc), states[i - 1]) << "undo to " << i - 1;
  }
  EXPECT_FALSE(doc->undo());
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(doc->redo());
    EXPECT_EQ(dump(*doc), states[i]) << "redo to " << i;
  }
  EXPECT_EQ(value_of(*doc, 4).as_dict()->get_int("Rotate"), 180);
}

TEST_F(History, AStoreThatEndsWhereItBeganIsStillAStep) {
  doc->begin_op("back and forth");
  store(8, "5");
  ASSERT_TRUE(doc->set_object(8, 0, parse("<< /Misc 1 >>")).ok());
  doc->end_op();
  EXPECT_EQ(doc->history_len(), 1u);
  // The overlay holds the value, equal to the file's.
  EXPECT_EQ(doc->edited_objects().size(), 1u);
}

TEST_F(History, AbandonRevertsEveryOpenOperation) {
  store(8, "1");
  const auto before = dump(*doc);
  doc->begin_op("outer");
  store(8, "2");
  doc->begin_op("inner");
  store(12, "3");
  doc->set_trailer_entry("Info", Object::null());
  doc->abandon_op();
  EXPECT_EQ(doc->op_depth(), 0u);
  EXPECT_EQ(dump(*doc), before);
  EXPECT_EQ(doc->history_len(), 1u);
  EXPECT_TRUE(doc->can_undo());
}

// A call made inside a caller's operation that opens its own operation and
// fails: only its own stores go, the caller's stay, the caller's operation
// stays open. This holds for values the caller had already changed, for the
// trailer, and through several levels.
TEST_F(History, CancellingAnInnerOperationKeepsTheCallersWork) {
  struct Case {
    const char* name;
    bool through_guard;  // abandon_ops_to(1) instead of cancel_op
  };
  for (const Case& c : {Case{"cancel_op", false}, Case{"abandon_ops_to", true}}) {
    SetUp();
    doc->begin_op("caller");
    store(8, "1");
    store(12, "1");
    doc->set_trailer_entry("A", parse("1"));
    const auto callers_state = dump(*doc);
    doc->begin_op("call");
    store(8, "2");          // the caller's object, changed again
    store(13, "2");         // a new object
    doc->begin_op("deeper");
    store(12, "2");         // the caller's other object, from an inner level
    doc->set_trailer_entry("A", parse("2"));
    doc->set_trailer_entry("B", parse("2"));
    doc->end_op();
    if (c.through_guard) {
      doc->abandon_ops_to(1);
    } else {
      doc->cancel_op();
    }
    EXPECT_EQ(doc->op_depth(), 1u) << c.name;
    EXPECT_EQ(dump(*doc), callers_state) << c.name;
    store(14, "after");
    doc->end_op();
    ASSERT_EQ(doc->history_len(), 1u) << c.name;
    EXPECT_EQ(doc->history_label(0), "caller") << c.name;
    {
      std::shared_lock lock(doc->edit_lock());
      std::vector<uint32_t> nums;
      for (const auto& change : doc->edit_state_locked().history[0].changes) nums.push_back(change.num);
      EXPECT_EQ(nums, (std::vector<uint32_t>{8, 12, 14})) << c.name;
    }
    ASSERT_TRUE(doc->undo());
    EXPECT_FALSE(doc->is_modified()) << c.name;
    EXPECT_EQ(value_of(*doc, 8), parse("<< /Misc 1 >>")) << c.name;
  }
}

TEST_F(History, CancellingTheOutermostOperationAbandonsIt) {
  const auto before = dump(*doc);
  doc->begin_op("call");
  store(8, "2");
  doc->begin_op("inner");
  store(12, "2");
  doc->abandon_ops_to(0);
  EXPECT_EQ(doc->op_depth(), 0u);
  EXPECT_EQ(dump(*doc), before);
  doc->begin_op("only");
  store(8, "3");
  doc->cancel_op();
  EXPECT_EQ(dump(*doc), before);
  EXPECT_EQ(doc->history_len(), 0u);
  // A guard at a depth not below the current one changes nothing.
  doc->begin_op("x");
  store(8, "4");
  doc->abandon_ops_to(1);
  doc->abandon_ops_to(5);
  EXPECT_EQ(doc->op_depth(), 1u);
  EXPECT_EQ(value_of(*doc, 8), parse("4"));
  doc->end_op();
}

TEST_F(History, ClosingAnInnerOperationKeepsItsChangesForTheOuterCancel) {
  // Level 2 changes object 8 first stored at level 1; level 3 changes it
  // again and closes. Cancelling level 2 must restore level 1's value.
  doc->begin_op("1");
  store(8, "one");
  doc->begin_op("2");
  doc->begin_op("3");
  store(8, "three");
  doc->set_trailer_entry("K", parse("3"));
  doc->end_op();
  store(8, "two");
  doc->cancel_op();
  EXPECT_EQ(value_of(*doc, 8), parse("one"));
  EXPECT_EQ(doc->trailer().get("K"), nullptr);
  doc->end_op();
  ASSERT_TRUE(doc->undo());
  EXPECT_FALSE(doc->is_modified());
}

TEST_F(History, ClearingKeepsTheEditsButNotTheirUndo) {
  store(8, "1");
  store(9, "1");
  doc->clear_history();
  EXPECT_TRUE(doc->is_modified());
  EXPECT_FALSE(doc->can_undo());
  EXPECT_EQ(doc->history_len(), 0u);
  EXPECT_EQ(doc->history_position(), 0u);
  EXPECT_EQ(value_of(*doc, 8), parse("1"));
}

TEST_F(History, LabelsAreTheCallersBytes) {
  const std::string label("caf\xC3\xA9\0x", 7);
  doc->begin_op(label);
  store(8, "1");
  doc->end_op();
  EXPECT_EQ(doc->history_label(doc->history_position() - 1), label);
}

TEST_F(History, UndoingANewObjectLetsTheFileShowThrough) {
  auto ref = doc->add_object(parse("(fresh)"));
  ASSERT_TRUE(ref.ok());
  EXPECT_TRUE(doc->is_modified());
  ASSERT_TRUE(doc->undo());
  EXPECT_FALSE(doc->is_modified());
  EXPECT_TRUE(value_of(*doc, ref->num).is_null());
  EXPECT_EQ(doc->edit_stamp(ref->num, 0), 0u);
}

// Appending to an edited object's array: each append its own step, the
// array grown in place (the same payload throughout, no copy per step),
// undo and redo giving back each length exactly, and a whole store in the
// middle of an operation that appended still undone to the exact value.
TEST_F(History, AppendsToAnArrayAreStepsThatGrowItInPlace) {
  // The expected arrays are built apart: a kept copy of the document's
  // value would make every append copy it.
  auto value_with = [](size_t n) {
    Array items;
    for (size_t i = 0; i < n; ++i) items.push_back(Object::from_int(static_cast<int64_t>(i)));
    Dict dict;
    dict.set("A", Object::from_array(std::move(items)));
    dict.set("B", Object::from_int(1));
    return Object::from_dict(std::move(dict));
  };
  store(50, "<< /A [0] /B 1 >>");
  const size_t first_step = doc->history_len();
  for (int i = 1; i <= 6; ++i) ASSERT_EQ(append_array_item(*doc, 50, "A", Object::from_int(i)).value(), true);
  EXPECT_EQ(doc->history_len(), first_step + 6);
  EXPECT_EQ(doc->history_label(first_step + 5), "edit");
  const void* payload = value_of(*doc, 50).as_dict()->get("A")->payload_id();
  for (int i = 7; i <= 9; ++i) {
    ASSERT_EQ(append_array_item(*doc, 50, "A", Object::from_int(i)).value(), true);
    EXPECT_EQ(value_of(*doc, 50).as_dict()->get("A")->payload_id(), payload) << i;
  }
  EXPECT_EQ(value_of(*doc, 50), value_with(10));
  // Whoever shares the value keeps it as it was: the next append copies.
  {
    const DocPtr snapshot = doc->snapshot().value();
    const Object held = value_of(*doc, 50);
    ASSERT_TRUE(append_array_item(*doc, 50, "A", Object::from_int(10)).value());
    EXPECT_EQ(value_of(*snapshot, 50), value_with(10));
    EXPECT_EQ(held, value_with(10));
    EXPECT_EQ(value_of(*doc, 50), value_with(11));
    ASSERT_TRUE(doc->undo());
  }
  for (size_t n = 9; n >= 1; --n) {
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(value_of(*doc, 50), value_with(n)) << "undo to " << n;
  }
  ASSERT_TRUE(doc->undo());
  EXPECT_FALSE(doc->is_modified());
  ASSERT_TRUE(doc->redo());
  for (size_t n = 2; n <= 10; ++n) {
    ASSERT_TRUE(doc->redo());
    EXPECT_EQ(value_of(*doc, 50), value_with(n)) << "redo to " << n;
  }
  // One operation: appends, a whole store of the same object, appends again.
  const auto before = dump(*doc);
  doc->begin_op("mixed");
  ASSERT_TRUE(append_array_item(*doc, 50, "A", Object::from_int(7)).value());
  store(50, "<< /A [9 9] /C 1 >>");
  ASSERT_TRUE(append_array_item(*doc, 50, "A", Object::from_int(8)).value());
  ASSERT_FALSE(append_array_item(*doc, 50, "C", Object::from_int(8)).value());
  doc->end_op();
  EXPECT_EQ(value_of(*doc, 50), parse("<< /A [9 9 8] /C 1 >>"));
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(dump(*doc), before);
  ASSERT_TRUE(doc->redo());
  EXPECT_EQ(value_of(*doc, 50), parse("<< /A [9 9 8] /C 1 >>"));
}

TEST_F(History, AppendingToAnArrayThatIsNotThereChangesNothing) {
  struct Case {
    const char* name;
    uint32_t num;
    const char* key;
  };
  store(50, "<< /A 12 0 R /B [1] >>");
  const auto before = dump(*doc);
  const size_t steps = doc->history_len();
  for (const Case& c : {Case{"a file object without the key", 8, "A"}, Case{"a missing object", 60, "A"},
                        Case{"a reference, not an array", 50, "A"}, Case{"a string object", 41, "A"}}) {
    auto appended = append_array_item(*doc, c.num, c.key, Object::from_int(1));
    ASSERT_TRUE(appended.ok()) << c.name;
    EXPECT_FALSE(*appended) << c.name;
    EXPECT_EQ(dump(*doc), before) << c.name;
    EXPECT_EQ(doc->history_len(), steps) << c.name;
  }
  EXPECT_FALSE(append_array_item(*doc, 0, "A", Object::from_int(1)).ok());
  // A file object's array: the first append stores the whole value; undo
  // lets the file's object show through again.
  ASSERT_TRUE(append_array_item(*doc, 2, "Kids", Object::from_ref(3, 0)).value());
  EXPECT_EQ(value_of(*doc, 2).as_dict()->get_array("Kids")->size(), 4u);
  ASSERT_TRUE(doc->undo());
  EXPECT_EQ(dump(*doc), before);
}

// What a caller attaches lives exactly as long as the outermost operation,
// whichever way it closes, and inner operations see the same value.
TEST_F(History, AttachmentsLastAsLongAsTheOutermostOperation) {
  doc->attach_to_op("cache", std::make_shared<int>(1));
  EXPECT_EQ(doc->op_attachment("cache"), nullptr);  // no operation open

  using Close = void (Document::*)() const;
  for (const Close close : {&Document::end_op, &Document::abandon_op, &Document::cancel_op}) {
    doc->begin_op("A");
    auto value = std::make_shared<int>(7);
    std::weak_ptr<int> watch = value;
    doc->attach_to_op("cache", std::move(value));
    doc->begin_op("B");
    store(8, "1");
    EXPECT_EQ(*std::static_pointer_cast<int>(doc->op_attachment("cache")), 7);
    EXPECT_EQ(doc->op_attachment("other"), nullptr);
    doc->cancel_op();  // an inner cancel keeps it
    EXPECT_NE(doc->op_attachment("cache"), nullptr);
    (doc.get()->*close)();
    EXPECT_EQ(doc->op_depth(), 0u);
    EXPECT_TRUE(watch.expired());
    doc->begin_op("C");
    EXPECT_EQ(doc->op_attachment("cache"), nullptr);
    doc->end_op();
  }
}

}  // namespace
}  // namespace kx
