#include "dark_page_pixels.h"

#include <kxengine.h>

bool invertPageLuminance(KxPixmap* pixmap) {
  // 0x10: the render's output is blue, green, red, alpha.
  return kx_pixmap_invert_luminance_ex(pixmap, 0x10) == KX_OK;
}
