// Images whose size matters: the 20000 x 30000 scan drawn at page size
// within a bounded heap, a strip of a few megabytes drawn at a quarter of
// its size, JPX images that leave their size to the
// codestream, JPX layouts whose bookkeeping is out of proportion, and the
// render's stop reaching a long JPX decode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "../imgstream/image_fixture.h"
#include "kx/render/load_image.h"
#include "kx/render/render_monitor.h"
#include "kx/testing/deflate_zeros.h"
#include "kx/testing/heap_hooks.h"
#include "kx/testing/jpx_skeleton.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {
namespace huge_image_test {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(HugeImageTest, ScanDrawnAtPageSizeStreamsWithinABoundedHeap) {
  auto doc = image_test::empty_document();
  // 20000 x 30000 gray (600,000,000 bytes decoded): 64 rows of a ramp, then white.
  std::string head;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 20000; ++x) head += static_cast<char>((x / 80 + y) & 0xFF);
  const std::string z = testing::deflate_then_zeros(head, uint64_t{20000} * 30000 - head.size());
  Stream s{image_test::dict_of("<< /Width 20000 /Height 30000 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                               "/Filter /FlateDecode >>"),
           SharedBytes::copy_of(as_bytes(z))};

  testing::reset_heap_peak();
  const int64_t before = testing::heap_live_bytes();
  auto r = load_image(*doc, s, std::nullopt, nullptr, Limits{}, 1000, 1500);
  const int64_t peak = testing::heap_peak_bytes() - before;
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  ASSERT_TRUE(*r);
  const LoadedImage& img = **r;
  // Factor 8 per axis: 9,375,000 bytes remain.
  EXPECT_EQ(img.image->width(), 2500u);
  EXPECT_EQ(img.image->height(), 3750u);
  EXPECT_EQ(img.width, 20000u);
  EXPECT_EQ(img.full_size, 600000000u);
  EXPECT_EQ(img.reduction, ReductionKind::Plain);
  EXPECT_EQ(img.image->kind(), ImageKind::Gray);
  // Block (0, 0) averages columns 0..7 of rows 0..7: ramp values 0..7, mean 3.5 rounded up.
  EXPECT_EQ(img.image->row(0)[0], 4);
  EXPECT_EQ(img.image->row(100)[100], 0);
  // The output (9 MB) and a few rows; never the 600 MB of samples.
  EXPECT_LT(peak, int64_t{32} << 20) << "peak heap " << peak;
  RecordProperty("peak_heap_bytes", std::to_string(peak));
  std::printf("huge image: peak heap %.1f MiB for 600 MB of samples\n", peak / 1048576.0);

  // The same at full resolution is refused before any allocation: 600 MB of
  // samples exceed what a whole decode may hold, and streaming keeps them all.
  Limits small;
  small.alloc_limit = 64u << 20;
  auto full = load_image(*doc, s, std::nullopt, nullptr, small, kInf, kInf);
  EXPECT_FALSE(full.ok());
}

// A 4958 x 207 RGB strip (3 MB of samples: a band of a 600 dpi scan) drawn
// at a quarter of its size keeps a copy at twice the drawn size, and its
// full-size samples are never held.
TEST(HugeImageTest, FewMegabyteStripDrawnAtAQuarterIsDecodedReduced) {
  auto doc = image_test::empty_document();
  constexpr uint64_t kFull = uint64_t{4958} * 207 * 3;
  std::string head;
  for (uint32_t x = 0; x < 4958 * 3; ++x) head += static_cast<char>(x / 3 & 0xFF);
  const std::string z = testing::deflate_then_zeros(head, kFull - head.size());
  Stream s{image_test::dict_of("<< /Width 4958 /Height 207 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                               "/Filter /FlateDecode >>"),
           SharedBytes::copy_of(as_bytes(z))};

  testing::reset_heap_peak();
  const int64_t before = testing::heap_live_bytes();
  auto r = load_image(*doc, s, std::nullopt, nullptr, Limits{}, 1200, 50);
  const int64_t peak = testing::heap_peak_bytes() - before;
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  ASSERT_TRUE(*r);
  EXPECT_EQ((*r)->image->width(), 2479u);
  EXPECT_EQ((*r)->image->height(), 104u);
  EXPECT_EQ((*r)->full_size, kFull);
  EXPECT_LT(peak, static_cast<int64_t>(kFull / 2)) << "peak heap " << peak;
}

TEST(HugeImageTest, EncodedBytesFromTheFileStream) {
  auto doc = image_test::empty_document();
  // A 20000 x 20000 Flate image decoded from the bytes passed in, not the stream's own (empty) data.
  const std::string z = testing::deflate_then_zeros(std::string(20000, '\x80'), uint64_t{20000} * 19999);
  const Stream s = image_test::raw_stream("<< /Width 20000 /Height 20000 /ColorSpace /DeviceGray "
                                          "/Filter /FlateDecode >>", "");
  auto r = load_image(*doc, s, as_bytes(z), nullptr, Limits{}, 500, 500);
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  ASSERT_TRUE(*r);
  EXPECT_EQ((*r)->image->width(), 1250u);  // factor 16 (twice the device size)
  EXPECT_EQ((*r)->image->row(0)[0], 128 / 8);  // the 128 row is one of the eight rows sampled of 16
}

class TempFile {
 public:
  explicit TempFile(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("kx_image_" + std::to_string(getpid()) + "_" + name)) {}
  ~TempFile() { std::filesystem::remove(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(JpxImageTest, SizeFromTheCodestreamWhenTheDictionaryHasNone) {
  if (!testing::have_tool("opj_compress")) GTEST_SKIP() << "opj_compress missing";
  TempFile raw("gray.raw"), j2k("gray.j2k");
  {
    std::ofstream out(raw.path(), std::ios::binary);
    for (uint32_t y = 0; y < 480; ++y)
      for (uint32_t x = 0; x < 640; ++x) out.put(static_cast<char>(x * 255 / 639));
  }
  auto run = testing::run_tool({"timeout", "60", "opj_compress", "-i", raw.path().string(), "-o", j2k.path().string(),
                                "-F", "640,480,1,8,u"});
  ASSERT_TRUE(run && run->exit_code == 0);
  std::ifstream in(j2k.path(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto doc = image_test::empty_document();
  auto r = load_image(*doc, image_test::raw_stream("<< /Width 0 /Height 480 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                                   "/Filter /JPXDecode >>", bytes),
                      std::nullopt, nullptr, Limits{}, kInf, kInf);
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  ASSERT_TRUE(*r);
  EXPECT_EQ((*r)->width, 640u);
  EXPECT_EQ((*r)->height, 480u);
  EXPECT_EQ((*r)->reduction, ReductionKind::JpxReduced);
  EXPECT_EQ((*r)->image->width(), 640u);
  EXPECT_NEAR((*r)->image->row(10)[639], 255, 3);
  // The same dictionary over Flate data has no codestream to ask.
  auto flate = load_image(*doc, image_test::raw_stream("<< /Width 0 /Height 480 /Filter /FlateDecode >>", ""),
                          std::nullopt, nullptr, Limits{}, kInf, kInf);
  ASSERT_FALSE(flate.ok());
  EXPECT_EQ(flate.error().message(), "bad image size 0x480");
}

// 65,025 tiles of 16 components, and one tile with a precinct per sample:
// refused with the codec's error before the decoder lays any of it out.
TEST(JpxImageTest, LayoutsOutOfProportionAreRefusedWithinASmallHeap) {
  const testing::Skeleton cases[] = {
      {.width = 2040, .height = 2040, .tile_width = 8, .tile_height = 8, .components = 16, .levels = 0},
      {.width = 2040, .height = 2040, .tile_width = 2040, .tile_height = 2040, .components = 3,
       .precincts = {0x00, 0x11, 0x11, 0x11, 0x11, 0x11}},
  };
  auto doc = image_test::empty_document();
  for (const testing::Skeleton& k : cases) {
    const std::vector<uint8_t> cs = testing::skeleton_codestream(k);
    const Stream s = image_test::raw_stream(
        "<< /Width 2040 /Height 2040 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /JPXDecode >>",
        image_test::bytes_of(cs));
    testing::reset_heap_peak();
    const int64_t before = testing::heap_live_bytes();
    auto r = load_image(*doc, s, std::nullopt, nullptr, Limits{}, 500, 500);
    const int64_t peak = testing::heap_peak_bytes() - before;
    ASSERT_FALSE(r.ok()) << k.components;
    EXPECT_EQ(r.error().kind(), ErrorKind::Codec);
    EXPECT_EQ(r.error().message().rfind("JPX: decoder records out of proportion", 0), 0u) << r.error().message();
    EXPECT_LT(peak, int64_t{256} << 10) << "peak heap " << peak;
  }
}

// The render's monitor is the decode's stop request: stopped at its n-th
// look, the load ends within a few more looks instead of decoding on.
TEST(JpxImageTest, RenderStopReachesTheDecode) {
  if (!testing::have_tool("opj_compress")) GTEST_SKIP() << "opj_compress missing";
  TempFile raw("noise.raw"), j2k("noise.j2k");
  {
    std::ofstream out(raw.path(), std::ios::binary);
    uint32_t state = 1;
    for (uint32_t i = 0; i < 256 * 256 * 3; ++i) {
      state = state * 1103515245 + 12345;
      out.put(static_cast<char>(state >> 24));
    }
  }
  auto run = testing::run_tool({"timeout", "60", "opj_compress", "-i", raw.path().string(), "-o", j2k.path().string(),
                                "-F", "256,256,3,8,u", "-t", "32,32"});
  ASSERT_TRUE(run && run->exit_code == 0);
  std::ifstream in(j2k.path(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Stream s = image_test::raw_stream(
      "<< /Width 256 /Height 256 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /JPXDecode >>", bytes);
  // Counts its looks; asks to stop from look `stop_at` on.
  struct LookCounter final : RenderMonitor {
    explicit LookCounter(int at) : stop_at(at) {}
    bool should_stop() override { return ++looks >= stop_at; }
    int stop_at;
    int looks = 0;
  };
  auto doc = image_test::empty_document();
  LookCounter free_run(std::numeric_limits<int>::max());
  ASSERT_TRUE(load_image(*doc, s, std::nullopt, nullptr, Limits{}, kInf, kInf, &free_run).ok());
  ASSERT_GE(free_run.looks, 8);
  for (int stop_at : {1, free_run.looks / 2}) {
    LookCounter monitor(stop_at);
    auto r = load_image(*doc, s, std::nullopt, nullptr, Limits{}, kInf, kInf, &monitor);
    ASSERT_FALSE(r.ok()) << stop_at;
    EXPECT_EQ(r.error().message(), "JPX: decode stopped by the caller");
    EXPECT_LE(monitor.looks - stop_at, 4) << stop_at;
  }
}

}  // namespace huge_image_test
}  // namespace
}  // namespace kx
