// Saving through the public functions: option checks, incremental updates
// and full rewrites held against qpdf and poppler, encryption as qpdf
// reports it, saving over the open file, and failures that leave the target
// as it was with nothing left beside it.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../support/output_files.h"
#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

namespace fs = std::filesystem;

// The stream draws with a font it calls F1, so the page resources must define that name. The words
// in parentheses are what the rewrite test looks for in pdftotext's output; change both together.
const std::string kTextPage = "BT /F1 18 Tf 20 50 Td (Kestrel saves this line) Tj ET";

// A function that returns a value cannot use ASSERT, so a failed open is only recorded and the
// caller carries on with whatever handle is in raw, null to begin with. The returned OwnedDoc
// takes over the handle.
OwnedDoc open_path(const fs::path& path, const char* password = nullptr) {
  KxDocument* raw = nullptr;
  EXPECT_EQ(kx_open(path.c_str(), password, &raw), 0) << path << ": " << kx_last_error();
  return OwnedDoc(raw);
}

// Exit code 0 alone counts as a pass. qpdf exits with 3 when it only has warnings, so a file it
// merely complains about fails here too. A tool that could not be run also gives false, which is
// why the tests that call this skip when qpdf is not installed.
bool qpdf_check(const fs::path& path, const std::string& password = "") {
  const auto out = kx::testing::run_tool({"qpdf", "--check", "--password=" + password, path.string()});
  return out && out->exit_code == 0;
}

// The last "-" sends the text to standard output, where run_tool picks it up. "(failed)" stands
// only for a tool that gave no result; the exit code is not looked at, so the rewrite test first
// makes sure the source's text holds the expected words before it compares outputs.
std::string pdftotext(const fs::path& path, const std::string& password = "") {
  std::vector<std::string> argv = {"pdftotext", "-q"};
  if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
  argv.insert(argv.end(), {path.string(), "-"});
  const auto out = kx::testing::run_tool(argv);
  return out ? out->out : "(failed)";
}

