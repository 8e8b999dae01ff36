/*
 * Collects codespace ranges and code-to-CID entries, then turns them into the sorted, disjoint
 * tables that CMap searches by bisection. Entries wait in raw lists, one per code length, each
 * with a sequence number that decides which wins on overlap. build() resolves the overlaps, orders
 * the codespace ranges, detects the identity mapping and moves the fields into an immutable CMap,
 * so it comes last and uses the builder up.
 */
#include "cmap_builder.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace kx {
namespace {

// Overlays entries, in the order given, onto a sorted table of disjoint
// ranges keyed by their low code.
class RangeOverlay {
 public:
  // Inserts one entry, replacing whatever it covers and keeping the uncovered ends of older
  // ranges. With 10-20 mapped from CID 100, putting 13-15 at CID 500 leaves 10-12 from 100, 13-15
  // from 500 and 16-20 from 106. Needs e.low <= e.high.
  void put(const RawCidRange& e) {
    // An entry beyond the last range overlaps nothing and goes straight to the end.
    if (ranges_.empty() || std::prev(ranges_.end())->second.high < e.low) {
      ranges_.emplace_hint(ranges_.end(), e.low, CidRange{e.low, e.high, e.cid});
      return;
    }
    // The first range reaching e.low, then every range starting at or before e.high.
    auto it = ranges_.upper_bound(e.low);
    // upper_bound skips a range that starts at or before e.low, yet that range may still reach
    // into the entry.
    if (it != ranges_.begin() && std::prev(it)->second.high >= e.low) --it;
    std::optional<CidRange> below, above;
    if (it != ranges_.end() && it->second.low < e.low) {
      below = CidRange{it->second.low, e.low - 1, it->second.cid};
    }
    while (it != ranges_.end() && it->second.low <= e.high) {
      const CidRange& r = it->second;
      // The CID moves on by the number of codes cut off: 100 + (16 - 10) = 106 in the example
      // above. Adding 1 to e.high can't wrap, since r.high is larger. The remainder is copied
      // before erase invalidates r.
      if (r.high > e.high) above = CidRange{e.high + 1, r.high, r.cid + (e.high + 1 - r.low)};
      it = ranges_.erase(it);
    }
    // These insertions must follow the erasures: emplace does nothing when the key exists, and an
    // old range could still hold the same low code.
    if (below) ranges_.emplace(below->low, *below);
    ranges_.emplace(e.low, CidRange{e.low, e.high, e.cid});
    if (above) ranges_.emplace(above->low, *above);
  }

  std::vector<CidRange> take() {
    std::vector<CidRange> out;
    out.reserve(ranges_.size());
    for (auto& [low, range] : ranges_) out.push_back(range);
    return out;
  }

 private:
  std::map<uint32_t, CidRange> ranges_;
};

// Bytes needed for n hex digits: 3 digits take 2 bytes.
size_t ceil_half(size_t n) { return (n + 1) / 2; }

}  // namespace

std::vector<CidRange> build_range_table(std::vector<RawCidRange> entries) {
  std::vector<CidRange> table;
  if (entries.empty()) return table;
  std::sort(entries.begin(), entries.end(), [](const RawCidRange& a, const RawCidRange& b) {
    return a.low != b.low ? a.low < b.low : a.sequence < b.sequence;
  });
  bool disjoint = true;
  // Comparing neighbours is enough, because the entries are sorted by low code. When none overlap,
  // the sequence numbers have no effect and the overlay is skipped.
  for (size_t i = 1; i < entries.size() && disjoint; ++i) disjoint = entries[i - 1].high < entries[i].low;
  if (disjoint) {
    table.reserve(entries.size());
    for (const RawCidRange& e : entries) table.push_back({e.low, e.high, e.cid});
    return table;
  }
  // Overlaps: apply the definitions in the order they were made, each
  // cutting away what it covers of the earlier ones.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const RawCidRange& a, const RawCidRange& b) { return a.sequence < b.sequence; });
  RangeOverlay overlay;
  for (const RawCidRange& e : entries) overlay.put(e);
  return overlay.take();
}

CMapBuilder::CMapBuilder(const CMap* parent) {
  if (!parent) return;
  fields.vertical = parent->vertical();
  fields.registry = parent->registry();
  fields.ordering = parent->ordering();
  auto ranges = parent->codespace_ranges();
  fields.codespace_ranges.assign(ranges.begin(), ranges.end());
  for (size_t n = 1; n <= 4; ++n) {
    for (const CidRange& r : parent->cid_table(n)) raw_cid[n - 1].push_back({r.low, r.high, r.cid, 0});
    for (const CidRange& r : parent->notdef_table(n)) raw_notdef[n - 1].push_back({r.low, r.high, r.cid, 0});
    // Inherited CID ranges count towards the kMaxEntries limit that add_range enforces.
    entry_count += static_cast<uint32_t>(parent->cid_table(n).size());
  }
}

