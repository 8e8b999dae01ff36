#include "embedded_file_length.h"

#include <algorithm>
#include <vector>

#include "kx/core/filter_reader.h"
#include "kx/core/filters.h"

namespace kx {
namespace {

constexpr size_t kScratch = size_t{64} << 10;

// The one filter that decodes, when the chain has one (Crypt filters pass
// the bytes on).
const FilterSpec* lone_decoder(std::span<const FilterSpec> chain) {
  const FilterSpec* found = nullptr;
  for (const FilterSpec& filter : chain) {
    if (filter_kind(filter.name.view()) == FilterKind::Crypt) continue;
    if (found) return nullptr;
    found = &filter;
  }
  return found;
}

}  // namespace

Result<std::optional<uint64_t>> decoded_length(Bytes stored, std::span<const FilterSpec> chain, const Limits& limits) {
  const uint64_t limit = limits.byte_limit;
  FilterReader reader(stored);
  const FilterSpec* lone = lone_decoder(chain);
  if (lone && filter_kind(lone->name.view()) == FilterKind::Flate) {
    KX_TRY(reader.add_counted(lone->name.view(), lone->parms_dict(), limits, limit));
  } else {
    for (const FilterSpec& filter : chain) KX_TRY(reader.add(filter.name.view(), filter.parms_dict(), limits, limit));
  }
  std::vector<uint8_t> scratch(kScratch);
  uint64_t length = 0;
  for (;;) {
    KX_TRY_ASSIGN(const size_t n, reader.read(scratch));
    if (n == 0) break;
    length += n;
  }
  // Unfiltered bytes are never cut: their length is checked here.
  if (reader.truncated() || length > limit) return std::optional<uint64_t>();
  return std::optional<uint64_t>(length);
}

}  // namespace kx
