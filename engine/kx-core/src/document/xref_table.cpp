/*
 * Keeps cross-reference entries by object number, in a vector for numbers close to the entry count
 * and in an ordered map for far ones, and turns PDF numbers into clamped integers. Every number
 * below the vector's size lives in the vector, so set() moves map entries over when it grows, and
 * get() can trust a single lookup.
 */
#include <algorithm>
#include <cmath>

#include "kx/core/xref.h"

namespace kx {

void XrefTable::set(uint32_t num, const XrefEntry& entry, bool overwrite) {
  // Growth is tied to the entries held, so one huge number cannot force a huge vector: in an empty
  // table 4095 grows it to 4096 slots, while 4096 goes to the map.
  if (num >= dense_.size() && num < 2 * count_ + 4096) {
    size_t old_size = dense_.size();
    dense_.resize(size_t{num} + 1);
    // Sparse entries that now fall inside the vector move into it.
    auto it = sparse_.lower_bound(static_cast<uint32_t>(old_size));
    while (it != sparse_.end() && it->first <= num) {
      dense_[it->first] = it->second;
      it = sparse_.erase(it);
    }
  }
  if (num < dense_.size()) {
    XrefEntry& slot = dense_[num];
    if (slot.kind == XrefEntry::kNone) {
      slot = entry;
      ++count_;
    } else if (overwrite) {
      slot = entry;
    }
    return;
  }
  auto [it, inserted] = sparse_.try_emplace(num, entry);
  if (inserted) {
    ++count_;
  } else if (overwrite) {
    it->second = entry;
  }
}

XrefEntry XrefTable::get(uint32_t num) const {
  if (num < dense_.size()) return dense_[num];
  auto it = sparse_.find(num);
  return it == sparse_.end() ? XrefEntry{} : it->second;
}

bool XrefTable::has_objects() const {
  auto used = [](const XrefEntry& e) { return e.kind == XrefEntry::kInUse || e.kind == XrefEntry::kInStream; };
  if (std::any_of(dense_.begin(), dense_.end(), used)) return true;
  return std::any_of(sparse_.begin(), sparse_.end(), [&](const auto& kv) { return used(kv.second); });
}

uint32_t XrefTable::max_object_number() const {
  uint32_t best = 0;
  for (size_t i = dense_.size(); i-- > 0;) {
    if (dense_[i].kind != XrefEntry::kNone) {
      best = static_cast<uint32_t>(i);
      break;
    }
  }
  if (!sparse_.empty()) best = std::max(best, sparse_.rbegin()->first);
  return best;
}

std::optional<int64_t> number_to_i64(const Object& obj) {
  if (auto i = obj.as_int()) return *i;
  if (auto r = obj.as_real()) {
    double v = *r;
    if (std::isnan(v)) return 0;
    // The literal rounds to 2^63, so this also catches the first value whose cast would overflow.
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(v);
  }
  return std::nullopt;
}


}  // namespace kx
