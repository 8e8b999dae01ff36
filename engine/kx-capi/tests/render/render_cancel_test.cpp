// A page that would take long to draw is stopped through the cancel record
// from another thread, whichever stage the render is in: the page still
// being recorded (kx_doc_render) or a kept recording being drawn in bands
// (kx_display_list_render). Timing bounds are generous: a stop that is
// seen takes milliseconds, one that is not takes the whole page.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "../support/owned_doc.h"
#include "kx/testing/nested_forms.h"
#include "kx/testing/time_scale.h"

namespace kx::capi_test {
namespace {

using Clock = std::chrono::steady_clock;

struct Cancelled {
  int status = -1;
  std::chrono::duration<double> after_cancel{};
};

// Runs `render` with `cancel` while another thread sets its flag after
// 100 ms.
Cancelled cancel_after_100ms(int* cancel, const std::function<int()>& render) {
  Clock::time_point asked{};
  std::atomic<bool> done{false};
  std::thread canceller([&] {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(100);
    while (!done.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    asked = Clock::now();
    __atomic_store_n(&cancel[0], 1, __ATOMIC_RELAXED);
  });
  Cancelled out;
  out.status = render();
  const Clock::time_point returned = Clock::now();
  done = true;
  canceller.join();
  out.after_cancel = returned - asked;
  return out;
}

// A thumbnail's size: the page is one band.
const KxMatrix kThumbnail{0.15f, 0, 0, 0.15f, 0, 0};
constexpr std::chrono::seconds kPrompt{5};

// Runs `render` (given a fresh cancel record and the pixmap to fill) with
// its flag set after 100 ms: it must end promptly with code 13, note that
// it saw the flag, and hand out no pixels.
void expect_stopped_by_the_flag(const std::function<int(int* cancel, KxPixmap* pix)>& render) {
  int cancel[5] = {0, 0, 0, 0, 0};
  KxPixmap pix{};
  const Cancelled c = cancel_after_100ms(cancel, [&] { return render(cancel, &pix); });
  EXPECT_EQ(c.status, 13) << kx_last_error();
  EXPECT_STREQ(kx_last_error(), "render aborted by the caller");
  EXPECT_LT(c.after_cancel, kx::testing::scaled(kPrompt));
  EXPECT_EQ(__atomic_load_n(&cancel[4], __ATOMIC_RELAXED), 1);
  EXPECT_EQ(pix.data, nullptr);
  kx_free_pixmap(&pix);
}

TEST(RenderCancel, ALongPageStopsWithCode13InEveryStage) {
  const std::string pdf = kx::testing::nested_forms_pdf();
  {
    SCOPED_TRACE("kx_doc_render while the page is recorded");
    OwnedDoc doc = open_bytes(pdf);
    expect_stopped_by_the_flag([&](int* cancel, KxPixmap* pix) {
      return kx_doc_render(doc.get(), 0, &kThumbnail, nullptr, 0, cancel, pix);
    });
  }
  {
    SCOPED_TRACE("kx_display_list_render of a kept recording");
    OwnedDoc doc = open_bytes(pdf);
    KxDisplayList* dl = kx_doc_display_list(doc.get(), 0, 0);
    ASSERT_NE(dl, nullptr) << kx_last_error();
    // One pixel drawn keeps the page's recording at this matrix: the
    // render below only draws bands.
    const KxRect pixel{0, 0, 1, 1};
    KxPixmap one{};
    ASSERT_EQ(kx_display_list_render(dl, &kThumbnail, &pixel, 0, nullptr, &one), 0) << kx_last_error();
    kx_free_pixmap(&one);
    expect_stopped_by_the_flag([&](int* cancel, KxPixmap* pix) {
      return kx_display_list_render(dl, &kThumbnail, nullptr, 0, cancel, pix);
    });
    kx_display_list_drop(dl);
  }
}

// Finding a page of a large tree whose root's count lies flattens the
// tree: a flag raised before the call stops that with code 13, and the next
// call without it finds and draws the page.
TEST(RenderCancel, FlatteningThePageTreeStopsWithCode13) {
  constexpr int kPages = 5000;
  std::string pdf = blank_pages_pdf(kPages);
  const std::string count = "/Count " + std::to_string(kPages);
  ASSERT_NE(pdf.find(count), std::string::npos);
  pdf.replace(pdf.find(count), count.size(), "/Count 3" + std::string(count.size() - 8, ' '));
  OwnedDoc doc = open_bytes(pdf);
  int cancel[5] = {1, 0, 0, 0, 0};
  KxPixmap pix{};
  EXPECT_EQ(kx_doc_render(doc.get(), kPages - 1, &kThumbnail, nullptr, 0, cancel, &pix), 13);
  EXPECT_STREQ(kx_last_error(), "render aborted by the caller");
  EXPECT_EQ(cancel[4], 1);
  EXPECT_EQ(pix.data, nullptr);
  cancel[0] = 0;
  ASSERT_EQ(kx_doc_render(doc.get(), kPages - 1, &kThumbnail, nullptr, 0, cancel, &pix), 0) << kx_last_error();
  EXPECT_EQ(pix.width, 30);
  kx_free_pixmap(&pix);
  EXPECT_EQ(kx_doc_page_count(doc.get()), kPages);
}

}  // namespace
}  // namespace kx::capi_test