TEST(SaveOptions, BadOptionsFailBeforeAnythingIsWritten) {
  kx::testing::TempDir dir;
  OwnedDoc doc = open_bytes(content_pages_pdf({kTextPage}));
  const std::string target = dir.file("out.pdf").string();
  // This list is compared as part of the whole message, so its order and spelling matter: a save
  // option added, renamed or moved in the library has to change here too.
  const std::string known =
      "incremental, garbage, compress, compression, object-streams, dedup, sanitize, encrypt, subset-fonts, "
      "image-dpi, jpeg-quality, user-password, owner-password, permissions, signatures";
  struct Case {
    const char* options;
    int code;
    std::string message;
  };
  // The first two rows pin the wording: unknown keys are named in the order given (b before a),
  // the noun is singular for one key, and a valid key beside an unknown one is not named. The
  // number rows sit one step outside their ranges, 0 under 1..=100 and 10001 over 10000. The byte
  // 0xff can never occur in UTF-8.
  const std::vector<Case> cases = {
      {"b=1,a=2", 10, "invalid argument: unknown save options 'b', 'a'; known keys: " + known},
      {"garbage=yes,colour=1", 10, "invalid argument: unknown save option 'colour'; known keys: " + known},
      {"incremental=yes,garbage=no", 10, "invalid argument: incremental=yes cannot be combined with rewrite options"},
      {"jpeg-quality=0", 10, "invalid argument: jpeg-quality must be 1..=100"},
      {"image-dpi=10001", 10, "invalid argument: image-dpi must be 0..=10000"},
      {"compression=zip", 10, "invalid argument: compression=zip: expected flate|none|keep"},
      {"encrypt=des", 10, "invalid argument: encrypt=des: expected none|rc4-128|aes-128|aes-256"},
      {"\xff=1", 10, "invalid argument: options is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_doc_save(doc.get(), target.c_str(), c.options), c.code) << c.options;
    EXPECT_EQ(last_error(), c.message);
  }
  // With all three arguments null the message names the document, and with a good document it
  // names the path, so the handle is checked before the path.
  EXPECT_EQ(kx_doc_save(nullptr, nullptr, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: document handle must not be NULL");
  EXPECT_EQ(kx_doc_save(doc.get(), nullptr, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: path must not be NULL");
  EXPECT_EQ(kx_doc_save(doc.get(), "\xc0", nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: path is not valid UTF-8");
  // One look at the folder covers all the refusals above: neither the target nor a temporary file
  // was made by any of them.
  EXPECT_TRUE(folder_names(dir.path()).empty());
  // Presence asks for a full rewrite whatever the value: sanitize=no writes.
  EXPECT_EQ(kx_doc_save(doc.get(), target.c_str(), "sanitize=no,image-dpi=0"), 0) << last_error();
}

TEST(SaveToFile, IncrementalUpdateKeepsTheOriginalAsPrefix) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  const fs::path source = dir.file("in.pdf");
  kx::testing::write_file(source, content_pages_pdf({kTextPage, kTextPage}));
  const std::string original = kx::testing::read_file(source);
  OwnedDoc doc = open_path(source);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "Saved title"), 0);
  // Null, an explicit incremental=yes and an empty string must all append to the opened file. Each
  // pass writes to the same path, so the second and third also replace a file that is already
  // there.
  for (const char* options : {static_cast<const char*>(nullptr), "incremental=yes", ""}) {
    const fs::path out = dir.file("incremental.pdf");
    ASSERT_EQ(kx_doc_save(doc.get(), out.c_str(), options), 0) << last_error();
    const std::string written = kx::testing::read_file(out);
    // The size is checked first because a plain copy of the source would also pass the prefix
    // comparison; a longer file shows that an update was really added.
    ASSERT_GT(written.size(), original.size());
    EXPECT_EQ(written.compare(0, original.size(), original), 0) << "the opened file is an exact prefix";
    EXPECT_TRUE(qpdf_check(out));
    OwnedDoc back = open_path(out);
    EXPECT_EQ(kx_doc_page_count(back.get()), 2);
    EXPECT_EQ(take_text(kx_doc_metadata(back.get(), "Title")), "Saved title");
  }
  // Saving elsewhere leaves the document as it was: still modified.
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 1);
  // The edit can still be undone because the target was another file. Saving over the open file
  // drops the history instead, as SavingOverTheOpenFileSwitchesTheDocumentToIt checks.
  EXPECT_EQ(kx_doc_can_undo(doc.get()), 1);
}

TEST(SaveToFile, FullRewritesPassQpdfAndKeepTextAndPixels) {
  if (!kx::testing::have_tool("qpdf") || !kx::testing::have_tool("pdftotext")) GTEST_SKIP() << "tools missing";
  kx::testing::TempDir dir;
  const fs::path source = dir.file("in.pdf");
  kx::testing::write_file(source, content_pages_pdf({kTextPage, "0 0 1 rg 10 10 50 50 re f " + kTextPage}));
  OwnedDoc doc = open_path(source);
  const std::string text = pdftotext(source);
  // Without this, two empty or failed extractions would compare equal in the loop and the text
  // check would prove nothing.
  ASSERT_NE(text.find("Kestrel saves this line"), std::string::npos);
  KxPixmap before{};
  // This picture is taken before any save and is the reference for each round below. Page and
  // scale arguments must stay the same in both render calls, or the byte comparison means nothing.
  ASSERT_EQ(kx_render_page(doc.get(), 1, 1, 0, &before), 0);
  for (const char* options : {"incremental=no", "garbage=yes,compression=flate,object-streams=yes",
                              "compress=no,dedup=no", "compression=none"}) {
    const fs::path out = dir.file("full.pdf");
    ASSERT_EQ(kx_doc_save(doc.get(), out.c_str(), options), 0) << options << ": " << last_error();
    EXPECT_TRUE(qpdf_check(out)) << options;
    EXPECT_EQ(pdftotext(out), text) << options;
    OwnedDoc back = open_path(out);
    EXPECT_EQ(kx_doc_page_count(back.get()), 2);
    KxPixmap after{};
    ASSERT_EQ(kx_render_page(back.get(), 1, 1, 0, &after), 0);
    // The pixels must match byte for byte, with no tolerance: a rewrite may lay out, compress or
    // drop objects differently but must not change what the page draws.
    EXPECT_EQ(std::vector<uint8_t>(after.data, after.data + after.len),
              std::vector<uint8_t>(before.data, before.data + before.len))
        << options;
    kx_free_pixmap(&after);
  }
  kx_free_pixmap(&before);
  // Four saves went to full.pdf, each replacing the one before, and no temporary file was left
  // beside it.
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"full.pdf", "in.pdf"}));
}

