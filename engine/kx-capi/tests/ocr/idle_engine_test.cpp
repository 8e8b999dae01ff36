// A recognition keeps its engine for the next call of the same languages and
// model folder, so the models are not read again; kx_trim_caches and
// kx_empty_caches release kept engines. Seen through a model file emptied
// between calls: a kept engine still recognises, a new one cannot load it.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ocr_scans.h"

namespace kx::capi_test {
namespace {

TEST(IdleOcrEngine, KeptForTheSameModelsUntilCachesAreTrimmed) {
  const std::filesystem::path system_eng = "/usr/share/tesseract-ocr/5/tessdata/eng.traineddata";
  if (!std::filesystem::exists(system_eng)) GTEST_SKIP() << "no eng model";
  for (void (*release)() : {+[] { kx_trim_caches(0); }, +[] { kx_empty_caches(); }}) {
    const kx::testing::TempDir dir;
    const std::filesystem::path models = dir.file("models");
    std::filesystem::create_directories(models);
    std::filesystem::copy_file(system_eng, models / "eng.traineddata");
    std::vector<uint8_t> white(64 * 64, 255);
    white[20 * 64 + 20] = 0;  // some ink, so that Tesseract is asked
    const KxPixmap pix{64, 64, 1, 64, white.data(), white.size()};
    const std::string folder = models.string();

    OwnedOcr first(kx_ocr_pixmap(&pix, 300, "eng", folder.c_str(), nullptr));
    ASSERT_TRUE(first) << kx_last_error();
    std::filesystem::resize_file(models / "eng.traineddata", 0);
    OwnedOcr again(kx_ocr_pixmap(&pix, 300, " eng ", folder.c_str(), nullptr));
    EXPECT_TRUE(again) << "the kept engine: " << kx_last_error();

    release();
    EXPECT_EQ(kx_ocr_pixmap(&pix, 300, "eng", folder.c_str(), nullptr), nullptr) << "a new engine reads the model";
    EXPECT_NE(std::string(kx_last_error()), "");
  }
}

}  // namespace
}  // namespace kx::capi_test
