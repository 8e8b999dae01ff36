// Tesseract's word records turned into OcrWords.
#include "kx/ocr/ocr_words.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace kx::ocr {
namespace {

TessWord record(const char* text, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TessWord word{};
  word.text = text;
  word.left = left, word.top = top, word.right = right, word.bottom = bottom;
  word.confidence = 90;
  word.block = 2, word.paragraph = 1, word.line = 5;
  return word;
}

// The two points may lie well outside the word's box, since a baseline belongs to a line. They are
// in the same pixels as the box, before the collector's offset is added.
TessWord with_baseline(TessWord word, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  word.has_baseline = 1;
  word.baseline_x1 = x1, word.baseline_y1 = y1, word.baseline_x2 = x2, word.baseline_y2 = y2;
  return word;
}

TessWord scored(TessWord word, float confidence, int32_t block, int32_t line) {
  word.confidence = confidence;
  word.block = block;
  word.line = line;
  return word;
}

// Feeds one record at a time to `collect_ocr_word` and compares the stored word field by field. A
// record that is dropped counts as a normal outcome: the call still returns 0 and leaves no
// failure behind.
TEST(CollectOcrWord, KeepsTrimmedWordsWithBoxesAndDropsTheRest) {
  struct Case {
    const char* why;
    TessWord word;
    // Added to the box and to the baseline alike: a box at 10, 20 moved by 100, 7 starts at 110,
    // 27, and a baseline at 100 moved by 50 ends up at 150.
    float dx, dy;
    // When set, it replaces the record's own block, so the last case expects 7 and not 2.
    std::optional<uint32_t> group_block;
    // Empty when the record must leave no word.
    std::optional<OcrWord> kept;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"plain", record("word", 10, 20, 50, 40), 0, 0, std::nullopt,
       OcrWord{"word", 10, 20, 50, 40, false, 0, 0, 90, 5, 2}},
      {"moved by the crop", record("word", 10, 20, 50, 40), 100, 7, std::nullopt,
       OcrWord{"word", 110, 27, 150, 47, false, 0, 0, 90, 5, 2}},
      {"trimmed, no-break space too", record(" \xC2\xA0Kestrel\t", 1, 1, 9, 9), 0, 0, std::nullopt,
       OcrWord{"Kestrel", 1, 1, 9, 9, false, 0, 0, 90, 5, 2}},
      {"invalid UTF-8 replaced", record("a\xFF", 1, 1, 9, 9), 0, 0, std::nullopt,
       OcrWord{"a\uFFFD", 1, 1, 9, 9, false, 0, 0, 90, 5, 2}},
      {"only spaces", record("  \u3000 ", 1, 1, 9, 9), 0, 0, std::nullopt, std::nullopt},
      {"empty", record("", 1, 1, 9, 9), 0, 0, std::nullopt, std::nullopt},
      {"zero width", record("w", 5, 1, 5, 9), 0, 0, std::nullopt, std::nullopt},
      {"upside down", record("w", 1, 9, 9, 1), 0, 0, std::nullopt, std::nullopt},
      // Baseline from (0, 100) to (200, 110): at x 20 it is at 101, at x 60 at 103.
      {"sloped baseline at the box's edges", with_baseline(record("w", 20, 80, 60, 104), 0, 100, 200, 110), 0, 0,
       std::nullopt, OcrWord{"w", 20, 80, 60, 104, true, 101, 103, 90, 5, 2}},
      {"baseline moved by the crop", with_baseline(record("w", 20, 80, 60, 104), 0, 100, 200, 100), 10, 50,
       std::nullopt, OcrWord{"w", 30, 130, 70, 154, true, 150, 150, 90, 5, 2}},
      {"vertical baseline: its ends", with_baseline(record("w", 20, 80, 60, 104), 30, 70, 30, 90), 0, 0, std::nullopt,
       OcrWord{"w", 20, 80, 60, 104, true, 70, 90, 90, 5, 2}},
      {"confidence above 100, indexes below 0", scored(record("w", 1, 1, 9, 9), 130, -1, -1), 0, 0, std::nullopt,
       OcrWord{"w", 1, 1, 9, 9, false, 0, 0, 100, 0, 0}},
      {"no confidence (NaN)", scored(record("w", 1, 1, 9, 9), nan, 3, 4), 0, 0, std::nullopt,
       OcrWord{"w", 1, 1, 9, 9, false, 0, 0, 0, 4, 3}},
      {"a group's block", record("w", 1, 1, 9, 9), 0, 0, 7u, OcrWord{"w", 1, 1, 9, 9, false, 0, 0, 90, 5, 7}},
  };
  // A new list and collector for each case, so no word, offset or block carries over to the next.
  for (const Case& c : cases) {
    std::vector<OcrWord> words;
    WordCollector collector;
    collector.words = &words;
    collector.offset_x = c.dx;
    collector.offset_y = c.dy;
    collector.block = c.group_block;
    EXPECT_EQ(collect_ocr_word(&collector, &c.word), 0) << c.why;
    EXPECT_FALSE(collector.failure.has_value()) << c.why;
    // Must stop the test on a mismatch, because `words[0]` is read below.
    ASSERT_EQ(words.size(), c.kept ? 1u : 0u) << c.why;
    if (!c.kept) continue;
    const OcrWord& got = words[0];
    const OcrWord& want = *c.kept;
    EXPECT_EQ(got.text, want.text) << c.why;
    EXPECT_EQ(std::tuple(got.x0, got.y0, got.x1, got.y1), std::tuple(want.x0, want.y0, want.x1, want.y1)) << c.why;
    EXPECT_EQ(got.has_baseline, want.has_baseline) << c.why;
    EXPECT_FLOAT_EQ(got.baseline_y0, want.baseline_y0) << c.why;
    EXPECT_FLOAT_EQ(got.baseline_y1, want.baseline_y1) << c.why;
    // NaN equals nothing, itself included, so the NaN case passes only if the confidence was
    // really turned into 0.
    EXPECT_EQ(got.confidence, want.confidence) << c.why;
    EXPECT_EQ(got.line, want.line) << c.why;
    EXPECT_EQ(got.block, want.block) << c.why;
  }
}

}  // namespace
}  // namespace kx::ocr
