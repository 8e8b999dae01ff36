// ICC profiles the engine makes itself for PDF/A: an sRGB display profile
// for the output intent and a generic CMYK input profile for DeviceCMYK
// content. Both are ICC 2.1 profiles built in memory; nothing is read
// from disk.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kx::conversion {

// One tag: its signature and its complete tag element (type signature
// included).
struct IccTag {
  std::array<char, 4> signature;
  std::vector<uint8_t> data;
};

// Header, tag table and data blocks of an ICC 2.1 profile. Tags whose data
// are equal share one block; blocks start on multiples of 4.
std::vector<uint8_t> write_icc_profile(std::array<char, 4> profile_class, std::array<char, 4> colour_space,
                                       std::span<const IccTag> tags);

// XYZType: three s15Fixed16 numbers (NaN as 0, limited to 32 bits).
std::vector<uint8_t> icc_xyz_tag(double x, double y, double z);
// textDescriptionType of an ASCII text of at most 254 characters (longer
// texts are cut there).
std::vector<uint8_t> icc_desc_tag(std::string_view text);
// The copyright notice as a textType.
std::vector<uint8_t> icc_text_tag();

// The sRGB IEC61966-2.1 display profile (2524 bytes).
std::vector<uint8_t> srgb_profile();
// A generic CMYK input profile: naive CMYK to sRGB to D50 XYZ (39796 bytes).
std::vector<uint8_t> generic_cmyk_profile();

}  // namespace kx::conversion
