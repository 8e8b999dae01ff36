// Document metadata through the C interface: reading information entries
// and the reserved descriptions, setting entries with their checks, steps,
// undo and redo.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace metadata_test {
namespace {

using kx::testing::PdfFixture;

// One page; `info` is the trailer's /Info entry (empty: none) and `objects`
// extra objects numbered from 10.
std::string info_pdf(std::string_view info, std::string_view objects = "", std::string_view version = "1.7") {
  // The text is a template: PdfFixture::from_template fills in the doubled-brace markers at the
  // end. A version of "1.4" gives the marker {{header 1.4}}, which the format test reads back as
  // "PDF 1.4".
  std::string text = "{{header " + std::string(version) + "}}\n";
  text += "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n";
  text += "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n";
  text += "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n";
  // Extra objects go in ahead of the cross-reference marker. Objects 1 to 3 are taken by the
  // catalog, the page tree and the page, so a caller that reused one of these numbers would define
  // it twice.
  text += objects;
  text += "\n{{xref}}\n{{trailer /Root 1 0 R ";
  // The entry is copied as it stands, so a caller can pass a reference ("10 0 R"), a direct
  // dictionary, or a reference that cannot be stored under ("0 0 R").
  if (!info.empty()) text += "/Info " + std::string(info);
  text += "}}\n{{startxref}}\n";
  return PdfFixture::from_template(text).bytes;
}

std::string meta(KxDocument* doc, const char* key) { return take_text(kx_doc_metadata(doc, key)); }

// Static storage matters here: case tables below keep pointers from c_str() of these two strings.
const std::string kKorean = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\xAC\xB8\xEC\x84\x9C";  // "Korean document"
// Both symbols lie above U+FFFF, so a UTF-16 text string needs a surrogate pair for each. The
// first, U+1F680, becomes D83D DE80.
const std::string kEmoji = "Plan \xF0\x9F\x9A\x80\xF0\x9F\x93\x84";

// All rows share the same extra objects and differ in the /Info entry and the key asked for. Most
// of them read object 10, which mixes string encodings with entries that have no text to give.
TEST(Metadata, ReadsInformationEntries) {
  // Object 12 is referenced by /Producer but not defined, which makes the missing-object case.
  // /Title and /title are two separate entries. In /Keywords, EFBBBF is the byte order mark, and
  // 6B C3A9 after it reads "k" and e-acute. In /Creator, octal 351 is e-acute and octal 215 is the
  // left double quotation mark in PDFDocEncoding, hence E2 80 9C in the expected UTF-8.
  const std::string objects =
      "{{object 10 0}} << /Title <FEFF00410042> /title (lower) /Author 11 0 R /Subject /Name "
      "/Keywords <EFBBBF6BC3A9> /Creator (Caf\\351 \\215) /Producer 12 0 R /ModDate (not a date) >> endobj\n"
      "{{object 11 0}} (Indirect Author) endobj\n";
  struct Case {
    const char* why;
    std::string info;
    const char* key;
    std::string expected;
  } cases[] = {
      {"UTF-16BE title", "10 0 R", "Title", "AB"},
      {"keys compare exactly", "10 0 R", "title", "lower"},
      {"a key spelled otherwise is absent", "10 0 R", "TITLE", ""},
      {"indirect entry", "10 0 R", "Author", "Indirect Author"},
      {"a name is not a text string", "10 0 R", "Subject", ""},
      {"UTF-8 after its byte order mark", "10 0 R", "Keywords", "k\xC3\xA9"},
      {"PDFDocEncoding", "10 0 R", "Creator", "Caf\xC3\xA9 \xE2\x80\x9C"},
      {"entry pointing at a missing object", "10 0 R", "Producer", ""},
      {"dates are plain texts", "10 0 R", "ModDate", "not a date"},
      {"absent entry", "10 0 R", "CreationDate", ""},
      {"direct /Info in the trailer", "<< /Title (Direct) >>", "Title", "Direct"},
      {"/Info that is not a dictionary", "11 0 R", "Title", ""},
      {"no /Info", "", "Title", ""},
      {"format", "10 0 R", "format", "PDF 1.7"},
      {"encryption of a plain file", "", "encryption", "None"},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(info_pdf(c.info, objects));
    ASSERT_TRUE(doc) << c.why;
    EXPECT_EQ(meta(doc.get(), c.key), c.expected) << c.why;
    // An absent or unusable entry is an empty text and not an error, so the last error must be
    // empty even for the rows that expect "".
    EXPECT_STREQ(kx_last_error(), "") << c.why;
  }
}

TEST(Metadata, FormatIsTheHeaderVersion) {
  struct Case {
    const char* why;
    std::string bytes;
    const char* expected;
  } cases[] = {
      {"1.4 header", info_pdf("", "", "1.4"), "PDF 1.4"},
      {"2.0 header", info_pdf("", "", "2.0"), "PDF 2.0"},
  };
  for (const Case& c : cases) {
    OwnedDoc doc = open_bytes(c.bytes);
    ASSERT_TRUE(doc) << c.why;
    EXPECT_EQ(meta(doc.get(), "format"), c.expected) << c.why;
  }
  // A document made in memory has no file header to read, yet it still has to report a version,
  // and it starts without a title.
  OwnedDoc fresh = new_doc();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(meta(fresh.get(), "format"), "PDF 1.7");
  EXPECT_EQ(meta(fresh.get(), "encryption"), "None");
  EXPECT_EQ(meta(fresh.get(), "Title"), "");
}

// Files encrypted by qpdf with an empty user password, one per method.
TEST(Metadata, EncryptionDescriptionsOfEachMethod) {
  // Each row encrypts the same plain file with qpdf, opens the result without a password and
  // compares the description. The test needs the external tool, so it is skipped where qpdf is
  // absent.
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  const auto plain = dir.file("plain.pdf");
  kx::testing::write_file(plain, info_pdf("<< /Title (Secret) >>"));
  // The args are qpdf's key length followed by its cipher options. The second and third rows use
  // the same cipher and key length and differ only in V and R, so the description has to take
  // those numbers from the file and not derive them from the method.
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{"40"}, "Standard V1 R2 RC4 40-bit"},
      {{"128", "--use-aes=n"}, "Standard V2 R3 RC4 128-bit"},
      {{"128", "--use-aes=n", "--force-V4"}, "Standard V4 R4 RC4 128-bit"},
      {{"128", "--use-aes=y"}, "Standard V4 R4 AES 128-bit"},
      {{"256"}, "Standard V5 R6 AES 256-bit"},
  };
  for (const Case& c : cases) {
    // Every round writes to the same name. The handle from the previous round has gone out of
    // scope by then, so no open document is reading the file while qpdf replaces it.
    const auto out = dir.file("encrypted.pdf");
    // The empty argument is the user password, which is why kx_open below succeeds with a NULL
    // password; "owner" is the owner password. The weak-crypto switch lets qpdf write the RC4
    // rows.
    std::vector<std::string> argv = {"qpdf", "--allow-weak-crypto", "--encrypt", "", "owner"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The "--" ends the encryption options; without it qpdf would take the file names as part of
    // them.
    argv.insert(argv.end(), {"--", plain.string(), out.string()});
    auto run = kx::testing::run_tool(argv);
    ASSERT_TRUE(run && run->exit_code == 0) << c.expected;
    KxDocument* raw = nullptr;
    ASSERT_EQ(kx_open(out.string().c_str(), nullptr, &raw), 0) << c.expected << ": " << kx_last_error();
    OwnedDoc doc(raw);
    EXPECT_EQ(meta(doc.get(), "encryption"), c.expected);
    // The title is stored encrypted, so reading it back shows that the strings are really
    // decrypted and not just that the encryption dictionary was described.
    EXPECT_EQ(meta(doc.get(), "Title"), "Secret") << c.expected;
  }
}

