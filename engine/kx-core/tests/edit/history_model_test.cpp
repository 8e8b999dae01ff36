// Random sequences of stores, additions, appends to arrays, trailer edits,
// operations, undo and redo checked against a model that keeps whole snapshots: the edit
// state after each action must equal the model's, and the history must
// agree on its length, position and what can be undone or redone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "edit_test_support.h"
#include "kx/core/object_update.h"

namespace kx {
namespace {

using edit_test::EditDump;

// The edits as whole snapshots: every committed step is the state after
// it; an open operation remembers the state at each begin.
struct Model {
  EditDump current;
  std::vector<EditDump> steps;  // steps[0]: before any edit
  size_t position = 0;
  std::vector<EditDump> frames;        // state at each open begin_op
  std::vector<bool> touched_at_begin;  // whether the step had stores then
  bool touched = false;

  void commit() {
    steps.resize(position + 1);
    steps.push_back(current);
    position = steps.size() - 1;
  }
  void stored() {
    if (frames.empty()) {
      commit();
    } else {
      touched = true;
    }
  }
  void cancel_innermost() {
    current = frames.back();
    touched = touched_at_begin.back();
    frames.pop_back();
    touched_at_begin.pop_back();
  }
};

Dict file_trailer(const Document& doc) { return doc.source().trailer(); }

void run_sequence(uint32_t seed, int actions) {
  DocPtr doc = edit_test::open_template(edit_test::kThreePages);
  ASSERT_TRUE(doc);
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  Model m;
  m.current = edit_test::dump(*doc);
  m.steps.push_back(m.current);
  const char* keys[] = {"A", "B", "Info"};
  for (int i = 0; i < actions; ++i) {
    std::string what;
    switch (pick(14)) {
      case 0:
      case 1: {
        // Numbers the file holds (plain objects only) and numbers it does not.
        const uint32_t nums[] = {7, 8, 9, 12, 13, 41, 42, 60};
        const uint32_t num = nums[pick(8)];
        const int64_t value = pick(4);
        what = "set " + std::to_string(num);
        ASSERT_TRUE(doc->set_object(num, 0, Object::from_int(value)).ok());
        m.current.overlay[num] = Object::from_int(value);
        m.stored();
        break;
      }
      case 2: {
        auto ref = doc->add_object(Object::from_int(7));
        ASSERT_TRUE(ref.ok());
        what = "add " + std::to_string(ref->num);
        ASSERT_EQ(m.current.overlay.count(ref->num), 0u);
        m.current.overlay[ref->num] = Object::from_int(7);
        m.stored();
        break;
      }
      case 3: {
        const char* key = keys[pick(3)];
        Object value = pick(3) == 0 ? Object::null() : Object::from_int(pick(3));
        what = std::string("trailer ") + key;
        doc->set_trailer_entry(key, value);
        Dict t = m.current.trailer ? *m.current.trailer : file_trailer(*doc);
        t.set(key, value);
        m.current.trailer = t;
        m.stored();
        break;
      }
      case 4:
      case 5:
        what = "begin";
        if (m.frames.size() >= 4) break;
        doc->begin_op("op " + std::to_string(i));
        if (m.frames.empty()) m.touched = false;
        m.frames.push_back(m.current);
        m.touched_at_begin.push_back(m.touched);
        break;
      case 6:
        what = "end";
        doc->end_op();
        if (m.frames.empty()) break;
        m.frames.pop_back();
        m.touched_at_begin.pop_back();
        if (m.frames.empty() && m.touched) m.commit();
        break;
      case 7:
        what = "cancel";
        doc->cancel_op();
        if (!m.frames.empty()) m.cancel_innermost();
        break;
      case 8: {
        const uint32_t depth = pick(static_cast<uint32_t>(m.frames.size()) + 1);
        what = "abandon to " + std::to_string(depth);
        doc->abandon_ops_to(depth);
        while (m.frames.size() > depth) m.cancel_innermost();
        break;
      }
      case 11: {
        // Values with arrays to append to, parsed apart for the model so that
        // the document's value has no other holder and grows in place.
        const uint32_t nums[] = {8, 12, 42};
        const uint32_t num = nums[pick(3)];
        const char* text = pick(2) == 0 ? "<< /A [1] /B [2 3] >>" : "<< /A [] /B 4 >>";
        what = "set arrays " + std::to_string(num);
        ASSERT_TRUE(doc->set_object(num, 0, edit_test::parse(text)).ok());
        m.current.overlay[num] = edit_test::parse(text);
        m.stored();
        break;
      }
      case 12:
      case 13: {
        const uint32_t nums[] = {7, 8, 12, 42};
        const uint32_t num = nums[pick(4)];
        const char* key = pick(2) == 0 ? "A" : "B";
        const Object item = Object::from_int(pick(100));
        what = std::string("append ") + std::to_string(num) + " " + key;
        auto it = m.current.overlay.find(num);
        const bool appendable =
            it != m.current.overlay.end() && it->second.is_dict() && it->second.as_dict()->get_array(key) != nullptr;
        auto appended = append_array_item(*doc, num, key, item);
        ASSERT_TRUE(appended.ok()) << what;
        ASSERT_EQ(*appended, appendable) << "seed " << seed << " action " << i << " " << what;
        if (appendable) {
          it->second.dict_mut()->get_mut(key)->array_mut()->push_back(item);
          m.stored();
        }
        break;
      }
      case 9:
        what = "undo";
        EXPECT_EQ(doc->undo(), m.frames.empty() && m.position > 0);
        if (m.frames.empty() && m.position > 0) m.current = m.steps[--m.position];
        break;
      default:
        what = "redo";
        EXPECT_EQ(doc->redo(), m.frames.empty() && m.position + 1 < m.steps.size());
        if (m.frames.empty() && m.position + 1 < m.steps.size()) m.current = m.steps[++m.position];
        break;
    }
    m.current.modified = m.current.trailer.has_value() || !m.current.overlay.empty();
    ASSERT_EQ(edit_test::dump(*doc), m.current) << "seed " << seed << " action " << i << " " << what;
    ASSERT_EQ(doc->op_depth(), m.frames.size()) << "seed " << seed << " action " << i;
    ASSERT_EQ(doc->history_len(), m.steps.size() - 1) << "seed " << seed << " action " << i << " " << what;
    ASSERT_EQ(doc->history_position(), m.position) << "seed " << seed << " action " << i;
  }
  // Close everything, then walk the whole history down and up again.
  doc->abandon_op();
  while (!m.frames.empty()) m.cancel_innermost();
  m.current.modified = m.current.trailer.has_value() || !m.current.overlay.empty();
  ASSERT_EQ(edit_test::dump(*doc), m.current);
  while (doc->undo()) {
  }
  EXPECT_EQ(edit_test::dump(*doc), m.steps.front()) << "seed " << seed;
  while (doc->redo()) {
  }
  EXPECT_EQ(edit_test::dump(*doc), m.steps.back()) << "seed " << seed;
}

TEST(HistoryModel, RandomEditsAgreeWithSnapshots) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    run_sequence(seed, 250);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace kx
