// The page tree flattened into the ordered list of pages that the rest of
// the engine indexes by page number, the inheritable page attributes, and
// the small functions with which edits decide whether they touch the tree.
//
// The walk itself reads objects through `PageTreeAccess`, so that it holds
// no document lock while it runs: each lookup takes what it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "kx/core/caller_stop.h"
#include "kx/core/object.h"
#include "kx/core/page_node_kids.h"
#include "kx/core/xref.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

// The inheritable attributes collected on the way from the root to a page,
// each exactly as written in the dictionary that supplied it (a reference
// stays a reference).
struct PageAttrs {
  std::optional<Object> resources;
  std::optional<Object> media_box;
  std::optional<Object> crop_box;
  std::optional<Object> rotate;

  // Every one of /Resources, /MediaBox, /CropBox, /Rotate that `dict` holds
  // replaces the inherited value; absent keys leave it in place.
  void inherit_from(const Dict& dict);
};

// One page of the flattened tree: small, so that a document of a million
// pages keeps its list in a few tens of bytes a page. The page dictionary
// itself is read when a page record is made, not kept here.
struct PageEntry {
  static constexpr uint32_t kNoDirect = UINT32_MAX;

  // The reference through which the page was reached; none for a direct
  // dictionary inside a /Kids array and for a stand-in the tree lacks.
  std::optional<ObjRef> reference;
  // What the page's ancestors hand down: an index into `PageList::inherited`.
  uint32_t inherited = 0;
  // A direct dictionary: its index in `PageList::direct`.
  uint32_t direct = kNoDirect;
  // An empty page standing in for an unusable kid, or, with neither a
  // reference nor a dictionary, for a page the root's /Count promises
  // beyond those the tree holds.
  bool is_placeholder = false;

  bool is_shortfall_stand_in() const { return is_placeholder && !reference && direct == kNoDirect; }
};

// The one warning for all the stand-ins of a tree whose root's /Count
// promises `declared` pages.
inline std::string page_shortfall_warning(uint64_t declared) {
  return "the page tree declares " + std::to_string(declared) +
         " page(s) but fewer could be found: empty pages stand in for the rest";
}

// The flattened tree in document order; immutable once built and shared
// by reference count (holders keep it alive after the cache drops it).
struct PageList {
  std::vector<PageEntry> entries;
  // The attributes nodes hand down, one set per node (pages share their
  // parent's); entry 0 is the empty set.
  std::vector<PageAttrs> inherited{PageAttrs{}};
  // Page dictionaries written directly inside /Kids arrays.
  std::vector<Object> direct;
  // Listed pages reached through a reference whose /Type is not the name
  // Page: the pages that only their place in the tree made pages.
  std::vector<uint32_t> untyped;

  size_t size() const { return entries.size(); }
  bool empty() const { return entries.empty(); }
  const PageEntry& operator[](size_t i) const { return entries[i]; }
  std::vector<PageEntry>::const_iterator begin() const { return entries.begin(); }
  std::vector<PageEntry>::const_iterator end() const { return entries.end(); }
  const PageAttrs& inherited_of(const PageEntry& e) const { return inherited[e.inherited]; }
  // The memory the list holds, for the benchmarks' bytes per page.
  size_t memory_bytes() const;
};

// What a stored value is to the page tree.
struct PageTreeRole {
  enum class Kind : uint8_t { Node, Page, Other };
  Kind kind = Kind::Other;
  // Page only: the /Parent value as stored, when the key is present.
  std::optional<Object> parent;

  static PageTreeRole node() { return {Kind::Node, std::nullopt}; }
  static PageTreeRole page(std::optional<Object> parent) { return {Kind::Page, std::move(parent)}; }
  static PageTreeRole other() { return {Kind::Other, std::nullopt}; }
};

// /Type is exactly /Pages, /Page or /Catalog, or the dictionary has /Kids.
bool is_page_tree_dict(const Dict& dict);
// `is_page_tree_dict` of a dictionary or a stream's dictionary; false for
// every other kind.
bool is_page_tree_object(Object obj);
// Node: has /Kids, or /Type /Catalog or /Pages; Page: /Type /Page without
// /Kids; Other: everything else.
PageTreeRole classify_page_tree_object(const Object& obj);