// A refused read returns NULL with a message, unlike an absent entry, which gives an empty text
// and no error.
TEST(Metadata, ReadArgumentChecks) {
  OwnedDoc doc = open_bytes(info_pdf(""));
  ASSERT_TRUE(doc);
  struct Case {
    const char* why;
    KxDocument* doc;
    const char* key;
    const char* message;
  } cases[] = {
      {"NULL handle", nullptr, "Title", "invalid argument: document handle must not be NULL"},
      {"NULL key", doc.get(), nullptr, "invalid argument: key must not be NULL"},
      {"key not UTF-8", doc.get(), "T\xFF", "invalid argument: key is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    // Called directly and not through meta, because the returned pointer itself is what is
    // checked.
    EXPECT_EQ(kx_doc_metadata(c.doc, c.key), nullptr) << c.why;
    EXPECT_STREQ(kx_last_error(), c.message) << c.why;
  }
}

// The rows also fix the order of the checks: handle, NULL key, key encoding, value encoding, and
// last whether the key is known. Rows with two faults show which one is reported, so reordering
// the checks in the setter changes the messages expected here.
TEST(Metadata, SetArgumentChecksChangeNothing) {
  OwnedDoc doc = open_bytes(info_pdf("<< /Title (Old) >>"));
  ASSERT_TRUE(doc);
  // Starts with the quote that closes the key: the row for Foo joins "unknown metadata key 'Foo"
  // and this tail into one message.
  const std::string unknown_tail = "' (expected one of Title Author Subject Keywords Creator Producer CreationDate ModDate)";
  struct Case {
    const char* why;
    KxDocument* doc;
    const char* key;
    const char* value;
    std::string message;
  } cases[] = {
      {"NULL handle", nullptr, "Title", "x", "invalid argument: document handle must not be NULL"},
      {"NULL key", doc.get(), nullptr, "x", "invalid argument: key must not be NULL"},
      {"key not UTF-8", doc.get(), "Ti\xC3", "x", "invalid argument: key is not valid UTF-8"},
      {"value not UTF-8", doc.get(), "Title", "\xED\xA0\x80", "invalid argument: value is not valid UTF-8"},
      {"key checked before value", doc.get(), "\xFF", "\xFF", "invalid argument: key is not valid UTF-8"},
      {"unknown key", doc.get(), "Foo", "x", "invalid argument: unknown metadata key 'Foo" + unknown_tail},
      {"keys compare exactly", doc.get(), "title", "x", "invalid argument: unknown metadata key 'title" + unknown_tail},
      {"reserved keys are read-only", doc.get(), "format", "x",
       "invalid argument: unknown metadata key 'format" + unknown_tail},
      {"value checked before the key's name", doc.get(), "Foo", "\xFF", "invalid argument: value is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kx_doc_set_metadata(c.doc, c.key, c.value), 10) << c.why;
    EXPECT_EQ(kx_last_error(), c.message) << c.why;
  }
  // All refusals ran on this one document, so a single stray store or history step from any of
  // them would show here.
  EXPECT_EQ(meta(doc.get(), "Title"), "Old");
  EXPECT_EQ(kx_doc_history_count(doc.get()), 0);
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
}

// Eight edits run against three forms of /Info: a reference to object 10, a direct dictionary, and
// none at all. That makes 24 freshly opened documents, each taken through set, snapshot, undo and
// redo.
TEST(Metadata, SetValuesReadBackAndUndo) {
  struct Case {
    const char* why;
    const char* key;
    const char* value;  // NULL removes
    std::string read_back;
  } cases[] = {
      {"ASCII title", "Title", "Quarterly report", "Quarterly report"},
      {"Korean title", "Title", kKorean.c_str(), kKorean},
      {"emoji subject", "Subject", kEmoji.c_str(), kEmoji},
      {"Latin-1 author", "Author", "Jos\xC3\xA9 M\xC3\xBCller", "Jos\xC3\xA9 M\xC3\xBCller"},
      {"a date that is not in date form", "ModDate", "yesterday", "yesterday"},
      {"a date in date form", "CreationDate", "D:20240131120000+09'00'", "D:20240131120000+09'00'"},
      {"NULL removes", "Title", nullptr, ""},
      {"empty text removes", "Author", "", ""},
  };
  // Object 10 is in the file in all three forms. With an empty /Info the trailer does not point to
  // it, so its old title and author must not be read.
  const std::string objects = "{{object 10 0}} << /Title (Old title) /Author (Old author) >> endobj\n";
  for (const char* info : {"10 0 R", "<< /Title (Old title) /Author (Old author) >>", ""}) {
    for (const Case& c : cases) {
      const std::string where = std::string(c.why) + " with /Info " + (*info ? info : "absent");
      OwnedDoc doc = open_bytes(info_pdf(info, objects));
      ASSERT_TRUE(doc) << where;
      const std::string before = meta(doc.get(), c.key);
      // Picks an entry that the edit does not touch: Author when Title is edited, otherwise Title.
      // A setter that replaced the whole dictionary with just the new entry would lose it.
      const std::string other_key = std::string(c.key) == "Title" ? "Author" : "Title";
      const std::string other_before = meta(doc.get(), other_key.c_str());

      ASSERT_EQ(kx_doc_set_metadata(doc.get(), c.key, c.value), 0) << where << ": " << kx_last_error();
      EXPECT_STREQ(kx_last_error(), "") << where;
      EXPECT_EQ(meta(doc.get(), c.key), c.read_back) << where;
      EXPECT_EQ(meta(doc.get(), other_key.c_str()), other_before) << where << ": other entries stay";

      // One step, whether the dictionary was rewritten in place or created.
      // Removing an entry that is not there still stores the dictionary.
      ASSERT_EQ(kx_doc_history_count(doc.get()), 1) << where;
      EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 0)), "set metadata") << where;

      // The snapshot is a separate handle with its own kx_close, and it must already contain the
      // edit.
      KxDocument* copy = kx_doc_snapshot(doc.get());
      ASSERT_NE(copy, nullptr) << kx_last_error();
      EXPECT_EQ(meta(copy, c.key), c.read_back) << where << ": snapshot";
      kx_close(copy);

      ASSERT_EQ(kx_doc_undo(doc.get()), 0) << where;
      EXPECT_EQ(meta(doc.get(), c.key), before) << where;
      // Undoing the only step must also clear the modified flag, not just bring back the old
      // value.
      EXPECT_EQ(kx_doc_is_modified(doc.get()), 0) << where;
      ASSERT_EQ(kx_doc_redo(doc.get()), 0) << where;
      EXPECT_EQ(meta(doc.get(), c.key), c.read_back) << where;
    }
  }
}

