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
#include "kx/testing/pdf_fixture.h"

namespace kx::capi_test {
namespace {

using Clock = std::chrono::steady_clock;

// Forms that each draw the next ten times, nine deep: a billion fills.
std::string nested_forms_pdf() {
  constexpr int kLevels = 9;
  std::string forms;
  for (int level = 0; level < kLevels; ++level) {
    const int number = 5 + level;
    std::string body = "0 0 1 rg 10 10 m 300 20 l 100 400 l h f";
    std::string resources;
    if (level + 1 < kLevels) {
      body.clear();
      for (int k = 0; k < 10; ++k) body += "q 0.99 0 0 0.99 " + std::to_string(k) + " " + std::to_string(k) + " cm /X Do Q ";
      resources = "/Resources << /XObject << /X " + std::to_string(number + 1) + " 0 R >> >>";
    }
    forms += "{{object " + std::to_string(number) + " 0}} << /Type /XObject /Subtype /Form /BBox [0 0 612 792] " +
             resources + " /Length {{streamlen}} >>\nstream\n" + body + "\nendstream\nendobj\n";
  }
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
             "/Resources << /XObject << /X 5 0 R >> >> /Contents 4 0 R >>\nendobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n/X Do\nendstream\nendobj\n" +
             forms + "{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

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

TEST(RenderCancel, ALongPageStopsWithCode13InEveryStage) {
  const std::string pdf = nested_forms_pdf();
  {
    SCOPED_TRACE("kx_doc_render while the page is recorded");
    OwnedDoc doc = open_bytes(pdf);
    int cancel[5] = {0, 0, 0, 0, 0};
    KxPixmap pix{};
    const Cancelled c =
        cancel_after_100ms(cancel, [&] { return kx_doc_render(doc.get(), 0, &kThumbnail, nullptr, 0, cancel, &pix); });
    EXPECT_EQ(c.status, 13) << kx_last_error();
    EXPECT_STREQ(kx_last_error(), "render aborted by the caller");
    EXPECT_LT(c.after_cancel, kPrompt);
    EXPECT_EQ(__atomic_load_n(&cancel[4], __ATOMIC_RELAXED), 1);
    EXPECT_EQ(pix.data, nullptr);
    kx_free_pixmap(&pix);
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
    int cancel[5] = {0, 0, 0, 0, 0};
    KxPixmap pix{};
    const Cancelled c =
        cancel_after_100ms(cancel, [&] { return kx_display_list_render(dl, &kThumbnail, nullptr, 0, cancel, &pix); });
    EXPECT_EQ(c.status, 13) << kx_last_error();
    EXPECT_STREQ(kx_last_error(), "render aborted by the caller");
    EXPECT_LT(c.after_cancel, kPrompt);
    EXPECT_EQ(__atomic_load_n(&cancel[4], __ATOMIC_RELAXED), 1);
    EXPECT_EQ(pix.data, nullptr);
    kx_free_pixmap(&pix);
    kx_display_list_drop(dl);
  }
}

}  // namespace
}  // namespace kx::capi_test
