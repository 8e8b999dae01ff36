// The address ranges that files loaded in blocks are read into. A closing
// file's range is kept as the process's one spare, its pages freed lazily
// (the kernel takes them back only when it needs memory), and the next file
// opened takes it, trimmed or grown to its size: a file opened again and
// again (a viewer's reload, a thumbnailer's loop) then reads into pages it
// already has instead of faulting in and zeroing fresh ones at every open.
// A taken range may hold another file's bytes where nothing was loaded yet;
// readers never read there (file_data.h).
#pragma once

#include <cstdint>

namespace kx {

// Ranges above this size are unmapped at close rather than kept.
inline constexpr uint64_t kMaxSpareFileRange = uint64_t{32} << 20;

// A readable and writable range of `size` bytes (a whole number of pages),
// reserved rather than committed where it is new; null when none can be had.
uint8_t* reserve_file_range(uint64_t size);

// Hands back a range that reserve_file_range() gave, once nothing reads it.
void release_file_range(uint8_t* base, uint64_t size);

// The size of the range kept for the next file opened (0 when none is).
uint64_t spare_file_range_bytes();

}  // namespace kx