TEST(SaveToFile, EncryptionOptionsAsQpdfReportsThem) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  OwnedDoc doc = open_bytes(content_pages_pdf({kTextPage}));
  struct Case {
    const char* options;
    const char* password;
    std::vector<std::string> report;  // lines qpdf --show-encryption must print
  };
  // The R number is the revision of the security handler: 6 for AES-256, 4 for AES-128 and 3 for
  // 128-bit RC4. The last row names no method, and the password alone is enough to get the R = 6
  // kind. permissions=print grants only low resolution printing; high resolution printing, changes
  // and extraction stay refused.
  const std::vector<Case> cases = {
      {"encrypt=aes-256,user-password=u,owner-password=o", "u", {"R = 6", "stream encryption method: AESv3"}},
      {"encrypt=aes-128,user-password=u,owner-password=o,permissions=print", "u",
       {"R = 4", "stream encryption method: AESv2", "print low resolution: allowed", "print high resolution: not allowed", "modify anything: not allowed",
        "extract for any purpose: not allowed"}},
      {"encrypt=rc4-128,user-password=u,owner-password=o", "u", {"R = 3"}},
      {"user-password=secret", "secret", {"R = 6"}},
  };
  for (const Case& c : cases) {
    const fs::path out = dir.file("enc.pdf");
    ASSERT_EQ(kx_doc_save(doc.get(), out.c_str(), c.options), 0) << c.options << ": " << last_error();
    const auto shown = kx::testing::run_tool({"qpdf", "--show-encryption", std::string("--password=") + c.password,
                                              out.string()});
    ASSERT_TRUE(shown);
    // Each entry is looked for as a piece of the whole output, so the order of qpdf's lines and
    // any extra ones do not matter.
    for (const std::string& line : c.report) {
      EXPECT_NE(shown->out.find(line), std::string::npos) << c.options << " lacks " << line << "\n" << shown->out;
    }
    EXPECT_TRUE(qpdf_check(out, c.password)) << c.options;
    KxDocument* raw = nullptr;
    // Status 4 is the answer for a missing password. Opening without one must fail before the open
    // with the password counts as evidence that the file is really protected.
    EXPECT_EQ(kx_open(out.c_str(), nullptr, &raw), 4) << "a user password is needed";
    OwnedDoc back = open_path(out, c.password);
    EXPECT_EQ(kx_doc_page_count(back.get()), 1);
  }
}

TEST(SaveToFile, SavingOverTheOpenFileSwitchesTheDocumentToIt) {
  kx::testing::TempDir dir;
  const fs::path source = dir.file("own.pdf");
  kx::testing::write_file(source, content_pages_pdf({kTextPage}));
  OwnedDoc doc = open_path(source);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "One"), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Author", "Two"), 0);
  // Two edits stand in the history here, so the zero after the save shows that it was dropped and
  // not that it was empty from the start.
  ASSERT_EQ(kx_doc_history_count(doc.get()), 2);
  // Through another spelling of the same path.
  const fs::path other_spelling = dir.path() / "." / "own.pdf";
  ASSERT_EQ(kx_doc_save(doc.get(), other_spelling.c_str(), nullptr), 0) << last_error();
  // The document now rests on the file just written, so the old undo steps are gone and nothing
  // counts as modified, while the edited title can still be read.
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_can_undo(doc.get()), 0);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
  EXPECT_EQ(take_text(kx_doc_metadata(doc.get(), "Title")), "One");
  // The written file becomes the base for later updates, so the document must be able to append to
  // it again.
  EXPECT_EQ(kx_doc_can_save_incrementally(doc.get()), 1);
  // Reloading reads the new file: the title is in it.
  ASSERT_EQ(kx_doc_reload(doc.get(), nullptr, nullptr), 0);
  EXPECT_EQ(take_text(kx_doc_metadata(doc.get(), "Author")), "Two");

  // Encrypted with a password, then saved over itself without encryption:
  // it reopens (and reloads) without any password.
  ASSERT_EQ(kx_doc_save(doc.get(), source.c_str(), "user-password=pw,owner-password=own"), 0) << last_error();
  // The handle takes on the state of the file it has just written, encryption included. The reload
  // that follows passes no password and still has to work, using the one set by the save.
  EXPECT_EQ(kx_doc_is_encrypted(doc.get()), 1);
  ASSERT_EQ(kx_doc_reload(doc.get(), nullptr, nullptr), 0) << "the new user password is the handle's";
  ASSERT_EQ(kx_doc_save(doc.get(), source.c_str(), "encrypt=none"), 0) << last_error();
  EXPECT_EQ(kx_doc_is_encrypted(doc.get()), 0);
  // This opens the path afresh with no password, so it tests the bytes on disk and not merely what
  // the handle says about itself.
  EXPECT_EQ(kx_count_pages_file(source.c_str(), nullptr), 1);
  ASSERT_EQ(kx_doc_reload(doc.get(), nullptr, nullptr), 0);
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"own.pdf"}));
}

