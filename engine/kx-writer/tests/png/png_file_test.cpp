/*
 * Tests PNG output to a sink and to a file on disk. Sink output must equal the bytes that
 * `write_png` returns in memory. A save must either replace the target completely or leave its old
 * contents alone, and in both cases leave no extra file in the folder. The fixture gives each test
 * an empty directory, so counting its entries shows any leftovers.
 */
#include "kx/writer/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "png_test_util.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using Bytes8 = std::vector<uint8_t>;

Bytes8 read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes8(std::istreambuf_iterator<char>(in), {});
}

class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory,
    // which `TearDown` deletes with all its contents.
    dir_ = fs::path(::testing::TempDir()) / ("kx_png_file_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Counts direct entries only, without going into subfolders.
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(PngFile, SinkOutputIsTheInMemoryFile) {
  const Pixmap p = png_test::page_like(900, 500, ColorKind::rgb(), false, 4);
  for (PngCompression choice : {PngCompression::fast(), PngCompression::stored(), PngCompression::with_level(7)}) {
    const PngOptions options = PngOptions::from_compression(choice);
    const PngLayout layout = *plan_png(p, options);
    MemorySink sink;
    ASSERT_TRUE(write_png_to_sink(layout, options, sink, 3).ok());
    // Both sides use three threads, because the bytes may depend on the thread count.
    EXPECT_EQ(sink.bytes(), *write_png(layout, options, 3));
  }
}

TEST_F(PngFile, SavingReplacesTheTargetWhole) {
  const fs::path target = dir_ / "page.png";
  // The temporary stream closes here, so the old contents are on disk before the save.
  std::ofstream(target) << "old contents";
  const Pixmap p = png_test::page_like(300, 400, ColorKind::gray(), true, 2);
  ASSERT_TRUE(save_pixmap_png(p, target.string(), PngCompression::default_choice()).ok());
  const auto decoded = png_test::decode_png(read_file(target));
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.colour_type, 4);
  EXPECT_EQ(decoded.samples, png_test::expected_samples(p, false));
  EXPECT_EQ(entries(), 1u);  // no temporary file left beside it
}

TEST_F(PngFile, AFailedSaveLeavesTheTargetAsItWas) {
  const fs::path target = dir_ / "page.png";
  std::ofstream(target) << "old contents";
  Pixmap lab = *Pixmap::create(3, 3, ColorKind::lab(), false);
  const Status refused = save_pixmap_png(lab, target.string(), PngCompression::fast());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().to_string(), "unsupported: PNG output from Lab pixmap");
  // The refused pixmap must not have truncated or replaced the target.
  EXPECT_EQ(read_file(target), (Bytes8{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't', 's'}));
  const Pixmap p = png_test::page_like(30, 40, ColorKind::rgb(), false);
  // The parent folder does not exist and must not be created; the save fails with an I/O error
  // instead.
  const Status missing = save_pixmap_png(p, (dir_ / "no such folder" / "x.png").string(), PngCompression::fast());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind(), ErrorKind::Io);
  // Only the old target remains after both failures.
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace kx
