// The two built-in profiles: their header and tag layout byte for byte, the
// tag contents (text, XYZ numbers, the sRGB tone curve, the CMYK grid), and
// the same bytes on every call. Expected numbers were worked out apart from
// the code, from the formulas the profiles follow.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "icc_reading.h"
#include "kx/convert/pdfa/icc_profile.h"

namespace kx::conversion {
namespace {

using icc_test::Bytes;
using icc_test::TagEntry;
using icc_test::text_at;
using icc_test::u16_at;
using icc_test::u32_at;

TEST(BuiltinProfiles, HeaderAndTagTable) {
  const struct {
    const char* name;
    // Held as a function pointer so that the loop can build the profile a second time and compare
    // the bytes.
    Bytes (*make)();
    size_t size;
    const char* profile_class;
    const char* colour_space;
    // Offsets follow from the layout: a 128-byte header, a 4-byte count and 12 bytes per entry put
    // the first block at 128 + 4 + 9 * 12 = 240 for sRGB and at 180 for CMYK. Blocks start on
    // multiples of four, so cprt, ending at 381, is followed by wtpt at 384. The three tone curves
    // share one block.
    std::vector<TagEntry> table;
  } cases[] = {
      {"sRGB", srgb_profile, 2524, "mntr", "RGB ",
       {{"desc", 240, 108}, {"cprt", 348, 33}, {"wtpt", 384, 20}, {"rXYZ", 404, 20}, {"gXYZ", 424, 20},
        {"bXYZ", 444, 20}, {"rTRC", 464, 2060}, {"gTRC", 464, 2060}, {"bTRC", 464, 2060}}},
      // The last block ends at 39794; two zero bytes pad the profile.
      {"CMYK", generic_cmyk_profile, 39796, "scnr", "CMYK",
       {{"desc", 180, 111}, {"cprt", 292, 33}, {"wtpt", 328, 20}, {"A2B0", 348, 39446}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes p = c.make();
    ASSERT_EQ(p.size(), c.size);
    EXPECT_EQ(u32_at(p, 0), c.size);
    EXPECT_EQ(u32_at(p, 8), 0x02100000u);
    // One read covers three neighbouring four-byte fields: profile class, colour space and
    // connection space.
    EXPECT_EQ(text_at(p, 12, 12), std::string(c.profile_class) + c.colour_space + "XYZ ");
    EXPECT_EQ(text_at(p, 36, 4), "acsp");
    EXPECT_EQ((std::array{u32_at(p, 68), u32_at(p, 72), u32_at(p, 76)}),
              (std::array<uint32_t, 3>{0x0000F6D6, 0x00010000, 0x0000D32D}));
    EXPECT_EQ(icc_test::tag_table(p), c.table);
    EXPECT_EQ(c.make(), p) << "same bytes on every call";
  }
  // The A2B0 entry's length leaves the padding out, so those bytes are checked on their own.
  const Bytes cmyk = generic_cmyk_profile();
  EXPECT_EQ(Bytes(cmyk.begin() + 39794, cmyk.end()), Bytes(2, 0));
}

TEST(BuiltinProfiles, TextTags) {
  // The size is 12 bytes of signature, reserved zeros and count, then 18 of text, then 78 for the
  // empty Unicode and ScriptCode parts: 108. The CMYK text is three characters longer, hence 111.
  const Bytes desc = icc_desc_tag("sRGB IEC61966-2.1");
  ASSERT_EQ(desc.size(), 108u);
  EXPECT_EQ(text_at(desc, 0, 4), "desc");
  EXPECT_EQ(u32_at(desc, 4), 0u);
  EXPECT_EQ(u32_at(desc, 8), 18u) << "the ASCII count includes the final 0";
  EXPECT_EQ(text_at(desc, 12, 18), std::string("sRGB IEC61966-2.1") + '\0');
  EXPECT_EQ(Bytes(desc.begin() + 30, desc.end()), Bytes(78, 0)) << "no Unicode or ScriptCode text";

  const Bytes cmyk_desc = icc_test::tag_data(generic_cmyk_profile(), "desc");
  ASSERT_EQ(cmyk_desc.size(), 111u);
  EXPECT_EQ(u32_at(cmyk_desc, 8), 21u);
  EXPECT_EQ(text_at(cmyk_desc, 12, 20), "Kestrel generic CMYK");

  // The zero bytes are added as characters because a string built from a literal would stop at the
  // first one.
  const std::string notice = std::string("text") + std::string(4, '\0') + "No copyright, use freely" + '\0';
  EXPECT_EQ(icc_text_tag(), Bytes(notice.begin(), notice.end()));
  EXPECT_EQ(icc_test::tag_data(srgb_profile(), "cprt"), icc_text_tag());
  EXPECT_EQ(icc_test::tag_data(generic_cmyk_profile(), "cprt"), icc_text_tag());
}

TEST(BuiltinProfiles, XyzNumbersRoundHalvesAwayFromZeroAndSaturate) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  // Numbers are signed with 16 fraction bits, so the stored value is the input times 65536: 0.4361
  // gives 28580.2, kept as 28580 or 0x6FA4. Negatives are in two's complement, so half a unit
  // below zero rounds to -1, all bits set. The range ends just under 32768, which 40000 exceeds.
  // NaN needs its own rule, as C++ leaves its conversion to an integer undefined.
  const struct {
    double value;
    uint32_t want;
  } cases[] = {
      {0.9642, 0x0000F6D6},        {1.0, 0x00010000},         {0.8249, 0x0000D32D},
      {0.4361, 0x00006FA4},        {-0.5, 0xFFFF8000},        {0.5 / 65536, 0x00000001},
      {-0.5 / 65536, 0xFFFFFFFF},  {0.49 / 65536, 0},         {40000.0, 0x7FFFFFFF},
      {-40000.0, 0x80000000},      {nan, 0},                  {-inf, 0x80000000},
  };
  for (const auto& c : cases) {
    const Bytes xyz = icc_xyz_tag(c.value, 0, c.value);
    ASSERT_EQ(xyz.size(), 20u);
    EXPECT_EQ(text_at(xyz, 0, 8), std::string("XYZ ") + std::string(4, '\0'));
    EXPECT_EQ(u32_at(xyz, 8), c.want) << c.value;
    EXPECT_EQ(u32_at(xyz, 12), 0u);
    EXPECT_EQ(u32_at(xyz, 16), c.want) << c.value;
  }
  const Bytes srgb = srgb_profile();
  EXPECT_EQ(icc_test::tag_data(srgb, "wtpt"), icc_xyz_tag(0.9642, 1.0, 0.8249));
  // 392 is the wtpt block at 384 plus its 8 bytes of signature and reserved zeros.
  EXPECT_EQ(Bytes(srgb.begin() + 392, srgb.begin() + 404), Bytes(srgb.begin() + 68, srgb.begin() + 80))
      << "white point equals the header's illuminant";
  EXPECT_EQ(icc_test::tag_data(srgb, "rXYZ"), icc_xyz_tag(0.4361, 0.2225, 0.0139));
  EXPECT_EQ(icc_test::tag_data(srgb, "gXYZ"), icc_xyz_tag(0.3851, 0.7169, 0.0971));
  EXPECT_EQ(icc_test::tag_data(srgb, "bXYZ"), icc_xyz_tag(0.1431, 0.0606, 0.7141));
}

TEST(BuiltinProfiles, SrgbToneCurve) {
  // 2060 is 12 bytes of head and 1024 entries of two bytes.
  const Bytes curve = icc_test::tag_data(srgb_profile(), "rTRC");
  ASSERT_EQ(curve.size(), 2060u);
  EXPECT_EQ(text_at(curve, 0, 4), "curv");
  EXPECT_EQ(u32_at(curve, 4), 0u);
  EXPECT_EQ(u32_at(curve, 8), 1024u);
  // Entry i is the linear value of i / 1023, scaled to 65535. The segments meet at 0.04045: 41 /
  // 1023 is 0.0401, and divided by 12.92 gives 203; 42 / 1023 is 0.0411 and takes the power
  // formula, giving 208.
  const struct {
    size_t index;
    uint32_t want;
  } entries[] = {
      {0, 0}, {1, 5}, {10, 50},
      {41, 203},  // last entry on the linear segment
      {42, 208},  // first on the power segment
      {512, 14057}, {1022, 65389}, {1023, 65535},
  };
  for (const auto& e : entries) EXPECT_EQ(u16_at(curve, 12 + 2 * e.index), e.want) << "entry " << e.index;
  // Offset 10 + 2 * i is the entry before i. The rise must be strict, or two inputs would give the
  // same output.
  for (size_t i = 1; i < 1024; ++i) ASSERT_LT(u16_at(curve, 10 + 2 * i), u16_at(curve, 12 + 2 * i)) << i;
}

TEST(BuiltinProfiles, CmykTable) {
  // The size adds up as 52 bytes of head, 16 of input tables, 9^4 grid points of 6 bytes and 12 of
  // output tables: 52 + 16 + 39366 + 12 = 39446.
  const Bytes lut = icc_test::tag_data(generic_cmyk_profile(), "A2B0");
  ASSERT_EQ(lut.size(), 39446u);
  const Bytes head = {'m', 'f', 't', '2', 0, 0, 0, 0, 4, 3, 9, 0};
  EXPECT_EQ(Bytes(lut.begin(), lut.begin() + 12), head);
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(u32_at(lut, 12 + 4 * i), i % 4 == 0 ? 0x10000u : 0u) << "matrix " << i;
  EXPECT_EQ(u16_at(lut, 48), 2u);
  EXPECT_EQ(u16_at(lut, 50), 2u);
  // Each table has two 16-bit entries, 0 and 65535, read here as one 32-bit number: a straight
  // line that leaves values unchanged.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(u32_at(lut, 52 + 4 * i), 0x0000FFFFu) << "input table " << i;
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(u32_at(lut, 39434 + 4 * i), 0x0000FFFFu) << "output table " << i;

  const auto point = [&](size_t c, size_t m, size_t y, size_t k) {
    // K varies fastest and C slowest. Point {2, 4, 6, 1} has index ((2 * 9 + 4) * 9 + 6) * 9 + 1 =
    // 1837, so it starts at byte 68 + 6 * 1837 = 11090.
    const size_t at = 68 + 6 * (((c * 9 + m) * 9 + y) * 9 + k);
    return std::array{u16_at(lut, at), u16_at(lut, at + 2), u16_at(lut, at + 4)};
  };
  using Xyz = std::array<uint32_t, 3>;
  // Grid step 8 is full ink, and 32768 stands for 1.0. White is the sum of the sRGB primaries: X
  // is 0.4361 + 0.3851 + 0.1431 = 0.9643, stored as 31598. Cyan drops the red term, leaving
  // 0.5282, or 17308.
  const struct {
    std::array<size_t, 4> cmyk;
    Xyz want;
  } cases[] = {
      {{0, 0, 0, 0}, {31598, 32768, 27037}},  // paper white
      {{8, 0, 0, 0}, {17308, 25477, 26581}},  // cyan: green and blue
      {{0, 8, 0, 0}, {18979, 9277, 23855}},
      {{0, 0, 8, 0}, {26909, 30782, 3637}},
      {{0, 0, 0, 4}, {6763, 7014, 5787}},  // half black: linear 0.214 on each
      {{2, 4, 6, 1}, {7759, 6683, 1607}},  // tells C-slowest from K-slowest
      {{8, 8, 8, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(point(c.cmyk[0], c.cmyk[1], c.cmyk[2], c.cmyk[3]), c.want)
        << c.cmyk[0] << " " << c.cmyk[1] << " " << c.cmyk[2] << " " << c.cmyk[3];
  }
  // Full black must give zero at all 729 mixes of the other inks.
  for (size_t c = 0; c < 9; ++c) {
    for (size_t m = 0; m < 9; ++m) {
      for (size_t y = 0; y < 9; ++y) ASSERT_EQ(point(c, m, y, 8), (Xyz{0, 0, 0})) << c << " " << m << " " << y;
    }
  }
}

}  // namespace
}  // namespace kx::conversion
