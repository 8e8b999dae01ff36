/*
 * Forwards the worker pool's thread count and started state.
 */
#include "kx/render/render_statics.h"

#include "kx/core/worker_pool.h"

namespace kx {

size_t expected_pool_threads() { return worker_thread_count(); }

bool pool_started() { return worker_pool_started(); }

}  // namespace kx
