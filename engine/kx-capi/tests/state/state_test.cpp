// Document state queries through the C interface: version, encryption and
// permissions, repair, incremental saving, warnings and the inspection.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/encryption_entries.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

using kx::testing::PdfFixture;

// Builds small PDF files in memory from text templates, opens them through the C interface and
// checks what the state queries answer about them. Most tests walk a table of cases: a builder
// makes the bytes, an owning handle opens them and closes the document at the end of its scope,
// and the queries run in between. Several queries can return the same number for a real answer and
// for a refusal, so the last error text is checked right after the call, before another engine
// call can change it. The warning tests run the inspection before they read the list of kept
// warnings. Progress callbacks get their state through a user pointer, which lets a test stop the
// inspection, call back into the engine or throw.
constexpr const char* kNullHandle = "invalid argument: document handle must not be NULL";
constexpr const char* kRepairFinding = "the cross-reference table was damaged: the file was read by scanning it";

// Objects 1 to 3 are taken here, so the builders add theirs from 4 or from 10. The version test
// searches this text for "/Type /Catalog"; with another spelling its replace would be given npos
// and throw.
constexpr const char* kObjects =
    "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n";

std::string sound_file(const std::string& header = "{{header}}") {
  return PdfFixture::from_template(header + kObjects + "{{xref}}{{trailer}}{{startxref}}").bytes;
}

// The template is the same as for the sound file and is damaged afterwards, so a different answer
// for the two comes from the damage alone. Inspecting the result gives one finding,
// kRepairFinding.
std::string rebuilt_file() {
  return PdfFixture::from_template(std::string("{{header}}") + kObjects + "{{xref}}{{trailer}}{{startxref}}")
      .set_startxref(3)
      .zero_xref()
      .bytes;
}

// Encrypted by name only (Identity crypt filters) with an empty user
// password, so it opens without one; the /P entry is given.
std::string identity_encrypted(const std::string& p_entry) {
  // The /P entry is pasted in as it stands, so a caller that passes no text gets a dictionary
  // without /P. Object 4 becomes the encryption dictionary through /Encrypt in the trailer.
  return PdfFixture::from_template(
             std::string("{{header}}") + kObjects +
             "{{object 4 0}} << /Filter /Standard /V 5 /R 6 /Length 256 " + p_entry +
             " /StmF /Identity /StrF /Identity " + kx::testing::kEmptyUserPasswordR6Entries + " >> endobj\n"
             "{{xref}}{{trailer /Root 1 0 R /Encrypt 4 0 R /ID [<0102030405060708> <0102030405060708>]}}"
             "{{startxref}}")
      .bytes;
}

// In the warning list this text follows the stream's object number, as in "stream 10 0: limit
// exceeded: ...".
constexpr const char* kBrokenStreamFinding = "limit exceeded: too many stream filters";

// A file with `broken` streams (objects 10 and up) whose filter chains are
// longer than the engine runs, each an inspection finding.
std::string file_with_broken_streams(int broken) {
  std::string filters;
  for (int k = 0; k < 33; ++k) filters += "/AHx ";
  std::string text = std::string("{{header}}") + kObjects;
  for (int k = 0; k < broken; ++k) {
    // The numbers run from 10 without gaps, so the stream at position k is object 10 + k. The data
    // is a lone ">", the end mark of ASCII hex, so it is the length of the filter chain that the
    // engine refuses, not the data.
    text += "{{object " + std::to_string(10 + k) + " 0}} << /Length {{streamlen}} /Filter [" + filters +
            "] >>\nstream\n>\nendstream\nendobj\n";
  }
  return PdfFixture::from_template(text + "{{xref}}{{trailer}}{{startxref}}").bytes;
}

