// Page counts told by the tree's own /Count values: the check that lets an
// intact file report its page count without a walk, and the count of a
// node being built.
#include <cstdint>
#include <limits>

#include "kx/core/page_tree.h"

namespace kx {
namespace {

// A non-negative count from a number (a real truncated toward zero).
std::optional<uint64_t> non_negative_count(const Object& value) {
  auto n = to_integer(value);
  if (!n || *n < 0) return std::nullopt;
  return static_cast<uint64_t>(*n);
}

// The kid's dictionary: for a reference the overlay's value, else the
// file's dictionary as stored; failing both (and for direct kids) the kid
// resolved.
std::optional<Dict> kid_dict(const PageTreeAccess& access, const Object& kid) {
  if (auto ref = kid.as_ref()) {
    // An edit wins over the file: when the overlay holds the number, the stored dictionary is not
    // consulted, even if the edited value is no dictionary. That case falls through to the resolve
    // below.
    if (auto edited = access.edited_object(ref->num)) {
      if (const Dict* d = edited->dict_like()) return *d;
    } else if (auto stored = access.file_object_dict(ref->num)) {
      return stored;
    }
  }
  auto resolved = access.resolve(kid);
  if (!resolved.ok()) return std::nullopt;
  if (const Dict* d = resolved->dict_like()) return *d;
  return std::nullopt;
}

}  // namespace

// Reads one level and does not descend: a /Type /Page or a dictionary without /Kids is one page,
// and a node is worth what its /Count says. An empty result means the kid or its count could not
// be read, which is not a count of 0.
std::optional<uint64_t> declared_page_count(const PageTreeAccess& access, const Object& kid) {
  auto dict = kid_dict(access, kid);
  if (!dict) return std::nullopt;
  if (dict->get_type() == std::optional<std::string_view>("Page") || !dict->get("Kids")) return 1;
  const Object* count = dict->get("Count");
  if (!count) return std::nullopt;
  auto resolved = access.resolve(*count);
  if (!resolved.ok()) return std::nullopt;
  return non_negative_count(*resolved);
}

std::optional<KidCount> dict_count(const PageTreeAccess& access, Dict dict) {
  const auto type = dict.get_type();
  if (type == std::optional<std::string_view>("Page")) return KidCount{std::move(dict), false, 1};
  if (!dict.get("Kids")) {
    // A /Pages dictionary without /Kids has no count here, while declared_page_count takes it as
    // one page.
    if (type == std::optional<std::string_view>("Pages")) return std::nullopt;
    return KidCount{std::move(dict), false, 1};
  }
  // `count` points into `dict`, so it must be turned into a plain number before `dict` is moved
  // into the result.
  const Object* count = dict.get("Count");
  if (!count) return std::nullopt;
  auto resolved = access.resolve(*count);
  if (!resolved.ok()) return std::nullopt;
  auto pages = non_negative_count(*resolved);
  if (!pages) return std::nullopt;
  return KidCount{std::move(dict), true, *pages};
}

std::optional<KidCount> kid_count(const PageTreeAccess& access, const Object& kid) {
  auto dict = kid_dict(access, kid);
  if (!dict) return std::nullopt;
  return dict_count(access, std::move(*dict));
}

// True means the probe failed: a position lies past the kids, or its kid does not count as exactly
// one page. With no positions the result is false.
bool probe_single_page_kids(const PageTreeAccess& access, std::span<const Object> kids,
                            std::span<const size_t> positions) {
  for (size_t i : positions) {
    if (i >= kids.size() || declared_page_count(access, kids[i]) != std::optional<uint64_t>(1)) return true;
  }
  return false;
}

// Gives the root's /Count only when it passes the checks against its kids; a failed read or check
// gives nothing, and page_count then builds the list. With /Count 5, kids declaring 2 and 3 are
// accepted, kids declaring 2 and 2 are not.
std::optional<uint64_t> trusted_root_count(const PageTreeAccess& access) {
  auto catalog = access.catalog();
  if (!catalog.ok()) return std::nullopt;
  const Object* pages = catalog->get("Pages");
  if (!pages) return std::nullopt;
  auto root_obj = access.resolve(*pages);
  if (!root_obj.ok()) return std::nullopt;
  const Dict* root = root_obj->dict_like();
  if (!root || root->get_type() == std::optional<std::string_view>("Page")) return std::nullopt;

  const Object* count_value = root->get("Count");
  if (!count_value) return std::nullopt;
  auto count_obj = access.resolve(*count_value);
  if (!count_obj.ok()) return std::nullopt;
  auto declared = non_negative_count(*count_obj);
  if (!declared || *declared == 0) return std::nullopt;
  const uint64_t n = *declared;
  // Bounds the claim by the count of the file's own table, so a huge /Count in a small file is
  // refused before its kids are read.
  if (n > access.own_table().count()) return std::nullopt;

  const Object* kids_value = root->get("Kids");
  if (!kids_value) return std::nullopt;
  auto kids_obj = access.resolve(*kids_value);
  if (!kids_obj.ok() || !kids_obj->is_array()) return std::nullopt;
  const Array& kids = *kids_obj->as_array();
  if (kids.empty() || kids.size() > n) return std::nullopt;

  if (kids.size() == n) {
    // One kid per page: the first and last kid stand for the rest.
    const size_t first_and_last[] = {0, kids.size() - 1};
    std::span<const size_t> probe(first_and_last, kids.size() > 1 ? 2 : 1);
    if (probe_single_page_kids(access, kids, probe)) return std::nullopt;
    return n;
  }
  uint64_t sum = 0;
  for (const Object& kid : kids) {
    auto c = declared_page_count(access, kid);
    // An overflowing sum is refused, since a wrapped one could happen to equal n.
    if (!c || __builtin_add_overflow(sum, *c, &sum)) return std::nullopt;
  }
  if (sum != n) return std::nullopt;
  return n;
}

// Unlike the checks above, this gives a number for any kids: one that cannot be resolved or has no
// /Kids is one page, and a node whose /Count is missing or below 1 adds 0. A page, a node of 3 and
// a node of -2 make 4.
uint64_t count_kid_pages(const PageTreeAccess& access, std::span<const Object> kids) {
  uint64_t total = 0;
  for (const Object& kid : kids) {
    uint64_t pages = 1;
    if (auto resolved = access.resolve(kid); resolved.ok()) {
      if (const Dict* d = resolved->as_dict(); d && d->get("Kids")) {
        const Object* count = d->get("Count");
        auto n = count ? to_integer(*count) : std::nullopt;
        pages = n && *n >= 1 ? static_cast<uint64_t>(*n) : 0;
      }
    }
    if (__builtin_add_overflow(total, pages, &total)) total = std::numeric_limits<uint64_t>::max();
  }
  return total;
}

}  // namespace kx
