// One page's pixel buffer that its owner gave back once the pixels were
// read, kept for the process's next page render of the same size. A fresh
// buffer grows by appending rows, so only one thread can write it, in row
// order, with ordinary stores; a kept one is already sized, so a render
// writes its bands in place (on a pool on several threads), background
// included (on a light page writing the rows is most of the bands' time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kx/limits.h"
#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx {

// A page pixmap of the size: its buffer is the spare when that has the
// page's size (holding the old bytes, which the render overwrites), else
// empty with room for every row, so that writing the rows allocates
// nothing more. Fails past the limits or when the memory is not there.
Result<Pixmap> page_pixmap(uint32_t width, uint32_t height, ColorKind color, bool alpha, const Limits& limits);

// Keeps `buffer` as the spare, in place of the one kept before, unless it
// is empty or larger than `most_bytes` (Limits::spare_page_buffer_bytes).
void keep_spare_page_buffer(std::vector<uint8_t>&& buffer, uint64_t most_bytes);

// The spare buffer when it holds exactly `bytes` (its old bytes, which the
// render overwrites). Either way none is kept afterwards: a spare of
// another size is freed before the render makes its own buffer.
std::optional<std::vector<uint8_t>> take_spare_page_buffer(size_t bytes);

// Drops the spare buffer.
void drop_spare_page_buffer();

}  // namespace kx
