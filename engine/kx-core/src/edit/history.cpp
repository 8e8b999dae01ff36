// Edit operations and the undo history: opening, closing, cancelling and
// abandoning operations, undo and redo, and the history queries.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "kx/core/document.h"

namespace kx {
namespace {

constexpr uint32_t kMaxDepth = UINT32_MAX;

// Caller holds the write side: the number back at the value the change
// recorded from before it.
void put_back(const Document& doc, const ObjectChange& change) {
  if (change.appended) {
    doc.change_array_tail(change.num, change.appended->key, change.appended->length, {}, nullptr);
  } else {
    doc.replay_change(change.num, change.before);
  }
}

}  // namespace

void Document::begin_op(std::string_view label) const {
  std::unique_lock lock(edit_lock_);
  if (edit_.op_depth == 0) {
    edit_.open_pending(std::string(label));
    edit_.op_depth = 1;
    return;
  }
  if (edit_.op_depth == kMaxDepth) return;
  OpFrame frame;
  frame.changes_mark = edit_.pending ? edit_.pending->changes.size() : 0;
  frame.trailer_recorded_at_begin = edit_.pending && edit_.pending->trailer_before.recorded;
  edit_.frames.push_back(std::move(frame));
  ++edit_.op_depth;
}

void Document::end_op() const {
  // Attachments die after the lock is released.
  std::map<std::string, std::shared_ptr<void>, std::less<>> attachments;
  std::unique_lock lock(edit_lock_);
  if (edit_.op_depth == 0) return;
  if (edit_.op_depth == 1) {
    attachments = std::exchange(edit_.op_attachments, {});
    edit_.commit_pending();
    return;
  }
  // Past the saturated depth there are fewer frames than inner operations.
  if (edit_.frames.size() == edit_.op_depth - 1) edit_.merge_innermost_frame();
  --edit_.op_depth;
}

void Document::restore_trailer(const TrailerRecord& record) const {
  bump_revision();
  edit_.edited_trailer = record.trailer;
  refresh_modified_locked();
  reset_derived_state();
  invalidate_page_tree();
}

void Document::revert_entry(const HistoryEntry& entry) const {
  for (auto it = entry.changes.rbegin(); it != entry.changes.rend(); ++it) put_back(*this, *it);
  if (entry.trailer_before.recorded) restore_trailer(entry.trailer_before);
}

namespace {

// Caller holds the write side of `doc`'s edit lock.
void abandon_all(const Document& doc, EditState& edit) {
  if (edit.op_depth == 0) return;
  edit.op_depth = 0;
  edit.op_attachments.clear();
  edit.frames.clear();
  edit.pending_index.clear();
  std::optional<HistoryEntry> pending = std::exchange(edit.pending, std::nullopt);
  if (pending) doc.revert_entry(*pending);
}

// Caller holds the write side. Puts back what the innermost inner
// operation changed and closes it.
void roll_back_innermost_frame(const Document& doc, EditState& edit) {
  OpFrame frame = std::move(edit.frames.back());
  edit.frames.pop_back();
  HistoryEntry& pending = *edit.pending;
  // Numbers first stored inside the frame go back to their value from
  // before the operation, which is also their value at the frame's begin.
  for (size_t i = pending.changes.size(); i > frame.changes_mark; --i) {
    const ObjectChange& change = pending.changes[i - 1];
    edit.pending_index.erase(change.num);
    put_back(doc, change);
  }
  pending.changes.erase(pending.changes.begin() + static_cast<std::ptrdiff_t>(frame.changes_mark),
                        pending.changes.end());
  for (auto it = frame.earlier.rbegin(); it != frame.earlier.rend(); ++it) put_back(doc, *it);
  if (!frame.trailer_recorded_at_begin && pending.trailer_before.recorded) {
    doc.restore_trailer(pending.trailer_before);
    pending.trailer_before = TrailerRecord{};
  } else if (frame.trailer_before.recorded) {
    doc.restore_trailer(frame.trailer_before);
  }
}

// Caller holds the write side. Cancels inner operations until the depth is
// `target` (at least 1).
void cancel_to(const Document& doc, EditState& edit, uint32_t target) {
  // Operations opened past the saturated depth have no frame of their own.
  const uint32_t framed_depth = static_cast<uint32_t>(edit.frames.size()) + 1;
  if (edit.op_depth > framed_depth) edit.op_depth = std::max(target, framed_depth);
  while (edit.op_depth > target) {
    roll_back_innermost_frame(doc, edit);
    --edit.op_depth;
  }
}

}  // namespace

void Document::abandon_op() const {
  std::unique_lock lock(edit_lock_);
  abandon_all(*this, edit_);
}

void Document::cancel_op() const {
  std::unique_lock lock(edit_lock_);
  if (edit_.op_depth <= 1) {
    abandon_all(*this, edit_);
    return;
  }
  cancel_to(*this, edit_, edit_.op_depth - 1);
}

void Document::abandon_ops_to(uint32_t depth) const {
  std::unique_lock lock(edit_lock_);
  if (edit_.op_depth <= depth) return;
  if (depth == 0) {
    abandon_all(*this, edit_);
    return;
  }
  cancel_to(*this, edit_, depth);
}

uint32_t Document::op_depth() const {
  std::shared_lock lock(edit_lock_);
  return edit_.op_depth;
}

std::shared_ptr<void> Document::op_attachment(std::string_view key) const {
  std::shared_lock lock(edit_lock_);
  auto it = edit_.op_attachments.find(key);
  return it == edit_.op_attachments.end() ? nullptr : it->second;
}

void Document::attach_to_op(std::string_view key, std::shared_ptr<void> value) const {
  std::shared_ptr<void> replaced;
  std::unique_lock lock(edit_lock_);
  if (edit_.op_depth == 0) return;
  std::shared_ptr<void>& slot = edit_.op_attachments[std::string(key)];
  replaced = std::exchange(slot, std::move(value));
}

bool Document::undo() const {
  std::unique_lock lock(edit_lock_);
  if (edit_.op_depth > 0 || edit_.history_position == 0) return false;
  --edit_.history_position;
  revert_entry(edit_.history[edit_.history_position]);
  return true;
}

bool Document::redo() const {
  std::unique_lock lock(edit_lock_);
  if (edit_.op_depth > 0 || edit_.history_position >= edit_.history.size()) return false;
  const HistoryEntry& entry = edit_.history[edit_.history_position];
  for (const ObjectChange& change : entry.changes) {
    if (change.appended) {
      change_array_tail(change.num, change.appended->key, change.appended->length, change.appended->items, nullptr);
    } else {
      replay_change(change.num, change.after);
    }
  }
  if (entry.trailer_before.recorded) restore_trailer(entry.trailer_after);
  ++edit_.history_position;
  return true;
}

bool Document::can_undo() const {
  std::shared_lock lock(edit_lock_);
  return edit_.op_depth == 0 && edit_.history_position > 0;
}

bool Document::can_redo() const {
  std::shared_lock lock(edit_lock_);
  return edit_.op_depth == 0 && edit_.history_position < edit_.history.size();
}

uint64_t Document::history_len() const {
  std::shared_lock lock(edit_lock_);
  return edit_.history.size();
}

uint64_t Document::history_position() const {
  std::shared_lock lock(edit_lock_);
  return edit_.history_position;
}

std::optional<std::string> Document::history_label(uint64_t index) const {
  std::shared_lock lock(edit_lock_);
  if (index >= edit_.history.size()) return std::nullopt;
  return edit_.history[index].label;
}

void Document::clear_history() const {
  std::unique_lock lock(edit_lock_);
  edit_.history.clear();
  edit_.history_position = 0;
}

}  // namespace kx
