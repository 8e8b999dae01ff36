/*
 * Encrypts one small PDF with qpdf and checks what Source makes of it with the right password, a
 * wrong one and none accepted. Each test writes the plain file to a temporary directory, runs qpdf
 * on it and opens the resulting bytes from memory. The values expected after decryption are those
 * written by plain_file() and checked by expect_plain_values(). Without qpdf the tests are
 * skipped, not failed.
 */
#include <gtest/gtest.h>

#include "doc_test_files.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/tools.h"

namespace kx {
namespace {

using kx::testing::PdfFixture;

// The two passwords differ, so opening with each one exercises its own way to the key. They must
// also stay distinctive, because a test searches warnings for the user password.
constexpr const char* kUser = "Us3r-Secret";
constexpr const char* kOwner = "0wner-Secret";
// Must equal the stream text in plain_file(), byte for byte.
const std::string kContent = "BT /F1 12 Tf (Hello) Tj ET";

// Holds both things that encryption changes, strings and a stream. The template fills in lengths
// and offsets, so the text can be edited without recounting.
std::string plain_file() {
  return PdfFixture::from_template(
             "{{header 1.4}}"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >> endobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\nBT /F1 12 Tf (Hello) Tj ET\nendstream\nendobj\n"
             "{{object 5 0}} << /Title (A secret title) /Nested [[(deep)]] >> endobj\n"
             "{{xref}}{{trailer /Root 1 0 R /Info 5 0 R}}{{startxref}}")
      .bytes;
}

// The title and the content stream, reached through the trailer so that
// renumbering by the writer does not matter.
void expect_plain_values(const Source& src, const std::string& name) {
  // The Info dictionary checks string decryption; the walk from catalog to page to contents checks
  // stream decryption.
  auto info = src.resolve(*src.trailer().get("Info"));
  ASSERT_TRUE(info.ok() && info->is_dict()) << name;
  EXPECT_EQ(info->as_dict()->get("Title")->as_string(), "A secret title") << name;
  auto cat = src.catalog();
  ASSERT_TRUE(cat.ok()) << name;
  auto pages = src.resolve(*cat->get("Pages"));
  auto page = src.resolve((*pages->as_dict()->get_array("Kids"))[0]);
  auto contents = src.resolve(*page->as_dict()->get("Contents"));
  ASSERT_TRUE(contents.ok() && contents->is_stream()) << name;
  EXPECT_EQ(contents->as_stream()->data.view(), kContent) << name;
}

TEST(Encryption, RevisionsTwoToSixWithUserAndOwnerPasswords) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  testing::TempDir dir;
  auto plain = dir.file("plain.pdf");
  testing::write_file(plain, plain_file());
  struct Case {
    const char* name;
    // The closing "--" ends qpdf's encryption options, so that the file names added later are not
    // read as part of them.
    std::vector<std::string> args;
  } cases[] = {
      {"R2 RC4-40", {"--allow-weak-crypto", "--encrypt", kUser, kOwner, "40", "--"}},
      {"R3 RC4-128", {"--allow-weak-crypto", "--encrypt", kUser, kOwner, "128", "--use-aes=n", "--"}},
      {"R4 AES-128", {"--encrypt", kUser, kOwner, "128", "--use-aes=y", "--"}},
      {"R4 AES-128 object streams", {"--object-streams=generate", "--encrypt", kUser, kOwner, "128", "--use-aes=y", "--"}},
      {"R5 AES-256", {"--allow-weak-crypto", "--encrypt", kUser, kOwner, "256", "--force-R5", "--"}},
      {"R6 AES-256 object streams", {"--object-streams=generate", "--encrypt", kUser, kOwner, "256", "--"}},
  };
  for (const auto& c : cases) {
    auto out = dir.file("enc.pdf");
    // Keeps the content stream unfiltered, so its stored bytes equal kContent once decrypted and
    // no decoder is involved.
    std::vector<std::string> argv = {"qpdf", "--compress-streams=n", "--decode-level=none"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(plain.string());
    argv.push_back(out.string());
    auto run = testing::run_tool(argv);
    ASSERT_TRUE(run && run->exit_code == 0) << c.name;
    const std::string bytes = testing::read_file(out);

    for (const char* password : {kUser, kOwner}) {
      auto src = test::open_bytes(bytes, password);
      ASSERT_TRUE(src.ok()) << c.name << " " << password << ": " << src.error().to_string();
      // A security handler is present only when a password was accepted; the locked source below
      // has none.
      EXPECT_NE((*src)->security(), nullptr) << c.name;
      EXPECT_TRUE((*src)->encrypt_is_ref()) << c.name;
      expect_plain_values(**src, std::string(c.name) + " " + password);
      // The /Encrypt dictionary itself is never decrypted.
      auto enc = (*src)->load_object((*src)->encrypt_object());
      ASSERT_TRUE(enc.ok() && enc->is_dict()) << c.name;
      // Decrypting this entry would garble or shorten it; 32 bytes is the least that its length
      // may be in these revisions.
      EXPECT_GE(enc->as_dict()->get("U")->as_string()->size(), 32u) << c.name;
    }
    // open_bytes() refuses locked sources by default, so a password that does not fit gives an
    // error of its own kind.
    for (const char* wrong : {"", "wrong password"}) {
      auto src = test::open_bytes(bytes, wrong);
      ASSERT_FALSE(src.ok()) << c.name;
      EXPECT_EQ(src.error().kind(), ErrorKind::Password) << c.name;
    }
    // With locked sources allowed, the same failure yields an open source that reports itself as
    // locked.
    auto locked = test::open_bytes(bytes, "", Limits{}, true);
    ASSERT_TRUE(locked.ok()) << c.name;
    EXPECT_TRUE((*locked)->locked()) << c.name;
    EXPECT_EQ((*locked)->security(), nullptr) << c.name;
  }
}

TEST(Encryption, PasswordIsNeverEchoed) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  testing::TempDir dir;
  auto plain = dir.file("plain.pdf");
  auto out = dir.file("enc.pdf");
  testing::write_file(plain, plain_file());
  auto run = testing::run_tool({"qpdf", "--encrypt", kUser, kOwner, "256", "--", plain.string(), out.string()});
  ASSERT_TRUE(run && run->exit_code == 0);
  std::string bytes = testing::read_file(out);
  const std::string guess = "MyGuessedPassw0rd";
  auto wrong = test::open_bytes(bytes, guess);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().to_string().find(guess), std::string::npos);
  // Also when the file is damaged and repaired on the way.
  bytes.replace(bytes.rfind("startxref"), 9, "startxrez");
  wrong = test::open_bytes(bytes, guess);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().kind(), ErrorKind::Password);
  EXPECT_EQ(wrong.error().to_string().find(guess), std::string::npos);
  // The bytes are still the damaged ones, so this covers warnings collected while a file is
  // repaired and then opened with the right password.
  auto ok = test::open_bytes(bytes, kUser);
  ASSERT_TRUE(ok.ok());
  for (const auto& w : (*ok)->warnings()) EXPECT_EQ(w.find(kUser), std::string::npos);
}

