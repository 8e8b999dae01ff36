/*
 * Pins two pure functions with tables of cases: one picks a font format from the leading bytes,
 * the other derives the units per em from a font matrix. Most rows sit on either side of a limit,
 * so a changed limit shows up as a named or printed row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kx/font/font_data.h"
#include "kx/font/font_program.h"

namespace kx {
namespace {

TEST(FontFormat, DetectedFromTheFirstBytes) {
  struct Case {
    std::string bytes;
    std::optional<FontFormat> format;
  };
  // Literals holding zero bytes need the explicit length, or the string would end at the first
  // zero. The CFF rows vary one header byte at a time: a header size of 4 passes and 3 fails, an
  // offset size of 4 passes and 5 fails, and three bytes are too few.
  const Case cases[] = {
      {std::string("\x00\x01\x00\x00", 4) + "xyz", FontFormat::Sfnt},
      {"true", FontFormat::Sfnt},
      {"ttcf....", FontFormat::Sfnt},
      {"typ1", FontFormat::Sfnt},
      {"OTTO", FontFormat::OpenTypeCff},
      {"%!", FontFormat::Type1},
      {"%!PS-AdobeFont-1.0", FontFormat::Type1},
      {"\x80\x01", FontFormat::Type1},
      {std::string("\x01\x00\x04\x02", 4), FontFormat::Cff},
      {std::string("\x01\x00\x20\x04", 4), FontFormat::Cff},
      {std::string("\x01\x00\x03\x02", 4), std::nullopt},
      {std::string("\x01\x00\x04\x05", 4), std::nullopt},
      {std::string("\x01\x00\x04", 3), std::nullopt},
      {std::string("\x02\x00\x04\x02", 4), std::nullopt},
      {"%", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"OTT", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detect_font_format(as_bytes(c.bytes)), c.format) << "bytes of length " << c.bytes.size() << ": " << c.bytes;
  }
}

TEST(FontFormat, UnitsPerEmFromMatrix) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Matrix m;
    uint16_t upem;
  };
  // The expected value is 1 / max(|a|, |d|), rounded, and 1000 when that falls outside 16 to
  // 16384. For a = 0.0005 and d = -0.002 the larger size is 0.002, giving 500. The "zero" row has
  // values only off the diagonal, which don't count.
  const Case cases[] = {
      {"0.001", {0.001f, 0, 0, 0.001f, 0, 0}, 1000},
      {"0.0005", {0.0005f, 0, 0, 0.0005f, 0, 0}, 2000},
      {"0.1 gives 10, below 16", {0.1f, 0, 0, 0.1f, 0, 0}, 1000},
      {"1/16 gives 16", {0.0625f, 0, 0, 0.0625f, 0, 0}, 16},
      {"1/16384", {1.0f / 16384, 0, 0, 1.0f / 16384, 0, 0}, 16384},
      {"1/20000 is above 16384", {0.00005f, 0, 0, 0.00005f, 0, 0}, 1000},
      {"larger of a and d", {0.0005f, 0, 0, 0.001f, 0, 0}, 1000},
      {"negative d", {0.0005f, 0, 0, -0.002f, 0, 0}, 500},
      {"NaN a passed over", {nan, 0, 0, 0.002f, 0, 0}, 500},
      {"both NaN", {nan, 0, 0, nan, 0, 0}, 1000},
      {"zero", {0, 0.001f, 0.001f, 0, 0, 0}, 1000},
      {"infinite", {inf, 0, 0, 0.001f, 0, 0}, 1000},
      {"1/1999.6 rounds to 2000", {1.0f / 1999.6f, 0, 0, 0, 0, 0}, 2000},
  };
  for (const Case& c : cases) EXPECT_EQ(units_per_em_from_matrix(c.m), c.upem) << c.name;
}

}  // namespace
}  // namespace kx