TEST(Metadata, InsideAnOperationTheChangesJoinIt) {
  OwnedDoc doc = open_bytes(info_pdf("10 0 R", "{{object 10 0}} << /Title (Old) >> endobj\n"));
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_begin_op(doc.get(), "Document properties"), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "New"), 0);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Author", kKorean.c_str()), 0);
  // A refused call in the middle must neither end the caller's operation nor drop the two edits
  // already made in it.
  EXPECT_EQ(kx_doc_set_metadata(doc.get(), "Bogus", "x"), 10);
  ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
  ASSERT_EQ(kx_doc_history_count(doc.get()), 1);
  // The step carries the label given to kx_doc_begin_op; "set metadata" appears only when the call
  // makes a step of its own.
  EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 0)), "Document properties");
  EXPECT_EQ(meta(doc.get(), "Author"), kKorean);
  // A single undo takes back both edits. Author had no entry before, so it reads empty again.
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(meta(doc.get(), "Title"), "Old");
  EXPECT_EQ(meta(doc.get(), "Author"), "");
}

// An /Info reference the document cannot store under (beyond the object
// limit, or number 0): the call fails with the store's error and takes back
// only its own operation.
TEST(Metadata, AFailedStoreLeavesNoStepAndTheCallersOperationOpen) {
  struct Case {
    const char* info;
    int code;
    const char* message;
  } cases[] = {
      {"9000000 0 R", 5, "limit exceeded: object number beyond the document limit"},
      {"0 0 R", 10, "invalid argument: object number 0 cannot be set"},
  };
  for (const Case& c : cases) {
    // Opening succeeds although /Info cannot be used; the bad reference only matters once
    // something has to be stored under it.
    OwnedDoc doc = open_bytes(info_pdf(c.info));
    ASSERT_TRUE(doc) << c.info;
    EXPECT_EQ(kx_doc_set_metadata(doc.get(), "Title", "x"), c.code) << c.info;
    EXPECT_STREQ(kx_last_error(), c.message) << c.info;
    EXPECT_EQ(kx_doc_history_count(doc.get()), 0) << c.info;
    EXPECT_EQ(kx_doc_is_modified(doc.get()), 0) << c.info;
    KxDocument* copy = kx_doc_snapshot(doc.get());  // refused while an operation is open
    EXPECT_NE(copy, nullptr) << c.info << ": " << kx_last_error();
    kx_close(copy);

    ASSERT_EQ(kx_doc_begin_op(doc.get(), "Edit"), 0);
    // Puts a change into the caller's operation before the failing call, so there is something to
    // lose if the failure rolled back too much.
    ASSERT_EQ(kx_doc_set_page_labels(doc.get(), nullptr, 0), 0) << kx_last_error();
    EXPECT_EQ(kx_doc_set_metadata(doc.get(), "Title", "x"), c.code) << c.info;
    // Since a snapshot is refused while an operation is open, NULL here shows that the failed call
    // did not close it.
    EXPECT_EQ(kx_doc_snapshot(doc.get()), nullptr) << c.info << ": the caller's operation stays open";
    ASSERT_EQ(kx_doc_end_op(doc.get()), 0);
    EXPECT_EQ(kx_doc_history_count(doc.get()), 1) << c.info;
    EXPECT_EQ(take_text(kx_doc_history_label(doc.get(), 0)), "Edit") << c.info;
  }
}