TEST(DocumentState, EveryQueryRefusesANullHandle) {
  struct Case {
    const char* name;
    std::function<int()> call;
    int expected;
  };
  // The refusal value depends on what the query returns: version gives the status 10, the counting
  // calls give it negated, the yes/no flags give 0, and revision and permissions give -1. A 0 or
  // -1 alone looks like an ordinary answer, so the message must be checked too. The warning query
  // returns a pointer, which its lambda turns into a number for the table.
  const Case cases[] = {
      {"version", [] { return kx_doc_version(nullptr, nullptr, nullptr); }, 10},
      {"revision", [] { return kx_doc_revision(nullptr); }, -1},
      {"permissions", [] { return kx_doc_permissions(nullptr); }, -1},
      {"is_encrypted", [] { return kx_doc_is_encrypted(nullptr); }, 0},
      {"is_modified", [] { return kx_doc_is_modified(nullptr); }, 0},
      {"was_repaired", [] { return kx_doc_was_repaired(nullptr); }, 0},
      {"can_save_incrementally", [] { return kx_doc_can_save_incrementally(nullptr); }, 0},
      {"warning_count", [] { return kx_doc_warning_count(nullptr); }, -10},
      {"warning", [] { return kx_doc_warning(nullptr, 0) == nullptr ? -10 : 0; }, -10},
      {"inspect", [] { return kx_doc_inspect(nullptr, nullptr, nullptr); }, -10},
  };
  for (const Case& c : cases) {
    // Every row expects the same message, so one left over from the row before would look right.
    // This other engine call comes between the two queries.
    kx_version();
    EXPECT_EQ(c.call(), c.expected) << c.name;
    EXPECT_STREQ(kx_last_error(), kNullHandle) << c.name;
  }
  // A refused call writes neither number.
  int major = 77, minor = 88;
  EXPECT_EQ(kx_doc_version(nullptr, &major, &minor), 10);
  EXPECT_EQ(major, 77);
  EXPECT_EQ(minor, 88);
}

TEST(DocumentState, VersionComesFromTheHeaderOrAHigherCatalogVersion) {
  struct Case {
    const char* header;
    const char* catalog_version;  // the catalog's /Version entry, or ""
    int major, minor;
  };
  // An unreadable or absent header counts as 1.4. The catalog entry can raise the version but not
  // lower it: 1.4 with /1.7 gives 1.7, while 1.4 with /1.3 stays 1.4.
  const Case cases[] = {
      {"{{header 1.5}}", "", 1, 5},
      {"{{header 1.0}}", "", 1, 0},
      {"{{header 2.0}}", "", 2, 0},
      {"{{header 1.9}}", "", 1, 9},
      {"{{header 2}}", "", 1, 4},  // no ".": not a readable version
      {"{{header X}}", "", 1, 4},
      {"", "", 1, 4},              // no header at all
      {"{{header 1.4}}", "/Version /1.7", 1, 7},
      {"{{header 1.4}}", "/Version /1.3", 1, 4},  // never lowered
      {"{{header 1.4}}", "/Version (1.7)", 1, 4},  // not a name
  };
  for (const Case& c : cases) {
    std::string objects = kObjects;
    // 14 is the length of "/Type /Catalog". With "/Version /1.7" the catalog becomes "/Type
    // /Catalog /Version /1.7 /Pages 2 0 R".
    objects.replace(objects.find("/Type /Catalog"), 14, std::string("/Type /Catalog ") + c.catalog_version);
    OwnedDoc doc = open_bytes(PdfFixture::from_template(c.header + objects + "{{xref}}{{trailer}}{{startxref}}").bytes);
    ASSERT_TRUE(doc) << c.header;
    int major = -1, minor = -1;
    EXPECT_EQ(kx_doc_version(doc.get(), &major, &minor), 0) << c.header;
    EXPECT_EQ(major, c.major) << c.header;
    EXPECT_EQ(minor, c.minor) << c.header;
    // Either number alone, or neither.
    int only = -1;
    EXPECT_EQ(kx_doc_version(doc.get(), &only, nullptr), 0);
    EXPECT_EQ(only, c.major);
    EXPECT_EQ(kx_doc_version(doc.get(), nullptr, &only), 0);
    // The variable still held the major number before this call. Major and minor differ in every
    // row, so a call that wrote nothing would be noticed here.
    EXPECT_EQ(only, c.minor);
    EXPECT_EQ(kx_doc_version(doc.get(), nullptr, nullptr), 0);
  }
  OwnedDoc fresh = new_doc();
  ASSERT_TRUE(fresh);
  int major = 0, minor = 0;
  EXPECT_EQ(kx_doc_version(fresh.get(), &major, &minor), 0);
  // Version 1.7 gives 1 * 10 + 7 = 17.
  EXPECT_EQ(major * 10 + minor, 17);
}

