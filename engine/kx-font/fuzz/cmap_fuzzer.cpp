// CMap programs from arbitrary text, alone or over a predefined parent: the
// parse fails only with the entry limit; the built tables are sorted and
// disjoint; reading codes off the input always moves forward by 1 to 4 bytes.
#include <cstdio>
#include <cstdlib>

#include "kx/font/cmap.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "cmap_fuzzer: %s\n", what);
    std::abort();
  }
}

volatile uint32_t sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  // The first byte picks a parent: none, or one of the predefined CMaps.
  kx::CMapRef parent;
  if (data[0] & 1) {
    auto names = kx::CMap::predefined_names();
    parent = kx::CMap::predefined(names[(data[0] >> 1) % names.size()]);
    check(parent != nullptr, "a predefined CMap failed to load");
  }
  const kx::Bytes text(data + 1, size - 1);
  auto parsed = kx::CMap::parse(text, parent);
  if (!parsed.ok()) {
    check(parsed.error().message() == "CMap has too many entries", "an unexpected error");
    return 0;
  }
  const kx::CMap& cmap = **parsed;
  uint32_t checksum = 0;
  for (size_t n = 1; n <= 4; ++n) {
    for (auto table : {cmap.cid_table(n), cmap.notdef_table(n)}) {
      for (size_t i = 0; i < table.size(); ++i) {
        check(table[i].low <= table[i].high, "a range runs backwards");
        if (i > 0) check(table[i - 1].high < table[i].low, "ranges out of order or overlapping");
        checksum += cmap.cid_for_code(table[i].low, n) + cmap.cid_for_code(table[i].high, n);
      }
    }
    // Every CID range reads back through the lookup at both ends and between.
    if (cmap.is_identity() && n == 2) continue;
    for (const kx::CidRange& r : cmap.cid_table(n)) {
      const uint32_t mid = r.low + (r.high - r.low) / 2;
      check(cmap.cid_for_code(r.low, n) == r.cid, "lookup misses a range's first code");
      check(cmap.cid_for_code(mid, n) == r.cid + (mid - r.low), "lookup misses a range's middle code");
      check(cmap.cid_for_code(r.high, n) == r.cid + (r.high - r.low), "lookup misses a range's last code");
    }
  }
  auto lengths = cmap.code_lengths();
  for (size_t i = 1; i < lengths.size(); ++i) check(lengths[i - 1] < lengths[i], "code lengths not ascending");
  size_t steps = 0;
  for (kx::Bytes rest = text; !rest.empty() && steps < 100000; ++steps) {
    const kx::CodeRead r = cmap.next_code(rest);
    check(r.bytes >= 1 && r.bytes <= 4 && r.bytes <= rest.size(), "a code of impossible length");
    checksum += r.cid;
    rest = rest.subspan(r.bytes);
  }
  sink = checksum;
  return 0;
}
