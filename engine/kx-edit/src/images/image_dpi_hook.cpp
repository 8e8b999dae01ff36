/*
 * Runs rewrite_images during a save with the resolution and quality from the options, and
 * registers that pass in its hook slot.
 */
#include "kx/edit/image_dpi_hook.h"

#include "kx/edit/image_rewrite.h"
#include "kx/writer/full_rewrite.h"

namespace kx {

namespace {
constexpr size_t kImageDpiSlot = 2;
}

Status image_dpi_save_pass(Document& doc, const SaveOptions& options) {
  bool stopped = false;
  const ImagePassProgress progress = [&](uint64_t done, uint64_t total) {
    stopped = options.progress && !options.progress(done, total);
    return !stopped;
  };
  Result<uint64_t> rewritten = rewrite_images(doc, options.image_dpi, options.jpeg_quality, progress);
  // Tested before the result, because a refused progress call also ends rewrite_images with an
  // error.
  if (stopped) return save_stopped();
  KX_TRY(rewritten);
  return ok_status();
}

void install_image_dpi_save_hook() { set_save_hook(kImageDpiSlot, image_dpi_save_pass); }

}  // namespace kx
