// Installed font files the font tests read (the platform's packages put
// them there); a test that needs a missing one is skipped.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kx::capi_test {

// Fixed paths name the fonts, KX_REQUIRE_FONT skips a test whose font is absent, and file_bytes
// reads a whole file into memory. The macro goes first in a test, because file_bytes reports no
// error and gives an empty vector for a file it cannot open.
inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kLiberationSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
inline const std::string kLiberationMono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
inline const std::string kNanumGothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
inline const std::string kNimbusSansOtf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
inline const std::string kNimbusSansType1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
inline const std::string kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

inline bool installed(const std::string& path) { return std::filesystem::exists(path); }

// GTEST_SKIP returns from the enclosing function, so this belongs in the test body itself; in a
// helper it would leave only the helper.
#define KX_REQUIRE_FONT(path) \
  if (!::kx::capi_test::installed(path)) GTEST_SKIP() << (path) << " is not installed"

inline std::vector<uint8_t> file_bytes(const std::string& path) {
  // Binary mode and stream-buffer iterators keep every byte, whitespace included.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kx::capi_test
