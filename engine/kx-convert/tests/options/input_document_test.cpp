// The input of a file conversion: opened with the "password" option; I/O
// failures name the path, other failures (a wrong password) pass unchanged.
#include <gtest/gtest.h>

#include "kx/convert/input_document.h"
#include "kx/testing/corpus.h"
#include "kx/writer/save.h"
#include "page_documents.h"

namespace kx::conversion {
namespace {

// Both tests write real files into a temporary folder and open them by path, so the whole way from
// path and option string to a document or an error is exercised. The string becomes an OptionList
// here first. A string that does not parse is recorded as a test failure and replaced by an empty
// list, so the calling test still runs on.
OptionList options_of(const char* text) {
  Result<OptionList> list = OptionList::parse(text);
  EXPECT_TRUE(list.ok());
  return list.ok() ? *list : OptionList{};
}

TEST(OpenInputDocument, OpensWithThePasswordOption) {
  testing::TempDir dir;
  const std::string plain = dir.file("plain.pdf").string();
  testing::write_file(plain, pages_pdf(5));
  const Result<DocPtr> opened = open_input_document(plain, options_of(""));
  ASSERT_TRUE(opened.ok()) << opened.error().to_string();
  EXPECT_EQ((*opened)->page_count(), 5u);

  // The same pages saved with a user password.
  const DocPtr doc = pages_document(5);
  // The pointer is null when the fixture could not be opened, and it is dereferenced for saving
  // below.
  ASSERT_TRUE(doc);
  Result<SaveOptions> save = SaveOptions::from_options(options_of("encrypt=aes-256,user-password=secret"));
  ASSERT_TRUE(save.ok());
  const Result<std::vector<uint8_t>> bytes = save_to_memory(*doc, *save);
  ASSERT_TRUE(bytes.ok()) << bytes.error().to_string();
  const std::string locked = dir.file("locked.pdf").string();
  testing::write_file(locked, std::string(bytes->begin(), bytes->end()));

  // The count stays 5 although the options say pages=2: opening reads the password and leaves page
  // selection to a later step.
  const Result<DocPtr> unlocked = open_input_document(locked, options_of("password=secret, pages=2"));
  ASSERT_TRUE(unlocked.ok()) << unlocked.error().to_string();
  EXPECT_EQ((*unlocked)->page_count(), 5u);
  // The empty string gives no password at all, the other a wrong one; both must end in the same
  // error kind and code.
  for (const char* wrong : {"", "password=wrong"}) {
    const Result<DocPtr> refused = open_input_document(locked, options_of(wrong));
    ASSERT_FALSE(refused.ok()) << wrong;
    EXPECT_EQ(refused.error().kind(), ErrorKind::Password) << wrong;
    EXPECT_EQ(refused.error().code(), 4);
  }
}

TEST(OpenInputDocument, FailuresNameThePathOrPassThrough) {
  testing::TempDir dir;
  const std::string missing = dir.file("missing.pdf").string();
  const Result<DocPtr> absent = open_input_document(missing, options_of(""));
  ASSERT_FALSE(absent.ok());
  EXPECT_EQ(absent.error().code(), 1);
  // The part after the colon is the system's own text for a missing file, so this comparison
  // depends on the platform's wording.
  EXPECT_EQ(absent.error().message(), "cannot open '" + missing + "': No such file or directory");

  const std::string folder = dir.path().string();
  const Result<DocPtr> directory = open_input_document(folder, options_of(""));
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error().code(), 1);
  EXPECT_EQ(directory.error().message(), "cannot open '" + folder + "': it is a directory");

  const std::string junk = dir.file("junk.pdf").string();
  testing::write_file(junk, "this is not a PDF file at all");
  const Result<DocPtr> unreadable = open_input_document(junk, options_of(""));
  ASSERT_FALSE(unreadable.ok());
  // The bytes can be read here and only their content is bad, so the error must not look like an
  // I/O failure. Which other kind it has is left open.
  EXPECT_NE(unreadable.error().kind(), ErrorKind::Io);
  EXPECT_EQ(unreadable.error().message().find("cannot open"), std::string::npos) << unreadable.error().to_string();
}

}  // namespace
}  // namespace kx::conversion
