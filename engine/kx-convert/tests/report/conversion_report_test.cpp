// The conversion report: lines ordered notes, pages, warnings; repeated
// notes dropped but every skip kept; the lowest page's failure when all
// pages failed; safe to fill from many threads.
#include "kx/convert/conversion_report.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kx::conversion {
namespace {

using Lines = std::vector<std::string>;

TEST(ConversionReport, LinesComeInKeyOrderAndSkipsAreCounted) {
  ConversionReport report;
  report.add_line(kLastLineKey, "warning: damaged xref");
  report.skip_page(4, Error::render("bad operator"));
  report.add_note("option dpi does not apply");
  report.skip_page(1, Error::syntax("truncated content"));
  report.skip_page(4, Error::render("bad operator"));
  report.add_note("option dpi does not apply");  // held already: dropped
  report.add_note("second note");
  const FinishedReport done = report.finish();
  EXPECT_EQ(done.lines, (Lines{"option dpi does not apply", "second note",
                               "page 2 skipped: " + Error::syntax("truncated content").to_string(),
                               "page 5 skipped: " + Error::render("bad operator").to_string(),
                               "page 5 skipped: " + Error::render("bad operator").to_string(),
                               "warning: damaged xref"}));
  EXPECT_EQ(done.skipped_pages, (std::vector<uint64_t>{2, 5}));
}

TEST(ConversionReport, AllFailedOnlyWhenEveryListedPageWasSkipped) {
  const struct {
    std::vector<uint64_t> skipped;  // 0-based, in the order recorded
    uint64_t listed;
    std::optional<Error> want;
  } cases[] = {
      {{}, 0, std::nullopt},
      {{}, 3, std::nullopt},
      {{2, 0}, 3, std::nullopt},
      {{2, 0, 2}, 3, std::nullopt},  // a page skipped twice counts once
      {{2, 0, 1}, 3, Error::render("page 0")},
      {{0}, 1, Error::render("page 0")},
  };
  for (const auto& c : cases) {
    ConversionReport report;
    for (const uint64_t page : c.skipped) report.skip_page(page, Error::render("page " + std::to_string(page)));
    EXPECT_EQ(report.all_failed(c.listed), c.want) << c.skipped.size() << " of " << c.listed;
  }
  ConversionReport report;
  report.skip_page(0, Error::render("only page"));
  EXPECT_TRUE(report.all_failed(1));
  EXPECT_FALSE(report.all_failed(1)) << "the failure is taken out once";
}

TEST(ConversionReport, ManyThreadsSkipPagesAtOnce) {
  ConversionReport report;
  // Notes come before the pages are converted; page 1's line shares their key 0.
  report.add_note("shared note");
  std::vector<std::thread> threads;
  for (uint64_t t = 0; t < 8; ++t) {
    threads.emplace_back([&report, t] {
      for (uint64_t i = 0; i < 50; ++i) {
        report.skip_page(t * 50 + i, Error::render("x"));
        report.add_note("shared note");
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(report.all_failed(400), Error::render("x"));
  const FinishedReport done = report.finish();
  ASSERT_EQ(done.lines.size(), 401u);
  EXPECT_EQ(done.lines.front(), "shared note");
  EXPECT_EQ(done.lines[1], "page 1 skipped: " + Error::render("x").to_string());
  EXPECT_EQ(done.lines.back(), "page 400 skipped: " + Error::render("x").to_string());
  EXPECT_EQ(done.skipped_pages.size(), 400u);
}

}  // namespace
}  // namespace kx::conversion