// A document opened through any spelling of its file's path (a folder and
// "..", a link to the file, a linked folder) knows that file: a save to its
// plain path switches the document to the written file, dropping its history.
TEST(SaveToFile, TheOpenFileIsKnownThroughEverySpellingOfItsPath) {
  kx::testing::TempDir dir;
  const fs::path source = dir.file("own.pdf");
  kx::testing::write_file(source, content_pages_pdf({kTextPage}));
  fs::create_directory(dir.path() / "sub");
  fs::create_symlink(source, dir.path() / "link.pdf");
  fs::create_directory_symlink(dir.path(), dir.path() / "sub" / "up");
  const fs::path spellings[] = {dir.path() / "sub" / ".." / "own.pdf", dir.path() / "link.pdf",
                                dir.path() / "sub" / "up" / "own.pdf"};
  // Each round opens the file as the round before left it and makes one new edit. If a spelling
  // were not recognised, the save would count as one to another file and the history would still
  // hold that edit, so a count of 0 is the proof.
  for (const fs::path& spelling : spellings) {
    OwnedDoc doc = open_path(spelling);
    ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "One"), 0);
    ASSERT_EQ(kx_doc_save(doc.get(), source.c_str(), nullptr), 0) << last_error();
    EXPECT_EQ(kx_doc_history_count(doc.get()), 0) << spelling;
  }
}

TEST(SaveToFile, FailedSavesLeaveTheTargetAndNoTemporaryFile) {
  kx::testing::TempDir dir;
  const fs::path target = dir.file("target.pdf");
  kx::testing::write_file(target, "the target's old bytes");
  // A repaired file cannot take an update.
  std::string damaged = content_pages_pdf({kTextPage});
  // "startxref" is nine letters and the line end is one more, so +10 lands on the first digit of
  // the offset, and three characters there become 999. The search runs from the end to hit the
  // last startxref. The ASSERT on kx_doc_was_repaired below makes sure that the damage really
  // forced a repair.
  damaged.replace(damaged.rfind("startxref") + 10, 3, "999");
  OwnedDoc repaired = open_bytes(damaged);
  ASSERT_EQ(kx_doc_was_repaired(repaired.get()), 1);
  // Status 3 means the request cannot be done for this document; the I/O failures further down
  // give 1. Asking for incremental=yes outright gets a refusal, not a quiet full rewrite.
  EXPECT_EQ(kx_doc_save(repaired.get(), target.c_str(), "incremental=yes"), 3);
  EXPECT_EQ(last_error(),
            "unsupported: cannot save incrementally: the cross-reference data was reconstructed: the file must be "
            "rewritten");
  // A folder in the target's place: the whole file is written, then the
  // move fails and the temporary file goes.
  OwnedDoc doc = open_bytes(content_pages_pdf({kTextPage}));
  fs::create_directory(dir.file("folder"));
  // The file inside shows later that the folder was neither replaced nor emptied by the failed
  // move.
  kx::testing::write_file(dir.file("folder") / "inside", "x");
  EXPECT_EQ(kx_doc_save(doc.get(), dir.file("folder").c_str(), "incremental=no"), 1);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
  // rest of the message depends on the system and is left unchecked.
  EXPECT_EQ(last_error().rfind("I/O error: ", 0), 0u) << last_error();
  // A folder that cannot be written, and one that does not exist.
  EXPECT_EQ(kx_doc_save(doc.get(), "/sys/kx-save.pdf", nullptr), 1);
  EXPECT_EQ(kx_doc_save(doc.get(), dir.file("none/x.pdf").c_str(), nullptr), 1);
  EXPECT_EQ(kx::testing::read_file(target), "the target's old bytes");
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"folder", "target.pdf"}));
  EXPECT_EQ(folder_names(dir.file("folder")), (std::vector<std::string>{"inside"}));
}

// A file of two pages, one with a long content stream, and its path.
fs::path padded_source(const kx::testing::TempDir& dir) {
  std::string padding;
  // Lines that begin with % are comments in a content stream, so they add bytes without drawing
  // anything. Each has 15 characters, the number and a line end: 10 x 17 + 90 x 18 + 900 x 19 +
  // 1000 x 20 = 38890 bytes in all, well over the 30000 that the capped test asks for.
  for (int i = 0; i < 2000; ++i) padding += "% padding line " + std::to_string(i) + "\n";
  const fs::path source = dir.file("in.pdf");
  kx::testing::write_file(source, content_pages_pdf({kTextPage, padding + kTextPage}));
  return source;
}

