// Making document handles through the interface: argument checks in their
// order, the engine's failures as codes and texts, passwords, and page
// counts of the public corpus.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"

namespace open_test {
namespace {

using kx::testing::corpus_dir;

std::string corpus(const char* relative) { return (corpus_dir() / relative).string(); }

// A handle pointer that a failed call must reset.
KxDocument* const kGarbage = reinterpret_cast<KxDocument*>(0x1);

// The template's placeholders are filled in by PdfFixture. The MediaBox sits on the Pages node and
// is inherited by the three pages, and Count has to match the number of Kids.
const char* kThreePages = R"({{header}}
{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj
{{object 2 0}} << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 300] >> endobj
{{object 3 0}} << /Type /Page /Parent 2 0 R >> endobj
{{object 4 0}} << /Type /Page /Parent 2 0 R >> endobj
{{object 5 0}} << /Type /Page /Parent 2 0 R >> endobj
{{xref}}
{{trailer}}
{{startxref}}
)";

struct CheckCase {
  const char* why;
  // Some calls capture the test's local strings by reference, so the cases must not outlive the
  // test body that builds them.
  std::function<int(KxDocument** out)> call;  // out may be ignored by the call
  int code;
  const char* message;
};

TEST(OpenChecks, CodesMessagesAndOutReset) {
  // An encrypted file, so that one path serves the missing, wrong and malformed password cases.
  const std::string file = corpus("pdfminer/encryption/rc4-40.pdf");
  const char data[] = "%PDF-1.4";
  // Where several arguments are bad at once, the expected message shows which check comes first.
  // kx_count_pages_file returns the page count itself, so its errors are the same codes negated:
  // 10 becomes -10 and 4 becomes -4. The malformed passwords are a byte that UTF-8 never uses, an
  // encoded surrogate and an overlong NUL.
  const CheckCase cases[] = {
      {"kx_open tests out before the path", [](KxDocument**) { return kx_open(nullptr, nullptr, nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"kx_open path NULL", [](KxDocument** out) { return kx_open(nullptr, nullptr, out); }, 10,
       "invalid argument: path must not be NULL"},
      {"kx_open path not UTF-8", [](KxDocument** out) { return kx_open("bad\xC3(.pdf", nullptr, out); }, 10,
       "invalid argument: path is not valid UTF-8"},
      {"kx_open password not UTF-8",
       [&](KxDocument** out) { return kx_open(file.c_str(), "\xFF", out); }, 10,
       "invalid argument: password is not valid UTF-8"},
      {"kx_open missing file", [](KxDocument** out) { return kx_open("/nonexistent/kx/missing.pdf", nullptr, out); },
       1, "I/O error: No such file or directory"},
      {"kx_open a folder", [](KxDocument** out) { return kx_open("/", nullptr, out); }, 1,
       "I/O error: Is a directory"},
      {"kx_open needs a password", [&](KxDocument** out) { return kx_open(file.c_str(), nullptr, out); }, 4,
       "password required or incorrect"},
      {"kx_open wrong password", [&](KxDocument** out) { return kx_open(file.c_str(), "bar", out); }, 4,
       "password required or incorrect"},
      {"kx_open_memory tests out first", [&](KxDocument**) { return kx_open_memory(nullptr, 3, nullptr, nullptr); },
       10, "invalid argument: out must not be NULL"},
      {"kx_open_memory data NULL", [](KxDocument** out) { return kx_open_memory(nullptr, 8, nullptr, out); }, 10,
       "invalid argument: data must not be NULL"},
      {"kx_open_memory password not UTF-8",
       [&](KxDocument** out) { return kx_open_memory(data, 8, "\xED\xA0\x80", out); }, 10,
       "invalid argument: password is not valid UTF-8"},
      {"kx_open_memory empty bytes", [&](KxDocument** out) { return kx_open_memory(data, 0, nullptr, out); }, 2,
       "syntax error: empty file"},
      {"kx_open_memory not a PDF", [](KxDocument** out) { return kx_open_memory("hello, world", 12, nullptr, out); },
       2, "syntax error: no objects found: not a PDF file"},
      {"kx_doc_new out NULL", [](KxDocument**) { return kx_doc_new(nullptr); }, 10,
       "invalid argument: out must not be NULL"},
      {"kx_doc_reload handle NULL", [](KxDocument**) { return kx_doc_reload(nullptr, nullptr, nullptr); }, 10,
       "invalid argument: document handle must not be NULL"},
      {"kx_count_pages_file path NULL", [](KxDocument**) { return kx_count_pages_file(nullptr, nullptr); }, -10,
       "invalid argument: path must not be NULL"},
      {"kx_count_pages_file password not UTF-8",
       [&](KxDocument**) { return kx_count_pages_file(file.c_str(), "\xC0\x80"); }, -10,
       "invalid argument: password is not valid UTF-8"},
      {"kx_count_pages_file missing file",
       [](KxDocument**) { return kx_count_pages_file("/nonexistent/kx/missing.pdf", nullptr); }, -1,
       "I/O error: No such file or directory"},
      {"kx_count_pages_file wrong password", [&](KxDocument**) { return kx_count_pages_file(file.c_str(), "x"); }, -4,
       "password required or incorrect"},
  };
  for (const CheckCase& c : cases) {
    // Set anew for each case, so a reset by one call cannot hide a missing one in the next.
    KxDocument* out = kGarbage;
    EXPECT_EQ(c.call(&out), c.code) << c.why;
    EXPECT_STREQ(kx_last_error(), c.message) << c.why;
    // Calls that ignore out leave the marker in place, so this only checks that a changed value is
    // null. An opener that did not touch out would pass here; FailedMakersLeaveOutNull catches
    // that.
    if (out != kGarbage) {
      EXPECT_EQ(out, nullptr) << c.why;
    }
  }
}

TEST(OpenChecks, FailedMakersLeaveOutNull) {
  // Each maker given an out-parameter must reset it before failing.
  KxDocument* out = kGarbage;
  EXPECT_EQ(kx_open(nullptr, nullptr, &out), 10);
  EXPECT_EQ(out, nullptr);
  out = kGarbage;
  // Null data is refused even with a length of 0. It does not count as an empty file, which is a
  // syntax error with code 2.
  EXPECT_EQ(kx_open_memory(nullptr, 0, nullptr, &out), 10);
  EXPECT_EQ(out, nullptr);
  out = kGarbage;
  EXPECT_EQ(kx_open("/nonexistent/kx/missing.pdf", nullptr, &out), 1);
  EXPECT_EQ(out, nullptr);
}

TEST(OpenChecks, SnapshotOfNullHandle) {
  // A snapshot returns the handle itself and no code, so a failure shows only as null plus the
  // error text.
  EXPECT_EQ(kx_doc_snapshot(nullptr), nullptr);
  EXPECT_STREQ(kx_last_error(), "invalid argument: document handle must not be NULL");
}

TEST(OpenDocument, PasswordsOpenEncryptedFiles) {
  struct Case {
    const char* file;
    const char* password;
  };
  const Case cases[] = {
      {"pdfminer/encryption/rc4-40.pdf", "baz"},           // user password, RC4 40-bit
      {"pdfminer/encryption/rc4-40.pdf", "foo"},           // owner password
      {"pdfminer/encryption/aes-128.pdf", "baz"},          // AES-128
      {"pdfminer/encryption/aes-256-r6.pdf", "usersecret"},  // AES-256 revision 6
      {"pdfminer/encryption/encrypted_doc_no_id.pdf", nullptr},  // empty user password
  };
  for (const Case& c : cases) {
    KxDocument* doc = kGarbage;
    EXPECT_EQ(kx_open(corpus(c.file).c_str(), c.password, &doc), 0) << c.file << " " << kx_last_error();
    // A successful call must leave the error text empty, not holding the message of an earlier
    // failure.
    EXPECT_STREQ(kx_last_error(), "") << c.file;
    EXPECT_NE(doc, nullptr);
    EXPECT_NE(doc, kGarbage);
    // If the open left the marker in place, closing it would follow an invalid pointer, so null is
    // passed instead.
    kx_close(doc == kGarbage ? nullptr : doc);
    // The comparison counts as 0 or 1: files listed with a password are expected to have 1 page,
    // and the one opened without a password 1 + 2 = 3.
    EXPECT_EQ(kx_count_pages_file(corpus(c.file).c_str(), c.password), 1 + 2 * (c.password == nullptr)) << c.file;
  }
}

TEST(OpenDocument, EmptyDocumentAndMemory) {
  KxDocument* doc = nullptr;
  ASSERT_EQ(kx_doc_new(&doc), 0);
  ASSERT_NE(doc, nullptr);
  kx_close(doc);

  auto fixture = kx::testing::PdfFixture::from_template(kThreePages);
  // The caller's bytes may go as soon as the call returns.
  std::vector<char> bytes(fixture.bytes.begin(), fixture.bytes.end());
  ASSERT_EQ(kx_open_memory(bytes.data(), bytes.size(), nullptr, &doc), 0) << kx_last_error();
  // Zeroing comes before the release because shrink_to_fit is only a request and the old bytes
  // could otherwise stay readable. The snapshot that follows must work without them.
  std::fill(bytes.begin(), bytes.end(), '\0');
  bytes.clear();
  bytes.shrink_to_fit();
  KxDocument* copy = kx_doc_snapshot(doc);
  EXPECT_NE(copy, nullptr) << kx_last_error();
  // The snapshot is a handle of its own and needs its own close, apart from the source's.
  kx_close(copy);
  kx_close(doc);
}

TEST(CountPagesFile, MatchesPdfinfoOverTheCorpus) {
  // Files pdfinfo counts, that open without a password or with a known user
  // password.
  int checked = 0;
  std::vector<std::string> differing;
  for (const auto& file : kx::testing::corpus_manifest()) {
    // Manifest entries without a known page count have nothing to compare with.
    if (!file.pages) continue;
    const char* password = nullptr;
    // "(none)" means encrypted but opened without a password. Entries that contain a colon, or are
    // marked unknown or pubkey-cert, are left out, and anything else is passed on as the password
    // itself.
    if (file.encrypted) {
      if (file.password == "(none)") {
        password = nullptr;
      } else if (file.password.find(':') != std::string::npos || file.password == "unknown" ||
                 file.password == "pubkey-cert") {
        continue;
      } else {
        password = file.password.c_str();
      }
    }
    int count = kx_count_pages_file(file.full_path().c_str(), password);
    ++checked;
    // A file that fails to open gives a negative count, -4 for a wrong password, so it lands in
    // the list with its error text. Differences are collected so that one run reports them all.
    if (count != *file.pages) differing.push_back(file.path + ": " + std::to_string(count) + " (" + kx_last_error() + ")");
  }
  // Guards against a missing or shrunken manifest, with which an empty list of differences would
  // prove nothing.
  EXPECT_GT(checked, 300);
  EXPECT_TRUE(differing.empty()) << testing::PrintToString(differing);
}

}  // namespace
}  // namespace open_test