TEST(DocumentState, PermissionsReadTheEncryptDictionary) {
  struct Case {
    const char* entry;
    int expected;
    const char* why;
  };
  // The value is cut to its low 32 bits and read as signed: 4294963392 is 2^32 - 3904 and gives
  // -3904, and 8589934588 is 2^33 - 4 and gives -4. Reals go through a 64-bit integer first and
  // stop at its limits. The maximum has its low 32 bits set, which reads as -1, and the minimum
  // has them clear, which reads as 0.
  const Case cases[] = {
      {"/P -3904", -3904, "signed integer"},
      {"/P 4294963392", -3904, "written unsigned: its low 32 bits"},
      {"/P 8589934588", -4, "beyond 32 bits: its low 32 bits"},
      {"/P -3904.9", -3904, "real truncated toward zero"},
      {"/P 100000000000000000000000000000.0", -1, "huge real: the 64-bit maximum, low 32 bits all set"},
      {"/P -100000000000000000000000000000.0", 0, "the 64-bit minimum has no low bits set"},
      {"", -1, "no /P"},
      {"/P (text)", -1, "not a number"},
      {"/P /Name", -1, "not a number"},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(identity_encrypted(c.entry));
    ASSERT_TRUE(doc) << c.why;
    EXPECT_EQ(kx_doc_is_encrypted(doc.get()), 1) << c.why;
    EXPECT_EQ(kx_doc_permissions(doc.get()), c.expected) << c.why;
    // -1 is a valid result in several rows, and the empty error text is what tells it from a
    // refused call.
    EXPECT_STREQ(kx_last_error(), "") << c.why;
    EXPECT_EQ(kx_doc_can_save_incrementally(doc.get()), 1) << c.why;
  }
}

TEST(DocumentState, SoundAndRebuiltFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    int repaired;
    int incremental;
  };
  // An incremental save appends to the file and refers back to its earlier cross-reference table.
  // With that table damaged the engine answers 0, so the two flags are opposite in both rows.
  const Case cases[] = {
      {"sound", sound_file(), 0, 1},
      {"table rebuilt by scanning", rebuilt_file(), 1, 0},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(c.bytes);
    ASSERT_TRUE(doc) << c.name;
    EXPECT_EQ(kx_doc_is_encrypted(doc.get()), 0) << c.name;
    EXPECT_EQ(kx_doc_permissions(doc.get()), -1) << c.name;
    EXPECT_STREQ(kx_last_error(), "") << c.name;  // -1 here is an answer, not a failure
    EXPECT_EQ(kx_doc_was_repaired(doc.get()), c.repaired) << c.name;
    EXPECT_EQ(kx_doc_can_save_incrementally(doc.get()), c.incremental) << c.name;
    EXPECT_EQ(kx_doc_is_modified(doc.get()), 0) << c.name;
    // The starting revision is not pinned to a number; it must not be negative, because -1 is the
    // result for a refused handle.
    EXPECT_GE(kx_doc_revision(doc.get()), 0) << c.name;
  }
}

// The permission bits of the corpus's encrypted samples, as qpdf reads them.
TEST(DocumentState, PermissionsMatchQpdfOnEncryptedCorpusFiles) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  const char* files[] = {"pdfminer/encryption/aes-128.pdf", "pdfminer/encryption/aes-128-m.pdf",
                         "pdfminer/encryption/aes-256.pdf", "pdfminer/encryption/aes-256-m.pdf",
                         "pdfminer/encryption/rc4-40.pdf",  "pdfminer/encryption/rc4-128.pdf"};
  int compared = 0;
  for (const char* name : files) {
    const std::string path = (kx::testing::corpus_dir() / name).string();
    auto shown = kx::testing::run_tool({"qpdf", "--password=baz", "--show-encryption", path});
    ASSERT_TRUE(shown) << name;
    const size_t at = shown->out.find("P = ");
    // Without this stop, npos + 4 would wrap round to 3 and the number would be read from an
    // unrelated place in the output.
    ASSERT_NE(at, std::string::npos) << name << ": " << shown->out;
    // Skips the four characters of "P = ". The conversion accepts a minus sign and ends at the
    // first character that is not a digit, so the text after the number does no harm.
    const int qpdf_p = std::stoi(shown->out.substr(at + 4));
    OwnedDoc doc = open_corpus(name, "baz");
    ASSERT_TRUE(doc) << name;
    EXPECT_EQ(kx_doc_is_encrypted(doc.get()), 1) << name;
    EXPECT_EQ(kx_doc_permissions(doc.get()), qpdf_p) << name;
    // Opened with its password, the key is known.
    EXPECT_EQ(kx_doc_can_save_incrementally(doc.get()), 1) << name;
    ++compared;
  }
  EXPECT_EQ(compared, 6);
}

