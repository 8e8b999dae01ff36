// PNG files of pixmaps: the chunk sequence written to any output through a
// 64 KiB buffer, and pixmaps saved to a path.
#pragma once

#include <string>

#include "kx/pixmap.h"
#include "kx/result.h"
#include "kx/writer/output_sink.h"
#include "kx/writer/png_encoder.h"

namespace kx {

// Writes the file of a planned image to `sink` and flushes it; pieces are
// cut for `threads` threads (0: the worker pool's count).
Status write_png_to_sink(const PngLayout& layout, const PngOptions& options, OutputSink& sink, size_t threads = 0);

// Saves the pixmap as a PNG file at `path`. The file is written under a
// temporary name beside the target and moved over it once complete, so a
// failed save leaves an existing file untouched and no partial file behind.
Status save_pixmap_png(const Pixmap& pixmap, const std::string& path, PngCompression choice, size_t threads = 0);

}  // namespace kx
