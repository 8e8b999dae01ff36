// Conversion output: memory until 4 MiB, then a temporary file beside the
// target; the target replaced whole on success, untouched on failure, and
// no temporary file left behind either way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "kx/core/conversion_output.h"
#include "kx/testing/file_size_cap.h"

namespace kx::conversion {
namespace {
namespace conversion_output_test {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/kx-output-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  // Lists the direct children only, sorted because directory_iterator promises no order and the
  // tests compare whole lists.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void write_file(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// The parts of a temporary name ".<file>.kxpdf-<tag>-<pid>-<counter>-<32 hex>.tmp".
struct TempName {
  std::string file, tag, pid, counter, random;
};
// For a name starting .out.kxpdf-part-12-3- the file is out, the tag part, the pid 12 and the
// counter 3. A name that does not fit the pattern gives nullopt, and so does a tag with a dash in
// it, which would make a fifth field.
std::optional<TempName> parse_temp_name(const std::string& name) {
  const size_t mark = name.find(".kxpdf-");
  if (name.empty() || name[0] != '.' || mark == std::string::npos || !name.ends_with(".tmp")) return std::nullopt;
  TempName t;
  t.file = name.substr(1, mark - 1);
  std::vector<std::string> fields;
  // Cuts off the 7 characters of the mark and the 4 of .tmp. The two cannot overlap, as the mark
  // ends in a dash and .tmp starts with a dot, so the length cannot wrap below zero.
  std::string rest = name.substr(mark + 7, name.size() - mark - 7 - 4);
  for (size_t at = 0;;) {
    const size_t dash = rest.find('-', at);
    // For the last field dash is npos; the length is then huge and substr stops at the end of the
    // string.
    fields.push_back(rest.substr(at, dash - at));
    if (dash == std::string::npos) break;
    at = dash + 1;
  }
  if (fields.size() != 4) return std::nullopt;
  const auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
  if (!digits(fields[1]) || !digits(fields[2]) || fields[3].size() != 32 ||
      fields[3].find_first_not_of("0123456789abcdef") != std::string::npos) {
    return std::nullopt;
  }
  t.tag = fields[0], t.pid = fields[1], t.counter = fields[2], t.random = fields[3];
  return t;
}

// Feeds the sink in pieces of at most 100,000 bytes, so 4 MiB takes 42 writes and the threshold is
// reached across calls. The first failed write ends the loop and its status is returned; an n of 0
// writes nothing.
Status write_repeated(SpillWriter& sink, char c, size_t n) {
  const std::string chunk(std::min<size_t>(n, 100'000), c);
  for (size_t done = 0; done < n;) {
    const size_t k = std::min(chunk.size(), n - done);
    KX_TRY(sink.write_all(std::string_view(chunk.data(), k)));
    done += k;
  }
  return {};
}

TEST(ConversionOutput, SmallOutputStaysInMemory) {
  TempDir dir;
  const std::string target = (dir.path / "out.txt").string();
  SpillWriter sink(target);
  ASSERT_TRUE(write_repeated(sink, 'a', 1000));
  EXPECT_FALSE(sink.in_file_mode());
  EXPECT_TRUE(dir.names().empty()) << "nothing on disk before the end";
  ASSERT_TRUE(finish_output(sink, {}));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(read_file(target), std::string(1000, 'a'));
}

TEST(ConversionOutput, SpillsPastFourMebibytesAndReplacesTheTarget) {
  TempDir dir;
  const fs::path target = dir.path / "report.docx";
  write_file(target, "old");
  SpillWriter sink(target.string());
  // The threshold itself still fits in memory; the single byte written next is what moves the sink
  // to a file.
  ASSERT_TRUE(write_repeated(sink, 'b', SpillWriter::kThreshold));
  EXPECT_FALSE(sink.in_file_mode()) << "exactly 4 MiB still in memory";
  ASSERT_TRUE(sink.write_all(std::string_view("c")));
  ASSERT_TRUE(sink.in_file_mode());
  EXPECT_EQ(fs::path(sink.temp_path()).parent_path(), dir.path);
  const auto name = parse_temp_name(fs::path(sink.temp_path()).filename().string());
  ASSERT_TRUE(name) << sink.temp_path();
  EXPECT_EQ(name->file, "report.docx");
  EXPECT_EQ(name->tag, "part");
  EXPECT_EQ(read_file(target), "old") << "target untouched while writing";
  // A seek back overwrites in place (the DOCX writer rewrites a header).
  ASSERT_TRUE(sink.seek(2));
  ASSERT_TRUE(sink.write_all(std::string_view("XY")));
  // Goes back to the end, past the b's and the c. Without this the d would land at offset 4, right
  // after XY, and the size check below would fail.
  ASSERT_TRUE(sink.seek(SpillWriter::kThreshold + 1));
  ASSERT_TRUE(sink.write_all(std::string_view("d")));
  ASSERT_TRUE(finish_output(sink, {}));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"report.docx"});
  const std::string got = read_file(target);
  ASSERT_EQ(got.size(), SpillWriter::kThreshold + 2);
  EXPECT_EQ(got.substr(0, 5), "bbXYb");
  EXPECT_EQ(got.substr(got.size() - 2), "cd");
}

TEST(ConversionOutput, FailedConversionLeavesNothing) {
  // 1000 bytes fail while still in memory, 5 MiB after the temporary file exists, so both ways of
  // giving up are covered.
  for (const size_t size : {size_t{1000}, size_t{5} << 20}) {
    TempDir dir;
    const fs::path target = dir.path / "report.txt";
    write_file(target, "old");
    SpillWriter sink(target.string());
    ASSERT_TRUE(write_repeated(sink, 'x', size));
    const Status s = finish_output(sink, Error::io("page 3 failed"));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), "page 3 failed");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"report.txt"}) << size;
    EXPECT_EQ(read_file(target), "old") << size;
  }
  // A sink dropped without finishing removes its temporary file too.
  TempDir dir;
  {
    // The inner block ends the sink's life before the folder is listed again. The one name seen
    // inside it is the temporary file, since the target is never created.
    SpillWriter sink((dir.path / "t").string());
    ASSERT_TRUE(write_repeated(sink, 'x', size_t{5} << 20));
    EXPECT_EQ(dir.names().size(), 1u);
  }
  EXPECT_TRUE(dir.names().empty());
}

