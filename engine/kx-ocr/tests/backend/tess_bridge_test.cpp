// The bridge module as the engine loads it, over the real Tesseract and the
// system's English model.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kx/ocr/tess_api.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"

namespace kx::ocr {
namespace {

namespace fs = std::filesystem;
using Message = std::array<char, kBridgeMessageSize>;

// The tests need eng.traineddata in this folder; without it their initialisation asserts fail
// instead of skipping.
constexpr const char* kSystemModels = "/usr/share/tesseract-ocr/5/tessdata";

// One bridge instance, released at the end of the test.
class Instance {
 public:
  // Keeps a reference to the table, which must outlive the instance because the destructor calls
  // through it.
  explicit Instance(const TessApi& api) : api_(api), tess_(api.create()) {}
  ~Instance() { api_.end(tess_); }
  // A copy would hold the same handle and end it a second time.
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  TessHandle* get() const { return tess_; }

 private:
  const TessApi& api_;
  TessHandle* tess_;
};

// Fetches the bridge's function table before each test. A failed assert in SetUp keeps the test
// body from running, so the tests use api_ without checking it.
class TessBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    api_ = tess_api();
    ASSERT_NE(api_, nullptr) << tess_api_error();
  }
  // Passes 1 as the engine mode, the value create_tess_instance uses for LSTM only, and sets no
  // variables during initialisation.
  int init(TessHandle* tess, const fs::path& folder, const char* language, Message& message) const {
    return api_->init(tess, folder.c_str(), language, 1, nullptr, nullptr, 0, message.data(), message.size());
  }
  const TessApi* api_ = nullptr;
};

