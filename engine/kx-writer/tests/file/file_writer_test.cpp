/*
 * Checks the PDF bytes that FileWriter puts into a memory sink, and how replace_file puts a saved
 * file in its target's place. The writer tests keep one order of calls: create the writer, reserve
 * numbers, write objects and, for a whole file, finish with a trailer. Whole files are compared as
 * text, and some are also opened by our own reader and by qpdf where it is installed. The replace
 * tests each work in a temporary folder and look at what is left there after a finished save and
 * after a failed one.
 */
#include "kx/writer/file_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "kx/writer/replace_file.h"

namespace kx {
namespace {

// The result of finish together with whatever reached the sink. The bytes are copied even when
// finish fails, so a test must look at status before it trusts them to be a whole file.
struct Written {
  Status status;
  std::string bytes;
};

// Writes `count` plain objects numbered from 1 (1 the catalog, 2 an empty
// page tree), skipping the numbers in `gaps`.
Written write_file(uint32_t count, bool object_streams, bool compress, std::vector<uint32_t> gaps = {},
                   uint8_t minor = 4) {
  MemorySink sink;
  auto w = FileWriter::create(sink, 1, minor, object_streams, compress);
  EXPECT_TRUE(w.ok());
  (*w)->reserve_numbers(count);
  for (uint32_t n = 1; n <= count; ++n) {
    // A skipped number stays inside the reserved range, so the file must account for it as a free
    // entry.
    if (std::find(gaps.begin(), gaps.end(), n) != gaps.end()) continue;
    std::string text = n == 1   ? "<</Type/Catalog/Pages 2 0 R>>"
                       : n == 2 ? "<</Type/Pages/Kids[]/Count 0>>"
                                : "<</N " + std::to_string(n) + ">>";
    EXPECT_TRUE((*w)->write_object(n, PreparedObject::plain(std::move(text))).ok());
    // Called after each object, yet 201 objects give one stream of 200 and one of 1: the call
    // leaves a part-filled stream pending, and finish writes it.
    EXPECT_TRUE((*w)->flush_object_streams().ok());
  }
  TrailerPlan trailer;
  trailer.root = 1;
  trailer.id = {std::string("\x0A\x1B", 2), std::string("\x0A\x1B", 2)};
  Status finished = (*w)->finish(trailer);
  return {finished, std::string(sink.bytes().begin(), sink.bytes().end())};
}

// Gives null when the bytes do not open, after recording the failure, so callers assert the
// pointer before using it.
DocPtr open_bytes(const std::string& bytes) {
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), "", Limits{}, false);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

// The skip and the ASSERT return from this helper only; the calling test goes on with its next
// statement. The exit code must be 0, so qpdf warnings fail the check as errors do, and so does a
// run that the 60-second timeout ends.
void expect_qpdf_check(const std::string& bytes) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  testing::TempDir dir;
  testing::write_file(dir.file("out.pdf"), bytes);
  auto r = testing::run_tool({"timeout", "60", "qpdf", "--check", dir.file("out.pdf").string()});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->exit_code, 0) << r->out;
}

