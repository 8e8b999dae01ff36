/*
 * Keeps the limits in force behind one atomic pointer; the release store and acquire load let a
 * reader see the installed object fully written.
 */
#include "document/open_limits.h"

#include <atomic>

namespace kx::capi {

namespace {

constinit const Limits kDefaults = Limits::defaults();
std::atomic<const Limits*> g_open_limits{&kDefaults};

}  // namespace

const Limits& open_limits() { return *g_open_limits.load(std::memory_order_acquire); }

void set_open_limits(const Limits& limits) { g_open_limits.store(&limits, std::memory_order_release); }

}  // namespace kx::capi
