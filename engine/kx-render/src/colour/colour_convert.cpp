// sRGB encoding, CMYK through the lattice, and the CalRGB transform.
#include "kx/render/colour_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kx {
namespace {

float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN gives 0

constexpr uint32_t kStrides[4] = {4913, 289, 17, 1};

// Sorts four keys into descending order without branches (a five-comparator
// network); random pixels would defeat a branch predictor.
template <class K>
void sort4_descending(K (&k)[4]) {
  auto exchange = [&](int a, int b) {
    const K hi = std::max(k[a], k[b]), lo = std::min(k[a], k[b]);
    k[a] = hi;
    k[b] = lo;
  };
  exchange(0, 1);
  exchange(2, 3);
  exchange(0, 2);
  exchange(1, 3);
  exchange(1, 2);
}

}  // namespace

float srgb_encode(float linear) {
  const float v = clamp01(linear);
  if (v <= 0.0031308f) return 12.92f * v;
  return 1.055f * std::pow(v, 0.41666666f) - 0.055f;
}

uint32_t pack_rgb8(float r, float g, float b) {
  auto byte = [](float v) { return static_cast<uint32_t>(clamp01(v) * 255.0f + 0.5f); };
  return byte(r) | byte(g) << 8 | byte(b) << 16;
}

Rgb cmyk_to_rgb(float c, float m, float y, float k) {
  const float in[4] = {c, m, y, k};
  float frac[4];
  uint32_t stride[4];
  uint32_t base = 0;
  // Keys order the inks by fraction, largest first; the ink's rank in the
  // low bits keeps equal fractions in the order C, M, Y, K. Fractions lie in
  // 0..1, so their float bits order like integers.
  uint64_t keys[4];
  for (int i = 0; i < 4; ++i) {
    const float x = std::isfinite(in[i]) ? clamp01(in[i]) * 16 : 0.0f;
    const float level = std::min(std::floor(x), 15.0f);
    const float f = std::min(std::max(x - level, 0.0f), 1.0f);
    base += static_cast<uint32_t>(level) * kStrides[i];
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    keys[i] = uint64_t{bits} << 2 | static_cast<uint64_t>(3 - i);
  }
  sort4_descending(keys);
  for (int i = 0; i < 4; ++i) {
    const uint32_t bits = static_cast<uint32_t>(keys[i] >> 2);
    std::memcpy(&frac[i], &bits, 4);
    stride[i] = kStrides[3 - (keys[i] & 3)];
  }
  const uint32_t p0 = base, p1 = p0 + stride[0], p2 = p1 + stride[1], p3 = p2 + stride[2], p4 = p3 + stride[3];
  const float w[5] = {1 - frac[0], frac[0] - frac[1], frac[1] - frac[2], frac[2] - frac[3], frac[3]};
  const uint32_t p[5] = {p0, p1, p2, p3, p4};
  float out[3] = {0, 0, 0};
  for (int v = 0; v < 5; ++v) {
    const uint8_t* t = cmyk_lattice + size_t{p[v]} * 3;
    for (int ch = 0; ch < 3; ++ch) out[ch] += w[v] * t[ch];
  }
  return {clamp01(out[0] / 255), clamp01(out[1] / 255), clamp01(out[2] / 255)};
}

uint32_t cmyk8_to_rgb8(uint32_t cmyk) {
  uint32_t keys[4];
  uint32_t base = 0;
  for (int i = 0; i < 4; ++i) {
    const uint32_t x = 16 * (cmyk >> (8 * i) & 0xFF);
    uint32_t level = x / 255, f = x - 255 * level;
    if (level == 16) level = 15, f = 255;
    base += level * kStrides[i];
    // Largest fraction first; equal fractions in the order C, M, Y, K.
    keys[i] = f << 2 | (3 - i);
  }
  sort4_descending(keys);
  uint32_t frac[4], stride[4];
  for (int i = 0; i < 4; ++i) {
    frac[i] = keys[i] >> 2;
    stride[i] = kStrides[3 - (keys[i] & 3)];
  }
  const uint32_t w[5] = {255 - frac[0], frac[0] - frac[1], frac[1] - frac[2], frac[2] - frac[3], frac[3]};
  // Every vertex lies inside the lattice, so a vertex of weight 0 may be
  // read: it adds nothing, and a loop without branches is faster.
  uint32_t sum[3] = {0, 0, 0};
  uint32_t p = base;
  for (int v = 0; v < 5; ++v) {
    if (v > 0) p += stride[v - 1];
    const uint8_t* t = cmyk_lattice + size_t{p} * 3;
    sum[0] += w[v] * t[0];
    sum[1] += w[v] * t[1];
    sum[2] += w[v] * t[2];
  }
  return (sum[0] + 127) / 255 | ((sum[1] + 127) / 255) << 8 | ((sum[2] + 127) / 255) << 16;
}