TEST(FileWriter, ClassicTableChainsFreeEntries) {
  const Written w = write_file(5, false, false, {3, 4});
  ASSERT_TRUE(w.status.ok());
  EXPECT_EQ(w.bytes.substr(0, 15), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  EXPECT_NE(w.bytes.find("1 0 obj\n<</Type/Catalog/Pages 2 0 R>>\nendobj\n"), std::string::npos);
  const size_t xref = w.bytes.find("xref\n0 6\n");
  ASSERT_NE(xref, std::string::npos);
  // The heading "xref\n0 6\n" is 9 bytes long and each entry takes exactly 20, so entry n starts
  // at 20 * n: entry 3 at 60, entry 4 at 80.
  const std::string table = w.bytes.substr(xref + 9, 6 * 20);
  // Each free entry names the next free number: 0 leads to 3, 3 to 4, and 4 back to 0, which ends
  // the chain. Entry 0 carries generation 65535; the two gaps carry 1, the generation a reuse of
  // their number would take.
  EXPECT_EQ(table.substr(0, 20), "0000000003 65535 f\r\n");
  EXPECT_EQ(table.substr(60, 20), "0000000004 00001 f\r\n");
  EXPECT_EQ(table.substr(80, 20), "0000000000 00001 f\r\n");
  EXPECT_NE(w.bytes.find("trailer\n<</Size 6/Root 1 0 R/ID[<0A1B><0A1B>]>>\nstartxref\n" + std::to_string(xref) +
                         "\n%%EOF\n"),
            std::string::npos);
  DocPtr doc = open_bytes(w.bytes);
  ASSERT_TRUE(doc);
  // A reader that rebuilt a broken table could still find object 5, so this is the check that
  // shows the offsets were usable as written.
  EXPECT_FALSE(doc->was_repaired());
  EXPECT_EQ(doc->object(5)->as_dict()->get_int("N"), 5);
  expect_qpdf_check(w.bytes);
}

TEST(FileWriter, ObjectStreamsOfTwoHundred) {
  for (bool compress : {false, true}) {
    const Written w = write_file(201, true, compress);
    ASSERT_TRUE(w.status.ok());
    EXPECT_EQ(w.bytes.substr(0, 9), "%PDF-1.5\n") << "object streams need 1.5";
    // 201 plain objects: two object streams (202, 203) and the xref stream 204.
    EXPECT_NE(w.bytes.find("202 0 obj\n<</Length"), std::string::npos);
    EXPECT_NE(w.bytes.find("/Type/ObjStm/N 200/First"), std::string::npos);
    EXPECT_NE(w.bytes.find("/Type/ObjStm/N 1/First"), std::string::npos);
    EXPECT_NE(w.bytes.find("204 0 obj\n<</Length"), std::string::npos);
    // Size is the highest number plus one: 201 objects, two object streams and the xref stream
    // itself make 204, hence 205.
    EXPECT_NE(w.bytes.find("/Type/XRef/W[1 2 2]/Size 205/Root 1 0 R"), std::string::npos);
    DocPtr doc = open_bytes(w.bytes);
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->was_repaired());
    // Object 201 is alone in the second object stream and 150 lies within the first, so both
    // streams are read back.
    EXPECT_EQ(doc->object(201)->as_dict()->get_int("N"), 201);
    EXPECT_EQ(doc->object(150)->as_dict()->get_int("N"), 150);
    expect_qpdf_check(w.bytes);
  }
}

TEST(FileWriter, VersionAndCatalogChecks) {
  // The version is raised only when it is too low for object streams: 1.7 stays 1.7 here, while
  // the test above asks for 1.4 and gets 1.5. Without object streams 1.4 is kept.
  EXPECT_EQ(write_file(2, true, true, {}, 7).bytes.substr(0, 9), "%PDF-1.7\n");
  EXPECT_EQ(write_file(2, false, true, {}, 4).bytes.substr(0, 9), "%PDF-1.4\n");
  for (bool streams : {false, true}) {
    // The trailer still names object 1 as root although it was never written. The writes
    // themselves succeed; only finish can notice, with either kind of cross-reference.
    const Written missing = write_file(3, streams, true, {1});
    ASSERT_FALSE(missing.status.ok());
    EXPECT_EQ(missing.status.error().message(), "output has no valid document catalog");
  }
  MemorySink sink;
  auto w = FileWriter::create(sink, 1, 4, false, false);
  ASSERT_TRUE(w.ok());
  // The two values just outside the valid range, which runs from 1 to kMaxOutputObjectNumber.
  for (uint32_t bad : {0u, kMaxOutputObjectNumber + 1}) {
    Status s = (*w)->write_object(bad, PreparedObject::plain("1"));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().message(), "bad output object number " + std::to_string(bad));
  }
  (*w)->reserve_numbers(kMaxOutputObjectNumber);
  // With the whole range reserved the next number would be past the limit, so allocation reports
  // an error instead of handing one out.
  Result<uint32_t> past = (*w)->allocate_number();
  ASSERT_FALSE(past.ok());
  EXPECT_EQ(past.error().message(), "too many objects to write");
}