// Over the corpus: every file that opens reads as encrypted exactly when
// the manifest says it is.
TEST(DocumentState, EncryptionMatchesTheCorpusManifest) {
  int opened = 0, encrypted = 0, unencrypted_seen = 0;
  for (const auto& file : kx::testing::corpus_manifest()) {
    // These entries name no password that could be passed to the open call.
    if (file.password == "unknown" || file.password == "pubkey-cert") continue;
    const bool plain = file.password == "-" || file.password == "(none)";
    // Compares the start of the text: entries beginning with "owner:" are left out.
    if (!plain && file.password.rfind("owner:", 0) == 0) continue;
    // Every encrypted file, a sixth of the others: the run stays short.
    if (!file.encrypted && ++unencrypted_seen % 6 != 0) continue;
    KxDocument* raw = nullptr;
    const std::string path = file.full_path().string();
    // Calls the engine directly because open_corpus would record a test failure, and a file that
    // does not open is passed over here.
    if (kx_open(path.c_str(), plain ? nullptr : file.password.c_str(), &raw) != 0) continue;
    OwnedDoc doc(raw);
    ++opened;
    EXPECT_EQ(kx_doc_is_encrypted(doc.get()), file.encrypted ? 1 : 0) << file.path;
    if (file.encrypted) ++encrypted;
  }
  // Files can be skipped in four places above, so these lower bounds keep the test from passing
  // after comparing next to nothing.
  EXPECT_GT(opened, 60);
  EXPECT_GT(encrypted, 5);
}

TEST(DocumentState, WarningIndexChecks) {
  OwnedDoc doc = open_bytes(rebuilt_file());
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_inspect(doc.get(), nullptr, nullptr), 1);
  const int count = kx_doc_warning_count(doc.get());
  // The checks below use count - 1 as a valid index, which needs at least one warning.
  ASSERT_GE(count, 1);
  struct Case {
    int index;
    const char* message;
  };
  // The first index past the end equals the count, so the number appears twice: with one warning,
  // "not found: warning 1 (there are 1)".
  const std::string past = "not found: warning " + std::to_string(count) + " (there are " + std::to_string(count) + ")";
  // The INT_MAX row has no message because its text is compared after the loop. It must stay last,
  // since that comparison reads the error left by the final call.
  const Case cases[] = {
      {-1, "invalid argument: index must not be negative"},
      {INT_MIN, "invalid argument: index must not be negative"},
      {count, past.c_str()},
      {INT_MAX, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_doc_warning(doc.get(), c.index), nullptr) << c.index;
    if (c.message) {
      EXPECT_STREQ(kx_last_error(), c.message) << c.index;
    }
  }
  EXPECT_EQ(std::string(kx_last_error()).rfind("not found: warning 2147483647 (there are ", 0), 0u);
  EXPECT_EQ(take_text(kx_doc_warning(doc.get(), count - 1)), kRepairFinding);
  // A successful read also clears the error left by the refused ones.
  EXPECT_STREQ(kx_last_error(), "");
}

std::vector<std::string> all_warnings(KxDocument* doc) {
  std::vector<std::string> out;
  const int count = kx_doc_warning_count(doc);
  // Each text is copied and freed at once. A warning that could not be read appears as "(null)"
  // and so spoils the comparison in the caller.
  for (int k = 0; k < count; ++k) out.push_back(take_text(kx_doc_warning(doc, k)));
  return out;
}

