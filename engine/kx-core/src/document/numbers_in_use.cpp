// The highest object number a file uses, by holding an object under it or
// by referring to it: new objects are numbered above it, so that none
// overwrites an object the reader found only by repairing and none becomes
// the target of a reference that led nowhere.
#include <algorithm>
#include <vector>

#include "kx/core/source.h"

namespace kx {
namespace {

bool holds(const XrefTable& table, uint32_t num) {
  const uint16_t kind = table.get(num).kind;
  return kind == XrefEntry::kInUse || kind == XrefEntry::kInStream;
}

std::vector<uint32_t> held_numbers(const XrefTable& table) {
  std::vector<uint32_t> out;
  const auto& dense = table.dense();
  for (size_t n = 1; n < dense.size(); ++n) {
    if (holds(table, static_cast<uint32_t>(n))) out.push_back(static_cast<uint32_t>(n));
  }
  for (const auto& entry : table.sparse()) {
    if (entry.first != 0 && holds(table, entry.first)) out.push_back(entry.first);
  }
  return out;
}

}  // namespace

uint32_t Source::highest_number_in_use() const {
  std::call_once(number_in_use_once_, [this] { highest_number_in_use_ = find_highest_number_in_use(); });
  return highest_number_in_use_;
}

uint32_t Source::find_highest_number_in_use() const {
  const uint32_t limit = limits_.count_limit;
  uint32_t highest = 0;
  // A damaged table, or a reference to a number it lacks: the objects the
  // repair scan finds count too.
  bool scan = repaired_;
  std::vector<Object> pending;
  auto walk = [&](Object root) {
    pending.push_back(std::move(root));
    while (!pending.empty()) {
      const Object value = std::move(pending.back());
      pending.pop_back();
      if (const std::optional<ObjRef> ref = value.as_ref()) {
        if (ref->num >= limit) continue;
        highest = std::max(highest, ref->num);
        if (!scan && !holds(active_table(), ref->num)) scan = true;
      } else if (const Array* items = value.as_array()) {
        pending.insert(pending.end(), items->begin(), items->end());
      } else if (const Dict* dict = value.dict_like()) {
        for (const DictEntry& entry : *dict) pending.push_back(entry.value);
      }
    }
  };
  // Read past the cache, and a stream without its data: the walk wants the
  // references alone and must not hold the whole file in memory. False when
  // the object cannot be read from the table for a reason a repair mends.
  auto walk_object = [&](const XrefTable& table, uint32_t num) {
    if (std::optional<Object> cached = &table == &active_table() ? object_cache_.get(num) : std::nullopt) {
      walk(std::move(*cached));
      return true;
    }
    const XrefEntry entry = table.get(num);
    if (entry.kind == XrefEntry::kInUse) {
      Result<ParsedObject> parsed = parse_object_at(table, num, entry.offset, 0, true);
      if (parsed.ok()) {
        walk(std::move(parsed->object));
        return true;
      }
    }
    // Packed objects. A damaged one is not repaired here: a replacement
    // table would leave the file unable to take an update, only because an
    // object was added. The scan's objects count instead.
    Result<Object> loaded = load_from_table(table, num, 0, false);
    if (!loaded.ok()) return loaded.error().ends_reading();
    walk(std::move(loaded).value());
    return true;
  };
  walk(Object::from_dict(trailer()));
  std::vector<uint32_t> unread;
  for (const uint32_t num : held_numbers(active_table())) {
    if (!walk_object(active_table(), num)) unread.push_back(num);
  }
  scan = scan || !unread.empty();
  std::sort(unread.begin(), unread.end());
  if (scan && !rebuilt_) {
    const XrefTable& scanned = scan_xref_.get_or_build([this] { return build_scanned_table(); });
    highest = std::max(highest, std::min(scanned.max_object_number(), limit - 1));
    // What a repair reads where the table has nothing or nothing readable:
    // the references in it count as well as its numbers.
    if (&scanned != &active_table()) {
      for (const uint32_t num : held_numbers(scanned)) {
        if (!holds(active_table(), num) || std::binary_search(unread.begin(), unread.end(), num)) {
          (void)walk_object(scanned, num);
        }
      }
    }
  }
  highest = std::max(highest, xref_.max_object_number());
  if (const XrefTable* replacement = replacement_xref_.get()) {
    highest = std::max(highest, replacement->max_object_number());
  }
  return std::max(highest, max_object_number_);
}

}  // namespace kx