TEST(FileWriter, StreamsAndTheEncryptDictionaryStayDirect) {
  MemorySink sink;
  auto w = FileWriter::create(sink, 1, 7, true, false);
  ASSERT_TRUE(w.ok());
  Security security;  // identity methods: the data stays readable
  (*w)->set_encryption(std::make_shared<Security>(security), 3);
  (*w)->reserve_numbers(4);
  ASSERT_TRUE((*w)->write_object(1, PreparedObject::plain("<</Type/Catalog/Pages 2 0 R>>")).ok());
  ASSERT_TRUE((*w)->write_object(2, PreparedObject::plain("<</Type/Pages/Kids[]/Count 0>>")).ok());
  ASSERT_TRUE((*w)->write_object(3, PreparedObject::plain("<</Filter/Standard>>")).ok());
  ASSERT_TRUE((*w)->write_object(4, PreparedObject::stream("<<>>", std::vector<uint8_t>{'a', 'b'})).ok());
  TrailerPlan trailer;
  trailer.root = 1;
  trailer.encrypt = 3;
  // Nothing flushed the object streams before this call, so finish itself writes the pending one.
  // It holds objects 1 and 2 only, hence N 2 below: object 3 is the encryption dictionary named to
  // set_encryption, and 4 is a stream.
  ASSERT_TRUE((*w)->finish(trailer).ok());
  const std::string bytes(sink.bytes().begin(), sink.bytes().end());
  EXPECT_NE(bytes.find("3 0 obj\n<</Filter/Standard>>\nendobj\n"), std::string::npos);
  EXPECT_NE(bytes.find("4 0 obj\n<</Length 2>>\nstream\nab\nendstream\nendobj\n"), std::string::npos);
  EXPECT_NE(bytes.find("/Type/ObjStm/N 2/First"), std::string::npos);
  EXPECT_NE(bytes.find("/Root 1 0 R/Encrypt 3 0 R>>"), std::string::npos);
}

TEST(FileWriter, FileRangesAreReadAtWritingTime) {
  // The writer gets a pointer to this data and reads it while writing, so it is declared first and
  // outlives the writer.
  const FileData source = FileData::from_bytes(as_bytes("0123456789"));
  MemorySink sink;
  auto w = FileWriter::create(sink, 1, 4, false, false, &source);
  ASSERT_TRUE(w.ok());
  // The range is half-open: {2, 5} covers offsets 2, 3 and 4, which gives "234" and Length 3. The
  // end may therefore be at most 10 here, and 11 in the last check is one too far.
  ASSERT_TRUE((*w)->write_object(1, PreparedObject::stream("<</Type/X>>", FileByteRange{2, 5})).ok());
  const std::string bytes(sink.bytes().begin(), sink.bytes().end());
  EXPECT_NE(bytes.find("<</Length 3/Type/X>>\nstream\n234\nendstream"), std::string::npos);
  // A range outside the file fails the save instead of writing no data.
  EXPECT_FALSE((*w)->write_object(2, PreparedObject::stream("<<>>", FileByteRange{5, 11})).ok());
}