TEST(DocumentState, InspectionFindings) {
  struct Case {
    const char* name;
    std::string bytes;
    int findings;
    std::vector<std::string> warnings;  // after two runs
  };
  // The second kid, object 4, is the number 17 instead of a page dictionary. It gives one finding
  // but two kept warnings, so the two numbers need not agree. The page number in the warning
  // counts from 1.
  const std::string unusable_kid =
      PdfFixture::from_template(
          "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
          "{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >> endobj\n"
          "{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj\n{{object 4 0}} 17 endobj\n"
          "{{xref}}{{trailer}}{{startxref}}")
          .bytes;
  const Case cases[] = {
      {"sound file", sound_file(), 0, {}},
      {"new document", std::string(), 0, {}},
      {"table rebuilt by scanning: counted by every run, kept once", rebuilt_file(), 1, {kRepairFinding}},
      {"stream that cannot be decoded", file_with_broken_streams(1), 1,
       {std::string("stream 10 0: ") + kBrokenStreamFinding}},
      {"page tree kid that is no page", unusable_kid, 1,
       {"page tree node 4 0 R is unusable: an empty page stands in for it",
        "page 2: the page object could not be loaded"}},
  };
  for (const Case& c : cases) {
    // The row without bytes stands for a document created by the engine.
    OwnedDoc doc = c.bytes.empty() ? new_doc() : open_bytes(c.bytes);
    ASSERT_TRUE(doc) << c.name;
    // The second run must count the same findings again, while the list compared afterwards must
    // not hold them twice.
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(kx_doc_inspect(doc.get(), nullptr, nullptr), c.findings) << c.name << " run " << run;
      EXPECT_STREQ(kx_last_error(), "") << c.name;
    }
    EXPECT_EQ(all_warnings(doc.get()), c.warnings) << c.name;
  }
}

TEST(DocumentState, InspectionKeepsAtMost256Warnings) {
  OwnedDoc doc = open_bytes(file_with_broken_streams(300));
  ASSERT_TRUE(doc);
  EXPECT_EQ(kx_doc_inspect(doc.get(), nullptr, nullptr), 300);
  EXPECT_EQ(kx_doc_warning_count(doc.get()), 256);
  // Counted again, not kept again.
  EXPECT_EQ(kx_doc_inspect(doc.get(), nullptr, nullptr), 300);
  EXPECT_EQ(kx_doc_warning_count(doc.get()), 256);
  EXPECT_EQ(take_text(kx_doc_warning(doc.get(), 0)), std::string("stream 10 0: ") + kBrokenStreamFinding);
  // The first 256 findings are the ones kept. Streams start at object 10, so index 255 is object
  // 10 + 255 = 265, and objects 266 to 309 are counted but have no warning.
  EXPECT_EQ(take_text(kx_doc_warning(doc.get(), 255)), std::string("stream 265 0: ") + kBrokenStreamFinding);
  EXPECT_EQ(kx_doc_warning(doc.get(), 256), nullptr);
  EXPECT_STREQ(kx_last_error(), "not found: warning 256 (there are 256)");
}

// What the progress callback saw, and when it answers 0.
struct ProgressLog {
  std::vector<std::pair<int, int>> calls;
  // Counts calls from 0, so 0 stops at the very first report.
  int stop_at_call = -1;  // -1: never stop
  int stop_at_done = -1;  // stop at the first report of this many done; -1: never
  KxDocument* nested_doc = nullptr;
  // Starts at a number the tests do not expect from the query, so a nested call that never ran is
  // noticed.
  int nested_count = -100;

  // Static, so that it can be passed as a plain C function pointer; the log arrives through the
  // user pointer.
  static int callback(void* user, int done, int total) {
    auto* log = static_cast<ProgressLog*>(user);
    log->calls.emplace_back(done, total);
    // A call back into the engine from the callback runs in its own frame.
    if (log->nested_doc) log->nested_count = kx_doc_warning_count(log->nested_doc);
    if (done == log->stop_at_done) return 0;
    // The current call is already in the list, so its index is the size minus 1. A stop_at_call of
    // -1 matches no index.
    return static_cast<int>(log->calls.size()) - 1 == log->stop_at_call ? 0 : 1;
  }
};

