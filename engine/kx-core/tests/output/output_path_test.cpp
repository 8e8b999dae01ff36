// Output formats by name and the checks on an output path made before a
// conversion writes anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kx/core/output_path.h"

namespace kx::conversion {
namespace {
namespace output_path_test {

namespace fs = std::filesystem;

// Gives a test its own folder, which goes away with everything in it when the test ends, also when
// a failed ASSERT returns early.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the generated name over the X's, so the template has to be a writable array
    // and not a string literal.
    char tmpl[] = "/tmp/kx-outpath-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken write permission away and left before giving it back, and then
    // remove_all could not delete the entries. The error_code overloads keep the destructor from
    // throwing.
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
  // Counts direct entries only: a file inside a subfolder does not show up here. The tests use the
  // number to notice a file or folder that a check left behind.
  size_t entries() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path)) ++n;
    return n;
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// The temporary stream is closed at the end of the statement, so the one-byte file is on disk when
// this returns.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// A success becomes "(ok)", so a comparison with an expected message fails with readable text
// instead of asking an ok status for its error.
std::string message_of(const Status& s) { return s.ok() ? "(ok)" : s.error().message(); }

TEST(OutputFormat, ParsesNamesCaseInsensitivelyWithoutTrimming) {
  struct Case {
    const char* name;
    bool ok;
    OutputFormat::Value value;
    const char* message;
  };
  // In the failing rows `value` is a placeholder that is not compared. Their messages show the
  // name lower-cased, 'jpeg' for "Jpeg", with the leading space of " pdf" kept.
  const Case cases[] = {
      {"pdf", true, OutputFormat::Pdf, ""},      {"PDF", true, OutputFormat::Pdf, ""},
      {"Docx", true, OutputFormat::Docx, ""},    {"Txt", true, OutputFormat::Text, ""},
      {"TEXT", true, OutputFormat::Text, ""},    {"png", true, OutputFormat::Png, ""},
      {"ocr", true, OutputFormat::Ocr, ""},      {" pdf", false, OutputFormat::Pdf, "unknown format ' pdf'"},
      {"Jpeg", false, OutputFormat::Pdf, "unknown format 'jpeg'"},
      {"", false, OutputFormat::Pdf, "unknown format ''"},
  };
  for (const Case& c : cases) {
    Result<OutputFormat> f = OutputFormat::parse(c.name);
    // Has to be an ASSERT: the branches below read the value or the error according to c.ok, which
    // is valid only when f agrees.
    ASSERT_EQ(f.ok(), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(f->value(), c.value) << c.name;
    } else {
      EXPECT_EQ(f.error().kind(), ErrorKind::InvalidArgument);
      EXPECT_EQ(f.error().message(), c.message);
    }
  }
  // "txt" and "text" both parse to Text, but only one of them is its display name.
  EXPECT_EQ(OutputFormat(OutputFormat::Text).display_name(), "txt");
  EXPECT_EQ(OutputFormat(OutputFormat::Docx).display_name(), "docx");
}

TEST(OutputPath, LocationFailuresNameThePathAndFolder) {
  TempDir dir;
  touch(dir.file("plain"));
  fs::create_directory(dir.path / "sub");
  const std::string missing = dir.file("missing");
  struct Case {
    std::string output;
    ErrorKind kind;
    std::string message;
  };
  // The messages contain the temporary folder's path, so the rows are built at run time. They
  // cover a parent that is missing, a parent that is a plain file, and an output that is itself a
  // folder.
  const std::vector<Case> cases = {
      {"", ErrorKind::InvalidArgument, "output path is empty"},
      {missing + "/out.pdf", ErrorKind::Io,
       "cannot create '" + missing + "/out.pdf': directory '" + missing + "' does not exist"},
      {dir.file("plain") + "/out.pdf", ErrorKind::Io,
       "cannot create '" + dir.file("plain") + "/out.pdf': '" + dir.file("plain") + "' is not a directory"},
      {dir.file("sub"), ErrorKind::Io, "cannot create '" + dir.file("sub") + "': it is a directory"},
  };
  for (const Case& c : cases) {
    const Status s = check_output_path(c.output);
    ASSERT_FALSE(s.ok()) << c.output;
    EXPECT_EQ(s.error().kind(), c.kind) << c.output;
    EXPECT_EQ(s.error().message(), c.message);
  }
  // Just "plain" and "sub": the failed checks neither created the missing folder nor left a file.
  EXPECT_EQ(dir.entries(), 2u);
}

TEST(OutputPath, WritableFolderPassesAndLeavesNoProbe) {
  TempDir dir;
  EXPECT_TRUE(check_output_path(dir.file("out.pdf")).ok());
  touch(dir.file("existing.pdf"));
  EXPECT_TRUE(check_output_path(dir.file("existing.pdf")).ok()) << "an existing file may be replaced";
  // Only existing.pdf is there, so the check of out.pdf did not leave that file behind either.
  EXPECT_EQ(dir.entries(), 1u);
  // A bare name is checked against the current folder.
  EXPECT_EQ(output_folder("out.pdf"), ".");
  EXPECT_EQ(output_folder("a/out.pdf"), "a");
}

TEST(OutputPath, UnwritableFolderCarriesTheSystemReason) {
  // /sys refuses new files even to root; a mode-0500 folder does for others.
  const Status s = check_output_path("/sys/kx-out.pdf");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().kind(), ErrorKind::Io);
  // rfind with position 0 tests for a prefix. The system's reason follows the last colon and is
  // left open, since it depends on the machine.
  EXPECT_EQ(message_of(s).rfind("cannot create '/sys/kx-out.pdf': directory '/sys' is not writable: ", 0), 0u)
      << message_of(s);
  // Permission bits do not stop root from writing, so this half would fail when run as root.
  if (::geteuid() != 0) {
    TempDir dir;
    // Read and execute without write: the folder can still be entered and listed, but no file can
    // be created in it.
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    const Status r = check_output_path(dir.file("out.pdf"));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(message_of(r).find("is not writable: "), std::string::npos);
    fs::permissions(dir.path, fs::perms::owner_all);
    EXPECT_EQ(dir.entries(), 0u);
  }
}