TEST(ReplaceFile, WritesWholeOrLeavesTheTargetAlone) {
  testing::TempDir dir;
  const std::string target = dir.file("a.pdf").string();
  testing::write_file(target, "old");
  // The returned function keeps only a view of the text, so the text must live until the save has
  // run; string literals do.
  auto write_text = [](std::string_view text) {
    return [text](OutputSink& sink) -> Status { return sink.write(as_bytes(text)); };
  };
  ASSERT_TRUE(replace_file(target, write_text("new")).ok());
  EXPECT_EQ(testing::read_file(target), "new");
  // Fails after some bytes were written, the case where writing straight into the target would
  // have damaged it. The callback's own error comes back unchanged.
  Status failed = replace_file(target, [](OutputSink& sink) -> Status {
    KX_TRY(sink.write(as_bytes("partial")));
    return Error::internal("stopped");
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(), "stopped");
  EXPECT_EQ(testing::read_file(target), "new");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file left behind";
  // A folder that does not exist: an I/O error, nothing created.
  Status nowhere = replace_file(dir.file("missing/b.pdf").string(), write_text("x"));
  ASSERT_FALSE(nowhere.ok());
  EXPECT_EQ(nowhere.error().kind(), ErrorKind::Io);
}

// The reader runs during the sync, before the rename: it reads the bytes
// written while the target still holds its old ones. A failed write never
// reaches it.
TEST(ReplaceFile, TheReaderSeesTheWrittenFileBeforeItTakesTheTargetsName) {
  testing::TempDir dir;
  const std::string target = dir.file("a.pdf").string();
  testing::write_file(target, "old");
  std::string read_there;
  std::string target_meanwhile;
  const WrittenFileReader reader = [&](const std::string& path) {
    read_there = testing::read_file(path);
    target_meanwhile = testing::read_file(target);
  };
  ASSERT_TRUE(replace_file(target, [](OutputSink& sink) { return sink.write(as_bytes("new bytes")); }, reader).ok());
  EXPECT_EQ(read_there, "new bytes");
  EXPECT_EQ(target_meanwhile, "old");
  EXPECT_EQ(testing::read_file(target), "new bytes");

  // A marker the reader would overwrite if it were called, so finding it unchanged shows that the
  // failed save skipped the reader.
  read_there = "not read";
  Status failed = replace_file(target, [](OutputSink&) -> Status { return Error::internal("stopped"); }, reader);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(read_there, "not read");
  EXPECT_EQ(testing::read_file(target), "new bytes");
}

TEST(ReplaceFile, FailedRenameAndPlantedNamesLeaveEverythingAlone) {
  testing::TempDir dir;
  // A name another user could have planted beforehand, linked to a victim:
  // the save neither follows nor truncates it.
  const std::string victim = dir.file("victim.txt").string();
  testing::write_file(victim, "victim");
  const std::string planted = dir.file("a.pdf." + std::to_string(::getpid()) + ".tmp").string();
  std::filesystem::create_symlink(victim, planted);
  const std::string target = dir.file("a.pdf").string();
  ASSERT_TRUE(replace_file(target, [](OutputSink& sink) { return sink.write(as_bytes("new")); }).ok());
  EXPECT_EQ(testing::read_file(target), "new");
  EXPECT_EQ(testing::read_file(victim), "victim");
  // is_symlink looks at the link itself, so this shows the link was neither replaced by a plain
  // file nor removed.
  EXPECT_TRUE(std::filesystem::is_symlink(planted));

  // The rename fails (the target is a folder that holds a file): the
  // folder is left as it was and no temporary file stays behind.
  const std::string folder = dir.file("b.pdf").string();
  std::filesystem::create_directory(folder);
  testing::write_file(folder + "/inside", "kept");
  // The callback succeeds, so the error can only come from replace_file itself; its kind is Io,
  // unlike the internal error a stopped callback gives.
  Status failed = replace_file(folder, [](OutputSink& sink) { return sink.write(as_bytes("new")); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind(), ErrorKind::Io);
  EXPECT_EQ(testing::read_file(folder + "/inside"), "kept");
  // The iterator does not go into subfolders, so the file inside b.pdf is not counted.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 4u) << "victim, planted link, a.pdf and the folder only";
}

}  // namespace
}  // namespace kx
