// Structural page edits: insertion, deletion, rearrangement and the
// promotion of direct page dictionaries to objects of their own. The
// entry points are members of Document (kx/core/document.h, "Page
// operations"); this header holds what they share with their callers.
//
// The page tree is edited as a B-tree of fan-out kPageNodeFanout: a node
// that grows beyond it is split, upward as far as needed; deletion never
// merges. Rearranging flattens every page into the root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "kx/core/document.h"
#include "kx/core/object.h"

namespace kx {

inline constexpr size_t kPageNodeFanout = 32;

// The undo labels of the page operations.
inline constexpr std::string_view kInsertPageLabel = "insert page";
inline constexpr std::string_view kDeletePageLabel = "delete page";
inline constexpr std::string_view kRearrangePagesLabel = "rearrange pages";
inline constexpr std::string_view kPromotePagesLabel = "Promote pages";

// A node's /Count as a page count: the value resolved (a /Count given by
// reference counts what it refers to), an integer as it is, a finite real
// truncated toward zero; nothing for anything else.
std::optional<int64_t> resolved_page_count(const Document& doc, const Object* count);

// One edit operation opened for the length of a scope. Unless `commit` ran,
// leaving the scope (an error return or an exception) cancels the operation:
// only the stores made inside it are reverted, and an operation the caller
// had open stays open with everything the caller did before.
class EditOpScope {
 public:
  EditOpScope(const Document& doc, std::string_view label);
  EditOpScope(const EditOpScope&) = delete;
  EditOpScope& operator=(const EditOpScope&) = delete;
  ~EditOpScope();

  // Closes the operation, keeping its stores.
  void commit();
  // Closes the operation, reverting its stores.
  void cancel();
  // Cancelling also gives back the object numbers handed out since the
  // scope began (see Document::give_back_numbers), for a caller that keeps
  // none of them anywhere but in its stores and its operation's caches.
  void give_back_numbers_on_cancel() { give_back_numbers_ = true; }

 private:
  void revert();

  const Document& doc_;
  uint32_t outer_depth_;
  Document::NumberMark numbers_;
  bool open_ = true;
  bool give_back_numbers_ = false;
};

}  // namespace kx
