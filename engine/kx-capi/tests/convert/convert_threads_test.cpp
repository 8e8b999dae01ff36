// kx_convert to PNG sizes its worker pool from the largest page, a thread
// per 512 KiB of RGB pixels, 3 to 12, seen through the names the pool's
// threads carry ("kx-pool<size>-<index>"). Pools live as long as the
// process, and a pool is used only when smaller than the one its caller is
// in: each test runs in a process of its own, so that the default pool is
// the one it builds, not a smaller one an earlier test built.
#include <dirent.h>
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "convert_fixtures.h"
#include "kx/testing/own_process.h"

namespace kx::capi_convert_test {
namespace {

// The default pool, larger than any conversion pool, so that those are used
// (a pool is used only when smaller than the one its caller is in).
constexpr size_t kDefaultThreads = 16;

// One page of `width` x `height` points with a filled square.
std::string one_page_pdf(int width, int height) {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
             std::to_string(height) + "] /Contents 4 0 R >>\nendobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n0 0 1 rg 72 72 100 100 re f\nendstream\nendobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

// Pool size -> thread indexes, from the names of this process's threads;
// nothing when the thread list cannot be read.
std::optional<std::map<size_t, std::set<size_t>>> pool_threads() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return std::nullopt;
  std::map<size_t, std::set<size_t>> pools;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    size_t size = 0, index = 0;
    if (std::sscanf(name.c_str(), "kx-pool%zu-%zu", &size, &index) == 2) pools[size].insert(index);
  }
  closedir(tasks);
  return pools;
}

// The pools other than the default one.
std::map<size_t, std::set<size_t>> conversion_pools(std::map<size_t, std::set<size_t>> pools) {
  pools.erase(kDefaultThreads);
  return pools;
}

// Converts a one-page file of the given size and checks the page and the
// pools the process then holds: the default pool (if built) and the
// conversion's pool of `expected` threads, no other.
void expect_pool_for_page(int width_pt, int height_pt, uint32_t width_px, uint32_t height_px, size_t expected) {
  setenv("KXPDF_THREADS", std::to_string(kDefaultThreads).c_str(), 1);
  const std::optional<std::map<size_t, std::set<size_t>>> before = pool_threads();
  if (!before) GTEST_SKIP() << "/proc/self/task is unreadable; thread names not checked";
  const TempDir dir;
  write_file(dir.file("in.pdf"), one_page_pdf(width_pt, height_pt));
  ASSERT_EQ(kx_convert(dir.file("in.pdf").c_str(), dir.file("p.png").c_str(), "png", nullptr), 0) << last_error();
  const PngHeader header = png_header(dir.file("p1.png"));
  EXPECT_EQ(header.width, width_px);
  EXPECT_EQ(header.height, height_px);

  const std::optional<std::map<size_t, std::set<size_t>>> after = pool_threads();
  ASSERT_TRUE(after);
  // Pools the process held before stay.
  std::map<size_t, std::set<size_t>> wanted = conversion_pools(*before);
  for (size_t i = 0; i < expected; ++i) wanted[expected].insert(i);
  EXPECT_EQ(conversion_pools(*after), wanted);
}

// 3 x 2000 x 3000 bytes need 35 threads: the most, 12.
TEST(ConvertThreads, LargePageGetsTheLargestPool) {
  if (!kx::testing::in_own_process()) return;
  expect_pool_for_page(1500, 2250, 2000, 3000, 12);
}

// 3 x 600 x 800 bytes need 3 threads (2.75 rounded up), also the fewest.
TEST(ConvertThreads, SmallPageGetsTheSmallestPool) {
  if (!kx::testing::in_own_process()) return;
  expect_pool_for_page(450, 600, 600, 800, 3);
}

}  // namespace
}  // namespace kx::capi_convert_test
