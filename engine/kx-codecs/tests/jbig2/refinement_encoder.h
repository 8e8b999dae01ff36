// A test-only refinement region encoder: every context pixel read one at a
// time from the template tables, so that a decoder reading its output back
// exactly forms the same contexts.
#pragma once

#include <cstdint>
#include <vector>

#include "../../src/jbig2/refinement_region.h"
#include "generic_encoder.h"
#include "mq_encoder.h"

namespace kx::jbig2::test {

// Codes a bitmap as a refinement of a reference bitmap, one MQ decision at a time. For a pixel,
// the reference and the image pixels around it are packed into a context number, which picks the
// adaptive state that codes it. With typical prediction on, a row first codes one flag, and pixels
// the reference already settles may then be skipped. The contexts adapt as they are used, so rows
// and pixels must be coded in the decoder's order.
inline uint32_t reference_pixel(const RefinementParams& p, int64_t x, int64_t y) {
  const Jbig2Bitmap* r = p.reference;
  if (r == nullptr || x < 0 || y < 0 || x >= r->width || y >= r->height) return 0;
  return static_cast<uint32_t>(r->pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

inline uint32_t refinement_context(const Jbig2Bitmap& image, uint32_t x, uint32_t y, const RefinementParams& p) {
  // Signed 64-bit keeps positions left of or above the reference negative: x = 0 with dx = 3 gives
  // -3, which reads as 0 instead of wrapping.
  const int64_t rx = int64_t{x} - p.dx, ry = int64_t{y} - p.dy;
  auto ref = [&](int64_t dx, int64_t dy) { return reference_pixel(p, rx + dx, ry + dy); };
  auto reg = [&](int64_t dx, int64_t dy) { return causal_pixel(image, int64_t{x} + dx, int64_t{y} + dy, x, y); };
  if (p.template_id == 0) {
    return ref(1, 1) | ref(0, 1) << 1 | ref(-1, 1) << 2 | ref(1, 0) << 3 | ref(0, 0) << 4 | ref(-1, 0) << 5 |
           ref(1, -1) << 6 | ref(0, -1) << 7 | ref(p.at[1].x, p.at[1].y) << 8 | reg(-1, 0) << 9 | reg(1, -1) << 10 |
           reg(0, -1) << 11 | reg(p.at[0].x, p.at[0].y) << 12;
  }
  return ref(1, 1) | ref(0, 1) << 1 | ref(1, 0) << 2 | ref(0, 0) << 3 | ref(-1, 0) << 4 | ref(0, -1) << 5 |
         reg(-1, 0) << 6 | reg(1, -1) << 7 | reg(0, -1) << 8 | reg(-1, -1) << 9;
}

// -1: the reference's 3 x 3 block around the pixel's reference pixel is
// mixed; else the value all nine share.
inline int uniform_block(const RefinementParams& p, uint32_t x, uint32_t y) {
  const int64_t rx = int64_t{x} - p.dx, ry = int64_t{y} - p.dy;
  uint32_t sum = 0;
  for (int64_t dy = -1; dy <= 1; ++dy) {
    for (int64_t dx = -1; dx <= 1; ++dx) sum += reference_pixel(p, rx + dx, ry + dy);
  }
  // Pixels outside the reference count as 0, so an all-ones block at its edge is mixed.
  return sum == 0 ? 0 : sum == 9 ? 1 : -1;
}

inline void encode_refinement(MqEncoder& mq, std::vector<MqContext>& contexts, const Jbig2Bitmap& image,
                              const RefinementParams& p) {
  int ltp = 0;
  // The context whose only set bit is ref(0, 0): bit 4 in template 0, bit 3 in template 1.
  const uint32_t tp_context = p.template_id == 0 ? 0x0010 : 0x0008;
  for (uint32_t y = 0; y < image.height; ++y) {
    if (p.tpgron) {
      int typical = 1;
      for (uint32_t x = 0; x < image.width && typical != 0; ++x) {
        const int u = uniform_block(p, x, y);
        // A mixed block can't break the row's typicality, as its pixel is coded anyway.
        if (u >= 0 && u != image.pixel(x, y)) typical = 0;
      }
      // Codes the change of the flag: typical rows 1, 1, 0 give 1, 0, 1.
      mq.encode_bit(contexts[tp_context], typical ^ ltp);
      ltp = typical;
    }
    for (uint32_t x = 0; x < image.width; ++x) {
      if (ltp != 0 && uniform_block(p, x, y) >= 0) continue;
      mq.encode_bit(contexts[refinement_context(image, x, y, p)], image.pixel(x, y));
    }
  }
}

inline std::vector<uint8_t> encode_refinement(const Jbig2Bitmap& image, const RefinementParams& p) {
  MqEncoder mq;
  // Template 0 packs 13 bits, hence 2^13 contexts; template 1 reaches only the first 1024.
  std::vector<MqContext> contexts(8192, 0);
  encode_refinement(mq, contexts, image, p);
  return mq.finish();
}

}  // namespace kx::jbig2::test