// Besides its fixed reports, the inspection reports whenever a time slice
// has passed: the fixed ones come in order among the calls, and done never
// goes back.
void expect_reports_include(const std::vector<std::pair<int, int>>& calls,
                            const std::vector<std::pair<int, int>>& fixed) {
  size_t next = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    // Moves on only when the next expected report turns up, so timed reports in between are passed
    // over. With 0, 100, 256 reported and 0, 256 expected, next goes 1, 1, 2.
    if (next < fixed.size() && calls[i] == fixed[next]) ++next;
    if (i > 0) {
      // Equal values are allowed: two reports may be made with nothing finished between them.
      EXPECT_LE(calls[i - 1].first, calls[i].first) << "call " << i;
    }
  }
  EXPECT_EQ(next, fixed.size()) << "fixed reports found in order";
}

TEST(DocumentState, InspectionReportsProgressEvery256ObjectsAndAtTheEnd) {
  // 3 + 600 objects, 1 page.
  OwnedDoc doc = open_bytes(file_with_broken_streams(600));
  ASSERT_TRUE(doc);
  ProgressLog log;
  log.nested_doc = doc.get();
  EXPECT_EQ(kx_doc_inspect(doc.get(), &ProgressLog::callback, &log), 600);
  EXPECT_STREQ(kx_last_error(), "");
  // The total is 603 objects plus 1 page, 604. Reports fall at 0, 256 and 512 objects, at 603 when
  // the objects are done and the page is next, and at 604 when everything is.
  expect_reports_include(log.calls, {{0, 604}, {256, 604}, {512, 604}, {603, 604}, {604, 604}});
  // Holds the answer from the last callback, which came after all 600 findings, so it shows the
  // cap of 256.
  EXPECT_EQ(log.nested_count, 256);
}

TEST(DocumentState, InspectionStopsWhenTheCallbackSaysSo) {
  struct Case {
    const char* name;
    int stop_at_call;
    int stop_at_done;
    int result;
    std::pair<int, int> last_call;
  };
  // Each row uses one of the two ways to stop and turns the other off with -1. A stop gives -13 in
  // place of the count. On the closing report the answer 0 changes nothing, and the full 600 comes
  // back.
  const Case cases[] = {
      {"at once", 0, -1, -13, {0, 604}},
      {"at the report of the first page", -1, 603, -13, {603, 604}},
      {"on the closing report: too late to stop", -1, 604, 600, {604, 604}},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(file_with_broken_streams(600));
    ASSERT_TRUE(doc) << c.name;
    ProgressLog log;
    log.stop_at_call = c.stop_at_call;
    log.stop_at_done = c.stop_at_done;
    EXPECT_EQ(kx_doc_inspect(doc.get(), &ProgressLog::callback, &log), c.result) << c.name;
    ASSERT_FALSE(log.calls.empty()) << c.name;
    EXPECT_EQ(log.calls.back(), c.last_call) << c.name;
    EXPECT_STREQ(kx_last_error(), c.result < 0 ? "inspection cancelled" : "") << c.name;
  }
  // Findings made before the stop stay among the warnings.
  OwnedDoc rebuilt = open_bytes(rebuilt_file());
  ASSERT_TRUE(rebuilt);
  ProgressLog at_once;
  at_once.stop_at_call = 0;
  EXPECT_EQ(kx_doc_inspect(rebuilt.get(), &ProgressLog::callback, &at_once), -13);
  ASSERT_EQ(at_once.calls.size(), 1u);
  // The single report said that nothing was done yet, but the repair finding is already in the
  // list, so it does not depend on the walk over the objects.
  EXPECT_EQ(at_once.calls[0].first, 0);
  EXPECT_EQ(take_text(kx_doc_warning(rebuilt.get(), kx_doc_warning_count(rebuilt.get()) - 1)), kRepairFinding);
}

// A progress callback that throws is an internal failure of the call that
// ran it: contained as code 12, and the operations it opened on the
// document are closed again, down to what the caller had open.
struct Thrower {
  // Borrowed, not owned: the test's handle must outlive the inspection that runs the callback.
  KxDocument* doc = nullptr;
  int opens = 0;
  bool plain = false;  // throw something that is not a std::exception

