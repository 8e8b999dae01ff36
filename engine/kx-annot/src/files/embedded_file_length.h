// How long an embedded file decodes to, learnt without holding its bytes,
// so that one too large is refused before any buffer is grown for it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "kx/core/filter_pipeline.h"
#include "kx/core/shared_bytes.h"
#include "kx/limits.h"
#include "kx/result.h"

namespace kx {

// The length `stored` decodes to through `chain`; none when a filter's
// output passes the byte limit. A lone deflate filter (and its predictor)
// is counted by its codes, at a cost in proportion to the stored bytes; any
// other chain is decoded into one scratch piece again and again.
Result<std::optional<uint64_t>> decoded_length(Bytes stored, std::span<const FilterSpec> chain, const Limits& limits);

}  // namespace kx
