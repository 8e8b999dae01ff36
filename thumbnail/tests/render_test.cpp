// What the program is made of: the engine bound by name, a render stopped
// through its cancel record, the watchdog's two stages, and reading input.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "engine_binding.h"
#include "input_file.h"
#include "kx/testing/corpus.h"
#include "kx/testing/pdf_fixture.h"
#include "kx/testing/time_scale.h"
#include "thumbnail_render.h"
#include "watchdog.h"

namespace kestrel::thumbnail {
namespace {

using namespace std::chrono_literals;
using kx::testing::TempDir;
using kx::testing::write_file;

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A one-page document of 300 by 300 points whose left half is filled with blue. The fixture fills
// in the placeholders, such as the stream length and the cross-reference table, so the page
// content can be edited without recounting bytes.
std::string square_page() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n{{object 1 0}} << /Type /Catalog /Pages 2 0 R >>\nendobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>\nendobj\n"
             "{{object 4 0}} << /Length {{streamlen}} >>\nstream\n0 0 1 rg 0 0 150 300 re f\nendstream\nendobj\n"
             "{{xref}}{{trailer}}{{startxref}}")
      .bytes;
}

TEST(ThumbRender, EngineIsBoundOnceAndDraws) {
  const EngineApi* engine = ensure_engine();
  ASSERT_NE(engine, nullptr) << "libkxengine.so.0 beside the test program";
  // A second call must hand back the same pointer, not bind the library again.
  EXPECT_EQ(ensure_engine(), engine);
  // A null cancel record means that this render cannot be asked to stop.
  const auto png = render_thumbnail(*engine, bytes_of(square_page()), 64, nullptr);
  ASSERT_TRUE(png) << png.reason();
  // Checks just the first four bytes of the PNG signature; the pixels are not looked at here.
  EXPECT_EQ(std::vector<uint8_t>(png.value().begin(), png.value().begin() + 4), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
}

TEST(ThumbRender, AStopAskedForEndsTheRender) {
  const EngineApi* engine = ensure_engine();
  ASSERT_NE(engine, nullptr);
  // The first int is the request to stop, set before the render even starts. The last begins at 0,
  // so the 1 found in it afterwards was written during the call and shows that the request was
  // noticed.
  int cancel[5] = {1, 0, 0, 0, 0};
  const auto png = render_thumbnail(*engine, bytes_of(square_page()), 512, cancel);
  ASSERT_FALSE(png);
  // The reason speaks of the time limit because the watchdog sets this same flag when its limit
  // passes.
  EXPECT_EQ(png.reason(), "the time limit was reached");
  EXPECT_EQ(cancel[4], 1);
}

TEST(ThumbRender, OpenFailuresSayWhy) {
  const EngineApi* engine = ensure_engine();
  ASSERT_NE(engine, nullptr);
  const auto garbage = render_thumbnail(*engine, bytes_of("not a pdf at all"), 64, nullptr);
  ASSERT_FALSE(garbage);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the error number open.
  EXPECT_EQ(garbage.reason().rfind("the engine cannot open the file (error ", 0), 0u) << garbage.reason();
}

// Counts expiries over the first two watchdog scopes below, where none may happen.
int g_expired = 0;
void note_expiry() { ++g_expired; }

// Covers the three outcomes in turn: disarmed before the limit, stopped within the grace, and
// never stopped. The last runs in a child process, as the expiry ends it; exit code 7 can come
// only from that callback, about 20 ms in and long before the sleep is over.
TEST(ThumbWatchdog, AsksTheRenderToStopThenEndsTheProcess) {
  {
    // Disarmed in time: nothing happens.
    int cancel[5] = {};
    Watchdog dog(10s, 1s, cancel, note_expiry);
    dog.disarm();
    EXPECT_FALSE(dog.fired());
    EXPECT_EQ(cancel[0], 0);
  }
  {
    // The limit passes: the stop flag is set; disarmed within the grace.
    int cancel[5] = {};
    // The short limit passes almost at once, while the long grace leaves ample time to go out of
    // scope, which must disarm the second stage without a call to disarm().
    Watchdog dog(20ms, 10s, cancel, note_expiry);
    // The flag is set concurrently with this polling, hence the atomic load.
    ASSERT_TRUE(kx::testing::wait_until([&] { return __atomic_load_n(&cancel[0], __ATOMIC_SEQ_CST) != 0; }, 10s));
    EXPECT_TRUE(dog.fired());
  }
  EXPECT_EQ(g_expired, 0);
  // Still busy after the grace: the expiry ends the process.
  EXPECT_EXIT(
      {
        int cancel[5] = {};
        Watchdog dog(10ms, 10ms, cancel, [] { ::_exit(7); });
        // Busy far past the grace: only the expiry ends this process early.
        std::this_thread::sleep_for(kx::testing::scaled(10s));
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(ThumbInput, PathsAndFileUris) {
  struct Case {
    const char* argument;
    const char* path;  // NULL: refused
  };
  // Arguments without a scheme pass through unchanged. In file URIs the scheme and host ignore
  // case, the host must be empty or exactly localhost, and escapes are decoded: b%20c%23%25
  // becomes "b c#%". Cut-off or non-hex escapes are refused, and so is %00, since a zero byte
  // would end the path early.
  const Case cases[] = {
      {"/home/a/b c.pdf", "/home/a/b c.pdf"},
      {"relative/x.pdf", "relative/x.pdf"},
      {"file:///home/a/b%20c%23%25.pdf", "/home/a/b c#%.pdf"},
      {"FILE://localhost/tmp/%C3%BC.pdf", "/tmp/\xC3\xBC.pdf"},
      {"file://LocalHost/x", "/x"},
      {"file:///a%2fb", "/a/b"},
      {"file://server/share/a.pdf", nullptr},
      {"file://localhostx/a.pdf", nullptr},
      {"file:///a%2", nullptr},
      {"file:///a%zz", nullptr},
      {"file:///a%00b", nullptr},
      {"file://", nullptr},
      {"smb://server/a.pdf", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto path = input_path(c.argument);
    if (c.path) {
      ASSERT_TRUE(path) << c.argument << ": " << path.reason();
      EXPECT_EQ(path.value(), c.path) << c.argument;
    } else {
      EXPECT_FALSE(path) << c.argument;
    }
  }
}

TEST(ThumbInput, ReadsRegularFilesWithinTheLimit) {
  TempDir dir;
  write_file(dir.file("a.pdf"), "%PDF-1.7 bytes");
  const auto read = read_input(dir.file("a.pdf").string());
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value(), bytes_of("%PDF-1.7 bytes"));

  write_file(dir.file("empty.pdf"), "");
  // An empty file is an error and not an empty result.
  EXPECT_FALSE(read_input(dir.file("empty.pdf").string()));
  EXPECT_FALSE(read_input(dir.path().string()));
  EXPECT_FALSE(read_input(dir.file("absent.pdf").string()));
  // This device never reaches an end of file, so it has to be refused and not read to its end.
  EXPECT_FALSE(read_input("/dev/zero"));

  // Sizes around 512 MiB without writing them: sparse files.
  for (const uint64_t size : {kMaxInputBytes, kMaxInputBytes + 1}) {
    // Both passes use the same name; writing it empty first resets the file before it is stretched
    // to the new size.
    const std::string path = dir.file("big.pdf").string();
    write_file(path, "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
    const auto big = read_input(path);
    // The limit is inclusive: exactly kMaxInputBytes is accepted, one byte more is refused.
    EXPECT_EQ(big.ok(), size == kMaxInputBytes) << size << ": " << big.reason();
    if (big) {
      EXPECT_EQ(big.value().size(), size);
    }
  }
}

}  // namespace
}  // namespace kestrel::thumbnail
