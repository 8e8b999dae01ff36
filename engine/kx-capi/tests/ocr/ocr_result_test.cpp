// Results read word by word and as text, results of the caller's words, and
// whether recognition can run with a folder's models.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ocr_scans.h"

namespace kx::capi_test {
namespace {

// Most results here are built from word arrays and no recognition runs, so texts, fields and
// messages can be compared exactly. Refusals are listed in a table, and the last error is read
// straight after each call, before another can replace it. The availability test lays out folders
// in a temporary directory and needs the English model to be present in the system folder, which
// it also links to.
constexpr const char* kSystemModels = "/usr/share/tesseract-ocr/5/tessdata";

TEST(OcrResult, CallerWordsAreReadBackWithLinesJoinedByNewlines) {
  const KxOcrWord words[] = {
      {"one", 1, 2, 3, 4, 90, 0, 0, 77}, {"two", 5, 2, 7, 4, 80, 0, 0, 0}, {"three", 1, 6, 3, 8, 70, 1, 0, 0},
      {"four", 1, 10, 3, 12, 60, 0, 1, 0}, {nullptr, 1, 14, 3, 16, 50, -4, -9, 0},
  };
  OwnedOcr ocr(kx_ocr_from_words(words, 5));
  ASSERT_TRUE(ocr) << kx_last_error();
  ASSERT_EQ(kx_ocr_word_count(ocr.get()), 5);
  // Two words of one line and block, a new line, a new block, then an empty
  // word whose line and block read as 0 but follow block 1.
  EXPECT_EQ(take_text(kx_ocr_text(ocr.get())), "one two\nthree\nfour\n");
  KxOcrWord w{};
  ASSERT_EQ(kx_ocr_word(ocr.get(), 0, &w), 0);
  EXPECT_STREQ(w.text, "one");
  EXPECT_EQ(std::vector<float>({w.x0, w.y0, w.x1, w.y1, w.confidence}), std::vector<float>({1, 2, 3, 4, 90}));
  // The 77 passed in is ignored: this field is filled from the block, as the fourth word shows by
  // reading 1 where 0 was given.
  EXPECT_EQ(w.block_index_2, 0);
  ASSERT_EQ(kx_ocr_word(ocr.get(), 3, &w), 0);
  EXPECT_EQ(w.block, 1);
  EXPECT_EQ(w.block_index_2, 1);
  ASSERT_EQ(kx_ocr_word(ocr.get(), 4, &w), 0);
  EXPECT_STREQ(w.text, "");
  EXPECT_EQ(w.line, 0);
  EXPECT_EQ(w.block, 0);

  // NULL is accepted as the array only with a count of 0; the table in the next test has it
  // refused with a count of 2.
  OwnedOcr none(kx_ocr_from_words(nullptr, 0));
  ASSERT_TRUE(none) << kx_last_error();
  EXPECT_EQ(kx_ocr_word_count(none.get()), 0);
  EXPECT_EQ(take_text(kx_ocr_text(none.get())), "");
}

TEST(OcrResult, BadArgumentsAreRefused) {
  // The second text is the first byte of a two-byte UTF-8 character without its second. The result
  // below takes only the first word; the last row of the table passes both and is refused.
  const KxOcrWord words[] = {{"ok", 0, 0, 1, 1, 0, 0, 0, 0}, {"\xc3", 0, 0, 1, 1, 0, 0, 0, 0}};
  OwnedOcr ocr(kx_ocr_from_words(words, 1));
  KxOcrWord w{};
  // Each call gives its status, or 10 for a NULL handle and 0 for another.
  const auto made = [](KxOcrResult* r) {
    kx_ocr_free(r);
    return r ? 0 : 10;
  };
  const auto text = [](char* t) {
    kx_free_text(t);
    return t ? 0 : 10;
  };
  // The word count returns its error as -10, since a positive 10 would read as ten words. The row
  // for a word of no result also passes a NULL out, which shows that the handle is tested first.
  // Index 1 is the lowest one out of range for a result of one word.
  const struct {
    const char* name;
    std::function<int()> call;
    int status;
    const char* message;
  } cases[] = {
      {"count of no result", [] { return kx_ocr_word_count(nullptr); }, -10, "invalid argument: ocr must not be NULL"},
      {"word of no result", [] { return kx_ocr_word(nullptr, 0, nullptr); }, 10,
       "invalid argument: ocr must not be NULL"},
      {"no out", [&] { return kx_ocr_word(ocr.get(), 0, nullptr); }, 10, "invalid argument: out must not be NULL"},
      {"negative index", [&] { return kx_ocr_word(ocr.get(), -1, &w); }, 10, "invalid argument: negative word index"},
      {"index at the count", [&] { return kx_ocr_word(ocr.get(), 1, &w); }, 10,
       "invalid argument: word 1 out of range"},
      {"text of no result", [&] { return text(kx_ocr_text(nullptr)); }, 10, "invalid argument: ocr must not be NULL"},
      {"negative count", [&] { return made(kx_ocr_from_words(words, -1)); }, 10,
       "invalid argument: negative word count"},
      {"no words", [&] { return made(kx_ocr_from_words(nullptr, 2)); }, 10, "invalid argument: words must not be NULL"},
      {"text not UTF-8", [&] { return made(kx_ocr_from_words(words, 2)); }, 10,
       "invalid argument: word text is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), c.status) << c.name;
    EXPECT_STREQ(kx_last_error(), c.message) << c.name;
  }
  kx_ocr_free(nullptr);
}

TEST(OcrResult, AvailabilityDependsOnTheFolderAndNeverTouchesTheLastError) {
  kx::testing::TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.path() / "linked");
  fs::create_symlink(fs::path(kSystemModels) / "eng.traineddata", dir.path() / "linked" / "eng.traineddata");
  // A directory under the model's file name: that something exists by that name must not be
  // enough.
  fs::create_directories(dir.path() / "folder_named_model" / "eng.traineddata");
  fs::create_directories(dir.path() / "empty");
  kx_ocr_word_count(nullptr);  // leaves a last error to keep
  const std::string kept = last_error();
  const struct {
    const char* name;
    std::string datadir;
    // Set where NULL is to be passed, which the string in datadir cannot express.
    bool null;
    int available;
  } cases[] = {
      {"system folder", kSystemModels, false, 1},
      {"found where nobody names one", "", true, 1},
      {"the model linked in", (dir.path() / "linked").string(), false, 1},
      {"a folder by the model's name", (dir.path() / "folder_named_model").string(), false, 0},
      {"no models", (dir.path() / "empty").string(), false, 0},
      {"no such folder", (dir.path() / "missing").string(), false, 0},
      {"not UTF-8", "\xff", false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kx_ocr_available(c.null ? nullptr : c.datadir.c_str()), c.available) << c.name;
    // Checked after each row, so neither a yes nor a no, nor a path that is not UTF-8, may replace
    // the stored message.
    EXPECT_EQ(last_error(), kept) << c.name;
  }
}

}  // namespace
}  // namespace kx::capi_test
