// Pixmaps recognised over the real Tesseract and the system's English model.
#include "kx/ocr/recognize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ocr_scan.h"

namespace kx::ocr {
namespace {

namespace fs = std::filesystem;

// Sets each byte of the data, alpha included, so RGBA filled with 0 is black but fully
// transparent. The result of `create` is used unchecked: pass only sizes and kinds it accepts.
Pixmap filled(uint32_t width, uint32_t height, ColorKind kind, bool alpha, uint8_t value) {
  Result<Pixmap> pixmap = Pixmap::create(width, height, kind, alpha);
  std::fill(pixmap->data.begin(), pixmap->data.end(), value);
  return std::move(*pixmap);
}

// A pixmap whose fields are set as given, with `bytes` of white samples.
Pixmap shaped(uint32_t width, uint32_t height, ColorKind kind, bool alpha, uint8_t channels, size_t stride,
              size_t bytes) {
  // Fields are set directly and not through `Pixmap::create`, so they may contradict each other. A
  // case can claim 20000 x 10001 pixels and hold no bytes at all.
  Pixmap pixmap;
  pixmap.width = width;
  pixmap.height = height;
  pixmap.kind = kind;
  pixmap.alpha = alpha;
  pixmap.channels = channels;
  pixmap.stride = stride;
  pixmap.data.assign(bytes, 255);
  return pixmap;
}

// The ink of a gray pixmap, found here without the engine's help.
CropRect expected_crop(const Pixmap& page, uint32_t margin) {
  // The box starts inside out, so the first ink pixel sets all four sides. The page must hold some
  // ink for the result to mean anything.
  uint32_t x0 = page.width, y0 = page.height, x1 = 0, y1 = 0;
  for (uint32_t y = 0; y < page.height; ++y) {
    for (uint32_t x = 0; x < page.width; ++x) {
      // 248 and lighter is paper, the same limit that the "light gray, no ink" case below relies
      // on.
      if (page.row(y)[x] >= 248) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
    }
  }
  // Compared before subtracting because the values are unsigned: ink at x 10 with a margin of 75
  // must give 0, not wrap round to a huge number.
  x0 = x0 > margin ? x0 - margin : 0, y0 = y0 > margin ? y0 - margin : 0;
  x1 = std::min(x1 + margin, page.width), y1 = std::min(y1 + margin, page.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Compares engine and CLI word by word, in order. This works only if both see the same pixels, so
// the CLI gets the crop that the engine is expected to make by itself.
TEST(RecognizePixmap, WordsOfAScanEqualTheCliOnThePixelsCroppedToTheInk) {
  testing::TempDir dir;
  const Pixmap page = test::gray_scan(test::tracemonkey(), 2, 300, dir.path());
  ASSERT_EQ(page.width, 2550u);
  // Ink with a quarter inch around it, well under 90 % of the page.
  const CropRect crop = expected_crop(page, 75);
  // From 90 % of the page up the engine doesn't crop, and the CLI would then be reading a
  // different image.
  ASSERT_LT(uint64_t{crop.width} * crop.height * 10, uint64_t{page.width} * page.height * 9);
  // Runs while the engine works. If an ASSERT leaves the test early, the future's destructor waits
  // for the CLI, and `dir`, declared before it, outlives that run.
  auto cli = test::cli_words_later(page, crop.x, crop.y, crop.width, crop.height, dir.path(), 300);
  OcrEngine engine = test::english_engine(dir.path(), 0, 1);  // the scan's own 300 dpi
  const Result<std::vector<OcrWord>> words = recognize_pixmap(engine, page);
  ASSERT_TRUE(words.ok()) << words.error().to_string();
  const std::vector<test::CliWord> theirs = cli.get();
  ASSERT_GT(theirs.size(), 1000u);
  // Equal counts also make it valid to index both lists with the same `i` below.
  ASSERT_EQ(words->size(), theirs.size());
  uint32_t line = 0;
  size_t with_baseline = 0, on_foot = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    const OcrWord& ours = (*words)[i];
    const test::CliWord& cli_word = theirs[i];
    ASSERT_EQ(ours.text, cli_word.text) << "word " << i;
    // The CLI's boxes count from the crop's corner and the engine's from the page's, so the crop's
    // origin is added before comparing.
    EXPECT_NEAR(ours.x0, cli_word.left + static_cast<float>(crop.x), 1) << ours.text;
    EXPECT_NEAR(ours.y0, cli_word.top + static_cast<float>(crop.y), 1) << ours.text;
    EXPECT_NEAR(ours.x1, cli_word.right + static_cast<float>(crop.x), 1) << ours.text;
    EXPECT_NEAR(ours.y1, cli_word.bottom + static_cast<float>(crop.y), 1) << ours.text;
    // Line numbers may repeat but must not go back along the list.
    EXPECT_GE(ours.line, line) << ours.text;
    line = ours.line;
    if (ours.has_baseline) {
      ++with_baseline;
      // In page pixels too: the line's baseline runs near the word's foot
      // (not for marks in figures, whose layout lines span several rows).
      const float height = ours.y1 - ours.y0;
      // y grows downwards. For a box from 100 to 140 the baseline's start must lie between 100 and
      // 160: below the top, and at most half a height under the foot.
      on_foot += ours.baseline_y0 > ours.y0 && ours.baseline_y0 < ours.y1 + height / 2;
    }
  }
  EXPECT_GT(with_baseline, theirs.size() * 9 / 10);
  EXPECT_GT(on_foot, with_baseline * 95 / 100);
  EXPECT_TRUE(engine.pool().empty());  // one thread: one pass
}

// The crop only spares Tesseract the margins: on the whole page of text the
// CLI reads nearly the same words.
TEST(RecognizePixmap, TheCliOnTheWholePageReadsNearlyTheSameWords) {
  testing::TempDir dir;
  const Pixmap page = test::gray_scan(test::tracemonkey(), 1, 300, dir.path());
  auto whole = test::cli_words_later(page, 0, 0, page.width, page.height, dir.path(), 300, "whole.png");
  OcrEngine engine = test::english_engine(dir.path(), 0, 1);
  const Result<std::vector<OcrWord>> words = recognize_pixmap(engine, page);
  ASSERT_TRUE(words.ok()) << words.error().to_string();
  // A multiset, so that a repeated word counts as often as it was read: three of "the" from the
  // CLI need three from the engine.
  std::multiset<std::string> ours;
  for (const OcrWord& w : *words) ours.insert(w.text);
  const std::vector<test::CliWord> theirs = whole.get();
  size_t shared = 0;
  for (const test::CliWord& w : theirs) {
    const auto found = ours.find(w.text);
    if (found == ours.end()) continue;
    // Erases by iterator to remove a single copy; erasing by value would take all equal words at
    // once.
    ours.erase(found);
    ++shared;
  }
  ASSERT_GT(theirs.size(), 700u);
  // Measured against the longer list, so missing words and surplus ones both lower the share: with
  // 1000 and 995 words, 990 must match.
  EXPECT_GE(shared * 100, std::max(words->size(), theirs.size()) * 99) << shared << " of " << theirs.size();
}

// One engine serves all the cases, so a refusal must not spoil the next call. Each case expects
// either an empty list or an exact error code and message.
TEST(RecognizePixmap, RefusesOrAnswersEdgeCasesAsPromised) {
  testing::TempDir dir;
  OcrEngine engine = test::english_engine(dir.path(), 300, 1);
  // Past its deadline at once: an empty list below proves that Tesseract
  // was never asked (it would time out, as the next test shows).
  engine.set_timeout(std::chrono::milliseconds(0));
  // One more than the largest 32-bit signed int.
  const size_t over_int = size_t{1} << 31;
  struct Case {
    const char* why;
    Pixmap pixmap;
    int code;  // 0: an empty list
    std::string message;
  };
  // The last row needs only its samples, not a full stride: 4 rows of width 4 at stride 5 take 3 *
  // 5 + 4 = 19 bytes, so 18 are too few. With 3 rows and a stride of 2^63, the two strides before
  // the last row already make 2^64, which a 64-bit size cannot hold. The 2 x 2 pixmap is all
  // black, yet gets an empty list for its size.
  const Case cases[] = {
      {"2 x 2 gray", filled(2, 2, ColorKind::gray(), false, 0), 0, ""},
      {"a white page", filled(2480, 3508, ColorKind::gray(), false, 255), 0, ""},
      {"RGBA of alpha 0 everywhere", filled(400, 300, ColorKind::rgb(), true, 0), 0, ""},
      {"light gray, no ink", filled(300, 300, ColorKind::gray(), false, 248), 0, ""},
      {"no width", shaped(0, 10, ColorKind::gray(), false, 1, 0, 0), 10, "invalid argument: empty pixmap"},
      {"32001 x 1", shaped(32001, 1, ColorKind::gray(), false, 1, 32001, 32001), 5,
       "limit exceeded: pixmap 32001x1 too large for OCR (max 32000 per side, 200000000 pixels)"},
      {"1 x 32001", shaped(1, 32001, ColorKind::gray(), false, 1, 1, 32001), 5,
       "limit exceeded: pixmap 1x32001 too large for OCR (max 32000 per side, 200000000 pixels)"},
      {"20000 x 10001 pixels", shaped(20000, 10001, ColorKind::gray(), false, 1, 20000, 0), 5,
       "limit exceeded: pixmap 20000x10001 too large for OCR (max 32000 per side, 200000000 pixels)"},
      // 200,000,000 pixels pass the size check and meet the next one.
      {"32000 x 6250", shaped(32000, 6250, ColorKind::gray(), false, 1, 32000, 0), 10,
       "invalid argument: pixmap data too short: 0 < 200000000"},
      {"RGB of 4 channels", shaped(4, 4, ColorKind::rgb(), false, 4, 16, 64), 10,
       "invalid argument: pixmap sample count 4 does not match colour space Rgb (alpha=false)"},
      {"gray with alpha of 1 channel", shaped(4, 4, ColorKind::gray(), true, 1, 4, 16), 10,
       "invalid argument: pixmap sample count 1 does not match colour space Gray (alpha=true)"},
      {"stride below the row", shaped(4, 4, ColorKind::rgb(), false, 3, 11, 64), 10,
       "invalid argument: pixmap stride smaller than row"},
      {"rows past the address space", shaped(4, 3, ColorKind::gray(), false, 1, SIZE_MAX / 2 + 1, 16), 5,
       "limit exceeded: pixmap size overflow"},
      {"a short buffer", shaped(4, 4, ColorKind::gray(), false, 1, 5, 18), 10,
       "invalid argument: pixmap data too short: 18 < 19"},
      {"a stride of 2^31", shaped(1, 1, ColorKind::gray(), false, 1, over_int, 1), 5,
       "limit exceeded: pixmap stride too large"},
      {"a kind Tesseract cannot read", shaped(4, 4, ColorKind::other(2), false, 2, 8, 32), 3,
       "unsupported: OCR of Other(2) pixmaps"},
  };
  for (const Case& c : cases) {
    const Result<std::vector<OcrWord>> words = recognize_pixmap(engine, c.pixmap);
    if (c.code == 0) {
      ASSERT_TRUE(words.ok()) << c.why << ": " << words.error().to_string();
      EXPECT_TRUE(words->empty()) << c.why;
    } else {
      // Stops here on success, since there would be no error to read in the next lines.
      ASSERT_FALSE(words.ok()) << c.why;
      EXPECT_EQ(words.error().code(), c.code) << c.why;
      EXPECT_EQ(words.error().to_string(), c.message) << c.why;
    }
  }
}

// Cancelling is stricter than a passed deadline: the 2 x 2 pixmap, which gets an empty list above
// even with no time left, must fail on a cancelled engine.
TEST(RecognizePixmap, CancelledEngineAndPassedDeadlineFailWithoutWords) {
  testing::TempDir dir;
  // Ink in the middle, so that only the flag or the clock stops it.
  Pixmap page = filled(600, 400, ColorKind::gray(), false, 255);
  for (uint32_t y = 180; y < 220; ++y) std::fill_n(page.row(y).data() + 100, 400, 0);
  // Each engine gets its own directory, because `english_engine` links the models into a "models"
  // folder under it.
  OcrEngine timed = test::english_engine(dir.path() / "timed", 300, 1);
  timed.set_timeout(std::chrono::milliseconds(0));
  const Result<std::vector<OcrWord>> late = recognize_pixmap(timed, page);
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error().to_string(), "OCR error: OCR timed out");
  OcrEngine engine = test::english_engine(dir.path() / "cancelled", 300, 1);
  // Cancelled before any recognition starts, and the flag must still hold for the second pixmap.
  engine.cancel();
  for (const Pixmap& pixmap : {page, filled(2, 2, ColorKind::gray(), false, 0)}) {
    const Result<std::vector<OcrWord>> words = recognize_pixmap(engine, pixmap);
    ASSERT_FALSE(words.ok());
    EXPECT_EQ(words.error().to_string(), "OCR error: OCR cancelled");
  }
}

TEST(RecognizePixmap, ResolutionAndCropFollowTheDpi) {
  struct DpiCase {
    uint32_t engine, pixmap, used;
  };
  // The engine's dpi wins unless it is 0; then the pixmap's counts. Either is held within 70 to
  // 2400, so an engine set to 50 gives 70 even though the pixmap says 300.
  for (const DpiCase& c :
       {DpiCase{300, 72, 300}, DpiCase{0, 150, 150}, DpiCase{0, 0, 70}, DpiCase{0, 5000, 2400}, DpiCase{50, 300, 70}}) {
    EXPECT_EQ(recognition_dpi(c.engine, c.pixmap), c.used) << c.engine << " " << c.pixmap;
  }
  struct CropCase {
    const char* why;
    // Left, top, right and bottom, with the last two inclusive: 1200 to 1399 is 200 pixels wide,
    // and 75 more on both sides make the crop's 350.
    InkBounds ink;
    uint32_t width, height, dpi;
    std::optional<CropRect> crop;
  };
  // A quarter inch at 70 dpi would be 17 px, so the minimum of 24 applies: 100 - 24 = 76, and 20 +
  // 2 * 24 = 68 wide. The last two cases sit on either side of the limit: with the same margin,
  // ink from row 34 leaves rows 10 to 99, exactly 90 % and no crop, while ink from row 35 leaves
  // 89 %.
  const CropCase cases[] = {
      {"one word in the middle at 300 dpi: 75 px around",
       {1200, 1600, 1399, 1649},
       2550,
       3300,
       300,
       CropRect{1125, 1525, 350, 200}},
      {"at 70 dpi at least 24 px", {100, 100, 119, 109}, 600, 800, 70, CropRect{76, 76, 68, 58}},
      {"margins cut at the edges", {10, 5, 99, 49}, 1000, 1000, 300, CropRect{0, 0, 175, 125}},
      {"ink over the whole page: no crop", {80, 80, 2469, 3219}, 2550, 3300, 300, std::nullopt},
      {"a crop of 90 % is not worth it", {24, 34, 99, 99}, 100, 100, 70, std::nullopt},
      {"one of 89 % is", {24, 35, 99, 99}, 100, 100, 70, CropRect{0, 11, 100, 89}},
  };
  for (const CropCase& c : cases) EXPECT_EQ(ink_crop(c.ink, c.width, c.height, c.dpi), c.crop) << c.why;
}

}  // namespace
}  // namespace kx::ocr
