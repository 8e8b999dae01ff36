// The built-in profiles read by an independent colour engine: transicc
// (Little CMS) must load both and convert through them as the profiles'
// model says: CMYK inks and black multiply sRGB white, and the sRGB profile
// agrees with the engine's own sRGB.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kx/convert/pdfa/icc_profile.h"
#include "kx/testing/tools.h"

namespace kx::conversion {
namespace {

namespace fs = std::filesystem;
using Colour = std::array<double, 3>;

class TransiccTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::have_tool("transicc")) << "transicc missing: install liblcms2-utils (scripts/packages.txt)";
    dir_ = fs::temp_directory_path() /
           ("kx-icc-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    write(dir_ / "srgb.icc", srgb_profile());
    write(dir_ / "cmyk.icc", generic_cmyk_profile());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static void write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  // Converts `inputs` (fields named by `fields`, e.g. CMYK_C ... CMYK_K)
  // with transicc; the values go in as a CGATS file because the tool runner
  // gives children no standard input. Returns one colour per input.
  std::vector<Colour> convert(const std::string& in_profile, const std::string& out_profile,
                              const std::vector<std::string>& fields, const std::vector<std::vector<double>>& inputs) {
    std::ostringstream cgats;
    cgats << "CGATS.17\nNUMBER_OF_FIELDS " << fields.size() + 1 << "\nBEGIN_DATA_FORMAT\nSAMPLE_ID";
    for (const auto& f : fields) cgats << " " << f;
    cgats << "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " << inputs.size() << "\nBEGIN_DATA\n";
    for (size_t i = 0; i < inputs.size(); ++i) {
      cgats << "s" << i;
      for (const double v : inputs[i]) cgats << " " << v;
      cgats << "\n";
    }
    cgats << "END_DATA\n";
    const fs::path in_file = dir_ / "in.cgats";
    std::ofstream(in_file) << cgats.str();

    const auto run = testing::run_tool({"transicc", "-n", "-i" + in_profile, "-o" + out_profile, in_file.string()});
    std::vector<Colour> colours;
    if (!run || run->exit_code != 0) {
      ADD_FAILURE() << "transicc failed on " << in_profile << " -> " << out_profile;
      return colours;
    }
    std::istringstream numbers(run->out);
    Colour c;
    while (numbers >> c[0] >> c[1] >> c[2]) colours.push_back(c);
    EXPECT_EQ(colours.size(), inputs.size()) << run->out;
    return colours;
  }

  fs::path dir_;
};

void expect_near(const std::vector<Colour>& got, const std::vector<Colour>& want) {
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    for (size_t ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(got[i][ch], want[i][ch], 1.0) << "colour " << i << " channel " << ch;
    }
  }
}

TEST_F(TransiccTest, CmykConvertsToSrgbThroughBothProfiles) {
  const std::vector<std::vector<double>> cmyk = {
      {0, 100, 0, 0}, {100, 0, 0, 0}, {0, 0, 100, 0}, {0, 0, 0, 50}, {0, 0, 0, 0}, {0, 0, 0, 100},
  };
  const std::vector<Colour> want = {
      {255, 0, 255}, {0, 255, 255}, {255, 255, 0}, {127, 127, 127}, {255, 255, 255}, {0, 0, 0},
  };
  expect_near(convert((dir_ / "cmyk.icc").string(), (dir_ / "srgb.icc").string(),
                      {"CMYK_C", "CMYK_M", "CMYK_Y", "CMYK_K"}, cmyk),
              want);
}

TEST_F(TransiccTest, SrgbProfileMatchesTheBuiltInSrgbOfLittleCms) {
  const std::vector<std::vector<double>> rgb = {
      {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 128, 255}, {10, 20, 30}, {200, 100, 50}, {255, 255, 255},
  };
  std::vector<Colour> want;
  for (const auto& c : rgb) want.push_back({c[0], c[1], c[2]});
  expect_near(convert((dir_ / "srgb.icc").string(), "*sRGB", {"RGB_R", "RGB_G", "RGB_B"}, rgb), want);
  expect_near(convert("*sRGB", (dir_ / "srgb.icc").string(), {"RGB_R", "RGB_G", "RGB_B"}, rgb), want);
}

}  // namespace
}  // namespace kx::conversion