  static int callback(void* user, int, int) {
    auto* t = static_cast<Thrower*>(user);
    // The callback never ends these operations itself. The throw leaves them open, and closing
    // them falls to the engine.
    for (int k = 0; k < t->opens; ++k) kx_doc_begin_op(t->doc, "opened by the callback");
    if (t->plain) throw 42;
    throw std::runtime_error("callback broke");
  }
};

// Tells the state from outside: a snapshot is refused while an operation is open, so NULL reads as
// open. A snapshot that was made is closed again, so the check leaves no document behind.
bool operation_open(KxDocument* doc) {
  KxDocument* copy = kx_doc_snapshot(doc);
  kx_close(copy);
  return copy == nullptr;
}

TEST(DocumentState, AFailureInsideTheInspectionIsContained) {
  struct Case {
    const char* name;
    int open_before;
    int opens;
    bool plain;
    const char* message;
  };
  // In the second row 1 + 3 = 4 operations are open at the throw and 1 must remain; in the third 2
  // + 1 = 3 are open and 2 must remain. An exception with no message to read is reported as
  // "unknown panic".
  const Case cases[] = {
      {"nothing open before", 0, 2, false, "internal error (panic): callback broke"},
      {"the caller's operation stays open", 1, 3, false, "internal error (panic): callback broke"},
      {"two of the caller's stay open", 2, 1, true, "internal error (panic): unknown panic"},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(sound_file());
    ASSERT_TRUE(doc) << c.name;
    for (int k = 0; k < c.open_before; ++k) ASSERT_EQ(kx_doc_begin_op(doc.get(), "caller"), 0);
    Thrower thrower{doc.get(), c.opens, c.plain};
    EXPECT_EQ(kx_doc_inspect(doc.get(), &Thrower::callback, &thrower), -12) << c.name;
    EXPECT_STREQ(kx_last_error(), c.message) << c.name;
    // Ends the caller's operations one by one. Each must still be open before its end call, and
    // after the last one nothing may be open. One closed too many fails inside the loop, one left
    // over fails at the check below it.
    for (int k = 0; k < c.open_before; ++k) {
      EXPECT_TRUE(operation_open(doc.get())) << c.name << " " << k;
      ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
    }
    EXPECT_FALSE(operation_open(doc.get())) << c.name;
  }
}

// Several threads inspect and query one handle at once; every run counts
// the same findings and the kept warnings stay capped.
TEST(DocumentState, ManyThreadsUseOneHandle) {
  OwnedDoc doc = open_bytes(file_with_broken_streams(280));
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  constexpr int kThreads = 8;
  // Each thread writes to its own element and the vectors are not resized while the threads run,
  // so no lock is needed. Results are collected here and checked after the join.
  std::vector<int> results(kThreads, -1);
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing it while the
    // threads run.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        if (t % 2 == 0) {
          results[t] = kx_doc_inspect(d, nullptr, nullptr);
        } else {
          int major = 0, minor = 0;
          // The template's default header gives version 1.7.
          if (kx_doc_version(d, &major, &minor) != 0 || major != 1 || minor != 7) failures[t] = "version";
          if (kx_doc_is_encrypted(d) != 0 || kx_doc_was_repaired(d) != 0) failures[t] = "flags";
          if (kx_doc_can_save_incrementally(d) != 1) failures[t] = "incremental";
          const int count = kx_doc_warning_count(d);
          if (count < 0 || count > 256) failures[t] = "warning count " + std::to_string(count);
          // The list may still be empty when no inspection has added to it yet. Other threads can
          // add warnings after the count was read, but the index stays valid because the list does
          // not shrink.
          if (count > 0) {
            char* text = kx_doc_warning(d, count - 1);
            // Read in the thread that made the failing call, before its next engine call.
            if (!text) failures[t] = kx_last_error();
            kx_free_text(text);
          }
          // The querying threads have no count of their own, so they store the expected one and
          // pass the same check as the inspecting threads.
          results[t] = 280;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(results[t], 280) << t;
    EXPECT_EQ(failures[t], "") << t;
  }
  // 280 findings exceed the cap, so the list ends at 256 in whatever order the threads ran.
  EXPECT_EQ(kx_doc_warning_count(d), 256);
}

}  // namespace
}  // namespace kx::capi_test
