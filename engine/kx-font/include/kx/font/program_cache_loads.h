// How often the process-wide font program cache (load_font_program_cached
// in font_program.h) has read and parsed a file. Threads that miss one
// entry together wait for a single load and share its program, which is
// used read-only, so each face is loaded once per cache generation.
#pragma once

#include <cstddef>

namespace kx {

// Font files this process has read and parsed through the cache.
size_t font_program_file_loads();

}  // namespace kx
