/*
 * Checks the corpus manifest against the disk: 400 entries, each present with its recorded size,
 * 60 of them marked encrypted.
 */
#include "kx/testing/corpus.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kx::testing {
namespace {

TEST(CorpusTest, ManifestListsExistingFiles) {
  const auto& files = corpus_manifest();
  ASSERT_EQ(files.size(), 400u);
  int encrypted = 0;
  for (const auto& f : files) {
    // Stops here on a missing file, because file_size would throw.
    ASSERT_TRUE(std::filesystem::exists(f.full_path())) << f.path;
    EXPECT_EQ(std::filesystem::file_size(f.full_path()), f.bytes) << f.path;
    encrypted += f.encrypted;
  }
  EXPECT_EQ(encrypted, 60);
}

}  // namespace
}  // namespace kx::testing