namespace {

using Mat3 = std::array<double, 9>;

Mat3 mul(const Mat3& a, const Mat3& b) {
  Mat3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += a[i * 3 + k] * b[k * 3 + j];
      r[i * 3 + j] = s;
    }
  }
  return r;
}

// D50 XYZ to linear sRGB.
constexpr Mat3 kXyzToSrgb = {3.133856, -1.616867, -0.490615, -0.978768, 1.916142,
                             0.033454, 0.071945,  -0.228991, 1.405243};
constexpr Mat3 kBradford = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
constexpr Mat3 kBradfordInverse = {0.986993, -0.147054, 0.159963, 0.432305, 0.51836,
                                   0.049291, -0.008529, 0.040043, 0.968487};
constexpr double kD50Cone[3] = {0.99631655, 1.020431, 0.8183244};

}  // namespace

CalRgbTransform::CalRgbTransform(const std::array<float, 3>& white_point, const std::array<float, 3>& gamma,
                                 const std::array<float, 9>& matrix) {
  for (int i = 0; i < 3; ++i) {
    const float g = gamma[i];
    gamma_[i] = std::isfinite(g) && g > 0 && g < 100 ? g : 1.0f;
  }
  std::array<float, 3> white = white_point;
  if (!std::isfinite(white[0]) || !std::isfinite(white[1]) || !std::isfinite(white[2]) || white[1] <= 0) {
    white = {0.9642f, 1.0f, 0.8249f};
  }
  std::array<float, 9> pdf = matrix;
  bool finite = true;
  for (float v : pdf) finite = finite && std::isfinite(v);
  if (!finite) pdf = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  // The PDF matrix lists X, Y, Z of A, then of B, then of C: read by columns.
  Mat3 m{};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) m[row * 3 + col] = pdf[col * 3 + row];
  }
  if (pdf == std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}) m = {white[0], 0, 0, 0, white[1], 0, 0, 0, white[2]};

  Mat3 scale{};
  for (int i = 0; i < 3; ++i) {
    double cone = 0;
    for (int k = 0; k < 3; ++k) cone += kBradford[i * 3 + k] * white[k];
    const double k = kD50Cone[i] / cone;
    scale[i * 4] = std::fabs(cone) <= 0.000001 || !std::isfinite(k) ? 1.0 : k;
  }
  const Mat3 adapt = mul(mul(kBradfordInverse, scale), kBradford);
  const Mat3 full = mul(mul(kXyzToSrgb, adapt), m);
  for (int i = 0; i < 9; ++i) matrix_[i] = static_cast<float>(full[i]);

  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 256; ++i) {
      const float x = static_cast<float>(i) / 255.0f;
      gamma_tables_[c][i] = gamma_[c] == 1.0f ? x : std::pow(x, gamma_[c]);
    }
  }
  for (int i = 0; i < 4096; ++i) {
    const float v = srgb_encode(static_cast<float>(i) / 4095.0f) * 255.0f + 0.5f;
    encode_[i] = static_cast<uint8_t>(std::min(std::max(v, 0.0f), 255.0f));
  }
}

Rgb CalRgbTransform::to_rgb(float a, float b, float c) const {
  if (gamma_[0] != 1) a = std::pow(a, gamma_[0]);
  if (gamma_[1] != 1) b = std::pow(b, gamma_[1]);
  if (gamma_[2] != 1) c = std::pow(c, gamma_[2]);
  const auto& m = matrix_;
  return {srgb_encode(m[0] * a + m[1] * b + m[2] * c), srgb_encode(m[3] * a + m[4] * b + m[5] * c),
          srgb_encode(m[6] * a + m[7] * b + m[8] * c)};
}

}  // namespace kx
