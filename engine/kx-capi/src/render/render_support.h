// What the page rendering functions share: the handle's render context,
// the caller's cancel record as a render monitor, the scale and PNG
// compression checks, and the threads that encode a saved PNG.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "kx/pixmap.h"
#include "kx/render/render_monitor.h"
#include "kx/render/renderer.h"
#include "kx/result.h"
#include "kx/writer/png_encoder.h"
#include "kxengine.h"

namespace kx::capi {

// The handle's render context, made on first use (of two threads making it
// at once, the first to publish wins).
std::shared_ptr<Renderer> handle_renderer(KxDocument& handle);

// The cancel record of five ints as the render driver's monitor: the flag
// asks to stop, progress lands in fields 2 and 3, the stop mark in field 5.
// NULL gives no monitor.
std::shared_ptr<RenderMonitor> cancel_monitor(int* record);

// A render error as the caller sees it: an abort caused by the record's
// flag sets the record's stop mark (once) before it is reported.
Error render_failure(Error error, int* cancel);

// "scale must be positive and finite (got {})"; subnormals pass.
Status check_scale(float scale);

// -1 default, 100 fast, 0..9 a deflate level; else "compression must be
// -1, 0-9 or 100".
Result<PngCompression> png_compression_from_level(int compression);

// KXPDF_PNG_THREADS as the encoder reads it: an optional '+' and digits,
// 1 to 256 taken; anything else (or nothing) is 8.
size_t png_threads_from_env(const char* text);

// The threads a page PNG of this compression is encoded with: the fast
// setting and levels 0 and 1 are capped by KXPDF_PNG_THREADS when it is
// below the shared pool's size; 0 means the shared pool's own count.
size_t png_encode_threads(int compression, const char* env_text);

// The scale road's page image: RGB on white, or premultiplied RGBA on
// transparent when `alpha`; annotations drawn.
Result<Pixmap> render_page_at_scale(KxDocument& handle, uint64_t page, float scale, bool alpha);

}  // namespace kx::capi
