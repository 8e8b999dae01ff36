/*
 * Saves a small PDF under different encryption options and judges the bytes twice: by reopening
 * them with the project's own reader and by asking the qpdf tool. Most tests run from the template
 * through open_doc to save, then hand the saved text to encryption_report or id_of. When qpdf is
 * missing the report is an empty string, so a test has to deal with that before it relies on the
 * text. The last two tests start from encrypted corpus files instead and cover keeping, removing
 * and refusing to keep their encryption.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "kx/core/page.h"
#include "kx/core/security.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/writer/full_rewrite.h"
#include "kx/writer/save.h"
#include "save_test_util.h"

namespace kx {
namespace {

using testing::open_doc;
using testing::options_of;

// The two /Title strings are the plaintext looked for in saved bytes, one in the catalog and one
// in the Info dictionary. The 1.3 header lies below the versions expected of the encrypted files,
// so a match there shows that the save raised it.
constexpr const char* kPlain =
    "{{header 1.3}}{{object 1 0}} << /Type /Catalog /Pages 2 0 R /Title (Catalog text) >> endobj\n"
    "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
    "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >> endobj\n"
    "{{object 4 0}} << /Length {{streamlen}} >>\nstream\nBT /F1 12 Tf (Hello) Tj ET\nendstream\nendobj\n"
    "{{object 5 0}} << /Title (Secret title) >> endobj\n"
    "{{xref}}{{trailer /Root 1 0 R /Info 5 0 R}}{{startxref}}";

// A failed save is recorded as a test failure without stopping the test, and the caller carries on
// with an empty string.
std::string save(const Document& doc, std::string_view options) {
  Result<std::vector<uint8_t>> bytes = save_to_memory(doc, options_of(options));
  EXPECT_TRUE(bytes.ok()) << options << ": " << bytes.error().to_string();
  return bytes.ok() ? testing::as_text(*bytes) : std::string();
}

// tool_on puts the path of a temporary copy of the bytes in place of the {} argument. It returns
// nothing when qpdf is missing, which becomes an empty string here.
std::string encryption_report(const std::string& bytes, const std::string& password) {
  auto r = testing::tool_on(bytes, {"qpdf", "--show-encryption", "--password=" + password, "{}"});
  return r ? r->out : std::string();
}

// Searches from the end, so the last /ID counts. The entry must be present, as two hex strings
// with nothing between them. In /ID[<AB><CD>] the first > is at 7, so 0 takes 2 characters from
// position 5, AB, and any other value takes 2 from position 9, CD.
std::string id_of(const std::string& bytes, int which) {
  const size_t at = bytes.rfind("/ID[<");
  const size_t first_end = bytes.find('>', at);
  if (which == 0) return bytes.substr(at + 5, first_end - at - 5);
  return bytes.substr(first_end + 2, bytes.find('>', first_end + 1) - first_end - 2);
}

TEST(SaveEncryption, NewEncryptionOpensWithBothPasswords) {
  DocPtr doc = open_doc(testing::PdfFixture::from_template(kPlain).bytes);
  ASSERT_TRUE(doc);
  struct Case {
    const char* options;
    const char* qpdf_revision;  // as qpdf --show-encryption reports them
    const char* qpdf_method;  // qpdf names none for revision 3
    const char* version;
  };
  // The last row gives passwords but no method and expects the same as aes-256. Object streams
  // lift the rc4-128 file from 1.4 to 1.5, while aes-256 stays at 2.0 with or without them.
  const Case cases[] = {
      {"encrypt=aes-256,user-password=u,owner-password=o", "R = 6", "AESv3", "%PDF-2.0"},
      {"encrypt=aes-128,user-password=u,owner-password=o", "R = 4", "AESv2", "%PDF-1.6"},
      {"encrypt=rc4-128,user-password=u,owner-password=o", "R = 3", nullptr, "%PDF-1.4"},
      {"encrypt=aes-256,user-password=u,owner-password=o,object-streams=yes", "R = 6", "AESv3", "%PDF-2.0"},
      {"encrypt=rc4-128,user-password=u,owner-password=o,object-streams=yes,compression=none", "R = 3", nullptr,
       "%PDF-1.5"},
      {"user-password=u,owner-password=o", "R = 6", "AESv3", "%PDF-2.0"},
  };
  for (const Case& c : cases) {
    const std::string bytes = save(*doc, c.options);
    EXPECT_EQ(bytes.substr(0, 8), c.version) << c.options;
    // In the rows without object streams these strings stand directly in object bodies, so
    // encryption is what has to hide them.
    EXPECT_EQ(bytes.find("Secret title"), std::string::npos) << c.options;
    EXPECT_EQ(bytes.find("Catalog text"), std::string::npos) << c.options;
    // Readers find the catalog before they can decrypt an object stream.
    EXPECT_NE(bytes.find("\n1 0 obj\n<</Type/Catalog"), std::string::npos) << c.options;
    for (const char* password : {"u", "o"}) {
      DocPtr out = open_doc(bytes, password);
      // ASSERT leaves the test at once, because the checks below dereference out.
      ASSERT_TRUE(out) << c.options << " with " << password;
      EXPECT_EQ(out->info_dict()->value().get("Title")->as_string(), "Secret title") << c.options;
      EXPECT_EQ(out->catalog()->get("Title")->as_string(), "Catalog text") << c.options;
      EXPECT_EQ(testing::as_text(*out->page_content_bytes(*out->page(0))), "BT /F1 12 Tf (Hello) Tj ET");
    }
    EXPECT_FALSE(open_doc(bytes, "wrong")) << c.options;
    const std::string report = encryption_report(bytes, "o");
    // Ends this row and not the test, so the remaining rows still get the reader checks above. It
    // also guards the tool_on results below, which are dereferenced without a check of their own.
    if (report.empty()) continue;
    EXPECT_NE(report.find(c.qpdf_revision), std::string::npos) << c.options << "\n" << report;
    for (const char* what : {"stream", "string"}) {
      if (c.qpdf_method == nullptr) break;
      EXPECT_NE(report.find(std::string(what) + " encryption method: " + c.qpdf_method), std::string::npos)
          << c.options << "\n" << report;
    }
    EXPECT_NE(report.find("Supplied password is owner password"), std::string::npos) << report;
    for (const char* password : {"u", "o"}) {
      auto check = testing::tool_on(bytes, {"qpdf", "--check", std::string("--password=") + password, "{}"});
      EXPECT_EQ(check->exit_code, 0) << c.options << " with " << password << "\n" << check->out;
    }
    EXPECT_NE(testing::tool_on(bytes, {"qpdf", "--check", "--password=wrong", "{}"})->exit_code, 0) << c.options;
  }
}

// Each permission name grants what qpdf then reports as allowed, and no more.
TEST(SaveEncryption, PermissionsAsQpdfReportsThem) {
  // qpdf is the sole judge in this test, so without it there is nothing to check.
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  DocPtr doc = open_doc(testing::PdfFixture::from_template(kPlain).bytes);
  ASSERT_TRUE(doc);
  // qpdf's line for each right.
  const char* const lines[] = {"print low resolution",     "print high resolution", "extract for any purpose",
                               "extract for accessibility", "modify other",          "modify annotations",
                               "modify forms",              "modify document assembly"};
  struct Case {
    const char* permissions;
    std::vector<size_t> allowed;  // indexes into lines
  };
  // print-hq brings print with it, and the separators | and ; can be mixed: print|copy;assemble
  // has to allow entries 0, 2 and 7 and no others.
  const std::vector<Case> cases = {
      {"none", {}},
      {"print", {0}},
      {"print-hq", {0, 1}},
      {"copy", {2}},
      {"accessibility", {3}},
      {"edit", {4}},
      {"annotate", {5}},
      {"form", {6}},
      {"assemble", {7}},
      {"print|copy;assemble", {0, 2, 7}},
      {"all", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  // The expected rights do not depend on the method, so the same rows serve all three.
  for (const char* method : {"aes-256", "aes-128", "rc4-128"}) {
    for (const Case& c : cases) {
      const std::string options =
          std::string("encrypt=") + method + ",user-password=u,owner-password=o,permissions=" + c.permissions;
      const std::string report = encryption_report(save(*doc, options), "u");
      // All eight lines are checked for each row, so a right granted by mistake fails just as a
      // missing one does.
      for (size_t i = 0; i < std::size(lines); ++i) {
        const bool allowed = std::find(c.allowed.begin(), c.allowed.end(), i) != c.allowed.end();
        const std::string want = std::string(lines[i]) + (allowed ? ": allowed" : ": not allowed");
        // The colon in want keeps "allowed" from matching inside "not allowed", and the newline
        // pins the end of the line.
        EXPECT_NE(report.find(want + "\n"), std::string::npos) << options << ": " << want << "\n" << report;
      }
    }
  }
}

TEST(SaveEncryption, FreshIdentifiersForEverySave) {
  DocPtr doc = open_doc(testing::PdfFixture::from_template(kPlain).bytes);
  // The trailer in kPlain names no /ID, so both identifiers have to come from the save. Document
  // and options are the same for both saves, so neither can account for a difference.
  const std::string a = save(*doc, "user-password=same");
  const std::string b = save(*doc, "user-password=same");
  // A 16-byte identifier takes 32 hex digits.
  EXPECT_EQ(id_of(a, 0).size(), 32u);
  EXPECT_NE(id_of(a, 0), id_of(b, 0));
  EXPECT_NE(id_of(a, 1), id_of(b, 1));
}

TEST(SaveEncryption, PermissionsWithoutOwnerPasswordGetARandomOne) {
  DocPtr doc = open_doc(testing::PdfFixture::from_template(kPlain).bytes);
  const std::string bytes = save(*doc, "encrypt=aes-128,user-password=u,permissions=print");
  DocPtr out = open_doc(bytes, "u");
  ASSERT_TRUE(out);
  // The value with no rights is -3904, and print adds 4, which gives -3900.
  EXPECT_EQ(out->permissions(), -3900);
  const std::string report = encryption_report(bytes, "u");
  // Skipping this late means that the reader's checks above have run even where qpdf is missing.
  if (report.empty()) GTEST_SKIP() << "qpdf is not installed";
  // The user password is not also the owner password.
  EXPECT_NE(report.find("Supplied password is user password"), std::string::npos) << report;
  EXPECT_NE(report.find("modify anything: not allowed"), std::string::npos) << report;
}

// Up to revision 4 the standard security handler mixes the first identifier into the file key, so
// a kept encryption with a new identifier could no longer be opened. AES-256 does not use it that
// way, but the test holds that file to the same rule.
TEST(SaveEncryption, KeptEncryptionKeepsTheFirstIdentifier) {
  for (const char* name : {"pdfminer/encryption/aes-128.pdf", "pdfminer/encryption/rc4-40.pdf",
                           "pdfminer/encryption/rc4-128.pdf", "pdfminer/encryption/aes-256.pdf"}) {
    const std::string original = testing::read_file(testing::corpus_dir() / name);
    DocPtr doc = open_doc(original, "baz");
    ASSERT_TRUE(doc) << name;
    for (const char* options : {"encrypt=keep", "encrypt=keep,object-streams=yes"}) {
      const std::string bytes = save(*doc, options);
      const Dict trailer = doc->trailer();
      const Array& id = *trailer.get_array("ID");
      std::string hex;
      const std::string_view first = *id[0].as_string();
      // The bytes are read as unsigned so that c >> 4 stays within 0..15. 0xE9 gives 14 and 9,
      // hence "E9"; a negative char would index before the table.
      for (unsigned char c : first) {
        static const char* d = "0123456789ABCDEF";
        hex += d[c >> 4];
        hex += d[c & 15];
      }
      EXPECT_EQ(id_of(bytes, 0), hex) << name;
      DocPtr out = open_doc(bytes, "baz");
      ASSERT_TRUE(out) << name << " " << options;
      EXPECT_EQ(out->page_count(), doc->page_count());
      EXPECT_EQ(*out->page_content_bytes(*out->page(0)), *doc->page_content_bytes(*doc->page(0))) << name;
      auto check = testing::tool_on(bytes, {"qpdf", "--check", "--password=baz", "{}"});
      if (check) {
        EXPECT_EQ(check->exit_code, 0) << name << " " << options << "\n" << check->out;
      }
    }
    // Removing the encryption.
    DocPtr clear = open_doc(save(*doc, "encrypt=none"));
    // No password is passed here, so a successful open is already part of the proof.
    ASSERT_TRUE(clear) << name;
    EXPECT_FALSE(clear->is_encrypted());
  }
}

TEST(SaveEncryption, KeepingNeedsTheKeyAndTheIdentifier) {
  const std::string original = testing::read_file(testing::corpus_dir() / "pdfminer/encryption/rc4-128.pdf");
  DocPtr doc = open_doc(original, "baz");
  ASSERT_TRUE(doc);
  // The password was accepted, so the key is known. Putting a null object in place of /ID takes
  // away just the identifier, and the refusal is Unsupported rather than Password.
  doc->set_trailer_entry("ID", Object());
  Result<std::vector<uint8_t>> refused = save_to_memory(*doc, options_of("encrypt=keep"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::Unsupported);
  // The last argument is true here and false in open_doc. The open succeeds although baz was not
  // given, so it is the save with encrypt=keep that has to report the Password error.
  auto locked = Source::open(FileData::from_bytes(as_bytes(original)), "", Limits{}, true);
  ASSERT_TRUE(locked.ok());
  DocPtr no_key = Document::from_source(std::move(locked).value());
  Result<std::vector<uint8_t>> password = save_to_memory(*no_key, options_of("encrypt=keep"));
  ASSERT_FALSE(password.ok());
  EXPECT_EQ(password.error().kind(), ErrorKind::Password);
}

}  // namespace
}  // namespace kx
