#include "kx/convert/pdfa/icc_profile.h"

#include <cmath>

#include "icc_bytes_p.h"

namespace kx::conversion {
namespace {

constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
// The sRGB primaries adapted to D50: one row per primary (X, Y, Z).
constexpr double kPrimaries[3][3] = {{0.4361, 0.2225, 0.0139}, {0.3851, 0.7169, 0.0971}, {0.1431, 0.0606, 0.7141}};

constexpr int kCurveEntries = 1024;
constexpr int kGridPoints = 9;

// The sRGB decoding function (IEC 61966-2-1): encoded value to linear light.
double srgb_decode(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }

std::vector<uint8_t> srgb_curve_tag() {
  std::vector<uint8_t> out;
  out.reserve(12 + 2 * kCurveEntries);
  put_signature(out, "curv");
  put_u32(out, 0);
  put_u32(out, kCurveEntries);
  for (int i = 0; i < kCurveEntries; ++i) put_u16(out, clamp_u16(srgb_decode(i / double(kCurveEntries - 1)) * 65535));
  return out;
}

IccTag tag(const char (&sig)[5], std::vector<uint8_t> data) { return {{sig[0], sig[1], sig[2], sig[3]}, std::move(data)}; }

// CMYK to PCS XYZ as a naive CMYK to sRGB step followed by the sRGB
// display model.
std::vector<uint8_t> cmyk_lut_tag() {
  std::vector<uint8_t> out;
  out.reserve(39446);
  put_signature(out, "mft2");
  put_u32(out, 0);
  put_u8(out, 4);  // C, M, Y, K in
  put_u8(out, 3);  // X, Y, Z out
  put_u8(out, kGridPoints);
  put_u8(out, 0);
  for (int i = 0; i < 9; ++i) put_s15f16(out, i % 4 == 0 ? 1.0 : 0.0);  // identity matrix
  put_u16(out, 2);  // input table entries
  put_u16(out, 2);  // output table entries
  for (int channel = 0; channel < 4; ++channel) {
    put_u16(out, 0x0000);
    put_u16(out, 0xFFFF);
  }
  // Each channel value is one ink index times the black index, so the
  // decoded values come from 9 x 9 pairs: decode those once.
  double linear[kGridPoints][kGridPoints];
  for (int ink = 0; ink < kGridPoints; ++ink) {
    for (int k = 0; k < kGridPoints; ++k) {
      const double v_ink = 1 - ink / double(kGridPoints - 1);
      const double v_k = 1 - k / double(kGridPoints - 1);
      linear[ink][k] = srgb_decode(v_ink * v_k);
    }
  }
  for (int c = 0; c < kGridPoints; ++c) {
    for (int m = 0; m < kGridPoints; ++m) {
      for (int y = 0; y < kGridPoints; ++y) {
        for (int k = 0; k < kGridPoints; ++k) {
          const double r = linear[c][k], g = linear[m][k], b = linear[y][k];
          for (int axis = 0; axis < 3; ++axis) {
            const double value = kPrimaries[0][axis] * r + kPrimaries[1][axis] * g + kPrimaries[2][axis] * b;
            put_u16(out, clamp_u16(value * 32768));  // lut16 PCS XYZ: 1.0 is 0x8000
          }
        }
      }
    }
  }
  for (int channel = 0; channel < 3; ++channel) {
    put_u16(out, 0x0000);
    put_u16(out, 0xFFFF);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> srgb_profile() {
  const std::vector<uint8_t> curve = srgb_curve_tag();
  const IccTag tags[] = {
      tag("desc", icc_desc_tag("sRGB IEC61966-2.1")),
      tag("cprt", icc_text_tag()),
      tag("wtpt", icc_xyz_tag(kD50[0], kD50[1], kD50[2])),
      tag("rXYZ", icc_xyz_tag(kPrimaries[0][0], kPrimaries[0][1], kPrimaries[0][2])),
      tag("gXYZ", icc_xyz_tag(kPrimaries[1][0], kPrimaries[1][1], kPrimaries[1][2])),
      tag("bXYZ", icc_xyz_tag(kPrimaries[2][0], kPrimaries[2][1], kPrimaries[2][2])),
      // The writer stores the three equal curves once.
      tag("rTRC", curve),
      tag("gTRC", curve),
      tag("bTRC", curve),
  };
  return write_icc_profile({'m', 'n', 't', 'r'}, {'R', 'G', 'B', ' '}, tags);
}

std::vector<uint8_t> generic_cmyk_profile() {
  const IccTag tags[] = {
      tag("desc", icc_desc_tag("Kestrel generic CMYK")),
      tag("cprt", icc_text_tag()),
      tag("wtpt", icc_xyz_tag(kD50[0], kD50[1], kD50[2])),
      tag("A2B0", cmyk_lut_tag()),
  };
  return write_icc_profile({'s', 'c', 'n', 'r'}, {'C', 'M', 'Y', 'K'}, tags);
}

}  // namespace kx::conversion
