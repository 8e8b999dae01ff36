// Image files decoded through the C interface, then the decoded pixmap
// through the pixmap tools: JPEG output, skew detection, a deskew and the
// scan clean-up. Nothing may crash, leak or hang, and what the header
// promises of each result must hold.
//
// Input: one byte choosing the JPEG quality and the deskew angle, then the
// image file.
#include <kxengine.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_engine.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Rows packed; with alpha every colour is premultiplied (at most its alpha).
void check_decoded(const KxPixmap& pm) {
  check(pm.width > 0 && pm.height > 0);
  check(pm.channels == 3 || pm.channels == 4);
  check(pm.stride == static_cast<size_t>(pm.width) * pm.channels);
  if (pm.channels != 4) return;
  for (size_t i = 0; i < pm.stride * pm.height; i += 4)
    for (int c = 0; c < 3; ++c) check(pm.data[i + c] <= pm.data[i + 3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kx::fuzz::configure_engine_once();
  if (size < 1 || size > (size_t{1} << 20)) return 0;
  const uint8_t choice = data[0];
  KxPixmap pm{};
  if (kx_pixmap_decode(data + 1, size - 1, &pm) != 0) {
    check(pm.data == nullptr && pm.width == 0);
    return 0;
  }
  check_decoded(pm);
  // The tools below are bounded by the picture; keep each run short.
  if (static_cast<uint64_t>(pm.width) * pm.height <= (uint64_t{1} << 20)) {
    KxBuffer jpeg{};
    if (kx_pixmap_jpeg(&pm, choice % 101, &jpeg) == 0) {
      check(jpeg.len > 4 && jpeg.data[0] == 0xFF && jpeg.data[1] == 0xD8);
      KxPixmap back{};
      if (kx_pixmap_decode(jpeg.data, jpeg.len, &back) == 0) {
        check(back.width == pm.width && back.height == pm.height && back.channels == 3);
      }
      kx_free_pixmap(&back);
    }
    kx_free_buffer(&jpeg);
    const float skew = kx_pixmap_detect_skew(&pm);
    check(std::isfinite(skew) && std::fabs(skew) <= 15);
    KxPixmap turned{};
    if (kx_pixmap_deskew(&pm, static_cast<float>(choice) / 8 - 16, &turned) == 0) {
      check(turned.width == pm.width && turned.height == pm.height && turned.channels == pm.channels);
    }
    kx_free_pixmap(&turned);
    check(kx_pixmap_clean_scan(&pm) == 0);
  }
  kx_free_pixmap(&pm);
  return 0;
}
