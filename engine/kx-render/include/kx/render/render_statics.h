// Values the renderer reads from the process once and shares afterwards.
#pragma once

#include <cstddef>
#include <string_view>

namespace kx {

// Whether KXPDF_CJK_FONT asks for fonts found by name before the CJK
// fallback fonts: read once a process.
bool cjk_font_named_mode();
// The rule behind it: exactly "named", ASCII case ignored.
bool is_cjk_font_named(std::string_view value);

// The worker pool's size as it is, or as it will be when it starts: the
// size given by kx_set_threads before then counts, so that bands are sized
// for the pool that will run them.
size_t expected_pool_threads();

// Whether the worker pool runs (it then takes smaller pages in parallel).
bool pool_started();

}  // namespace kx