// A damaged /Info naming an object that is no dictionary (here the string
// another object uses as its page label prefix) leaves that object alone.
TEST(Metadata, AnInfoNamingAnotherKindOfObjectIsNotOverwritten) {
  // Object 11 serves both as the trailer's /Info and as the label prefix. With decimal numbering
  // from 1, the first page is labelled "Intro-1"; storing a dictionary under number 11 would
  // destroy that prefix.
  const std::string text =
      "{{header 1.7}}\n"
      "{{object 1 0}} << /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [0 << /S /D /P 11 0 R >>] >> >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
      "{{object 11 0}} (Intro-) endobj\n"
      "{{xref}}\n{{trailer /Root 1 0 R /Info 11 0 R}}\n{{startxref}}\n";
  OwnedDoc doc = open_bytes(PdfFixture::from_template(text).bytes);
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", "New"), 0) << kx_last_error();
  EXPECT_EQ(meta(doc.get(), "Title"), "New");
  EXPECT_EQ(take_text(kx_doc_page_label(doc.get(), 0)), "Intro-1");
  ASSERT_EQ(kx_doc_history_count(doc.get()), 1);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  // After the undo /Info names the string again, which holds no entries, so the title reads empty.
  EXPECT_EQ(meta(doc.get(), "Title"), "");
  EXPECT_EQ(take_text(kx_doc_page_label(doc.get(), 0)), "Intro-1");
}

