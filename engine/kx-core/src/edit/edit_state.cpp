// Recording the operation being built: the first value of each object and
// of the trailer, per operation and per open inner operation, and turning
// the finished operation into a history step.
#include <utility>

#include "kx/core/edit_state.h"

namespace kx {

void EditState::open_pending(std::string label) {
  pending.emplace();
  pending->label = std::move(label);
  pending_index.clear();
  frames.clear();
}

void EditState::record_object(uint32_t num, const std::optional<Object>& before) {
  if (!pending) return;
  auto it = pending_index.find(num);
  if (it == pending_index.end()) {
    // A number the operation had not touched: its value from before the
    // operation also serves every open inner operation.
    pending_index.emplace(num, pending->changes.size());
    pending->changes.push_back(ObjectChange{before, std::nullopt, num});
    return;
  }
  if (frames.empty()) return;
  OpFrame& frame = frames.back();
  if (it->second < frame.changes_mark && frame.earlier_numbers.insert(num).second) {
    frame.earlier.push_back(ObjectChange{before, std::nullopt, num});
  }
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
  if (!pending) return;
  HistoryEntry entry = std::move(*pending);
  pending.reset();
  // An operation that stored nothing leaves the history, redo included, alone.
  if (entry.changes.empty() && !entry.trailer_before.recorded) return;
  for (ObjectChange& change : entry.changes) change.after = value_of(change.num);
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
        parent.earlier_numbers.insert(change.num).second) {
      parent.earlier.push_back(std::move(change));
    }
  }
  if (child.trailer_before.recorded && parent.trailer_recorded_at_begin && !parent.trailer_before.recorded) {
    parent.trailer_before = std::move(child.trailer_before);
  }
}

}  // namespace kx
