// Text output past the 4 MiB the conversion holds in memory: watched from
// outside (strace) it goes into an exclusively created temporary file beside
// the target, renamed over the target once complete; on a filesystem that
// fills up part way the conversion fails and the old target stays as it was,
// with no temporary file left.
//
// Both need a process of their own (a tracer, a private mount namespace), so
// the test program runs itself again with one child case selected; a child
// case does nothing unless the variable that names it is set.
#include <gtest/gtest.h>
#include <kxengine.h>
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert_fixtures.h"
#include "kx/testing/scoped_env.h"
#include "kx/testing/tools.h"

namespace kx::capi_convert_test {
namespace {

using kx::testing::have_tool;
using kx::testing::run_tool;

constexpr const char* kChildVar = "KX_CONVERT_SPILL_CHILD";
constexpr const char* kInputVar = "KX_CONVERT_SPILL_INPUT";
constexpr const char* kOutputVar = "KX_CONVERT_SPILL_OUTPUT";
constexpr const char* kPartTag = ".kxpdf-part-";
// Above the spill threshold and above the full filesystem's size.
constexpr uint64_t kFilesystemBytes = 5 << 20;
constexpr uint64_t kMinTextBytes = 5'500'000;

// Six 3000-point pages drawing the same shared content: 900 lines of a
// hundred 10-letter words, about 5.9 MB of text in all. One stream keeps the
// file small and quick to write.
std::string text_heavy_pdf() {
  std::string line = "(";
  for (int w = 0; w < 100; ++w) line += "abcdefghij ";
  line += ") '\n";
  std::string content = "BT /F1 3 Tf 3.2 TL 10 2950 Td\n";
  for (int l = 0; l < 900; ++l) content += line;
  content += "ET\n";
  constexpr int kPages = 6;
  std::string kids, pages;
  for (int i = 0; i < kPages; ++i) {
    const std::string page = std::to_string(10 + i);
    kids += page + " 0 R ";
    pages += "{{object " + page + " 0}} << /Type /Page /Parent 2 0 R /Contents 4 0 R >>\nendobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) +
             " /MediaBox [0 0 3000 3000] /Resources << /Font << /F1 3 0 R >> >> >>\nendobj\n"
             "{{object 3 0}} << /Type /Font /Subtype /Type1 /BaseFont /Courier >>\nendobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n" + content + "endstream\nendobj\n" + pages +
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

using kx::testing::ScopedEnv;

bool is_child(const char* role) {
  const char* value = std::getenv(kChildVar);
  return value && std::string(value) == role;
}

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string self_exe() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// The child's environment: its role, its files, and no leak check at exit
// (LeakSanitizer stops the world with ptrace, which a traced process cannot).
struct ChildEnv {
  ChildEnv(const char* role, const std::string& input, const std::string& output)
      : role_(kChildVar, role),
        input_(kInputVar, input),
        output_(kOutputVar, output),
        asan_("ASAN_OPTIONS", env("ASAN_OPTIONS") + (env("ASAN_OPTIONS").empty() ? "" : ":") + "detect_leaks=0") {}
  ScopedEnv role_, input_, output_, asan_;
};

std::vector<std::string> part_files(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const std::string& name : folder_names(dir)) {
    if (name.find(kPartTag) != std::string::npos) found.push_back(name);
  }
  return found;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The child cases. Their checks fail the child, whose output the parent
// shows.

TEST(ConvertSpillChild, ConvertsWhenAsked) {
  if (!is_child("convert")) {
    GTEST_SKIP() << "runs only as ConvertSpill.SpillsIntoAnExclusiveFileRenamedOntoTheTarget's child";
  }
  ASSERT_EQ(kx_convert(env(kInputVar).c_str(), env(kOutputVar).c_str(), "txt", nullptr), 0) << kx_last_error();
}

TEST(ConvertSpillChild, FailsOnAFullFilesystemWhenAsked) {
  if (!is_child("full")) GTEST_SKIP() << "runs only as ConvertSpill.FullFilesystemKeepsTheOldTarget's child";
  const std::filesystem::path target = env(kOutputVar);
  const std::filesystem::path dir = target.parent_path();
  // A private mount namespace: the small filesystem is seen by this process
  // alone and goes with it.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "NOT PERMITTED: private mount namespace: " << std::strerror(errno);
  }
  const std::string size = "size=" + std::to_string(kFilesystemBytes);
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()) != 0) {
    GTEST_SKIP() << "NOT PERMITTED: tmpfs mount: " << std::strerror(errno);
  }
  const std::string old_bytes = "the old target, which a failed conversion must keep\n";
  write_file(target, old_bytes);