void CMapBuilder::append_codespace_range(const CodespaceRange& range) {
  if (std::find(fields.codespace_ranges.begin(), fields.codespace_ranges.end(), range) !=
      fields.codespace_ranges.end()) {
    return;
  }
  fields.codespace_ranges.push_back(range);
}

void CMapBuilder::add_codespace_range(Bytes low, Bytes high) {
  if (low.size() != high.size() || low.empty() || low.size() > 4) return;
  CodespaceRange range;
  range.byte_count = static_cast<uint8_t>(low.size());
  std::copy(low.begin(), low.end(), range.low.begin());
  std::copy(high.begin(), high.end(), range.high.begin());
  if (std::find(fields.codespace_ranges.begin(), fields.codespace_ranges.end(), range) !=
      fields.codespace_ranges.end()) {
    return;
  }
  if (fields.codespace_ranges.size() >= kMaxCodespaceRanges) return;
  fields.codespace_ranges.push_back(range);
}

Status CMapBuilder::add_range(bool notdef, std::string_view low_text, std::string_view high_text,
                              uint32_t cid) {
  const uint32_t low = parse_hex_code(low_text);
  const uint32_t high = parse_hex_code(high_text);
  // The longer text sets the code length, so "00" to "FFFF" is a two-byte range.
  const size_t n = std::max(ceil_half(hex_digit_count(low_text)), ceil_half(hex_digit_count(high_text)));
  // Dropped entries return before the counter, so they don't use up the limit. This check also
  // gives append_raw a valid list index.
  if (n < 1 || n > 4 || high < low) return ok_status();
  if (++entry_count > CMap::kMaxEntries) return Error::font("CMap has too many entries");
  append_raw(notdef, n, low, high, cid);
  return ok_status();
}

// byte_count must be 1 to 4, as it selects the list. entry_count isn't touched here; add_range
// does its own counting.
void CMapBuilder::append_raw(bool notdef, size_t byte_count, uint32_t low, uint32_t high, uint32_t cid) {
  auto& lists = notdef ? raw_notdef : raw_cid;
  lists[byte_count - 1].push_back({low, high, cid, next_sequence++});
}

CMapRef CMapBuilder::build() {
  for (size_t i = 0; i < 4; ++i) {
    fields.cid_tables[i] = build_range_table(std::move(raw_cid[i]));
    fields.notdef_tables[i] = build_range_table(std::move(raw_notdef[i]));
    raw_cid[i].clear();
    raw_notdef[i].clear();
  }
  // CMap::next_code takes the first range that matches in full, so shorter codes are tried first,
  // and it falls back to the front range as the shortest. The stable sort keeps definition order
  // among equal lengths.
  std::stable_sort(fields.codespace_ranges.begin(), fields.codespace_ranges.end(),
                   [](const CodespaceRange& a, const CodespaceRange& b) { return a.byte_count < b.byte_count; });
  const auto& ranges = fields.codespace_ranges;
  const auto& two = fields.cid_tables[1];
  // Reads the finished two-byte table, so it must follow the loop above and precede the move
  // below. Adjacent ranges aren't merged: 0000-7FFF and 8000-FFFF given as separate entries don't
  // count as identity, even if their CIDs equal the codes.
  fields.identity = ranges.size() == 1 && ranges[0].byte_count == 2 && ranges[0].low[0] == 0 &&
                    ranges[0].low[1] == 0 && ranges[0].high[0] == 0xFF && ranges[0].high[1] == 0xFF &&
                    two.size() == 1 && two[0] == CidRange{0, 0xFFFF, 0};
  return std::make_shared<const CMap>(std::move(fields));
}

// Uses the ordinary builder path, so the identity flag comes from the test in build(): one
// two-byte codespace range and one entry mapping 0000-FFFF from CID 0.
CMapRef build_identity_cmap(bool vertical) {
  CMapBuilder b;
  const uint8_t low[2] = {0x00, 0x00};
  const uint8_t high[2] = {0xFF, 0xFF};
  b.add_codespace_range(low, high);
  (void)b.add_range(false, "0000", "FFFF", 0);  // one entry: cannot reach the limit
  b.fields.vertical = vertical;
  b.fields.name = vertical ? "Identity-V" : "Identity-H";
  b.fields.registry = "Adobe";
  b.fields.ordering = "Identity";
  return b.build();
}

}  // namespace kx
