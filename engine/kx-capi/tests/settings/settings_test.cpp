// Engine-wide settings through the public functions.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"

namespace {

using kx::capi_test::content_pages_pdf;
using kx::capi_test::last_error;
using kx::capi_test::open_bytes;
using kx::capi_test::OwnedDoc;

TEST(Settings, ThreadsOnceAndNeverReported) {
  kx_render_page(nullptr, 0, 1, 0, nullptr);  // leaves an error behind
  kx_set_threads(3);
  EXPECT_EQ(last_error(), "") << "a success empties the last error";
  for (int threads : {0, -5, 12}) {
    kx_render_page(nullptr, 0, 1, 0, nullptr);
    kx_set_threads(threads);  // resizes the pool, reporting nothing
    EXPECT_EQ(last_error(), "");
  }
}

// The process's threads. The first thread a program makes can bring a
// sanitizer's helper thread with it: one is made and joined first, so that
// the helper is counted among the program's own.
size_t process_threads() {
  static const bool warmed = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)warmed;
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Nanoseconds the engine's pool threads have run on a processor so far.
uint64_t pool_cpu_ns() {
  uint64_t total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name.rfind("kx-pool", 0) != 0) continue;
    std::ifstream stat(task.path() / "schedstat");
    uint64_t ns = 0;
    if (stat >> ns) total += ns;
  }
  return total;
}

// Ends a death-test child: 0 when `ok`, else 1 with the reason on stderr.
[[noreturn]] void exit_with(bool ok, const std::string& why) {
  if (!ok) std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(ok ? 0 : 1);
}

// The child of ThreadsStartThePoolAtOnce.
[[noreturn]] void resize_steps() {
  struct Step {
    int threads;
    size_t added;  // threads beyond the program's own once the call returns
  };
  const Step steps[] = {{3, 3}, {5, 5}, {2, 2}, {1, 0}, {4, 4}, {1, 0}, {1, 0}, {6, 6}};
  const size_t before = process_threads();
  std::string why;
  for (const Step& step : steps) {
    kx_set_threads(step.threads);
    const size_t added = process_threads() - before;
    if (added != step.added) {
      why += "after " + std::to_string(step.threads) + ": " + std::to_string(added) + " threads added; ";
    }
  }
  exit_with(why.empty(), why);
}

// The pool's threads are running once the call returns, before any render
// or other batch, and each later call resizes it (in a child that runs this
// test alone: the earlier test built this program's pool).
TEST(Settings, ThreadsStartThePoolAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(resize_steps(), ::testing::ExitedWithCode(0), "");
}

// One thread means one: no pool thread, before a render or after it.
TEST(Settings, OneThreadStartsNoOther) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const size_t before = process_threads();
        kx_set_threads(1);
        const size_t after_setting = process_threads();
        OwnedDoc doc = open_bytes(content_pages_pdf({"0 0 1 rg 10 10 500 700 re f"}));
        KxPixmap pix{};
        const bool rendered = doc && kx_render_page(doc.get(), 0, 3.0f, 0, &pix) == 0;
        kx_free_pixmap(&pix);
        std::exit(rendered && after_setting == before && process_threads() == before ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A page heavy enough to be drawn in bands by several threads: strokes,
// fills and text over all of it.
std::string busy_page() {
  std::string content = "BT /F1 30 Tf 40 740 Td (Threads draw alike) Tj ET\n";
  for (int i = 0; i < 300; ++i) {
    const int x = (i * 37) % 560, y = (i * 53) % 760;
    content += std::to_string(0.1 + (i % 7) * 0.12) + " 0.3 " + std::to_string(1.0 - (i % 5) * 0.2) + " rg " +
               std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 90) + " " +
               std::to_string(y + 140) + " " + std::to_string(600 - x) + " " + std::to_string(y + 20) + " " +
               std::to_string((x + 200) % 600) + " " + std::to_string((y + 300) % 800) + " c h f\n";
    content += "0.7 w " + std::to_string(x) + " " + std::to_string(800 - y) + " m " + std::to_string(600 - x) +
               " " + std::to_string(y) + " l S\n";
  }
  return content;
}

