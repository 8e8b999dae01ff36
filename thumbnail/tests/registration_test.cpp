// Registration: the thumbnailer file written, recognised and removed, a
// file of another program left alone, and what we write read back by GLib
// as a file browser reads it.
#include "registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "glib_entry.h"
#include "kx/testing/corpus.h"

namespace kestrel::thumbnail {
namespace {

namespace fs = std::filesystem;
using kx::testing::read_file;
using kx::testing::TempDir;
using kx::testing::write_file;

// The order of the names is whatever the directory iterator yields, so callers compare against one
// name or none. A missing folder makes the iterator throw, which fails the test that listed it.
std::vector<std::string> folder_listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// Walks one folder through its whole life, each step building on the last: created, file written,
// file replaced, file removed, then removed again with nothing there.
TEST(Registration, InstallWritesExactlyOneFileAndUninstallRemovesIt) {
  TempDir dir;
  const fs::path folder = dir.path() / "data" / "thumbnailers";  // missing: made by install
  ASSERT_TRUE(install_in(folder.string(), "/opt/kestrel/bin").ok());
  EXPECT_EQ(folder_listing(folder), std::vector<std::string>{"kestrel.thumbnailer"});
  EXPECT_EQ(read_file(folder / "kestrel.thumbnailer"),
            "[Thumbnailer Entry]\n"
            "TryExec=/opt/kestrel/bin/KestrelThumb\n"
            "Exec=/opt/kestrel/bin/KestrelThumb -s %s %i %o\n"
            "MimeType=application/pdf;\n");
  // The mask keeps the nine read, write and execute bits, so the file must be exactly 0644: anyone
  // may read it, only the owner may write it.
  EXPECT_EQ(fs::status(folder / "kestrel.thumbnailer").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // The folder that install had to create is private to its owner (0700), although the file in it
  // is readable by all.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(status_in(folder.string()), Registration::Ours);

  // Installing again replaces the file (another folder now) and leaves nothing beside it.
  ASSERT_TRUE(install_in(folder.string(), "/usr/lib/kestrel/").ok());
  // The listing is compared whole, so a temporary file left behind by the replacement would show
  // up here as a second name.
  EXPECT_EQ(folder_listing(folder), std::vector<std::string>{"kestrel.thumbnailer"});
  // The folder was given with a trailing slash this time; the program path must still be joined
  // with a single one.
  EXPECT_NE(read_file(folder / "kestrel.thumbnailer").find("Exec=/usr/lib/kestrel/KestrelThumb -s"), std::string::npos);

  ASSERT_TRUE(uninstall_in(folder.string()).ok());
  // Listing the folder also shows that uninstall takes away the file and keeps the folder, since a
  // missing folder would throw.
  EXPECT_TRUE(folder_listing(folder).empty());
  EXPECT_EQ(status_in(folder.string()), Registration::Off);
  EXPECT_TRUE(uninstall_in(folder.string()).ok()) << "nothing to remove is a success";
  EXPECT_TRUE(uninstall_in((dir.path() / "never made").string()).ok());
}

// Each case is judged twice, by the status and by what uninstall then does to the file, so the two
// must agree on what counts as ours.
TEST(Registration, FilesOfOtherProgramsAreLeftAlone) {
  struct Case {
    const char* what;
    // A std::string and not a C string, because the binary case holds zero bytes: its explicit
    // length of 10 keeps the two at the end, which would otherwise be cut off.
    std::string text;
    Registration expected;
  };
  // A file is ours when the first word of Exec in the [Thumbnailer Entry] group, once unquoted,
  // has KestrelThumb as its last path component. So "/my apps/KestrelThumb" in quotes counts
  // whatever the folder, while /opt/KestrelThumbnailer, or /usr/bin/other with /opt/KestrelThumb
  // as an argument, does not.
  const Case cases[] = {
      {"another thumbnailer", "[Thumbnailer Entry]\nTryExec=evince-thumbnailer\nExec=evince-thumbnailer -s %s %u %o\n",
       Registration::Other},
      {"our name as an argument only", "[Thumbnailer Entry]\nExec=/usr/bin/other /opt/KestrelThumb %i %o\n",
       Registration::Other},
      {"our name as a prefix", "[Thumbnailer Entry]\nExec=/opt/KestrelThumbnailer -s %s %i %o\n", Registration::Other},
      {"Exec in another group", "[Desktop Entry]\nExec=/opt/KestrelThumb -s %s %i %o\n[Thumbnailer Entry]\nExec=x\n",
       Registration::Other},
      {"no group", "Exec=/opt/KestrelThumb -s %s %i %o\n", Registration::Other},
      {"unclosed quote", "[Thumbnailer Entry]\nExec=\"/opt/KestrelThumb -s %s %i %o\n", Registration::Other},
      {"not text", std::string("\x89PNG\r\n\x1a\n\0\0", 10), Registration::Other},
      {"ours, quoted, another folder", "[Thumbnailer Entry]\nExec=\"/my apps/KestrelThumb\" -s %s %i %o\n",
       Registration::Ours},
      {"ours with comments and spaces", "# made by hand\n[Thumbnailer Entry]\n  Exec = /x/KestrelThumb -s %s %i %o\n",
       Registration::Ours},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path file = dir.file("kestrel.thumbnailer");
    write_file(file, c.text);
    EXPECT_EQ(status_in(dir.path().string()), c.expected) << c.what;
    // Uninstall reports success for a foreign file too, so its result does not tell whether
    // anything was removed; the checks below do.
    ASSERT_TRUE(uninstall_in(dir.path().string()).ok()) << c.what;
    if (c.expected == Registration::Other) {
      ASSERT_TRUE(fs::exists(file)) << c.what;
      // Compared byte for byte, so a file that was kept but rewritten would fail as well.
      EXPECT_EQ(read_file(file), c.text) << c.what;
    } else {
      EXPECT_FALSE(fs::exists(file)) << c.what;
    }
  }
}

// A round trip: whatever quoting install applies, the reader must get back the plain program path.
// One folder contains "%s" itself, which must come back as text and not be replaced by the size.
TEST(Registration, FileBrowsersReadTheProgramBack) {
  // Folders with characters that need the quoting and escapes of the format.
  const std::string folders[] = {
      "/opt/kestrel",
      "/home/a user/My Apps",
      "/tmp/q\"uote/back\\slash",
      "/tmp/$HOME`x`/100%/s%s",
      "/tmp/한글 폴더/'single'",
  };
  for (const std::string& folder : folders) {
    TempDir dir;
    ASSERT_TRUE(install_in(dir.path().string(), folder).ok()) << folder;
    const std::string file = (dir.path() / "kestrel.thumbnailer").string();
    const std::string program = folder + "/KestrelThumb";
    // TryExec holds a bare path while Exec holds a command line, so the two need different
    // escaping; both must still lead to the same program.
    EXPECT_EQ(test::entry_key(file, "TryExec"), program);
    EXPECT_EQ(test::entry_key(file, "MimeType"), "application/pdf;");
    const auto argv = test::thumbnailer_command(file, 256, "/in dir/a.pdf", "/out/b.png");
    ASSERT_TRUE(argv) << folder;
    // Five arguments exactly: 256 takes the place of %s, and the input path with its space stays
    // one argument.
    EXPECT_EQ(*argv, (std::vector<std::string>{program, "-s", "256", "/in dir/a.pdf", "/out/b.png"}));
    EXPECT_EQ(status_in(dir.path().string()), Registration::Ours) << folder;
  }
}

TEST(Registration, RefusesFoldersItCannotWrite) {
  TempDir dir;
  // The first two are not absolute paths. The other two hold control characters; a newline would
  // end the key's line in the middle of the path.
  for (const std::string folder : {"relative/bin", "", "/tmp/new\nline", "/tmp/tab\there"}) {
    EXPECT_FALSE(install_in(dir.path().string(), folder).ok()) << folder;
  }
  // A refusal comes without traces: none of the four attempts may leave even a partial file.
  EXPECT_TRUE(folder_listing(dir.path()).empty());
  // A file where the folder should be.
  write_file(dir.file("plain"), "x");
  // The first call finds a plain file in the folder's place, the second would have to create a
  // folder beneath one. Both must come back as errors.
  EXPECT_FALSE(install_in((dir.path() / "plain").string(), "/opt").ok());
  EXPECT_FALSE(install_in((dir.path() / "plain" / "sub").string(), "/opt").ok());
}

// The steps build on each other: no file at all, the machine's only, a foreign user file over it,
// and finally the user's own without the machine's.
TEST(Registration, TheUsersFileHidesTheMachines) {
  TempDir user, machine;
  EXPECT_EQ(effective_status_in(user.path().string(), machine.path().string()), Registration::Off);
  ASSERT_TRUE(install_in(machine.path().string(), "/usr/lib/kestrel").ok());
  EXPECT_EQ(effective_status_in(user.path().string(), machine.path().string()), Registration::Ours);
  write_file(user.file("kestrel.thumbnailer"), "[Thumbnailer Entry]\nExec=other %i %o\n");
  // The user's file decides even when it belongs to another program; the machine's valid file is
  // not used as a fallback.
  EXPECT_EQ(effective_status_in(user.path().string(), machine.path().string()), Registration::Other);
  // Installing replaces a foreign file of the same name, whereas uninstall would have left it in
  // place.
  ASSERT_TRUE(install_in(user.path().string(), "/opt/kestrel").ok());
  // With the machine's file gone, the last status can come only from the user's file.
  ASSERT_TRUE(uninstall_in(machine.path().string()).ok());
  EXPECT_EQ(effective_status_in(user.path().string(), machine.path().string()), Registration::Ours);
}

// Only the machine's own file with none of the user's is on for everyone.
TEST(Registration, OnForEveryUserOnlyByTheMachinesFileAlone) {
  struct Case {
    const char* user;     // the user's file: "", "ours" or "other"
    const char* machine;  // the machine's file, likewise
    bool for_everyone;
  };
  // A user's file makes the answer false even when it is ours, as in {"ours", "ours"}, because it
  // then hides the machine's file for that user.
  const Case cases[] = {
      {"", "", false}, {"", "ours", true}, {"ours", "ours", false},
      {"other", "ours", false}, {"", "other", false}, {"ours", "", false},
  };
  for (const Case& c : cases) {
    TempDir user, machine;
    // Prepares both folders with the same code. An empty kind matches neither branch and leaves
    // its folder without a file.
    for (const auto& [kind, folder] : {std::pair{c.user, &user}, std::pair{c.machine, &machine}}) {
      if (std::string(kind) == "ours")
        ASSERT_TRUE(install_in(folder->path().string(), "/usr/lib/kestrel").ok());
      else if (std::string(kind) == "other")
        write_file(folder->file("kestrel.thumbnailer"), "[Thumbnailer Entry]\nExec=other %i %o\n");
    }
    EXPECT_EQ(on_for_every_user_in(user.path().string(), machine.path().string()), c.for_everyone)
        << "user '" << c.user << "', machine '" << c.machine << "'";
  }
}

// The steps change the process environment one after another, and each expectation depends on the
// settings made before it. The folder has to be worked out afresh on every call for them to hold.
TEST(Registration, UserFolderFollowsTheBaseDirectoryRules) {
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  // Both variables are set here, and XDG_DATA_HOME wins over HOME.
  EXPECT_EQ(thumbnailers_folder(Scope::User).value(), "/data/home/thumbnailers");
  ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  EXPECT_EQ(thumbnailers_folder(Scope::User).value(), "/home/someone/.local/share/thumbnailers");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(thumbnailers_folder(Scope::User).value(), "/home/someone/.local/share/thumbnailers");
  // HOME is still set at this point, yet the machine's folder does not depend on it.
  EXPECT_EQ(thumbnailers_folder(Scope::System).value(), "/usr/share/thumbnailers");
  ::unsetenv("HOME");
  // With neither variable left there is nothing to build the user's folder from, so the result is
  // an error and not a guessed path.
  EXPECT_FALSE(thumbnailers_folder(Scope::User).ok());
}

}  // namespace
}  // namespace kestrel::thumbnail
