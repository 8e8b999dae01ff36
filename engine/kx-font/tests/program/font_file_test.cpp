#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "kx/font/font_data.h"
#include "kx/font/font_program.h"
#include "kx/font/sfnt_face.h"
#include "kx/testing/corpus.h"
#include "kx/testing/heap_hooks.h"

namespace kx {
namespace {
namespace font_file_test {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int open_read(const std::filesystem::path& p) { return ::open(p.c_str(), O_RDONLY | O_CLOEXEC); }

TEST(FontFile, ReadsWholeFilesOfEverySize) {
  testing::TempDir dir;
  for (size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{300000}}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 7);
    auto path = dir.file("f" + std::to_string(size));
    testing::write_file(path, bytes);
    int fd = open_read(path);
    ASSERT_GE(fd, 0);
    // The size from the metadata is only a hint: a file that has grown or
    // shrunk since is read to its real end.
    for (uint64_t claimed : {uint64_t{size}, uint64_t{size / 2}, uint64_t{size} + 100}) {
      ::lseek(fd, 0, SEEK_SET);
      int dup = ::dup(fd);
      auto read = read_font_file(dup, claimed);
      ASSERT_TRUE(read) << size;
      EXPECT_EQ(read->view(), bytes) << size << " claimed " << claimed;
      EXPECT_EQ(::fcntl(dup, F_GETFD), -1) << "the handle is closed";
    }
    ::close(fd);
  }
}

TEST(FontFile, Errors) {
  testing::TempDir dir;
  auto big = dir.file("big");
  {
    int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(kMaxFontFileSize) + 1), 0);  // sparse
    ::close(fd);
  }
  auto too_big = FontProgram::from_file(big.string(), 0);
  ASSERT_FALSE(too_big);
  EXPECT_EQ(too_big.error(), Error::font("font file too large"));

  int fd = open_read(big);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(read_font_file(fd, kMaxFontFileSize + 1).error(), Error::font("font file too large"));
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);

  auto missing = FontProgram::from_file(dir.file("missing.ttf").string(), 0);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind(), ErrorKind::Io);

  auto directory = FontProgram::from_file(dir.path().string(), 0);
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error().kind(), ErrorKind::Io);
}

// Large files only the administrator can change are mapped, taking no heap
// for their bytes; any other file is read whole, so that a file someone
// else truncates in place cannot fault a reader. Files owned by root can
// only be made by root: those rows are skipped otherwise.
TEST(FontFile, MapsLargeFilesOnlyTheAdministratorChanges) {
  struct Case {
    const char* why;
    uint64_t size;
    mode_t mode;
    bool owned_by_root;
    bool mapped;
  };
  const uint64_t big = kMapFontFileFrom + 4096;
  const Case cases[] = {
      {"large, root's, read-only to others", big, 0644, true, true},
      {"just at the size", kMapFontFileFrom, 0444, true, true},
      {"just below the size", kMapFontFileFrom - 1, 0644, true, false},
      {"group may write", big, 0664, true, false},
      {"anyone may write", big, 0646, true, false},
      {"another user's", big, 0644, false, false},
  };
  const bool root = ::geteuid() == 0;
  testing::TempDir dir;
  for (const Case& c : cases) {
    if (c.owned_by_root && !root) continue;  // cannot be set up here
    std::string bytes(c.size, '\0');
    for (size_t i = 0; i < bytes.size(); i += 4093) bytes[i] = char(i / 4093);
    const auto path = dir.file("font-" + std::to_string(&c - cases));
    testing::write_file(path, bytes);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (!c.owned_by_root && root) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);  // nobody
    }
    const int fd = open_read(path);
    ASSERT_GE(fd, 0);
    testing::reset_heap_peak();
    const int64_t before = testing::heap_live_bytes();
    auto loaded = map_or_read_font_file(fd);
    const int64_t grown = testing::heap_peak_bytes() - before;
    ASSERT_TRUE(loaded) << c.why;
    EXPECT_EQ(loaded->view(), bytes) << c.why;
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << c.why << ": the handle is closed";
    if (c.mapped) {
      EXPECT_LT(grown, int64_t{1} << 16) << c.why;
    } else {
      EXPECT_GE(grown, int64_t(c.size)) << c.why;
    }
  }
}

TEST(FontFile, InstalledFontsOfAnySizeAreMapped) {
  struct Case {
    const char* path;
    bool installed;
  };
  const Case cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true},
      {"/usr/local/share/fonts/a.otf", true},
      {"/usr/share/fonts", false},
      {"/usr/share/fontsx/a.ttf", false},
      {"/usr/share/fonts/../../../tmp/a.ttf", false},
      {"/tmp/usr/share/fonts/a.ttf", false},
      {"fonts/a.ttf", false},
  };
  for (const Case& c : cases) EXPECT_EQ(in_system_font_folder(c.path), c.installed) << c.path;
  // A small installed file is mapped, not read onto the heap.
  if (!std::filesystem::exists(kDejaVu) || !in_system_font_folder(kDejaVu)) GTEST_SKIP();
  testing::reset_heap_peak();
  const int64_t before = testing::heap_live_bytes();
  auto program = FontProgram::from_file(kDejaVu, 0);
  const int64_t grown = testing::heap_peak_bytes() - before;
  ASSERT_TRUE(program);
  EXPECT_LT(grown, int64_t(std::filesystem::file_size(kDejaVu)) / 2);
}

// Font files are read whole at load: another process truncating or
// rewriting the file afterwards changes nothing for the program.
TEST(FontFile, TruncatedAfterLoad) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP();
  testing::TempDir dir;
  auto path = dir.file("font.ttf");
  std::filesystem::copy_file(kDejaVu, path);
  auto program = FontProgram::from_file(path.string(), 0);
  ASSERT_TRUE(program);
  auto reference = FontProgram::from_file(kDejaVu, 0);
  ASSERT_TRUE(reference);

  ASSERT_EQ(::truncate(path.c_str(), 100), 0);
  testing::write_file(dir.file("other"), "x");
  for (uint32_t g = 0; g < (*program)->glyph_count(); g += 7) {
    auto a = (*program)->glyph_path(g);
    auto b = (*reference)->glyph_path(g);
    ASSERT_EQ(a == nullptr, b == nullptr) << g;
    if (a) {
      EXPECT_EQ(*a, *b) << g;
    }
    EXPECT_EQ((*program)->glyph_record(g).advance(), (*reference)->glyph_record(g).advance()) << g;
  }
  ASSERT_EQ(::truncate(path.c_str(), 0), 0);
  EXPECT_NE((*program)->glyph_path(36), nullptr);
  EXPECT_EQ((*program)->data().size(), std::filesystem::file_size(kDejaVu));
}

}  // namespace font_file_test
}  // namespace
}  // namespace kx
