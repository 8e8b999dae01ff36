/*
 * Tests whether an open document can be saved by appending to its file, and that the reason given
 * for a refusal matches the state causing it. Documents come from small templates or corpus files,
 * pass through one opening helper, and may then be marked or edited before the check is asked. The
 * refusal text and the yes/no answer are compared for the same document, so the two functions
 * cannot drift apart. The last test works on a file on disk, because it needs the bytes to change
 * while the document is open.
 */
#include "kx/writer/incremental_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/corpus.h"
#include "kx/testing/encryption_entries.h"
#include "kx/testing/pdf_fixture.h"

namespace kx {
namespace {

using testing::PdfFixture;

// A catalog and an empty page tree are enough here. The table cases also use this template as the
// base they damage, so it must open without repair as it stands.
constexpr const char* kSound =
    "{{header}}"
    "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
    "{{xref}}{{trailer}}{{startxref}}";

// Encrypted by name only: both default crypt filters are Identity, with an
// empty user password.
const std::string kIdentityEncrypted =
    "{{header}}"
    "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
    "{{object 3 0}} << /Filter /Standard /V 5 /R 6 /Length 256 /P -4 /StmF /Identity /StrF /Identity " +
    std::string(testing::kEmptyUserPasswordR6Entries) +
    " >> endobj\n"
    "{{xref}}{{trailer /Root 1 0 R /Encrypt 3 0 R /ID [<0102030405060708> <0102030405060708>]}}{{startxref}}";

std::string corpus_bytes(const char* name) { return testing::read_file(testing::corpus_dir() / name); }

// A failed open is recorded as a test failure and gives null, so callers assert the pointer before
// using it. With allow_locked set, a password that does not match still yields a document, which
// the locked cases depend on.
DocPtr open(const std::string& bytes, const char* password, bool allow_locked) {
  auto src = Source::open(FileData::from_bytes(as_bytes(bytes)), password, Limits{}, allow_locked);
  EXPECT_TRUE(src.ok()) << src.error().to_string();
  return src.ok() ? Document::from_source(std::move(src).value()) : nullptr;
}

TEST(IncrementalCheck, RefusalsFollowTheDocumentState) {
  const std::string aes = corpus_bytes("pdfminer/encryption/aes-128.pdf");
  struct Case {
    const char* name;
    std::string bytes;
    const char* password;
    bool allow_locked;
    // Empty means an update is possible. Otherwise the whole text must match, so rewording a
    // refusal means changing it here too.
    std::optional<std::string_view> refusal;
    bool redacted = false;  // marked as holding applied redactions
  };
  constexpr std::string_view kRedacted = "the document holds applied redactions, which an appended update would keep";
  // In the rebuilt cases startxref is 3, an offset inside the "%PDF-" header, and the table is
  // zeroed, leaving no usable section to read.
  const Case cases[] = {
      {"sound file", PdfFixture::from_template(kSound).bytes, "", false, std::nullopt},
      {"table rebuilt by scanning", PdfFixture::from_template(kSound).set_startxref(3).zero_xref().bytes, "", false,
       "the cross-reference data was reconstructed: the file must be rewritten"},
      {"AES-128 opened with its password", aes, "baz", false, std::nullopt},
      {"RC4-40 opened with its password", corpus_bytes("pdfminer/encryption/rc4-40.pdf"), "baz", false,
       std::nullopt},
      {"AES-256 opened with its password", corpus_bytes("pdfminer/encryption/aes-256.pdf"), "baz", false,
       std::nullopt},
      {"opened without the password", aes, "", true,
       "the document is encrypted and was opened without its password"},
      {"identity crypt filters with the password", PdfFixture::from_template(kIdentityEncrypted).bytes, "", false,
       std::nullopt},
      // Identity filters do not stand in for the password.
      {"identity crypt filters, wrong password", PdfFixture::from_template(kIdentityEncrypted).bytes, "wrong", true,
       "the document is encrypted and was opened without its password"},
      {"sound file holding applied redactions", PdfFixture::from_template(kSound).bytes, "", false, kRedacted, true},
      // Named before any other refusal, so that the program's save tells it.
      {"rebuilt table and applied redactions", PdfFixture::from_template(kSound).set_startxref(3).zero_xref().bytes,
       "", false, kRedacted, true},
      {"locked and holding applied redactions", aes, "", true, kRedacted, true},
  };
  for (const Case& c : cases) {
    DocPtr doc = open(c.bytes, c.password, c.allow_locked);
    // A failed assertion leaves the test function, so the cases after it do not run.
    ASSERT_TRUE(doc) << c.name;
    // The mark is set on the open document, so the same bytes serve as an accepted case and a
    // refused one. It has to come before both queries.
    if (c.redacted) doc->mark_redactions_applied();
    EXPECT_EQ(incremental_refusal(*doc), c.refusal) << c.name;
    EXPECT_EQ(incremental_possible(*doc), !c.refusal.has_value()) << c.name;
  }
}

TEST(IncrementalCheck, EditsDoNotChangeTheAnswer) {
  DocPtr doc = open(PdfFixture::from_template(kSound).bytes, "", false);
  ASSERT_TRUE(doc);
  // The new object exists only in memory; the bytes that an update would follow are still those
  // opened.
  ASSERT_TRUE(doc->add_object(Object::from_int(7)).ok());
  EXPECT_TRUE(incremental_possible(*doc));
}

TEST(IncrementalCheck, RefusedOnceTheFileChangedOnDisk) {
  testing::TempDir dir;
  const auto path = dir.file("doc.pdf");
  // Large enough to be loaded as it is read rather than held whole.
  const std::string bytes = PdfFixture::from_template(
      "{{header}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "{{object 2 0}} << /Type /Pages /Kids [] /Count 0 >> endobj\n"
      "{{object 3 0}} (" + std::string(300000, 'z') + ") endobj\n{{xref}}{{trailer}}{{startxref}}").bytes;
  testing::write_file(path, bytes);
  // Opened by path, unlike the other tests, so that the document stays tied to a file that can
  // change.
  auto data = FileData::open(path.string());
  ASSERT_TRUE(data.ok());
  auto src = Source::open(std::move(data).value(), "", Limits{}, false);
  ASSERT_TRUE(src.ok()) << src.error().to_string();
  DocPtr doc = Document::from_source(std::move(src).value());
  // Asked before the rewrite, to show that the later refusal comes from the change and not from
  // how the file was opened.
  EXPECT_TRUE(incremental_possible(*doc));
  // The old content remains an exact prefix and only the length grows, yet this must already count
  // as a change. The document is not reopened, so the check has to notice it when asked.
  testing::write_file(path, bytes + "% appended by another program\n");
  EXPECT_EQ(incremental_refusal(*doc), "the file changed on disk");
}

}  // namespace
}  // namespace kx