TEST(OutputPath, InputUnderAnotherSpellingIsRefused) {
  TempDir dir;
  fs::create_directory(dir.path / "sub");
  const std::string input = dir.file("in.pdf");
  touch(input);
  // "sub" has to exist, because the system resolves "sub/.." through the real folder.
  const std::string via_dotdot = dir.file("sub/../in.pdf");
  // The two paths differ as text, so this passes only if the check looks at which file they lead
  // to. The symbolic and hard links below test the same rule.
  const Status s = refuse_input_as_output(input, via_dotdot);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().kind(), ErrorKind::InvalidArgument);
  EXPECT_EQ(s.error().message(), "output '" + via_dotdot + "' is the input file; refusing to overwrite it");
  EXPECT_TRUE(refuse_input_as_output(input, dir.file("new.pdf")).ok()) << "an output not yet made is never refused";
  // An existing folder is not the input, so this check lets it pass; check_output_path is the one
  // that refuses folders.
  EXPECT_TRUE(refuse_input_as_output(input, dir.file("sub")).ok());
  const fs::path link = dir.path / "link.pdf";
  fs::create_symlink(input, link);
  EXPECT_FALSE(refuse_input_as_output(input, link.string()).ok()) << "a link to the input is the input";
  const fs::path hard = dir.path / "hard.pdf";
  fs::create_hard_link(input, hard);
  EXPECT_FALSE(refuse_input_as_output(input, hard.string()).ok()) << "a hard link is the input too";
  EXPECT_FALSE(check_page_outputs(input, std::vector<std::string>{hard.string()}).ok());
}

TEST(OutputPath, PageOutputsProbeEachFolderAndRefuseTheInput) {
  TempDir dir;
  fs::create_directory(dir.path / "a");
  fs::create_directory(dir.path / "b");
  const std::string input = dir.file("in.pdf");
  touch(input);
  // Two outputs share folder "a" and the third lies in "b", so both a repeated and a new folder
  // occur in one call.
  const std::vector<std::string> fine = {dir.file("a/p1.png"), dir.file("a/p2.png"), dir.file("b/p3.png")};
  EXPECT_TRUE(check_page_outputs(input, fine).ok());

  // The input comes second, after a good path, so a check of the first entry alone would miss it.
  const std::vector<std::string> with_input = {dir.file("a/p1.png"), dir.file("a/../in.pdf")};
  const Status s = check_page_outputs(input, with_input);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message(), "output '" + with_input[1] + "' is the input file; refusing to overwrite it");

  const std::vector<std::string> with_folder = {dir.file("a")};
  EXPECT_EQ(message_of(check_page_outputs(input, with_folder)), "cannot create '" + dir.file("a") + "': it is a directory");

  // Folder "c" is never created, and again the bad path follows a good one.
  const std::vector<std::string> missing = {dir.file("a/p1.png"), dir.file("c/p2.png")};
  EXPECT_NE(message_of(check_page_outputs(input, missing)).find("does not exist"), std::string::npos);
  // Only the input file and the two folders: no probe file stayed.
  EXPECT_EQ(dir.entries(), 3u);
}

TEST(OutputPath, PathContextWrapsOnlyIoFailures) {
  EXPECT_TRUE(with_path_context_result(Status{}, "cannot write", "x").ok());
  // Io is the one kind that gains the action and the path; the codec error below keeps its message
  // unchanged.
  const Status io = with_path_context_result(Error::io("disk full"), "cannot write", "/t/x.png");
  EXPECT_EQ(message_of(io), "cannot write '/t/x.png': disk full");
  const Status other = with_path_context_result(Error::codec("bad"), "cannot write", "/t/x.png");
  EXPECT_EQ(message_of(other), "bad");
}

}  // namespace output_path_test
}  // namespace
}  // namespace kx::conversion