// Writes that fail part way through the temporary file (a cap on file
// sizes stands for a full disk), by both roads: the target stays as it was
// and nothing stays beside it.
TEST(SaveToFile, WritesThatFailPartWayLeaveTheTarget) {
  kx::testing::TempDir dir;
  const fs::path source = padded_source(dir);
  ASSERT_GT(fs::file_size(source), 30000u);
  OwnedDoc doc = open_path(source);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "never written"), 0);
  const fs::path target = dir.file("target.pdf");
  for (const char* options : {"incremental=yes", "incremental=no", "incremental=no,compression=none"}) {
    kx::testing::write_file(target, "the target's old bytes");
    {
      // The cap lasts only for these braces; the checks and the next round's write_file run
      // without it. It has to stay below the size of each output: an update starts with a copy of
      // the source, over 30000 bytes, so 8192 stops it part way.
      FileSizeCap cap(8192);
      EXPECT_EQ(kx_doc_save(doc.get(), target.c_str(), options), 1) << options;
    }
    EXPECT_EQ(last_error().rfind("I/O error: ", 0), 0u) << last_error();
    EXPECT_EQ(kx::testing::read_file(target), "the target's old bytes") << options;
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "target.pdf"})) << options;
  }
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 1) << "the document keeps its edits";
}

// A file large enough to be read in blocks: its bytes go into the update's
// file without being loaded. They arrive whole and unchanged, a cap part way
// through them fails the save with the target as it was, and a source
// changed on disk since it was opened is not copied.
TEST(SaveToFile, AnUpdatesCopiedPrefixIsTheOpenedFile) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  std::string padding;
  // Counted as in padded_source, these lines come to 618890 bytes, just over the 600000 asserted
  // below. Fewer lines could bring the file under the size at which it is read in blocks, and the
  // test would no longer reach that path.
  for (int i = 0; i < 30000; ++i) padding += "% padding line " + std::to_string(i) + "\n";
  const fs::path source = dir.file("in.pdf");
  kx::testing::write_file(source, content_pages_pdf({kTextPage, padding + kTextPage}));
  const std::string original = kx::testing::read_file(source);
  ASSERT_GT(original.size(), 600000u) << "held in blocks, not whole";
  OwnedDoc doc = open_path(source);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "Copied prefix"), 0);
  const fs::path target = dir.file("target.pdf");
  kx::testing::write_file(target, "the target's old bytes");
  {
    // The opened file alone is over 600000 bytes, so a cap of 300000 strikes while its bytes are
    // still being copied, before any of the update is written.
    FileSizeCap cap(300000);
    EXPECT_EQ(kx_doc_save(doc.get(), target.c_str(), "incremental=yes"), 1);
  }
  EXPECT_EQ(last_error().rfind("I/O error: ", 0), 0u) << last_error();
  EXPECT_EQ(kx::testing::read_file(target), "the target's old bytes");
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "target.pdf"}));

  int reports = 0;
  // A callback that returns 0 stops the save, so a report with done above total would cancel it
  // and fail the ASSERT below. The lambda captures nothing, as it must to become a plain function
  // pointer; the counter travels through the user argument.
  const KxProgressFn count = [](void* user, int done, int total) {
    ++*static_cast<int*>(user);
    return int(done <= total);
  };
  ASSERT_EQ(kx_doc_save_progress(doc.get(), target.c_str(), "incremental=yes", count, &reports), 0) << last_error();
  EXPECT_GE(reports, 1);
  const std::string written = kx::testing::read_file(target);
  ASSERT_GT(written.size(), original.size());
  EXPECT_EQ(written.compare(0, original.size(), original), 0) << "the opened file is an exact prefix";
  EXPECT_TRUE(qpdf_check(target));
  OwnedDoc back = open_path(target);
  EXPECT_EQ(take_text(kx_doc_metadata(back.get(), "Title")), "Copied prefix");

  // Grown in place since the open: the changed file is never copied.
  kx::testing::write_file(target, "the target's old bytes");
  {
    // Appending leaves all the bytes that were opened in place and changes only what follows them.
    // The save must refuse even so: what counts is that the file changed, not whether the old part
    // still matches.
    std::FILE* grow = std::fopen(source.c_str(), "ab");
    ASSERT_NE(grow, nullptr);
    std::fputs("% appended by someone else\n", grow);
    std::fclose(grow);
  }
  EXPECT_EQ(kx_doc_save(doc.get(), target.c_str(), "incremental=yes"), 3);
  EXPECT_EQ(last_error(), "unsupported: cannot save incrementally: the file changed on disk");
  EXPECT_EQ(kx::testing::read_file(target), "the target's old bytes");
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "target.pdf"}));
}

