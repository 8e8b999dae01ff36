// Optional content for text extraction: the groups that the document's
// default configuration switches off, and whether a given optional-content
// value (a group or a membership dictionary) leaves its content visible.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kx/core/object.h"

namespace kx {
class Document;
}

namespace kx::text {

struct ObjRefHash {
  size_t operator()(const ObjRef& r) const noexcept {
    return std::hash<uint64_t>()((uint64_t{r.num} << 16) | r.gen);
  }
};

enum class Visibility : uint8_t { Hidden, Visible, Undecided };

// Answers already worked out for optional-content values given by
// reference, kept for one page build so that shared expressions are
// evaluated once.
using VisibilityMemo = std::unordered_map<ObjRef, bool, ObjRefHash>;

class HiddenOcgSet {
 public:
  static constexpr uint32_t kMaxExpressionDepth = 32;
  // Nodes one visibility expression may visit.
  static constexpr uint32_t kNodeBudget = 4096;

  HiddenOcgSet() = default;
  explicit HiddenOcgSet(std::unordered_set<ObjRef, ObjRefHash> hidden) : hidden_(std::move(hidden)) {}

  bool empty() const { return hidden_.empty(); }
  bool contains(ObjRef r) const { return hidden_.count(r) != 0; }
  size_t size() const { return hidden_.size(); }
  const std::unordered_set<ObjRef, ObjRefHash>& groups() const { return hidden_; }

  // Whether content under the optional-content value `value` (as stored,
  // possibly a reference) is visible. `memo` remembers answers by reference.
  bool is_visible(const Document& doc, const Object& value, VisibilityMemo* memo = nullptr) const;
  Visibility eval_expression(const Document& doc, const Object& expression, uint32_t depth = 0) const;

 private:
  bool judge(const Document& doc, const Object& value) const;
  Visibility eval_node(const Document& doc, const Object& expression, uint32_t depth, uint32_t& budget) const;

  std::unordered_set<ObjRef, ObjRefHash> hidden_;
};

using HiddenOcgSetPtr = std::shared_ptr<const HiddenOcgSet>;

// The hidden groups of the document's default configuration; never fails.
HiddenOcgSet compute_hidden_ocgs(const Document& doc);

// The references among the elements of the key's resolved array.
std::vector<ObjRef> read_reference_array(const Document& doc, const Dict& dict, std::string_view key);

}  // namespace kx::text