  EXPECT_EQ(kx_convert(env(kInputVar).c_str(), target.c_str(), "txt", nullptr), 1);
  EXPECT_EQ(last_error(), "I/O error: cannot write '" + target.string() + "': No space left on device");
  EXPECT_EQ(read_file(target), old_bytes);
  EXPECT_EQ(part_files(dir), std::vector<std::string>{});
  EXPECT_EQ(folder_names(dir), std::vector<std::string>{target.filename().string()});
}

// The parent cases.

TEST(ConvertSpill, SpillsIntoAnExclusiveFileRenamedOntoTheTarget) {
  if (!have_tool("strace")) GTEST_SKIP() << "strace is not installed";
  const auto probe = run_tool({"strace", "-o", "/dev/null", "true"});
  if (!probe || probe->exit_code != 0) GTEST_SKIP() << "strace cannot trace here (ptrace not permitted)";
  const TempDir dir;
  const std::string in = dir.file("in.pdf").string();
  write_file(in, text_heavy_pdf());
  const std::filesystem::path out_dir = dir.file("out");
  std::filesystem::create_directory(out_dir);
  const std::string target = (out_dir / "out.txt").string();
  const std::string log = dir.file("strace.log").string();

  const ChildEnv child("convert", in, target);
  const auto ran = run_tool({"strace", "-f", "-o", log, "-e", "trace=openat,rename,renameat,renameat2", self_exe(),
                             "--gtest_filter=ConvertSpillChild.ConvertsWhenAsked"});
  ASSERT_TRUE(ran.has_value());
  ASSERT_EQ(ran->exit_code, 0) << ran->out;

  // The part file's open, then the rename of that same name onto the target.
  const std::vector<std::string> lines = lines_of(read_file(log));
  const std::string part_prefix = "\"" + (out_dir / ".out.txt").string() + kPartTag;
  std::string part;
  size_t opened_at = lines.size(), renamed_at = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t at = line.find(part_prefix);
    if (at == std::string::npos) continue;
    const std::string name = line.substr(at + 1, line.find('"', at + 1) - at - 1);
    if (line.find("openat(") != std::string::npos && part.empty()) {
      part = name;
      opened_at = i;
      EXPECT_NE(line.find("O_CREAT"), std::string::npos) << line;
      EXPECT_NE(line.find("O_EXCL"), std::string::npos) << line;
      EXPECT_EQ(line.find("= -1"), std::string::npos) << line;
    } else if (line.find("rename") != std::string::npos && name == part) {
      renamed_at = i;
      EXPECT_NE(line.find(", \"" + target + "\""), std::string::npos) << line;
      // A call another thread's interrupts ends on a later "resumed" line.
      if (line.find("<unfinished") == std::string::npos) {
        EXPECT_NE(line.find(") = 0"), std::string::npos) << line;
      }
    }
  }
  ASSERT_FALSE(part.empty()) << "no " << kPartTag << " file opened in " << out_dir << "; log:\n" << read_file(log);
  EXPECT_LT(opened_at, renamed_at) << part << " is never renamed onto " << target;
  EXPECT_GE(std::filesystem::file_size(target), kMinTextBytes);
  EXPECT_EQ(part_files(out_dir), std::vector<std::string>{});
}

TEST(ConvertSpill, FullFilesystemKeepsTheOldTarget) {
  const TempDir dir;
  const std::string in = dir.file("in.pdf").string();
  write_file(in, text_heavy_pdf());
  const std::filesystem::path small = dir.file("small");
  std::filesystem::create_directory(small);

  const ChildEnv child("full", in, (small / "out.txt").string());
  const auto ran = run_tool({self_exe(), "--gtest_filter=ConvertSpillChild.FailsOnAFullFilesystemWhenAsked"});
  ASSERT_TRUE(ran.has_value());
  if (const size_t at = ran->out.find("NOT PERMITTED: "); at != std::string::npos) {
    GTEST_SKIP() << ran->out.substr(at, ran->out.find('\n', at) - at);
  }
  EXPECT_EQ(ran->exit_code, 0) << ran->out;
  EXPECT_NE(ran->out.find("[  PASSED  ] 1 test"), std::string::npos) << ran->out;
  // The mount went with the child: the folder here stays as created.
  EXPECT_EQ(folder_names(small), std::vector<std::string>{});
}

}  // namespace
}  // namespace kx::capi_convert_test
