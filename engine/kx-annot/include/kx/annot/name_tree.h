// Name trees (named destinations, embedded files): one bounded walk that
// both the lookup of a key and the collection of every entry use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/core/object.h"

namespace kx {

class DocProvider;

// One pair of a name tree: the string key's bytes as stored (not decoded)
// and the value as stored (a reference stays a reference).
struct NameTreeEntry {
  std::string key;
  Object value;
};

// The walk's bounds: nodes deeper than this below the root are not read.
inline constexpr uint32_t kNameTreeMaxDepth = 32;
// No node is read once more than this many pairs were taken.
inline constexpr size_t kNameTreeMaxEntries = 1'000'000;
// At most this many nodes are read in one walk.
inline constexpr size_t kNameTreeMaxNodes = 1'000'000;

// What a run of lookups over a document that does not change meanwhile
// (the lookups of one outline read or one page's links) reads once: the
// objects that references lead to, and for each /Names array a map from a
// key to its first pair. A lookup then costs the nodes on its way rather
// than the pairs in them, with the same answer and the same cuts. Used by
// one thread at a time.
class NameTreeIndex {
 public:
  NameTreeIndex();
  NameTreeIndex(NameTreeIndex&&) noexcept;
  NameTreeIndex& operator=(NameTreeIndex&&) noexcept;
  ~NameTreeIndex();

  // What the walk in name_tree.cpp reads and fills.
  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// The value of the first pair, in tree order, whose key has exactly these
// bytes, resolved; none when there is none or the value does not resolve.
// Kids whose /Limits [low high] (two strings) exclude the key are skipped.
// `index`, when given, keeps what was read for the next lookup.
std::optional<Object> name_tree_lookup(const DocProvider& provider, const Object& root, std::string_view key,
                                       NameTreeIndex* index = nullptr);

// Every string-keyed pair of the tree in tree order (a node's own /Names
// before its /Kids), values as stored; /Limits is not read.
std::vector<NameTreeEntry> collect_name_tree(const DocProvider& provider, const Object& root);

// The two strings of a node's /Limits, when it holds exactly two strings.
std::optional<std::pair<std::string, std::string>> node_limits(const DocProvider& provider, const Dict& node);

// The pairs of collect_name_tree, and whether they are all the tree holds:
// false when the walk was cut (depth, entries, nodes, a node met twice) or
// left out a kid, /Names or /Kids that is not what it should be, a key that
// is not a string (a name, say) or an odd last item. Only a tree read whole
// may be written back from its pairs.
struct NameTreeRead {
  std::vector<NameTreeEntry> entries;
  bool whole = true;
};
NameTreeRead read_name_tree(const DocProvider& provider, const Object& root);

// A single node whose only entry /Names holds the entries sorted by key
// bytes (stably, so equal keys keep their order).
Dict build_name_tree_leaf(std::vector<NameTreeEntry> entries);

}  // namespace kx