// A write that fails part way through the temporary file (a full disk)
// fails that call only; what the sink accepted before and after it is the
// committed file, without the failed write's partial bytes at its end.
TEST(ConversionOutput, AWriteThatFailsPartWayLeavesNoBytesBehind) {
  TempDir dir;
  const fs::path target = dir.path / "archive.bin";
  SpillWriter sink(target.string());
  ASSERT_TRUE(write_repeated(sink, 'a', SpillWriter::kThreshold + 10));
  ASSERT_TRUE(sink.in_file_mode());
  {
    // The file already holds 4 MiB and 10 bytes, so under this cap a 2 MiB write finds room for 1
    // MiB less 10 bytes and then fails. The cap ends with the block, and the next write goes
    // through.
    kx::testing::FileSizeCap cap(SpillWriter::kThreshold + (1u << 20));
    const std::string big(2u << 20, 'x');
    const Status failed = sink.write_all(big);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), ErrorKind::Io);
  }
  ASSERT_TRUE(sink.write_all(std::string_view("end")));
  ASSERT_TRUE(finish_output(sink, {}));
  const std::string got = read_file(target);
  ASSERT_EQ(got.size(), SpillWriter::kThreshold + 13);
  EXPECT_EQ(got.substr(got.size() - 4), "aend");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"archive.bin"});
}

