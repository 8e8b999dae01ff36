// The temporaries a killed save leaves beside its target go at the next
// save of that target; everything else there stays, a save running at the
// same time above all. A lock taken here through a descriptor of its own
// stands for another process's: flock locks belong to the opened file, not
// to the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "kx/testing/corpus.h"
#include "kx/writer/replace_file.h"

namespace kx {
namespace {

const std::string kHex = "0123456789abcdef0123456789abcdef";

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Opens the file and takes the exclusive lock a writer holds; -1 if another has it.
int locked(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    errno = why;
    return -1;
  }
  return fd;
}

enum class Kind { File, Locked, Link, Folder, OtherUsers };

TEST(ReplaceFile, ASaveRemovesOnlyTheTargetsUnheldTemporaries) {
  struct Case {
    const char* what;
    std::string name;
    Kind kind;
    bool removed;
  } cases[] = {
      {"a killed save's temporary", ".a.pdf." + kHex + ".tmp", Kind::File, true},
      {"a temporary a live save holds", ".a.pdf." + kHex + ".tmp", Kind::Locked, false},
      {"another target's temporary", ".b.pdf." + kHex + ".tmp", Kind::File, false},
      {"a target whose name ends the same", "..a.pdf." + kHex + ".tmp", Kind::File, false},
      {"31 hex digits", ".a.pdf." + kHex.substr(1) + ".tmp", Kind::File, false},
      {"33 hex digits", ".a.pdf.0" + kHex + ".tmp", Kind::File, false},
      {"capital hex digits", ".a.pdf.0123456789ABCDEF0123456789abcdef.tmp", Kind::File, false},
      {"not hex", ".a.pdf.0123456789abcdeg0123456789abcdef.tmp", Kind::File, false},
      {"no leading dot", "a.pdf." + kHex + ".tmp", Kind::File, false},
      {"another ending", ".a.pdf." + kHex + ".tmx", Kind::File, false},
      {"a link named like a temporary", ".a.pdf." + kHex + ".tmp", Kind::Link, false},
      {"a folder named like a temporary", ".a.pdf." + kHex + ".tmp", Kind::Folder, false},
      {"another user's temporary", ".a.pdf." + kHex + ".tmp", Kind::OtherUsers, false},
  };
  for (const Case& c : cases) {
    // A failed save clears the leftovers as a finished one does, and leaves
    // nothing of its own.
    for (const bool fails : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fails ? ", failed save" : ", finished save"));
      testing::TempDir dir;
      const std::string target = dir.file("a.pdf").string();
      testing::write_file(target, "old");
      const std::filesystem::path planted = dir.file(c.name);
      const std::filesystem::path victim = dir.file("victim.txt");
      testing::write_file(victim, "victim");
      int held = -1;
      switch (c.kind) {
        case Kind::File:
          testing::write_file(planted, "left by a killed save");
          break;
        case Kind::Locked:
          testing::write_file(planted, "being written");
          held = locked(planted);
          ASSERT_GE(held, 0);
          break;
        case Kind::Link:
          std::filesystem::create_symlink(victim, planted);
          break;
        case Kind::Folder:
          std::filesystem::create_directory(planted);
          break;
        case Kind::OtherUsers:
          testing::write_file(planted, "someone else's");
          // Only root can give a file away: elsewhere the row is passed over.
          if (::chown(planted.c_str(), 65534, 65534) != 0) continue;
          break;
      }
      const Status saved = replace_file(target, [fails](OutputSink& sink) -> Status {
        KX_TRY(sink.write(as_bytes("new")));
        return fails ? Error::internal("stopped") : Status{};
      });
      EXPECT_EQ(saved.ok(), !fails);
      if (held >= 0) ::close(held);
      EXPECT_EQ(testing::read_file(target), fails ? "old" : "new");
      EXPECT_EQ(testing::read_file(victim), "victim");
      std::set<std::string> expected{"a.pdf", "victim.txt"};
      if (!c.removed) expected.insert(c.name);
      EXPECT_EQ(names_in(dir.path()), expected);
      if (c.kind == Kind::Link) {
        EXPECT_TRUE(std::filesystem::is_symlink(planted));
      }
    }
  }
}

// A second save of the same target while the first writes (another
// process's, as the lock sees it) finds the first's temporary locked and
// leaves it: the first goes on and finishes last.
TEST(ReplaceFile, ASaveMeanwhileLeavesTheWritingOneAlone) {
  testing::TempDir dir;
  const std::string target = dir.file("a.pdf").string();
  testing::write_file(target, "old");
  std::set<std::string> seen_writing;
  bool lock_refused = false;
  Status second;
  const Status first = replace_file(target, [&](OutputSink& sink) -> Status {
    KX_TRY(sink.write(as_bytes("first ")));
    seen_writing = names_in(dir.path());
    for (const std::string& name : seen_writing) {
      if (name == "a.pdf") continue;
      const int fd = locked(dir.file(name));
      lock_refused = fd < 0 && errno == EWOULDBLOCK;
      if (fd >= 0) ::close(fd);
    }
    // The second save removes leftovers before it writes.
    second = replace_file(target, [](OutputSink& s) { return s.write(as_bytes("second")); });
    EXPECT_EQ(testing::read_file(target), "second");
    return sink.write(as_bytes("save"));
  });
  ASSERT_TRUE(second.ok()) << second.error().message();
  ASSERT_TRUE(first.ok()) << first.error().message();
  seen_writing.erase("a.pdf");
  ASSERT_EQ(seen_writing.size(), 1u);
  const std::string temporary = *seen_writing.begin();
  EXPECT_TRUE(std::regex_match(temporary, std::regex(R"(\.a\.pdf\.[0-9a-f]{32}\.tmp)"))) << temporary;
  EXPECT_TRUE(lock_refused) << "the writer holds no lock on " << temporary;
  EXPECT_EQ(testing::read_file(target), "first save");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"a.pdf"});
}

}  // namespace
}  // namespace kx
