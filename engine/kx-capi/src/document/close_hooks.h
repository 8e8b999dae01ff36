// The process-wide list of functions that make the engine's global caches
// forget a document when its handle closes.
#pragma once

#include <vector>

struct KxDocument;

namespace kx::capi {

using CloseHook = void (*)(KxDocument* handle);

// Adds the hook unless it is listed already. Components call this on their
// first use.
void register_close_hook(CloseHook hook);
// A copy of the list, in the order the hooks were added.
std::vector<CloseHook> close_hooks();

}  // namespace kx::capi
