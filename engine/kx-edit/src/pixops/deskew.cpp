/*
 * Turns a pixmap about its centre by a given angle while keeping its size. deskew copies the input
 * and has Turn overwrite the copy row by row, mapping each output pixel back into the source and
 * mixing the four pixels around that position. Chunks of rows may run on several threads: Turn
 * does not change after construction, and a chunk writes only its own rows.
 */
#include <algorithm>
#include <cmath>

#include "kx/edit/pixops.h"
#include "row_chunks_p.h"

namespace kx {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The source position of an output pixel and its bilinear weights.
struct Sample {
  int64_t x0;
  int64_t y0;
  float fx;
  float fy;
};

class Turn {
 public:
  Turn(const Pixmap& in, float degrees)
      : in_(in),
        s_(std::sin(degrees * kDegreesToRadians)),
        k_(std::cos(degrees * kDegreesToRadians)),
        half_width_(static_cast<float>(in.width) / 2.0f),
        half_height_(static_cast<float>(in.height) / 2.0f),
        // Beyond the page is white paper, or nothing at all with alpha.
        outside_(in.alpha ? 0 : 255) {}

  // Reads in_ and writes out, so the two must be different pixmaps of the same geometry.
  void rows(Pixmap& out, uint32_t first, uint32_t end) const {
    const uint32_t channels = in_.channels;
    for (uint32_t i = first; i < end; ++i) {
      uint8_t* px = out.data.data() + i * out.stride;
      const float dy = static_cast<float>(i) + 0.5f - half_height_;
      for (uint32_t j = 0; j < in_.width; ++j, px += channels) {
        const float dx = static_cast<float>(j) + 0.5f - half_width_;
        // Offsets are taken between pixel centres, hence the half added before the turn and
        // removed after it. At 0 degrees and width 100, column 0 gives dx = -49.5 and sx = -49.5 +
        // 50 - 0.5 = 0, the same column.
        const float sx = k_ * dx + s_ * dy + half_width_ - 0.5f;
        const float sy = k_ * dy - s_ * dx + half_height_ - 0.5f;
        const float x0 = std::floor(sx);
        const float y0 = std::floor(sy);
        blend(Sample{static_cast<int64_t>(x0), static_cast<int64_t>(y0), sx - x0, sy - y0}, px);
      }
    }
  }

 private:
  void blend(const Sample& at, uint8_t* px) const {
    const uint32_t channels = in_.channels;
    const float w00 = (1.0f - at.fx) * (1.0f - at.fy);
    const float w10 = at.fx * (1.0f - at.fy);
    const float w01 = (1.0f - at.fx) * at.fy;
    const float w11 = at.fx * at.fy;
    // All four neighbours must exist for the direct reads; the last column and row therefore take
    // the slower path through sample().
    const bool inside = at.x0 >= 0 && at.y0 >= 0 && at.x0 + 1 < int64_t{in_.width} && at.y0 + 1 < int64_t{in_.height};
    if (inside) {
      const uint8_t* p00 =
          in_.data.data() + static_cast<size_t>(at.y0) * in_.stride + static_cast<size_t>(at.x0) * channels;
      const uint8_t* p01 = p00 + in_.stride;
      for (uint32_t c = 0; c < channels; ++c) {
        px[c] = mix(w00 * p00[c] + w10 * p00[channels + c] + w01 * p01[c] + w11 * p01[channels + c]);
      }
      return;
    }
    for (uint32_t c = 0; c < channels; ++c) {
      px[c] = mix(w00 * sample(at.x0, at.y0, c) + w10 * sample(at.x0 + 1, at.y0, c) +
                  w01 * sample(at.x0, at.y0 + 1, c) + w11 * sample(at.x0 + 1, at.y0 + 1, c));
    }
  }

  float sample(int64_t x, int64_t y, uint32_t c) const {
    if (x < 0 || y < 0 || x >= int64_t{in_.width} || y >= int64_t{in_.height}) return outside_;
    return in_.data[static_cast<size_t>(y) * in_.stride + static_cast<size_t>(x) * in_.channels + c];
  }

  // Adding a half makes the truncating cast round, so 99.6 gives 100; the clamp keeps 255 from
  // running over.
  static uint8_t mix(float value) { return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

  const Pixmap& in_;
  float s_;
  float k_;
  float half_width_;
  float half_height_;
  float outside_;
};

}  // namespace

Result<Pixmap> deskew(const Pixmap& pixmap, float degrees) {
  // A NaN or infinite angle would give NaN positions, which cannot be converted to int64_t in
  // rows().
  if (!std::isfinite(degrees)) return Error::invalid_argument("skew angle is not finite");
  // The copy carries the geometry, the kind and the bytes between rows.
  Pixmap out = pixmap;
  if (degrees == 0.0f || out.width == 0 || out.height == 0) return out;
  const Turn turn(pixmap, degrees);
  pixops::for_row_chunks(out.width, out.height, [&](uint32_t first, uint32_t end) { turn.rows(out, first, end); });
  return out;
}

}  // namespace kx
