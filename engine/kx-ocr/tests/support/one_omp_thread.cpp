// libgomp, which Tesseract's module loads, reads OMP_THREAD_LIMIT once, when
// it is loaded: set before any test runs, every recognition here uses one
// OpenMP thread, as in the program.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kOneOmpThread = setenv("OMP_THREAD_LIMIT", "1", 1) == 0;

}  // namespace
