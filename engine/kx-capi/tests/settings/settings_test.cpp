// Engine-wide settings through the public functions.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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
    kx_set_threads(threads);  // the pool exists: nothing changes, nothing is reported
    EXPECT_EQ(last_error(), "");
  }
}

size_t process_threads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// The pool's threads are running once the call returns, before any render
// or other batch (in a child that runs this test alone: the earlier test
// built this program's pool).
TEST(Settings, ThreadsStartThePoolAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const size_t before = process_threads();
        kx_set_threads(3);
        const size_t started = process_threads() - before;
        kx_set_threads(5);  // the pool exists: no more threads
        std::exit(started == 3 && process_threads() - before == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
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