TEST(ConversionOutput, CommitFailuresNameTheTarget) {
  TempDir dir;
  // A folder that does not exist: the commit cannot write.
  const std::string missing = (dir.path / "nowhere" / "out.txt").string();
  SpillWriter a(missing);
  // Accepted although the folder is missing: four bytes stay in memory, and the disk is first
  // needed at the commit.
  ASSERT_TRUE(a.write_all(std::string_view("text")));
  const Status sa = finish_output(a, {});
  ASSERT_FALSE(sa);
  EXPECT_EQ(sa.error().kind(), ErrorKind::Io);
  // rfind with position 0 tests for a prefix, which leaves the reason after the colon open.
  EXPECT_EQ(sa.error().message().rfind("cannot write '" + missing + "': ", 0), 0u) << sa.error().message();
  // A folder in the target's place: the rename fails, the temporary file goes.
  const fs::path folder = dir.path / "taken";
  fs::create_directory(folder);
  write_file(folder / "inside", "x");
  SpillWriter b(folder.string());
  ASSERT_TRUE(b.write_all(std::string_view("text")));
  const Status sb = finish_output(b, {});
  ASSERT_FALSE(sb);
  EXPECT_EQ(sb.error().message().rfind("cannot replace '" + folder.string() + "': ", 0), 0u) << sb.error().message();
  EXPECT_EQ(dir.names(), std::vector<std::string>{"taken"});
}

TEST(ConversionOutput, TemporaryNames) {
  const Result<std::string> a = temp_output_path("report.docx", "part");
  const Result<std::string> b = temp_output_path("report.docx", "probe");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->starts_with("./") && b->starts_with("./")) << "no folder: the current one";
  const auto ma = parse_temp_name(a->substr(2)), mb = parse_temp_name(b->substr(2));
  ASSERT_TRUE(ma && mb) << *a << " " << *b;
  EXPECT_EQ(ma->file, "report.docx");
  EXPECT_EQ(ma->tag, "part");
  EXPECT_EQ(mb->tag, "probe");
  EXPECT_EQ(ma->pid, std::to_string(::getpid()));
  // Holds only while nothing else in the process takes a temporary name between the two calls.
  EXPECT_EQ(std::stoull(mb->counter), std::stoull(ma->counter) + 1) << "counters n and n + 1";
  EXPECT_NE(ma->random, mb->random) << "random parts differ";
  // A path ending in a slash has no file name, so the name out is used in its place.
  const Result<std::string> c = temp_output_path("/tmp/", "part");
  ASSERT_TRUE(c);
  EXPECT_NE(c->find("/.out.kxpdf-part-"), std::string::npos) << *c;
}

TEST(ConversionOutput, ExclusiveCreationRefusesPlantedFiles) {
  TempDir dir;
  const fs::path planted = dir.path / "planted";
  write_file(planted, "x");
  EXPECT_FALSE(create_exclusive(planted.string()));
  const fs::path link = dir.path / "link";
  // The link points at nothing. An open that followed it would create elsewhere, so that file's
  // absence shows that creation stopped at the link itself.
  fs::create_symlink(dir.path / "elsewhere", link);
  const Result<int> r = create_exclusive(link.string());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message().rfind("cannot create '", 0), 0u);
  EXPECT_FALSE(fs::exists(dir.path / "elsewhere")) << "the link was not followed";
}

TEST(ConversionOutput, ReplacedTargetsKeepTheirModeAndNewOnesGet0644LessTheUmask) {
  TempDir dir;
  // umask reports the old mask only while setting a new one, so the mask is replaced for a moment
  // and put back on the next line.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  for (const bool spilled : {false, true}) {
    const fs::path existing = dir.path / (spilled ? "old-big.bin" : "old.bin");
    write_file(existing, "old");
    ::chmod(existing.c_str(), 0640);
    const fs::path fresh = dir.path / (spilled ? "new-big.bin" : "new.bin");
    // 5 MiB goes through the spilled route and 10 bytes stay in memory until the commit; the mode
    // rules must hold for both.
    const std::string payload(spilled ? (5u << 20) : 10u, 'p');
    for (const fs::path& target : {existing, fresh}) {
      SpillWriter sink(target.string());
      ASSERT_TRUE(sink.write_all(payload).ok());
      ASSERT_TRUE(finish_output(sink, Status{}).ok());
      struct stat info {};
      ASSERT_EQ(::stat(target.c_str(), &info), 0);
      // The replaced file keeps 0640 whatever the umask is. A new one gets 0644 less the mask: 022
      // leaves 0644, 077 leaves 0600.
      EXPECT_EQ(info.st_mode & 0777, target == existing ? 0640u : (0644u & ~mask)) << target;
    }
  }
}

}  // namespace conversion_output_test
}  // namespace
}  // namespace kx::conversion