// Progress climbs to its total by both roads; a stop asked for part way
// fails the save and leaves the target as it was.
TEST(SaveToFile, ProgressReachesTheTotalAndAStopLeavesTheTarget) {
  kx::testing::TempDir dir;
  const fs::path source = dir.file("in.pdf");
  kx::testing::write_file(source, content_pages_pdf(std::vector<std::string>(150, kTextPage)));
  OwnedDoc doc = open_path(source);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "progress"), 0);
  // With stopAfter at -1 the save is never stopped. Otherwise record answers 0 as soon as that
  // many reports are stored: with 1, the first report brings the size to 1, 1 < 1 is false, and
  // the save is told to stop at once.
  struct Log {
    std::vector<std::pair<int, int>> reports;
    int stopAfter = -1;
  };
  const KxProgressFn record = [](void* user, int done, int total) {
    auto* log = static_cast<Log*>(user);
    log->reports.emplace_back(done, total);
    return int(log->stopAfter < 0 || int(log->reports.size()) < log->stopAfter);
  };
  const fs::path target = dir.file("target.pdf");
  for (const char* options : {"incremental=yes", "incremental=no"}) {
    Log log;
    ASSERT_EQ(kx_doc_save_progress(doc.get(), target.c_str(), options, record, &log), 0) << last_error();
    ASSERT_GE(log.reports.size(), 2u) << options;
    // Pairs are ordered by done first and then by total, so done may never go back, though the
    // same report may come twice. The next check wants the last report to have done equal to
    // total.
    EXPECT_TRUE(std::is_sorted(log.reports.begin(), log.reports.end())) << options;
    EXPECT_EQ(log.reports.back().first, log.reports.back().second) << options;

    kx::testing::write_file(target, "the target's old bytes");
    Log stopping;
    stopping.stopAfter = 1;
    // A stop has a status of its own, 13, apart from the I/O and unsupported failures. The single
    // stored report shows that the callback is not called again after it has answered 0.
    EXPECT_EQ(kx_doc_save_progress(doc.get(), target.c_str(), options, record, &stopping), 13) << options;
    EXPECT_EQ(last_error(), "save cancelled");
    EXPECT_EQ(stopping.reports.size(), 1u);
    EXPECT_EQ(kx::testing::read_file(target), "the target's old bytes") << options;
    EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "target.pdf"})) << options;
  }
  EXPECT_EQ(kx_doc_save_progress(doc.get(), target.c_str(), nullptr, nullptr, nullptr), 0) << "no callback";
}

// The temporary file takes an existing target's permission bits; a new
// file gets 0644 less the umask. By both roads.
TEST(SaveToFile, ATargetKeepsItsModeAndANewFileFollowsTheUmask) {
  kx::testing::TempDir dir;
  const fs::path source = padded_source(dir);
  OwnedDoc doc = open_path(source);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "mode test"), 0);
  struct Case {
    const char* options;
    int existing;  // the target's mode before, -1 for no target
    mode_t umask;
    mode_t expected;
  };
  // The first three rows have a target already, and its mode wins whatever the umask: 0755 stays
  // 0755 even under 077. The other three make a new file, where the umask's bits are taken out of
  // 0644: 027 leaves 0640 and 077 leaves 0600.
  const Case cases[] = {
      {"incremental=no", 0640, 022, 0640}, {"incremental=yes", 0600, 022, 0600}, {"incremental=no", 0755, 077, 0755},
      {"incremental=no", -1, 022, 0644},   {"incremental=yes", -1, 027, 0640},   {"incremental=no", -1, 077, 0600},
  };
  const fs::path target = dir.file("out.pdf");
  for (const Case& c : cases) {
    // The file from the round before would hand its mode on to this one, so it goes first; the
    // rows with -1 rely on there being no target.
    fs::remove(target);
    if (c.existing >= 0) {
      kx::testing::write_file(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    // The umask belongs to the whole process. It is put back straight after the save and before
    // any ASSERT can leave the test, so a failure here cannot change the modes of files made by
    // later tests.
    const mode_t before = ::umask(c.umask);
    const int status = kx_doc_save(doc.get(), target.c_str(), c.options);
    ::umask(before);
    ASSERT_EQ(status, 0) << c.options << ": " << last_error();
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask 07777 drops the file type bits from st_mode and keeps the permissions together with
    // the setuid, setgid and sticky bits, so a stray special bit would show up as well.
    EXPECT_EQ(info.st_mode & 07777, c.expected) << c.options << ", mode " << c.existing << ", umask " << c.umask;
    EXPECT_EQ(kx_count_pages_file(target.c_str(), nullptr), 2) << "a whole file";
  }
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "out.pdf"}));
}

