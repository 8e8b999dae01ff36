// Line groups: how a layout is cut and merged, and pages recognised on
// several instances over the real Tesseract.
#include "kx/ocr/line_groups.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kx/testing/pdf_fixture.h"
#include "kx/testing/reference_render.h"
#include "ocr_scan.h"

namespace kx::ocr {
namespace {

// `count` lines, `per_block` to a block.
std::vector<LayoutLine> layout(size_t count, size_t per_block) {
  std::vector<LayoutLine> lines(count);
  for (size_t i = 0; i < count; ++i) {
    const auto n = static_cast<int32_t>(i);
    lines[i] = LayoutLine{10, 30 * n, 500, 30 * n + 20, static_cast<int32_t>(i / per_block), 0, n, 0, 0, 0, 0, 0, 0};
  }
  return lines;
}

// Works on its own copy and marks one line as vertical; `at` must be below the number of lines.
std::vector<LayoutLine> with_vertical(std::vector<LayoutLine> lines, size_t at) {
  lines[at].vertical = 1;
  return lines;
}

// Turns group sizes into consecutive half-open ranges: {10, 2, 8} becomes [0, 10), [10, 12) and
// [12, 20).
std::vector<LineGroup> runs(std::initializer_list<size_t> sizes) {
  std::vector<LineGroup> groups;
  size_t first = 0;
  for (size_t size : sizes) {
    groups.push_back({first, first + size});
    first += size;
  }
  return groups;
}

TEST(PlanLineGroups, CutsRunsOfOneBlockForTheWorkers) {
  struct Case {
    const char* why;
    std::vector<LayoutLine> lines;
    size_t threads;
    std::optional<std::vector<LineGroup>> groups;  // none: declined
    size_t workers;
  };
  // The expected workers are the smaller of the threads and lines / 8, and a group holds at most
  // lines / workers, rounded up. For 100 lines and 64 threads that is 12 workers and 9 lines a
  // group, so 11 full groups leave one line over. For 20 lines and 2 threads the limit is 10,
  // which cuts the block of 12 into 10 and 2.
  const Case cases[] = {
      {"15 lines are declined", layout(15, 100), 8, std::nullopt, 0},
      {"one vertical line declines the page", with_vertical(layout(40, 100), 17), 8, std::nullopt, 0},
      {"16 lines in one block, 8 threads: two of 8", layout(16, 100), 8, runs({8, 8}), 2},
      {"40 lines in 5 blocks, 4 threads: the blocks", layout(40, 8), 4, runs({8, 8, 8, 8, 8}), 4},
      {"a block boundary cuts a group short", layout(20, 12), 2, runs({10, 2, 8}), 2},
      {"threads past lines / 8: one worker per 8 lines", layout(100, 1000), 64,
       runs({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1}), 12},
      {"one thread: one group a block", layout(30, 10), 1, runs({10, 10, 10}), 1},
  };
  for (const Case& c : cases) {
    const std::optional<LineGroupPlan> plan = plan_line_groups(c.lines, c.threads);
    ASSERT_EQ(plan.has_value(), c.groups.has_value()) << c.why;
    if (!plan) continue;
    EXPECT_EQ(plan->groups, *c.groups) << c.why;
    // Workers are checked apart from the groups because the numbers can differ: 5 groups for 4
    // workers means that one worker takes a second group.
    EXPECT_EQ(plan->workers, c.workers) << c.why;
  }
}

// The merge cases compare line numbers only, so the box, confidence and other fields are fixed
// fillers.
std::vector<OcrWord> words_on_lines(std::initializer_list<uint32_t> lines) {
  std::vector<OcrWord> words;
  for (uint32_t line : lines)
    words.push_back(OcrWord{"w" + std::to_string(line), 0, 0, 1, 1, false, 0, 0, 90, line, 0});
  return words;
}

std::vector<uint32_t> lines_of(const std::vector<OcrWord>& words) {
  std::vector<uint32_t> lines;
  for (const OcrWord& word : words) lines.push_back(word.line);
  return lines;
}

TEST(MergeGroupResults, NumbersLinesOnAndReportsTheFirstFailure) {
  const Error third = Error::ocr("group 3 failed"), fifth = Error::ocr("group 5 failed");
  struct Case {
    const char* why;
    std::vector<GroupResult> results;  // as the workers left them, in any order
    size_t groups;
    Result<std::vector<uint32_t>> lines;
  };
  Case cases[] = {
      {"lines go on after the largest line of the group before",
       {{1, words_on_lines({0, 0, 2})}, {0, words_on_lines({0, 1, 1})}, {2, words_on_lines({1})}},
       3,
       std::vector<uint32_t>{0, 1, 1, 2, 2, 4, 6}},
      {"a group without words takes no numbers",
       {{0, words_on_lines({0})}, {1, std::vector<OcrWord>{}}, {2, words_on_lines({0, 1})}},
       3,
       std::vector<uint32_t>{0, 1, 2}},
      {"the first failed group in group order",
       {{5, fifth},
        {0, words_on_lines({0})},
        {3, third},
        {1, words_on_lines({0})},
        {2, words_on_lines({0})},
        {4, words_on_lines({0})}},
       6,
       third},
      {"a group nobody took, none failed",
       {{0, words_on_lines({0})}, {2, words_on_lines({0})}},
       3,
       Error::ocr("line group recognition incomplete")},
      {"a group nobody took, one failed", {{0, words_on_lines({0})}, {2, fifth}}, 3, fifth},
  };
  for (Case& c : cases) {
    // The merge consumes the results, which is why the cases are not const.
    const Result<std::vector<OcrWord>> merged = merge_group_results(std::move(c.results), c.groups);
    // Checked with an assert, since reading the lines or the error below is valid only when both
    // sides agree.
    ASSERT_EQ(merged.ok(), c.lines.ok()) << c.why;
    if (merged.ok()) {
      EXPECT_EQ(lines_of(*merged), *c.lines) << c.why;
    } else {
      EXPECT_EQ(merged.error(), c.lines.error()) << c.why;
    }
  }
}

// Compares a real page read by four threads with the words of the command line tool, then reads it
// again to see that the pool is reused.
TEST(LineGroups, FourThreadsFindTheWordsOfOneAndNumberLinesFromZero) {
  testing::TempDir dir;
  const Pixmap page = test::gray_scan(test::tracemonkey(), 2, 300, dir.path());
  // The single pass's words are the CLI's on the cropped pixels
  // (recognize_pixmap_test).
  const std::optional<CropRect> crop = ink_crop(*ink_bounds(GrayImage::borrow(page)), page.width, page.height, 300);
  ASSERT_TRUE(crop.has_value());
  // The tool gets the same ink crop that the engine reads, so that differences come from the
  // grouping and not from the margins. Its words are collected further down, after the engine has
  // run.
  auto cli = test::cli_words_later(page, crop->x, crop->y, crop->width, crop->height, dir.path(), 300);
  OcrEngine engine = test::english_engine(dir.path(), 300, 4);
  const Result<std::vector<OcrWord>> words = recognize_pixmap(engine, page);
  ASSERT_TRUE(words.ok()) << words.error().to_string();
  // Four threads need three pooled instances, as the engine has one of its own.
  ASSERT_EQ(engine.pool().size(), 3u);
  // The groups are read in single-block mode, which must not remain set on the engine afterwards.
  EXPECT_EQ(engine.page_seg_mode(), PageSegMode::Auto);

  // Lines run 0..n-1 in page order, each one used.
  std::vector<bool> seen;
  uint32_t previous = 0;
  for (const OcrWord& word : *words) {
    EXPECT_GE(word.line, previous) << word.text;
    previous = word.line;
    if (seen.size() <= word.line) seen.resize(word.line + 1);
    seen[word.line] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);

  // Groups see their lines alone, in single-block mode, so a few words
  // near figures differ; lines that the layout gives overlapping boxes are
  // read by both their groups.
  const std::vector<test::CliWord> single = cli.get();
  const size_t shared = test::shared_words(*words, single);
  EXPECT_GE(static_cast<double>(shared), 0.98 * static_cast<double>(single.size()))
      << shared << " of " << single.size() << " found among " << words->size();

  // A second page reuses the pooled instances and finds the same words.
  std::vector<TessHandle*> pooled;
  // Handles identify the instances: equal lists mean that the second page neither replaced, added
  // nor reordered any.
  for (const TessInstance& instance : engine.pool()) pooled.push_back(instance.get());
  const Result<std::vector<OcrWord>> again = recognize_pixmap(engine, page);
  ASSERT_TRUE(again.ok()) << again.error().to_string();
  std::vector<TessHandle*> after;
  for (const TessInstance& instance : engine.pool()) after.push_back(instance.get());
  EXPECT_EQ(after, pooled);
  EXPECT_EQ(test::shared_words(*again, single), shared);
}

// `count` short lines of Helvetica, one block, rendered in gray at 150 dpi.
Pixmap lines_page(size_t count, const testing::TempDir& dir) {
  // The two words of a line are three places apart in a list of eight, so they always differ. With
  // the number between them each line has three words, the first being "harbour 1 copper".
  static const char* const kWords[] = {"harbour", "lantern", "meadow", "copper",
                                       "violet",  "summit",  "pebble", "falcon"};
  // The ' operator moves down by the leading of 24 before it shows its text. With 15 lines the
  // start is at 380, the first baseline at 356 and the last at 380 - 360 = 20, inside a page 420
  // high.
  std::string content = "BT /F1 14 Tf 40 " + std::to_string(count * 24 + 20) + " Td 24 TL\n";
  for (size_t i = 0; i < count; ++i) {
    content += "(" + std::string(kWords[i % 8]) + " " + std::to_string(i + 1) + " " + kWords[(i + 3) % 8] + ") '\n";
  }
  content += "ET";
  const std::string height = std::to_string(count * 24 + 60);
  const testing::PdfFixture pdf = testing::PdfFixture::from_template(R"({{header}}
{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj
{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 )" + height +
                                                                     R"(] /Contents 4 0 R
  /Resources << /Font << /F1 5 0 R >> >> >> endobj
{{object 4 0}} << /Length {{streamlen}} >>
stream
)" + content + R"(
endstream
endobj
{{object 5 0}} << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
{{xref}}
{{trailer}}
{{startxref}}
)");
  // The count in the name keeps pages of different lengths apart in the shared folder.
  const std::filesystem::path file = dir.file("lines" + std::to_string(count) + ".pdf");
  testing::write_file(file, pdf.bytes);
  const std::optional<testing::Raster8> raster =
      testing::render_reference_page("pdftoppm", file, 1, 150, true, dir.path());
  if (!raster) {
    ADD_FAILURE() << "pdftoppm failed";
    return {};
  }
  Result<Pixmap> pixmap =
      Pixmap::from_data(std::vector<uint8_t>(raster->px), raster->width, raster->height, ColorKind::gray(), false);
  // The pixel data carries no resolution, so it is set here to the 150 dpi of the render.
  pixmap->xres = pixmap->yres = 150;
  return std::move(*pixmap);
}

// Tests both sides of the limit for groups. 15 lines stay in a single pass and need no pool; 16
// lines make 16 / 8 = 2 workers, hence one pooled instance, however many of the 8 threads are
// left.
TEST(LineGroups, FifteenLinesAreDeclinedAndSixteenGrowThePoolOnce) {
  testing::TempDir dir;
  struct Case {
    size_t lines;
    size_t pool;  // instances after recognition with 8 threads
  };
  for (const Case& c : {Case{15, 0}, Case{16, 1}}) {
    const Pixmap page = lines_page(c.lines, dir);
    OcrEngine engine = test::english_engine(dir.path() / std::to_string(c.lines), 150, 1);
    // Read with one thread first, as the reference for the rounds with eight.
    const Result<std::vector<OcrWord>> single = recognize_pixmap(engine, page);
    ASSERT_TRUE(single.ok()) << single.error().to_string();
    ASSERT_EQ(single->size(), 3 * c.lines);
    engine.set_threads(8);
    // The second round shows that the pool is kept at its size and not grown again for each page.
    for (int round = 0; round < 2; ++round) {
      const Result<std::vector<OcrWord>> words = recognize_pixmap(engine, page);
      ASSERT_TRUE(words.ok()) << words.error().to_string();
      EXPECT_EQ(engine.pool().size(), c.pool) << c.lines << " lines";
      ASSERT_EQ(words->size(), single->size()) << c.lines << " lines";
      for (size_t i = 0; i < words->size(); ++i) {
        const OcrWord& got = (*words)[i];
        const OcrWord& want = (*single)[i];
        EXPECT_EQ(got.text, want.text) << c.lines << " lines, word " << i;
        EXPECT_EQ(got.line, want.line) << c.lines << " lines, word " << i;
        // Boxes are compared only for the declined page; for a page read in groups just the text
        // and the line numbers have to match.
        if (c.pool == 0) {
          // Declined: the single pass itself.
          EXPECT_EQ(std::tuple(got.x0, got.y0, got.x1, got.y1), std::tuple(want.x0, want.y0, want.x1, want.y1))
              << got.text;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kx::ocr