// Objects stored directly can be parsed without the key, though their strings stay encrypted.
// Objects packed in a stream cannot, as the whole container is encrypted.
TEST(Encryption, LockedSourceLoadsPlainObjectsButNotObjectStreams) {
  if (!testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf not installed";
  testing::TempDir dir;
  auto plain = dir.file("plain.pdf");
  auto out = dir.file("enc.pdf");
  testing::write_file(plain, plain_file());
  auto run = testing::run_tool({"qpdf", "--object-streams=generate", "--encrypt", kUser, kOwner, "256", "--",
                                plain.string(), out.string()});
  ASSERT_TRUE(run && run->exit_code == 0);
  auto src = test::open_bytes(testing::read_file(out), "", Limits{}, true);
  ASSERT_TRUE(src.ok());
  ASSERT_TRUE((*src)->locked());
  int packed = 0;
  // Starts at 1 because object 0 is the head of the free list, never a real object.
  for (uint32_t n = 1; n <= (*src)->max_object_number(); ++n) {
    XrefEntry e = (*src)->xref().get(n);
    auto obj = (*src)->load_object(n);
    ASSERT_TRUE(obj.ok());
    if (e.kind == XrefEntry::kInStream) {
      ++packed;
      EXPECT_TRUE(obj->is_null()) << n;
      // load_object() turns the failure into null; asking the table directly shows the reason
      // behind it.
      EXPECT_EQ((*src)->load_from_table((*src)->xref(), n, 0, false).error().kind(), ErrorKind::Password);
    } else if (e.kind == XrefEntry::kInUse) {
      EXPECT_FALSE(obj->is_null()) << n;
    }
  }
  // Without at least one packed object the loop would pass without having tested the locked case.
  EXPECT_GT(packed, 0);
}

}  // namespace
}  // namespace kx
