// Two halves of OCR work at once: one on the calling thread, one as a job
// on the current pool.
#pragma once

#include <cstddef>
#include <exception>

#include "kx/core/worker_pool.h"

namespace kx::conversion {

// Runs `mine` on the calling thread while `job` runs on one pool thread;
// returns once both are done, passing on the first exception after that.
template <class Mine, class Job>
void side_by_side(Mine&& mine, Job&& job) {
  PendingBatch batch = parallel_start(1, 1, [&](size_t) { job(); });
  std::exception_ptr failure;
  try {
    mine();
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    batch.finish();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace kx::conversion
