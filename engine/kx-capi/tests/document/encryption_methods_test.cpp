// Encrypted files whose crypt filter method was changed after encryption:
// the password is always checked, a method the engine cannot decrypt is
// refused once the password matches, and /None reads the data as stored.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <string_view>
#include <vector>

#include "../support/owned_doc.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace encryption_methods_test {
namespace {

using kx::testing::PdfFixture;

constexpr int kPasswordCode = 4;
constexpr int kUnsupportedCode = 3;
const std::string kPasswordText = "password required or incorrect";

// One page and an /Info with the title `title` (PDF string syntax);
// `trailer_extra` goes into the trailer.
std::string titled_pdf(std::string_view title, std::string_view objects = "", std::string_view trailer_extra = "") {
  return PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
             "{{object 4 0}} << /Title " + std::string(title) + " >> endobj\n" + std::string(objects) +
             "{{xref}}\n{{trailer /Root 1 0 R /Info 4 0 R " + std::string(trailer_extra) + "}}\n{{startxref}}\n")
      .bytes;
}

std::string title_of(KxDocument* doc) { return take_text(kx_doc_metadata(doc, "Title")); }

// What kx_open and kx_count_pages_file say about `file` with `password`;
// on success the title and the encryption description are read.
struct Outcome {
  int status = -1;
  std::string error;
  int count = 0;
  std::string title;
  std::string encryption;
};

Outcome open_file(const std::filesystem::path& file, const char* password) {
  Outcome o;
  KxDocument* raw = nullptr;
  o.status = kx_open(file.string().c_str(), password, &raw);
  o.error = kx_last_error();
  OwnedDoc doc(raw);
  if (doc) {
    o.title = title_of(doc.get());
    o.encryption = take_text(kx_doc_metadata(doc.get(), "encryption"));
  }
  o.count = kx_count_pages_file(file.string().c_str(), password);
  return o;
}

// A hand-made /V 4 dictionary whose /O and /U match no password at all.
TEST(EncryptionMethods, CraftedDictionaryMatchingNoPasswordNeverOpens) {
  const char* const kFilters[] = {
      "/CF << /StdCF << /CFM /Custom /Length 16 >> >> /StmF /StdCF /StrF /StdCF",
      "/CF << /StdCF << /CFM /None >> >> /StmF /StdCF /StrF /StdCF",
      "/StmF /Identity /StrF /Identity",
  };
  kx::testing::TempDir dir;
  for (const char* filters : kFilters) {
    const std::string encrypt = "{{object 5 0}} << /Filter /Standard /V 4 /R 4 /Length 128 /P -4 " +
                                std::string(filters) + " /O <" + std::string(64, '1') + "> /U <" +
                                std::string(64, '2') + "> >> endobj\n";
    const auto file = dir.file("crafted.pdf");
    kx::testing::write_file(file, titled_pdf("(Plain)", encrypt, "/Encrypt 5 0 R /ID [<0102> <0102>]"));
    for (const char* password : {static_cast<const char*>(nullptr), "", "user", "owner"}) {
      const Outcome o = open_file(file, password);
      const std::string where = std::string(filters) + " / " + (password ? password : "(none)");
      EXPECT_EQ(o.status, kPasswordCode) << where;
      EXPECT_EQ(o.error, kPasswordText) << where;
      EXPECT_EQ(o.count, -kPasswordCode) << where;
    }
  }
}

// Gives the crypt filter of a file that qpdf encrypted the method `method`,
// at the same length so that every offset stays right.
std::string with_method(std::string bytes, std::string_view method) {
  constexpr std::string_view kFilter = "/AuthEvent /DocOpen /CFM /";
  const size_t at = bytes.find(kFilter);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no crypt filter to edit";
    return bytes;
  }
  const size_t end = bytes.find_first_of(" />", at + kFilter.size());
  std::string edited = "/CFM /" + std::string(method);
  EXPECT_LE(edited.size(), end - at);
  edited.resize(end - at, ' ');
  return bytes.replace(at, end - at, edited);
}

// The string after /Title in the file, as stored: qpdf writes it in hex or,
// when the ciphertext happens to be mostly printable, as a literal string.
std::string stored_title(const std::string& bytes) {
  size_t at = bytes.find("/Title");
  if (at == std::string::npos) return {};
  at = bytes.find_first_not_of(" \r\n", at + 6);
  if (at == std::string::npos) return {};
  if (bytes[at] == '<') return bytes.substr(at, bytes.find('>', at) - at + 1);
  if (bytes[at] != '(') return {};
  int depth = 0;
  for (size_t i = at; i < bytes.size(); ++i) {
    if (bytes[i] == '\\') {
      ++i;
    } else if (bytes[i] == '(') {
      ++depth;
    } else if (bytes[i] == ')' && --depth == 0) {
      return bytes.substr(at, i - at + 1);
    }
  }
  return {};
}

