// Values the renderer reads from the process and shares. (The CJK font
// switch read once from KXPDF_CJK_FONT is cjk_font_named_mode, beside the
// fonts for rendering.)
#pragma once

#include <cstddef>

namespace kx {

// The worker pool's size as it is, or as it will be when it starts: the
// size given by kx_set_threads before then counts, so that bands are sized
// for the pool that will run them.
size_t expected_pool_threads();

// Whether the worker pool runs (it then takes smaller pages in parallel).
bool pool_started();

}  // namespace kx
