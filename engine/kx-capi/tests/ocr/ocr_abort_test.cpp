// The caller's abort integer: raised before the call, the call fails even
// where nothing would have stopped it; raised from another thread while a
// page is recognised, the call ends soon after.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>

#include "kx/testing/time_scale.h"
#include "ocr_scans.h"

namespace kx::capi_test {
namespace {

using Clock = std::chrono::steady_clock;

TEST(OcrAbort, ARaisedFlagFailsTheCallWithoutAResult) {
  kx::testing::TempDir dir;
  OwnedDoc scan = tracemonkey_scan(1, dir);
  std::vector<uint8_t> white(64 * 64, 255);
  const KxPixmap blank{64, 64, 1, 64, white.data(), white.size()};
  const KxRect title{70, 70, 540, 120};
  const int raised = 1;
  EXPECT_EQ(kx_ocr_pixmap(&blank, 300, "eng", nullptr, &raised), nullptr);
  EXPECT_STREQ(kx_last_error(), "render aborted by the caller");
  EXPECT_EQ(kx_doc_ocr(scan.get(), 0, &title, 300, "eng", nullptr, &raised), nullptr);
  EXPECT_STREQ(kx_last_error(), "render aborted by the caller");
  // A flag that stays down changes nothing.
  const int down = 0;
  OwnedOcr ocr(kx_doc_ocr(scan.get(), 0, &title, 300, "eng", nullptr, &down));
  ASSERT_TRUE(ocr) << kx_last_error();
  EXPECT_EQ(kx_ocr_word_count(ocr.get()), 7);
}

// How long after the flag went up one whole-page call ended, or -1 when it
// did not end as aborted.
int64_t late_after(KxDocument* doc, int after_ms) {
  int flag = 0;
  std::atomic<int64_t> raised_at{0};
  std::jthread raiser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    raised_at = Clock::now().time_since_epoch().count();
    std::atomic_ref<int>(flag).store(1, std::memory_order_relaxed);
  });
  KxOcrResult* ocr = kx_doc_ocr(doc, 0, nullptr, 300, "eng", nullptr, &flag);
  const Clock::time_point ended = Clock::now();
  raiser.join();
  const bool aborted = ocr == nullptr && std::string_view(kx_last_error()) == "render aborted by the caller";
  kx_ocr_free(ocr);
  if (!aborted) return -1;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             ended - Clock::time_point(Clock::duration(raised_at.load())))
      .count();
}

// Raised at several points of a whole-page call (drawing, making the engine,
// which nothing interrupts, recognising: some 4 s under ASan); after them a
// recognition runs as usual. A late end is measured again: a machine busy
// with other tests may hold the thread once, a missing poll is late every time.
TEST(OcrAbort, AFlagRaisedFromAnotherThreadEndsTheCallWithinAHundredMilliseconds) {
  kx::testing::TempDir dir;
  OwnedDoc scan = tracemonkey_scan(2, dir);
  const int64_t bound_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(kx::testing::scaled(std::chrono::milliseconds(100))).count();
  for (int after_ms : {50, 400, 1200}) {
    int64_t late = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      late = late_after(scan.get(), after_ms);
      ASSERT_GE(late, 0) << "raised after " << after_ms << " ms, the call did not end as aborted";
      std::printf("raised after %d ms: the call ended %lld ms later\n", after_ms, static_cast<long long>(late));
      if (late <= bound_ms) break;
    }
    EXPECT_LE(late, bound_ms) << after_ms;
  }
  const KxRect title{70, 70, 540, 120};
  const int down = 0;
  OwnedOcr ocr(kx_doc_ocr(scan.get(), 0, &title, 300, "eng", nullptr, &down));
  ASSERT_TRUE(ocr) << kx_last_error();
  EXPECT_GT(kx_ocr_word_count(ocr.get()), 0);
}

}  // namespace
}  // namespace kx::capi_test