// The child of OneThreadAfterWorkLeavesNoOther.
[[noreturn]] void one_thread_after_work() {
  const size_t before = process_threads();
  OwnedDoc doc = open_bytes(content_pages_pdf({busy_page()}, "0 0 600 800"));
  if (!doc) exit_with(false, "cannot open the page");
  const auto render_page = [&] {
    KxPixmap pix{};
    std::vector<uint8_t> pixels;
    if (kx_render_page(doc.get(), 0, 2.0f, 0, &pix) == 0) pixels.assign(pix.data, pix.data + pix.len);
    kx_free_pixmap(&pix);
    return pixels;
  };
  const auto doc_render = [&] {
    KxPixmap pix{};
    const KxMatrix scale{2, 0, 0, 2, 0, 0};
    std::vector<uint8_t> pixels;
    if (kx_doc_render(doc.get(), 0, &scale, nullptr, 0, nullptr, &pix) == 0) {
      pixels.assign(pix.data, pix.data + pix.len);
    }
    kx_free_pixmap(&pix);
    return pixels;
  };
  const auto text = [&] {
    KxTextPage* tp = kx_doc_text_page(doc.get(), 0, 0);
    char* t = tp != nullptr ? kx_textpage_text(tp) : nullptr;
    const std::string out = t != nullptr ? t : "";
    kx_free_text(t);
    kx_textpage_free(tp);
    return out;
  };

  std::string why;
  kx_set_threads(3);
  if (render_page().empty() || process_threads() != before + 3) why += "no pool of three at work; ";
  kx_set_threads(1);
  if (process_threads() != before) why += "threads left by the setting; ";
  const std::vector<uint8_t> one_page = render_page();
  if (process_threads() != before) why += "threads left by kx_render_page; ";
  const std::vector<uint8_t> one_doc = doc_render();
  if (process_threads() != before) why += "threads left by kx_doc_render; ";
  if (text().find("Threads draw alike") == std::string::npos) why += "text not extracted; ";
  if (process_threads() != before) why += "threads left by the text extraction; ";
  if (one_page.empty() || one_doc.empty()) why += "a render failed on one thread; ";

  kx_set_threads(4);
  if (process_threads() != before + 4) why += "no pool of four; ";
  const uint64_t cpu_before = pool_cpu_ns();
  if (render_page() != one_page) why += "kx_render_page differs on four threads; ";
  if (doc_render() != one_doc) why += "kx_doc_render differs on four threads; ";
  if (pool_cpu_ns() <= cpu_before) why += "the pool's threads drew nothing; ";
  kx_set_threads(1);
  if (process_threads() != before) why += "threads left after shrinking again; ";
  exit_with(why.empty(), why);
}

// kx_set_threads(1) after the pool has run work retires its threads: the
// calls that use the pool (both render roads and a text extraction) leave
// the program's own threads alone. Raised again, the pool draws with its
// new threads the same pixels as the one thread did.
TEST(Settings, OneThreadAfterWorkLeavesNoOther) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(one_thread_after_work(), ::testing::ExitedWithCode(0), "");
}

TEST(Settings, OcrDefaultsAcceptListsAndRefuseBadOnes) {
  struct Case {
    const char* datadir;
    const char* languages;
    std::string message;  // "" for success
  };
  const std::string seventeen = [] {
    std::string s = "a";
    for (int i = 0; i < 16; ++i) s += "+a";
    return s;
  }();
  const std::string sixteen = seventeen.substr(2);
  const std::string long_name(65, 'x');
  const std::vector<Case> cases = {
      {nullptr, nullptr, ""},
      {"/usr/share/tessdata", "eng+kor", ""},
      {nullptr, sixteen.c_str(), ""},
      {nullptr, "chi_sim+jpn-vert", ""},
      {nullptr, " eng+kor ", ""},
      {nullptr, "eng++kor", "invalid argument: invalid OCR language \"\" in \"eng++kor\""},
      {nullptr, "", "invalid argument: empty OCR language"},
      {nullptr, seventeen.c_str(), "invalid argument: too many OCR languages (max 16)"},
      {nullptr, "eng+k r", "invalid argument: invalid OCR language \"k r\" in \"eng+k r\""},
      {nullptr, long_name.c_str(),
       "invalid argument: invalid OCR language \"" + long_name + "\" in \"" + long_name + "\""},
      {"\xff", nullptr, "invalid argument: datadir is not valid UTF-8"},
      {nullptr, "\xc3", "invalid argument: languages is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    kx_set_ocr_defaults(c.datadir, c.languages);
    EXPECT_EQ(last_error(), c.message) << (c.languages ? c.languages : "(null)");
  }
}

}  // namespace