// A page of two words in Helvetica, rendered in gray at 150 dpi by pdftoppm.
testing::Raster8 rendered_words(const testing::TempDir& dir) {
  const testing::PdfFixture pdf = testing::PdfFixture::from_template(R"({{header}}
{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj
{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 320 90] /Contents 4 0 R
  /Resources << /Font << /F1 5 0 R >> >> >> endobj
{{object 4 0}} << /Length {{streamlen}} >>
stream
BT /F1 36 Tf 20 30 Td (Kestrel reads) Tj ET
endstream
endobj
{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
{{xref}}
{{trailer}}
{{startxref}}
)");
  const fs::path file = dir.file("words.pdf");
  testing::write_file(file, pdf.bytes);
  std::optional<testing::Raster8> image = testing::render_reference_page("pdftoppm", file, 1, 150, true, dir.path());
  // ASSERT macros need a void function, so this only records the failure and hands back an empty
  // raster; the callers have to cope with that.
  if (!image) ADD_FAILURE() << "pdftoppm failed";
  return image.value_or(testing::Raster8{});
}

// Owns a copy of the text, so a collected word stays readable after the walk and after the
// instance is cleared.
struct Word {
  std::string text;
  int32_t left, top, right, bottom, line;
};

// The context must point to a vector of Word. Returning 0 lets the walk go on to the next word;
// any other value would stop it.
int collect(void* context, const TessWord* word) {
  static_cast<std::vector<Word>*>(context)->push_back(
      {word->text, word->left, word->top, word->right, word->bottom, word->line});
  return 0;
}

TEST_F(TessBridge, RecognisesTheWordsOfARenderedLine) {
  testing::TempDir dir;
  const testing::Raster8 image = rendered_words(dir);
  ASSERT_EQ(image.channels, 1u);
  Instance tess(*api_);
  Message message{};
  ASSERT_EQ(init(tess.get(), kSystemModels, "eng", message), 0) << message.data();
  ASSERT_EQ(api_->set_psm(tess.get(), 7), 0);  // one text line
  // One byte per pixel without padding, so the bytes per line equal the width. The 150 matches the
  // resolution of the render.
  ASSERT_EQ(api_->set_image(tess.get(), image.px.data(), static_cast<int>(image.width),
                            static_cast<int>(image.height), 1, static_cast<int>(image.width), 150, message.data(),
                            message.size()),
            0)
      << message.data();
  ASSERT_EQ(api_->recognize(tess.get(), 0, nullptr, nullptr, message.data(), message.size()), 0) << message.data();
  EXPECT_EQ(message[0], '\0');  // nothing written on success
  std::vector<Word> words;
  // The walk returns how many words it handed to the callback.
  ASSERT_EQ(api_->words(tess.get(), &collect, &words, message.data(), message.size()), 2);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "Kestrel");
  EXPECT_EQ(words[1].text, "reads");
  // The text starts 20 pt from the left edge, the K's ink 2.7 pt further
  // (47 px at 150 dpi); its capitals stand 26 pt (54 px) above the baseline
  // at 60 pt from the top (125 px).
  EXPECT_NEAR(words[0].left, 47, 4);
  EXPECT_NEAR(words[0].bottom, 125, 4);
  // 125 - 54 puts the top of the capitals at 71 px, accepted from 65 to 77.
  EXPECT_NEAR(words[0].top, 125 - 54, 6);
  EXPECT_LT(words[0].right, words[1].left);
  EXPECT_EQ(words[0].line, 0);
  EXPECT_EQ(words[1].line, 0);
  // The layout walk sees the same line around both words.
  std::vector<LayoutLine> lines;
  const TessLineFn keep = [](void* out, const LayoutLine* line) {
    static_cast<std::vector<LayoutLine>*>(out)->push_back(*line);
    return 0;
  };
  // Both words stand on one line, so the walk counts 1.
  ASSERT_EQ(api_->layout_lines(tess.get(), keep, &lines, message.data(), message.size()), 1);
  EXPECT_LE(lines[0].left, words[0].left);
  EXPECT_GE(lines[0].right, words[1].right);
  EXPECT_EQ(lines[0].block, 0);
  EXPECT_EQ(lines[0].line, 0);
  EXPECT_EQ(lines[0].vertical, 0);
  ASSERT_EQ(lines[0].has_baseline, 1);
  EXPECT_NEAR(lines[0].baseline_y1, 125, 3);
  // Clearing drops the results but keeps the instance usable: the next walk finds 0 words instead
  // of failing with -1, and the vector keeps the two words collected before.
  api_->clear(tess.get());
  EXPECT_EQ(api_->words(tess.get(), &collect, &words, message.data(), message.size()), 0);
}

// Covers the three places where a caller can stop the work: the cancel function during
// recognition, and the callbacks of the word walk and the line walk. A stopped recognition returns
// 1 with a message, while a stopped walk returns the number of items it reached.
TEST_F(TessBridge, StopsWalksAndRecognitionsWhenAsked) {
  testing::TempDir dir;
  const testing::Raster8 image = rendered_words(dir);
  Instance tess(*api_);
  Message message{};
  ASSERT_EQ(init(tess.get(), kSystemModels, "eng", message), 0) << message.data();
  // The image is set again after the cancelled recognition, so the second one starts from fresh
  // input on the same instance.
  const auto set = [&] {
    return api_->set_image(tess.get(), image.px.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                           1, static_cast<int>(image.width), 150, message.data(), message.size());
  };
  ASSERT_EQ(set(), 0);
  const TessCancelFn always = [](void*, int) { return true; };
  EXPECT_EQ(api_->recognize(tess.get(), 0, always, nullptr, message.data(), message.size()), 1);
  EXPECT_STREQ(message.data(), "OCR cancelled or timed out");

  ASSERT_EQ(set(), 0);
  message = {};
  ASSERT_EQ(api_->recognize(tess.get(), 60000, nullptr, nullptr, message.data(), message.size()), 0);
  // The incremented count doubles as the return value: it is 1 at the first word, which is not 0
  // and ends the walk. The word that stops it is counted, so the result is 1 although the page has
  // two words.
  const TessWordFn first_only = [](void* count, const TessWord*) { return ++*static_cast<int*>(count); };
  int seen = 0;
  EXPECT_EQ(api_->words(tess.get(), first_only, &seen, message.data(), message.size()), 1);
  EXPECT_EQ(seen, 1);
  const TessLineFn no_line = [](void*, const LayoutLine*) { return 1; };
  EXPECT_EQ(api_->layout_lines(tess.get(), no_line, nullptr, message.data(), message.size()), 1);
}

// One initialised instance serves all the cases. The accepted images come after the refused ones,
// which shows that a refusal leaves the instance usable.
TEST_F(TessBridge, RefusesBadImagesAndArguments) {
  Instance tess(*api_);
  Message message{};
  ASSERT_EQ(init(tess.get(), kSystemModels, "eng", message), 0) << message.data();
  // 64 x 64 x 4 = 16384 bytes, enough for the largest accepted image. The case with 5 bytes per
  // pixel describes 320 x 64 = 20480 bytes, so it has to be refused before any pixel is read.
  const std::vector<uint8_t> pixels(64 * 64 * 4, 255);
  struct Case {
    const char* why;
    TessHandle* tess;
    const uint8_t* data;
    int width, height, bytes_per_pixel, bytes_per_line;
    int result;
  };
  // The stride case misses by one byte: 64 pixels of 3 bytes need 192 bytes a row, and 191 are
  // given. The gray and RGBA strides are exact fits.
  const Case cases[] = {
      {"2 bytes per pixel", tess.get(), pixels.data(), 64, 64, 2, 128, -1},
      {"5 bytes per pixel", tess.get(), pixels.data(), 64, 64, 5, 320, -1},
      {"no data", tess.get(), nullptr, 64, 64, 1, 64, -1},
      {"no instance", nullptr, pixels.data(), 64, 64, 1, 64, -1},
      {"zero width", tess.get(), pixels.data(), 0, 64, 1, 64, -1},
      {"row longer than the stride", tess.get(), pixels.data(), 64, 64, 3, 191, -1},
      {"gray", tess.get(), pixels.data(), 64, 64, 1, 64, 0},
      {"RGBA", tess.get(), pixels.data(), 64, 64, 4, 256, 0},
  };
  for (const Case& c : cases) {
    // Success writes no message, so without this reset an accepted image would still show the text
    // of the refusal before it.
    message = {};
    EXPECT_EQ(api_->set_image(c.tess, c.data, c.width, c.height, c.bytes_per_pixel, c.bytes_per_line, 0,
                              message.data(), message.size()),
              c.result)
        << c.why;
    EXPECT_STREQ(message.data(), c.result == 0 ? "" : "invalid image") << c.why;
  }
  // A message is cut to the buffer, terminator included.
  char small[8];
  // The filler would expose a missing terminator. Of the 8 bytes, 7 take text and the last takes
  // the NUL, which leaves "invalid" of "invalid image".
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(api_->set_image(tess.get(), pixels.data(), 64, 64, 2, 128, 0, small, sizeof small), -1);
  EXPECT_STREQ(small, "invalid");

  // Every entry takes a NULL instance.
  EXPECT_EQ(api_->set_psm(nullptr, 4), -1);
  // Tesseract's page segmentation modes run from 0 to 13, so 14 and -1 lie just outside on either
  // side.
  EXPECT_EQ(api_->set_psm(tess.get(), 14), -1);
  EXPECT_EQ(api_->set_psm(tess.get(), -1), -1);
  EXPECT_EQ(api_->set_variable(nullptr, "invert_threshold", "0.6"), -1);
  EXPECT_EQ(api_->set_variable(tess.get(), "no_such_variable", "1"), -1);
  EXPECT_EQ(api_->set_variable(tess.get(), "invert_threshold", "0.6"), 0);
  message = {};
  EXPECT_EQ(api_->recognize(nullptr, 0, nullptr, nullptr, message.data(), message.size()), -1);
  EXPECT_STREQ(message.data(), "invalid argument");
  // The null context is harmless here, because the missing instance is refused before collect
  // could write through it.
  EXPECT_EQ(api_->words(nullptr, &collect, nullptr, message.data(), message.size()), -1);
  EXPECT_EQ(api_->layout_lines(tess.get(), nullptr, nullptr, message.data(), message.size()), -1);
  EXPECT_EQ(api_->init(nullptr, kSystemModels, "eng", 1, nullptr, nullptr, 0, message.data(), message.size()), -1);
  // These two return nothing to check; the test only needs them to come back without crashing.
  api_->clear(nullptr);
  api_->end(nullptr);
}

TEST_F(TessBridge, ReadsTrainedDataThroughItsOwnReader) {
  testing::TempDir dir;
  const fs::path eng = fs::path(kSystemModels) / "eng.traineddata";
  // A folder named in Korean that links the English model, one whose model
  // is empty, and one whose name is not UTF-8.
  const fs::path korean = dir.path() / "한글 모델";
  fs::create_directory(korean);
  fs::create_symlink(eng, korean / "eng.traineddata");
  const fs::path empty = dir.path() / "empty";
  fs::create_directory(empty);
  testing::write_file(empty / "eng.traineddata", "");

  std::vector<char> bytes;
  EXPECT_TRUE(api_->read_file((korean / "eng.traineddata").c_str(), &bytes));
  // The size is that of the link's target, so the whole model was read through the link.
  EXPECT_EQ(bytes.size(), fs::file_size(eng));
  EXPECT_FALSE(api_->read_file((empty / "eng.traineddata").c_str(), &bytes));
  EXPECT_FALSE(api_->read_file((dir.path() / "missing.traineddata").c_str(), &bytes));
  // A name that is not UTF-8 is refused even when the file exists.
  const std::string not_utf8 = (dir.path() / "\xFF.traineddata").string();
  // The file is really written, so the refusal below can only come from its name and not from a
  // missing file.
  testing::write_file(not_utf8, "model");
  EXPECT_FALSE(api_->read_file(not_utf8.c_str(), &bytes));
  EXPECT_FALSE(api_->read_file(nullptr, &bytes));

  // Tesseract's own reader would open this one; the bridge's refuses it.
  const fs::path latin1 = dir.path() / "mod\xE8les";
  fs::create_directory(latin1);
  fs::create_symlink(eng, latin1 / "eng.traineddata");

  struct Case {
    const fs::path& folder;
    int result;
    const char* message;
  };
  const char* const failed = "Tesseract initialization failed (missing or invalid traineddata?)";
  const Case cases[] = {{korean, 0, ""}, {empty, -1, failed}, {latin1, -1, failed}};
  for (const Case& c : cases) {
    // Each folder gets a new instance, so a failed initialisation cannot affect the next case.
    Instance tess(*api_);
    Message message{};
    EXPECT_EQ(init(tess.get(), c.folder, "eng", message), c.result) << c.folder;
    EXPECT_STREQ(message.data(), c.message) << c.folder;
  }
}

TEST(BridgeErrorText, TakesTheTextUpToItsEnd) {
  // Holds no NUL at all, so the reader has to stop at the buffer's size by itself; the last byte
  // is dropped as the terminator's place.
  std::vector<char> full(kBridgeMessageSize, 'a');
  struct Case {
    std::vector<char> buffer;
    std::string text;
    const char* why;
  };
  // In the last case the invalid byte becomes U+FFFD, which is EF BF BD in UTF-8. Its literal is
  // split because b is a hex digit and would otherwise be read as part of the escape before it.
  const Case cases[] = {
      {{'o', 'k', '\0', 'x'}, "ok", "up to the first NUL"},
      {{'\0', 'x'}, "fallback", "empty"},
      {{}, "fallback", "no buffer"},
      {full, std::string(kBridgeMessageSize - 1, 'a'), "the last byte is the terminator"},
      {{'\xFF', 'b', '\0'}, "\xEF\xBF\xBD" "b", "invalid UTF-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(bridge_error_text(c.buffer, "fallback"), c.text) << c.why;
}

}  // namespace
}  // namespace kx::ocr
