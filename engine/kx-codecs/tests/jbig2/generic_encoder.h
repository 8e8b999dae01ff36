// A test-only generic region encoder. It forms every context pixel by
// pixel straight from the template tables (no windows, no shortcuts), so a
// decoder that reads its output back exactly forms the same contexts.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "../../src/jbig2/generic_region.h"
#include "mq_encoder.h"

namespace kx::jbig2::test {

// A template pixel's (dx, dy); at >= 0: its place is that AT pixel's.
struct TemplatePixel {
  int dx, dy;
  int at = -1;
};

// The pixels of each template from context bit 0 upward.
inline std::vector<TemplatePixel> template_pixels(uint8_t t) {
  switch (t) {
    case 0:
      return {{-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}, {0, 0, 0},  {2, -1},  {1, -1},  {0, -1},
              {-1, -1}, {-2, -1}, {0, 0, 1}, {0, 0, 2}, {1, -2}, {0, -2}, {-1, -2}, {0, 0, 3}};
    case 1:
      return {{-1, 0},  {-2, 0},  {-3, 0}, {0, 0, 0}, {2, -1}, {1, -1}, {0, -1},
              {-1, -1}, {-2, -1}, {2, -2}, {1, -2},   {0, -2}, {-1, -2}};
    case 2:
      return {{-1, 0}, {-2, 0}, {0, 0, 0}, {1, -1}, {0, -1}, {-1, -1}, {-2, -1}, {1, -2}, {0, -2}, {-1, -2}};
    default:
      return {{-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}, {0, 0, 0}, {1, -1}, {0, -1}, {-1, -1}, {-2, -1}, {-3, -1}};
  }
}

inline uint32_t generic_tp_context(uint8_t t) {
  constexpr uint32_t kTp[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
  return kTp[t];
}

// Pixel (x, y) of `image` as a context reads it while (cx, cy) is coded:
// 0 outside the image and at or after (cx, cy).
inline uint32_t causal_pixel(const Jbig2Bitmap& image, int64_t x, int64_t y, int64_t cx, int64_t cy) {
  if (y > cy || (y == cy && x >= cx)) return 0;
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
  return static_cast<uint32_t>(image.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

inline uint32_t generic_context(const Jbig2Bitmap& image, uint32_t x, uint32_t y, const GenericParams& p,
                                const std::vector<TemplatePixel>& pixels) {
  uint32_t cx = 0;
  for (size_t bit = 0; bit < pixels.size(); ++bit) {
    int64_t dx = pixels[bit].dx, dy = pixels[bit].dy;
    if (pixels[bit].at >= 0) {
      dx = p.at[static_cast<size_t>(pixels[bit].at)].x;
      dy = p.at[static_cast<size_t>(pixels[bit].at)].y;
    }
    cx |= causal_pixel(image, int64_t{x} + dx, int64_t{y} + dy, x, y) << bit;
  }
  return cx;
}

inline bool rows_equal(const Jbig2Bitmap& image, uint32_t a, uint32_t b) {
  for (uint32_t x = 0; x < image.width; ++x) {
    if (image.pixel(x, a) != image.pixel(x, b)) return false;
  }
  return true;
}

inline bool row_white(const Jbig2Bitmap& image, uint32_t y) {
  for (uint32_t x = 0; x < image.width; ++x) {
    if (image.pixel(x, y) != 0) return false;
  }
  return true;
}

// Codes `image` into `mq` with `contexts`; pixels set in the skip bitmap
// must be 0 in the image.
inline void encode_generic(MqEncoder& mq, std::vector<MqContext>& contexts, const Jbig2Bitmap& image,
                           const GenericParams& p) {
  const std::vector<TemplatePixel> pixels = template_pixels(p.template_id);
  int ltp = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    if (p.tpgdon) {
      const int typical = (y == 0 ? row_white(image, 0) : rows_equal(image, y, y - 1)) ? 1 : 0;
      mq.encode_bit(contexts[generic_tp_context(p.template_id)], typical ^ ltp);
      ltp = typical;
      if (ltp != 0) continue;
    }
    for (uint32_t x = 0; x < image.width; ++x) {
      const Jbig2Bitmap* skip = p.skip;
      if (skip != nullptr && x < skip->width && y < skip->height && skip->pixel(x, y) != 0) continue;
      mq.encode_bit(contexts[generic_context(image, x, y, p, pixels)], image.pixel(x, y));
    }
  }
}

inline std::vector<uint8_t> encode_generic(const Jbig2Bitmap& image, const GenericParams& p) {
  MqEncoder mq;
  std::vector<MqContext> contexts(65536, 0);
  encode_generic(mq, contexts, image, p);
  return mq.finish();
}

}  // namespace kx::jbig2::test
