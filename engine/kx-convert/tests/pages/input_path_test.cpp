// The input path check: a readable file passes, a folder or a missing path
// fails with an I/O error naming it.
#include <gtest/gtest.h>

#include "kx/convert/input_path.h"
#include "kx/testing/corpus.h"

namespace kx::conversion {
namespace {

TEST(CheckInputPath, FileFolderAndMissingPath) {
  testing::TempDir dir;
  const std::string file = dir.file("in.pdf").string();
  testing::write_file(file, "%PDF-1.7\n");
  EXPECT_TRUE(check_input_path(file).ok());

  const std::string folder = dir.path().string();
  const Status directory = check_input_path(folder);
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error(), Error::io("cannot open '" + folder + "': it is a directory"));

  const std::string missing = dir.file("none/in.pdf").string();
  const Status absent = check_input_path(missing);
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error(), Error::io("cannot open '" + missing + "': No such file or directory"));
}

}  // namespace
}  // namespace kx::conversion