// Two calls outside an operation make two steps, so it takes two undos to get back to an
// unmodified document.
TEST(Metadata, ANewDocumentGetsAnInformationDictionary) {
  OwnedDoc doc = new_doc();
  ASSERT_TRUE(doc);
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Producer", "Kestrel"), 0) << kx_last_error();
  ASSERT_EQ(kx_doc_set_metadata(doc.get(), "Title", kEmoji.c_str()), 0) << kx_last_error();
  EXPECT_EQ(meta(doc.get(), "Producer"), "Kestrel");
  EXPECT_EQ(meta(doc.get(), "Title"), kEmoji);
  EXPECT_EQ(kx_doc_history_count(doc.get()), 2);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  ASSERT_EQ(kx_doc_undo(doc.get()), 0);
  EXPECT_EQ(meta(doc.get(), "Producer"), "");
  EXPECT_EQ(kx_doc_is_modified(doc.get()), 0);
}

// Threads setting different keys of one document at once keep every value.
TEST(Metadata, ConcurrentSettersOnOneHandleLoseNothing) {
  // The file has no /Info, so the six threads also compete to create the dictionary. A setter that
  // worked from a stale copy would drop the keys stored by the others in the meantime.
  OwnedDoc doc = open_bytes(info_pdf(""));
  ASSERT_TRUE(doc);
  const char* keys[] = {"Title", "Author", "Subject", "Keywords", "Creator", "Producer"};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (const char* key : keys) {
    // The key is captured by value because the loop variable changes while the thread runs. The
    // document and the counter are captured by reference and outlive the threads, which are joined
    // below.
    threads.emplace_back([&, key] {
      for (int i = 0; i < 30; ++i) {
        const std::string value = std::string(key) + " " + std::to_string(i);
        if (kx_doc_set_metadata(doc.get(), key, value.c_str()) != 0) failures.fetch_add(1);
        // Reads run alongside the writes. The value depends on timing, so only a NULL result
        // counts as a failure.
        char* text = kx_doc_metadata(doc.get(), "Title");
        if (!text) failures.fetch_add(1);
        kx_free_text(text);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  // Each thread writes the numbers 0 to 29 in order, so its key must end with the last one, such
  // as "Title 29".
  for (const char* key : keys) EXPECT_EQ(meta(doc.get(), key), std::string(key) + " 29");
}

}  // namespace
}  // namespace metadata_test
}  // namespace kx::capi_test
