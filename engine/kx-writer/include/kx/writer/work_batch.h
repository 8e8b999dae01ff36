// Batches of the writer's independent items (object preparation, loading,
// canonical forms, object streams) go to the worker pool only when they
// hold enough work to repay the trip: waking pool threads and waiting for
// them costs more than preparing a few small objects on the calling thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "kx/core/worker_pool.h"

namespace kx {

// Work of a batch in bytes of data to handle, each item counted as this
// many bytes for its own fixed cost.
inline constexpr uint64_t kBatchItemCost = 512;
// Batches below this much work run on the calling thread.
inline constexpr uint64_t kInlineBatchWork = 64 * 1024;

inline bool batch_runs_inline(size_t count, uint64_t data_bytes) {
  if (count < 2) return true;
  const uint64_t items = static_cast<uint64_t>(count) * kBatchItemCost;
  return data_bytes < kInlineBatchWork && items < kInlineBatchWork - data_bytes;
}

// parallel_for, or the same loop on the calling thread for a small batch:
// items in index order, skipped once `*stop` reads true, an exception
// stopping the batch. Returns true when every item ran.
inline bool run_work_batch(size_t count, uint64_t data_bytes, const std::function<void(size_t)>& job,
                           const std::atomic<bool>* stop = nullptr) {
  if (!batch_runs_inline(count, data_bytes)) return parallel_for(count, job, stop);
  for (size_t i = 0; i < count; ++i) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    job(i);
  }
  return true;
}

// parallel_map through run_work_batch.
template <class Fn>
auto map_work_batch(size_t count, uint64_t data_bytes, Fn&& fn, const std::atomic<bool>* stop = nullptr)
    -> std::vector<std::optional<std::invoke_result_t<Fn&, size_t>>> {
  std::vector<std::optional<std::invoke_result_t<Fn&, size_t>>> out(count);
  run_work_batch(count, data_bytes, [&](size_t i) { out[i].emplace(fn(i)); }, stop);
  return out;
}

}  // namespace kx