// Threads saving one document to one target at once each write their own
// temporary file: every save succeeds, the target ends as one whole
// output, and no temporary file stays behind.
TEST(SaveToFile, ConcurrentFullRewritesToOneTargetLeaveOneWholeFile) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  OwnedDoc doc = open_corpus("pdfjs/S2.pdf");  // half a megabyte: the writes overlap
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "saved by four threads"), 0);
  const int pages = kx_doc_page_count(doc.get());
  const char* const options[] = {"incremental=no", "garbage=yes,object-streams=yes"};
  // The size of each output written alone (only the random half of /ID
  // differs from one rewrite to the next).
  std::vector<uintmax_t> sizes;
  for (const char* o : options) {
    const fs::path alone = dir.file("alone.pdf");
    ASSERT_EQ(kx_doc_save(doc.get(), alone.c_str(), o), 0) << last_error();
    sizes.push_back(fs::file_size(alone));
    fs::remove(alone);
  }
  // The two sizes serve as marks by which the final file is recognised. alone.pdf is removed after
  // each measurement so that the folder listing at the end can expect out.pdf by itself.
  ASSERT_NE(sizes[0], sizes[1]);
  const fs::path target = dir.file("out.pdf");
  constexpr int kThreads = 4, kRounds = 3;
  // Each thread counts itself in and then waits until all four have arrived, so that the first
  // saves start close together instead of one after another as the threads are created.
  std::atomic<int> ready{0};
  std::mutex lock;
  std::vector<std::string> errors;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run. Everything else is
    // captured by reference and must outlive the threads, which the joins below ensure.
    threads.emplace_back([&, t] {
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int r = 0; r < kRounds; ++r) {
        // The index (t + r) % 2 gives threads 0 and 2 the order 0, 1, 0 and threads 1 and 3 the
        // order 1, 0, 1, so both kinds of output compete for the target. Failures are gathered
        // under the lock and judged after the joins.
        if (kx_doc_save(doc.get(), target.c_str(), options[(t + r) % 2]) != 0) {
          std::lock_guard<std::mutex> hold(lock);
          errors.push_back(kx_last_error());
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_TRUE(errors.empty()) << errors.size() << " saves failed, first: " << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(folder_names(dir.path()), (std::vector<std::string>{"out.pdf"}));
  const uintmax_t size = fs::file_size(target);
  // Which save finishes last is not fixed, so either size is right. A size match does not show
  // that the contents are sound, so qpdf, the page count and the repair flag are checked as well.
  EXPECT_TRUE(size == sizes[0] || size == sizes[1]) << size;
  EXPECT_TRUE(qpdf_check(target));
  OwnedDoc back = open_path(target);
  EXPECT_EQ(kx_doc_page_count(back.get()), pages);
  EXPECT_EQ(kx_doc_was_repaired(back.get()), 0);
  EXPECT_EQ(take_text(kx_doc_metadata(back.get(), "Title")), "saved by four threads");
}

TEST(SaveToFile, FontSubsettingChangesOnlyTheWrittenCopy) {
  if (!kx::testing::have_tool("qpdf") || !kx::testing::have_tool("pdftotext")) GTEST_SKIP() << "tools missing";
  kx::testing::TempDir dir;
  // A page whose text is drawn with an embedded TrueType font.
  const fs::path source = kx::testing::corpus_dir() / "openpreserve/pdfCabinetOfHorrors/fileAttachment_fileAttachmentAnnotation.pdf";
  OwnedDoc doc = open_path(source);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "before subsetting"), 0);
  // Both numbers are taken after the title edit and before the save, so the comparisons below show
  // whether subsetting itself left a trace in the open document.
  const int history = kx_doc_history_count(doc.get());
  const int revision = kx_doc_revision(doc.get());
  const fs::path out = dir.file("subset.pdf");
  ASSERT_EQ(kx_doc_save(doc.get(), out.c_str(), "subset-fonts=yes"), 0) << last_error();
  EXPECT_TRUE(qpdf_check(out));
  EXPECT_EQ(pdftotext(out), pdftotext(source));
  EXPECT_LT(fs::file_size(out), fs::file_size(source)) << "the embedded font lost its unused glyphs";
  EXPECT_EQ(kx_doc_history_count(doc.get()), history);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 1);
  EXPECT_EQ(kx_doc_can_undo(doc.get()), 1);
  EXPECT_EQ(kx_doc_revision(doc.get()), revision) << "the pass ran on a copy";
  // Not while the caller has an operation open; the operation stays open.
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "mine"), 0);
  EXPECT_EQ(kx_doc_save(doc.get(), out.c_str(), "subset-fonts=yes"), 10);
  EXPECT_EQ(last_error(),
            "invalid argument: sanitize, subset-fonts, image-dpi and signatures=drop cannot be used while an "
            "operation is open");
  EXPECT_EQ(kx_doc_can_undo(doc.get()), 0) << "still inside the caller's operation";
  // Ending the operation must still succeed, which shows that the refused save did not close it on
  // the caller's behalf.
  EXPECT_EQ(kx_doc_end_op(doc.get()), 0);
}

