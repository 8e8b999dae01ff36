// Recording the operation being built: the first value of each object and
// of the trailer, per operation and per open inner operation, and turning
// the finished operation into a history step.
#include <cstddef>
#include <utility>

#include "kx/core/edit_state.h"

namespace kx {

namespace {

// The value with the direct array under `key` of its dictionary cut back
// to `length` items; unchanged when it holds no such array.
Object with_array_cut(Object value, std::string_view key, size_t length) {
  Dict* dict = value.dict_mut();
  Object* slot = dict != nullptr ? dict->get_mut(key) : nullptr;
  Array* items = slot != nullptr ? slot->array_mut() : nullptr;
  if (items != nullptr && items->size() > length) {
    items->erase(items->begin() + static_cast<std::ptrdiff_t>(length), items->end());
  }
  return value;
}

// A tail record turned into the whole value it stands for, `now` being the
// number's value now.
void settle_tail(ObjectChange& change, const std::optional<Object>& now) {
  if (!change.appended) return;
  if (now) change.before = with_array_cut(*now, change.appended->key, change.appended->length);
  change.appended.reset();
}

bool is_other_tail(const ObjectChange& change, std::string_view key) {
  return change.appended && change.appended->key != key;
}

}  // namespace

void EditState::open_pending(std::string label) {
  pending.emplace();
  pending->label = std::move(label);
  pending_index.clear();
  frames.clear();
  tail_records = false;
}

void EditState::record_object(uint32_t num, const std::optional<Object>& before) {
  if (!pending) return;
  auto it = pending_index.find(num);
  if (it == pending_index.end()) {
    // A number the operation had not touched: its value from before the
    // operation also serves every open inner operation.
    pending_index.emplace(num, pending->changes.size());
    pending->changes.push_back(ObjectChange{before, std::nullopt, num, std::nullopt});
    return;
  }
  if (tail_records) {
    settle_tail(pending->changes[it->second], before);
    for (OpFrame& frame : frames) {
      if (auto f = frame.earlier_numbers.find(num); f != frame.earlier_numbers.end()) {
        settle_tail(frame.earlier[f->second], before);
      }
    }
  }
  if (frames.empty()) return;
  OpFrame& frame = frames.back();
  if (it->second < frame.changes_mark && frame.earlier_numbers.emplace(num, frame.earlier.size()).second) {
    frame.earlier.push_back(ObjectChange{before, std::nullopt, num, std::nullopt});
  }
}

bool EditState::record_tail(uint32_t num, std::string_view key, size_t length) {
  if (!pending) return true;
  auto it = pending_index.find(num);
  if (it == pending_index.end()) {
    pending_index.emplace(num, pending->changes.size());
    pending->changes.push_back(ObjectChange{std::nullopt, std::nullopt, num, ArrayTail{std::string(key), length, {}}});
    tail_records = true;
    return true;
  }
  if (tail_records) {
    if (is_other_tail(pending->changes[it->second], key)) return false;
    for (const OpFrame& frame : frames) {
      auto f = frame.earlier_numbers.find(num);
      if (f != frame.earlier_numbers.end() && is_other_tail(frame.earlier[f->second], key)) return false;
    }
  }
  if (frames.empty()) return true;
  OpFrame& frame = frames.back();
  if (it->second < frame.changes_mark && frame.earlier_numbers.emplace(num, frame.earlier.size()).second) {
    frame.earlier.push_back(ObjectChange{std::nullopt, std::nullopt, num, ArrayTail{std::string(key), length, {}}});
    tail_records = true;
  }
  return true;
}

void EditState::record_trailer() {
  if (!pending) return;
  if (!pending->trailer_before.recorded) {
    pending->trailer_before = TrailerRecord{true, edited_trailer};
    return;
  }
  if (frames.empty()) return;
  OpFrame& frame = frames.back();
  if (frame.trailer_recorded_at_begin && !frame.trailer_before.recorded) {
    frame.trailer_before = TrailerRecord{true, edited_trailer};
  }
}

void EditState::commit_pending() {
  op_depth = 0;
  frames.clear();
  pending_index.clear();
  tail_records = false;
  if (!pending) return;
  HistoryEntry entry = std::move(*pending);
  pending.reset();
  // An operation that stored nothing leaves the history, redo included, alone.
  if (entry.changes.empty() && !entry.trailer_before.recorded) return;
  for (ObjectChange& change : entry.changes) {
    if (!change.appended) {
      change.after = value_of(change.num);
      continue;
    }
    // Redo needs only what the step appended.
    ArrayTail& tail = *change.appended;
    const Object* now = find(change.num);
    const Dict* dict = now != nullptr ? now->as_dict() : nullptr;
    const Array* items = dict != nullptr ? dict->get_array(tail.key) : nullptr;
    if (items != nullptr && items->size() > tail.length) {
      tail.items.assign(items->begin() + static_cast<std::ptrdiff_t>(tail.length), items->end());
    }
  }
  if (entry.trailer_before.recorded) entry.trailer_after = TrailerRecord{true, edited_trailer};
  history.erase(history.begin() + static_cast<std::ptrdiff_t>(history_position), history.end());
  history.push_back(std::move(entry));
  history_position = history.size();
}

void EditState::merge_innermost_frame() {
  if (frames.empty()) return;
  OpFrame child = std::move(frames.back());
  frames.pop_back();
  // Closing the last inner operation leaves everything in the pending one.
  if (frames.empty()) return;
  OpFrame& parent = frames.back();
  for (ObjectChange& change : child.earlier) {
    // Numbers the parent first stored itself already revert through the
    // pending operation's value; for older ones the value at the child's
    // begin is the value at the parent's begin unless the parent has one.
    auto it = pending_index.find(change.num);
    if (it != pending_index.end() && it->second < parent.changes_mark &&
        parent.earlier_numbers.emplace(change.num, parent.earlier.size()).second) {
      parent.earlier.push_back(std::move(change));
    }
  }
  if (child.trailer_before.recorded && parent.trailer_recorded_at_begin && !parent.trailer_before.recorded) {
    parent.trailer_before = std::move(child.trailer_before);
  }
}

}  // namespace kx
