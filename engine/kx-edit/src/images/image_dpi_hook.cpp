#include "kx/edit/image_dpi_hook.h"

#include "kx/edit/image_rewrite.h"

namespace kx {

namespace {
constexpr size_t kImageDpiSlot = 2;
}

Status image_dpi_save_pass(Document& doc, const SaveOptions& options) {
  KX_TRY_ASSIGN(const uint64_t rewritten, rewrite_images(doc, options.image_dpi, options.jpeg_quality));
  (void)rewritten;
  return ok_status();
}

void install_image_dpi_save_hook() { set_save_hook(kImageDpiSlot, image_dpi_save_pass); }

}  // namespace kx