TEST(SaveToMemory, ChecksAndACompleteFile) {
  OwnedDoc doc = open_bytes(content_pages_pdf({kTextPage, kTextPage, kTextPage}));
  EXPECT_EQ(kx_doc_save_memory(nullptr, nullptr, nullptr), 10);
  EXPECT_EQ(last_error(), "invalid argument: out must not be NULL");
  // This record is a marker and not a real buffer: address 8 must never be read or freed. The
  // refused calls have to leave it alone, and it is cleared before the loop that does fill and
  // free the record.
  KxBuffer out{reinterpret_cast<uint8_t*>(8), 3, 3};
  EXPECT_EQ(kx_doc_save_memory(doc.get(), "incremental=yes", &out), 10);
  EXPECT_EQ(last_error(), "invalid argument: kx_doc_save_memory never writes incrementally");
  EXPECT_EQ(out.len, 3u) << "the record is written only on success";
  EXPECT_EQ(kx_doc_save_memory(nullptr, nullptr, &out), 10);
  EXPECT_EQ(last_error(), "invalid argument: document handle must not be NULL");
  EXPECT_EQ(kx_doc_save_memory(doc.get(), "zzz=1", &out), 10);
  out = KxBuffer{};
  for (const char* options : {static_cast<const char*>(nullptr), "incremental=no", "object-streams=yes"}) {
    ASSERT_EQ(kx_doc_save_memory(doc.get(), options, &out), 0) << last_error();
    EXPECT_GE(out.cap, out.len);
    KxDocument* back = nullptr;
    ASSERT_EQ(kx_open_memory(out.data, out.len, nullptr, &back), 0);
    EXPECT_EQ(kx_doc_page_count(back), 3);
    EXPECT_EQ(kx_doc_was_repaired(back), 0);
    // The document is closed before its buffer is freed, an order that holds whether or not
    // kx_open_memory keeps a copy of the bytes.
    kx_close(back);
    kx_free_buffer(&out);
  }
}

// Corpus files saved after an edit, both ways, held against qpdf.
TEST(SaveCorpus, SampledFilesSaveBothWays) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  size_t tried = 0;
  size_t index = 0;
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    // index goes up in the first test, so each file in the manifest is counted even when it is
    // skipped, and the sample is numbers 0, 15, 30 and so on. A sampled file that is encrypted,
    // has no known page count or is over 8 MiB (8 << 20 = 8388608 bytes) is passed over, not
    // replaced by its neighbour.
    if (index++ % 15 != 0 || file.encrypted || !file.pages || file.bytes > (8u << 20)) continue;
    if (!qpdf_check(file.full_path())) continue;  // only files qpdf itself accepts
    KxDocument* raw = nullptr;
    if (kx_open(file.full_path().c_str(), nullptr, &raw) != 0) continue;
    OwnedDoc doc(raw);
    ++tried;
    ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Subject", "kestrel save test"), 0) << file.path;
    const std::string original = kx::testing::read_file(file.full_path());
    // This is asked after the edit and before the saves. A document that cannot take an update is
    // still saved with null options, but its output then need not begin with the original bytes,
    // so the prefix is compared only when this is true.
    const bool incremental = kx_doc_can_save_incrementally(doc.get()) == 1;
    const fs::path out = dir.file("out.pdf");
    for (const char* options : {static_cast<const char*>(nullptr), "garbage=yes,object-streams=yes"}) {
      ASSERT_EQ(kx_doc_save(doc.get(), out.c_str(), options), 0) << file.path << ": " << last_error();
      EXPECT_TRUE(qpdf_check(out)) << file.path << " " << (options ? options : "(none)");
      const std::string written = kx::testing::read_file(out);
      if (!options && incremental) {
        EXPECT_EQ(written.compare(0, original.size(), original), 0) << file.path;
      }
      OwnedDoc back = open_path(out);
      EXPECT_EQ(kx_doc_page_count(back.get()), *file.pages) << file.path;
      EXPECT_EQ(take_text(kx_doc_metadata(back.get(), "Subject")), "kestrel save test") << file.path;
    }
  }
  // The loop skips files for several reasons without a word; this floor keeps the test from
  // passing when hardly any were saved.
  EXPECT_GE(tried, 8u);
}

}  // namespace
}  // namespace kx::capi_test
