// How many processors this process may use.
#pragma once

#include <cstddef>

namespace kx {

// The smaller of the machine's processor count (1 when unknown) and the
// number of processors in the calling thread's affinity mask (when it can
// be read and is not empty). A thread inherits the mask of the thread that
// started it, so on threads the process starts itself this is the
// process's mask.
size_t available_cpus();

}  // namespace kx
