// The editing part of a document: the overlay of edited objects, the edited
// trailer, the undo history and the page revision bookkeeping. Plain data:
// the Document guards it with its edit lock (readers take the read side,
// anything that changes it the write side) and the edit operations that
// keep its invariants live with the Document (src/edit). The small state
// changes below run with the write side held by the caller.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kx/core/object.h"

namespace kx {

// One edited object: its current value and the document revision reached
// by the store that wrote it (the object's edit stamp).
struct OverlayEntry {
  Object value;
  uint64_t stamp = 0;
};

// An object changed, since the point a record stands for, only by appends
// to the direct array under `key` of its dictionary: its value then is its
// value now with that array cut back to `length` items. Kept in place of
// whole values so that appending to a long array (a page's /Annots) one
// step at a time does not keep a copy of the array per step.
struct ArrayTail {
  std::string key;
  size_t length = 0;
  // In a committed step, the items the step appended.
  std::vector<Object> items;
};

// One object changed by an undo step. An absent value means "no overlay
// entry": applying it lets the file's object show through again. With
// `appended` set, the step only appended to one array of the object and
// `before` and `after` are not kept.
struct ObjectChange {
  std::optional<Object> before;
  std::optional<Object> after;
  uint32_t num = 0;
  std::optional<ArrayTail> appended;
};

// The edited trailer as a step saw it: not recorded, recorded as "no edited
// trailer" (recorded set, trailer absent), or recorded as a dictionary.
struct TrailerRecord {
  bool recorded = false;
  std::optional<Dict> trailer;
};

// One undo step, also the operation being recorded.
struct HistoryEntry {
  std::string label;
  std::vector<ObjectChange> changes;  // recording order, one per number
  TrailerRecord trailer_before;
  TrailerRecord trailer_after;
};

// What a store does to the page tree: nothing; the page list and count must
// be rebuilt; or that and every page revision moves.
enum class PageTreeEffect : uint8_t { None, PageLevel, Structural };

// An operation opened inside another one. Only the outermost operation
// becomes a history step, but an inner one can be cancelled on its own:
// this is what it needs to put the document back as it was at its begin.
struct OpFrame {
  // Changes of the pending operation recorded before this frame began;
  // the ones after it are numbers first stored inside the frame.
  size_t changes_mark = 0;
  // Numbers the pending operation had recorded before the frame began and
  // that were stored again inside it: their value at the frame's begin.
  std::vector<ObjectChange> earlier;
  // Their place in `earlier`.
  std::unordered_map<uint32_t, size_t> earlier_numbers;
  // Whether the pending operation had recorded the trailer before the
  // frame began; if so, the trailer at the frame's first trailer change.
  bool trailer_recorded_at_begin = false;
  TrailerRecord trailer_before;
};

struct EditState {
  std::vector<HistoryEntry> history;  // oldest first
  std::optional<Dict> edited_trailer;
  std::optional<HistoryEntry> pending;  // present exactly while op_depth > 0
  std::unordered_map<uint32_t, OverlayEntry> overlay;
  std::unordered_map<uint32_t, uint64_t> page_stamps;
  std::unordered_map<uint32_t, std::vector<uint32_t>> dependants;
  std::unordered_map<uint32_t, std::vector<uint32_t>> page_dependencies;
  std::unordered_set<uint32_t> stale_pages;
  uint64_t history_position = 0;
  uint64_t stamp_counter = 0;
  uint64_t global_epoch = 0;
  uint32_t next_object_number = 0;  // 0: not computed yet
  // Object numbers handed out so far, and since which count they all went
  // to `numbers_taker`: whether a cancelled call may give its numbers back.
  uint64_t numbers_handed_out = 0;
  uint64_t numbers_taker_since = 0;
  std::thread::id numbers_taker;
  uint32_t op_depth = 0;
  // What callers attached to the outermost open operation, by key; emptied
  // when it closes.
  std::map<std::string, std::shared_ptr<void>, std::less<>> op_attachments;
  // The pending operation's numbers and where their change sits in it.
  std::unordered_map<uint32_t, size_t> pending_index;
  // One frame per open operation inside the outermost (depth - 1 of them,
  // fewer only once the depth has saturated).
  std::vector<OpFrame> frames;
  // Whether the pending operation or a frame holds an array tail record.
  bool tail_records = false;
  // An applied redaction left what it removed in the file's own bytes; no
  // undo clears this (see Document::mark_redactions_applied).
  bool redactions_applied = false;

  // What the modified flag must say: an edited trailer or any edited object.
  bool has_edits() const { return edited_trailer.has_value() || !overlay.empty(); }
  // The overlay's value for a number, or null pointer.
  const Object* find(uint32_t num) const {
    auto it = overlay.find(num);
    return it == overlay.end() ? nullptr : &it->second.value;
  }
  std::optional<Object> value_of(uint32_t num) const {
    if (const Object* v = find(num)) return *v;
    return std::nullopt;
  }

  // --- operations being recorded (src/edit/edit_state.cpp) -------------------
  // Drops any pending operation (not reverted) and starts a new one.
  void open_pending(std::string label);
  // Records the number's value from before a store, once per operation
  // (and once per open inner operation). Tail records of the number become
  // whole values first, since the store ends what they describe.
  void record_object(uint32_t num, const std::optional<Object>& before);
  // Records that the direct array under `key` of the overlay's dictionary
  // `num`, `length` items long, is about to grow. False, recording nothing,
  // when a record of the number made since its whole value was kept is a
  // tail of another key: the caller stores the whole value instead.
  bool record_tail(uint32_t num, std::string_view key, size_t length);
  // Records the edited trailer from before a trailer change, likewise.
  void record_trailer();
  // Closes the operation: depth 0; appends it to the history unless it
  // changed nothing, dropping the steps that could have been redone.
  void commit_pending();
  // Closes the innermost inner operation, keeping its changes in the
  // enclosing one.
  void merge_innermost_frame();
};

}  // namespace kx