// The reads the page-tree functions make, against the document's current
// state (the edit overlay first, then the file). The walk holds no lock of
// its own while it calls these.
class PageTreeAccess {
 public:
  virtual ~PageTreeAccess() = default;
  virtual Result<Dict> catalog() const = 0;
  virtual Result<Object> resolve(const Object& obj) const = 0;
  // The overlay's value for the number, or nothing.
  virtual std::optional<Object> edited_object(uint32_t num) const = 0;
  // `resolve`, except that a file object read here is not kept in the
  // object cache: the walk reads every page once, and a page is read again
  // only when it is used.
  virtual Result<Object> resolve_transient(const Object& obj) const = 0;
  // The file's own object (no overlay).
  virtual Result<Object> load_file_object(uint32_t num) const = 0;
  // The file's dictionary of an object as stored, read without loading
  // the whole object; nothing when it is no dictionary or cannot be read.
  virtual std::optional<Dict> file_object_dict(uint32_t num) const = 0;
  // The cross-reference table in use (the replacement table when one is installed).
  virtual const XrefTable& table() const = 0;
  // The file's own table, as read at open.
  virtual const XrefTable& own_table() const = 0;
  virtual const Limits& limits() const = 0;
  virtual void warn(std::string message) const = 0;
};

// Where one page is: the reference it is reached through (none for a
// dictionary written inside /Kids), what its ancestors hand down, and its
// dictionary when the lookup read it (null otherwise).
struct PageSpot {
  std::optional<ObjRef> reference;
  PageAttrs inherited;
  Object dict;
  bool is_placeholder = false;
};

// Page `index` found by following the declared /Count values down from the
// root, reading only the nodes on the way and the kids whose counts place
// the page. Nothing when the counts on the way do not add up, or the page
// is one the flattened list records specially (untyped, unusable): the
// caller then flattens the tree. `reads` grows by the kids read. With a
// cache, the kids' counts of the nodes passed are kept there and taken
// from there.
std::optional<PageSpot> find_page_by_counts(const PageTreeAccess& access, uint64_t index, uint64_t& reads,
                                            NodeKidsCache* cache = nullptr);

// What a kid is to a lookup by counts, with its dictionary: a page, or a
// node and the pages it declares.
struct KidCount {
  Dict dict;
  bool is_node = false;
  uint64_t pages = 1;
};
// Nothing when that cannot be told: no dictionary, a node without a usable
// /Count, or a /Type /Pages without /Kids (the walk lists no page for it).
std::optional<KidCount> kid_count(const PageTreeAccess& access, const Object& kid);
// The same for a dictionary in hand.
std::optional<KidCount> dict_count(const PageTreeAccess& access, Dict dict);

// Walks the tree from the catalog's /Pages, absorbing damage as warnings;
// searches the file for page objects when the walk finds no real page.
// `stop` is asked every few thousand kids or objects; nothing when it stopped.
std::optional<PageList> flatten_page_tree(const PageTreeAccess& access, const CallerStop& stop);

// `PageList::untyped` as a set.
std::unordered_set<uint32_t> untyped_page_numbers_of(const PageList& pages);

// How many pages a kid declares it holds: 1 for /Type /Page or no /Kids,
// else its /Count (0 or more); nothing when that cannot be told.
std::optional<uint64_t> declared_page_count(const PageTreeAccess& access, const Object& kid);
// True when a kid at one of the positions does not declare exactly one page.
bool probe_single_page_kids(const PageTreeAccess& access, std::span<const Object> kids,
                            std::span<const size_t> positions);
// The root's /Count when the root and its kids vouch for it; nothing when
// the tree must be walked. The caller has checked that the file is intact.
std::optional<uint64_t> trusted_root_count(const PageTreeAccess& access);
// The number of pages a list of kids holds, for a node being built: 1 for
// each kid that is no dictionary or has no /Kids, else its stored /Count.
uint64_t count_kid_pages(const PageTreeAccess& access, std::span<const Object> kids);

// The dictionary of a new intermediate node: /Type /Pages, /Parent, /Kids
// (copies of `kids`) and /Count.
Dict page_tree_node_dict(ObjRef parent, std::span<const Object> kids, uint64_t count);

}  // namespace kx