TEST(EncryptionMethods, QpdfFilesWithTheirMethodChanged) {
  if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  kx::testing::TempDir dir;
  const auto plain = dir.file("plain.pdf");
  kx::testing::write_file(plain, titled_pdf("(Secret)"));
  struct Base {
    const char* name;
    std::vector<std::string> options;  // after --encrypt user owner
    const char* encryption;            // the description with the method kept
    const char* identity;              // the description with the method /None
  } bases[] = {
      {"AES-128", {"128", "--use-aes=y"}, "Standard V4 R4 AES 128-bit", "Standard V4 R4 Identity"},
      {"RC4-128 with crypt filters", {"128", "--use-aes=n", "--force-V4"}, "Standard V4 R4 RC4 128-bit",
       "Standard V4 R4 Identity"},
      {"AES-256 R6", {"256"}, "Standard V5 R6 AES 256-bit", "Standard V5 R6 Identity"},
      {"AES-256 R5", {"256", "--force-R5"}, "Standard V5 R5 AES 256-bit", "Standard V5 R5 Identity"},
  };
  enum class Edit { Kept, Unknown, None };
  for (const Base& base : bases) {
    const auto encrypted = dir.file("encrypted.pdf");
    std::vector<std::string> argv = {"qpdf", "--allow-weak-crypto", "--object-streams=disable", "--encrypt", "user",
                                     "owner"};
    argv.insert(argv.end(), base.options.begin(), base.options.end());
    argv.insert(argv.end(), {"--", plain.string(), encrypted.string()});
    const auto run = kx::testing::run_tool(argv);
    ASSERT_TRUE(run && run->exit_code == 0) << base.name;
    const std::string bytes = kx::testing::read_file(encrypted);
    ASSERT_FALSE(stored_title(bytes).empty()) << base.name;

    // What the title reads as when its stored bytes are taken as they are.
    const auto clear = dir.file("clear.pdf");
    kx::testing::write_file(clear, titled_pdf(stored_title(bytes)));
    const std::string ciphertext_title = open_file(clear, nullptr).title;
    ASSERT_NE(ciphertext_title, "Secret") << base.name;

    for (const Edit edit : {Edit::Kept, Edit::Unknown, Edit::None}) {
      const auto file = dir.file("edited.pdf");
      kx::testing::write_file(file, edit == Edit::Kept      ? bytes
                                    : edit == Edit::Unknown ? with_method(bytes, "Custom")
                                                            : with_method(bytes, "None"));
      const std::string name = std::string(base.name) +
                               (edit == Edit::Kept ? "" : edit == Edit::Unknown ? ", method Custom" : ", method None");
      // No password or a wrong one: the password error, whatever the method.
      for (const char* wrong : {static_cast<const char*>(nullptr), "", "wrong"}) {
        const Outcome o = open_file(file, wrong);
        EXPECT_EQ(o.status, kPasswordCode) << name << " / " << (wrong ? wrong : "(none)");
        EXPECT_EQ(o.error, kPasswordText) << name;
        EXPECT_EQ(o.count, -kPasswordCode) << name;
      }
      for (const char* password : {"user", "owner"}) {
        const Outcome o = open_file(file, password);
        const std::string where = name + " / " + password;
        switch (edit) {
          case Edit::Kept:
            ASSERT_EQ(o.status, 0) << where << ": " << o.error;
            EXPECT_EQ(o.title, "Secret") << where;
            EXPECT_EQ(o.encryption, base.encryption) << where;
            EXPECT_EQ(o.count, 1) << where;
            break;
          case Edit::Unknown:
            EXPECT_EQ(o.status, kUnsupportedCode) << where;
            EXPECT_EQ(o.error, "unsupported: crypt filter method Custom") << where;
            EXPECT_EQ(o.count, -kUnsupportedCode) << where;
            break;
          case Edit::None:
            // /None names no cipher: strings and streams are read as stored.
            ASSERT_EQ(o.status, 0) << where << ": " << o.error;
            EXPECT_EQ(o.title, ciphertext_title) << where;
            EXPECT_EQ(o.encryption, base.identity) << where;
            EXPECT_EQ(o.count, 1) << where;
            break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace encryption_methods_test
}  // namespace kx::capi_test
