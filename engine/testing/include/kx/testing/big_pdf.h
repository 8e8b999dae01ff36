// Large PDF files made cheaply for tests and benchmarks: the bulk is one
// image stream whose data is a hole in a sparse file, so a gigabyte file
// costs a few kilobytes of writes and of disk.
#pragma once

#include <cstdint>
#include <filesystem>

namespace kx::testing {

// Writes a one-page PDF whose page draws one 8-bit gray image of
// `image_bytes` bytes (zeros, left as a hole), stored last before the
// cross-reference table. Objects: 1 catalog, 2 pages, 3 page, 4 content
// stream, 5 image. Returns false when the file cannot be written.
bool write_sparse_image_pdf(const std::filesystem::path& path, uint64_t image_bytes);

}  // namespace kx::testing
