#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "../sfnt/test_font_builder.h"
#include "kx/font/font_program.h"
#include "kx/font/program_cache_loads.h"
#include "kx/testing/corpus.h"

namespace kx {
namespace {

TEST(ProgramCache, ParsesEachFileFaceOnce) {
  testing::TempDir dir;
  auto bytes = testing::make_small_font().bytes();
  auto path = dir.file("a.ttf").string();
  testing::write_file(path, as_chars(bytes));

  FontProgramPtr first = load_font_program_cached(path, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(load_font_program_cached(path, 0), first);
  // Another face is another key (a single font's face 1 loads rebuilt as face 0).
  FontProgramPtr face1 = load_font_program_cached(path, 1);
  ASSERT_NE(face1, nullptr);
  EXPECT_NE(face1, first);
  EXPECT_EQ(load_font_program_cached(path, 1), face1);

  // A failure is remembered: the file appearing later changes nothing until
  // the cache is next emptied.
  auto late = dir.file("late.ttf").string();
  EXPECT_EQ(load_font_program_cached(late, 0), nullptr);
  testing::write_file(late, as_chars(bytes));
  EXPECT_EQ(load_font_program_cached(late, 0), nullptr);

  // Filling it to 256 entries and inserting one more empties it first.
  while (font_program_cache_size() < kFontProgramCacheCapacity) {
    load_font_program_cached(dir.file("missing").string(), uint32_t(font_program_cache_size()));
  }
  EXPECT_EQ(load_font_program_cached(path, 7), load_font_program_cached(path, 7));
  EXPECT_EQ(font_program_cache_size(), 1u);
  EXPECT_NE(load_font_program_cached(late, 0), nullptr) << "loaded again after the cache was emptied";
  EXPECT_NE(load_font_program_cached(path, 0), first) << "a new program";
  EXPECT_EQ(first->glyph_count(), 3u) << "holders keep theirs";
}

TEST(ProgramCache, ConcurrentLoads) {
  testing::TempDir dir;
  auto bytes = testing::make_small_font().bytes();
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    paths.push_back(dir.file("f" + std::to_string(i) + ".ttf").string());
    testing::write_file(paths.back(), as_chars(bytes));
  }
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        auto p = load_font_program_cached(paths[size_t(i + t) % paths.size()], 0);
        if (!p || !p->glyph_path(1)) ++failures;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
}

// Threads that miss together read the file once and share that one
// program, which every document then uses read-only.
TEST(ProgramCache, ThreadsMissingTogetherShareOneLoad) {
  testing::TempDir dir;
  const std::string path = dir.file("shared.ttf").string();
  testing::write_file(path, as_chars(testing::make_small_font().bytes()));
  const size_t loads_before = font_program_file_loads();
  std::atomic<bool> go{false};
  std::vector<FontProgramPtr> got(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < got.size(); ++t) {
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      got[t] = load_font_program_cached(path, 0);
      if (got[t]) got[t]->glyph_path(1);
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  ASSERT_NE(got[0], nullptr);
  for (const FontProgramPtr& p : got) EXPECT_EQ(p, got[0]);
  EXPECT_EQ(font_program_file_loads() - loads_before, 1u);
}

}  // namespace
}  // namespace kx
