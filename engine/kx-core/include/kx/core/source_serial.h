// The serial number of an opened file's source: given when the source is
// made and never reused within the process (unlike its address, which the
// next source may take), so that caches of data derived from the file can
// key on it.
#pragma once

#include <cstdint>

namespace kx {

class Source;

// From 1 up; 0 only for a source being destroyed.
uint64_t source_serial(const Source& source);

}  // namespace kx
