// Engines recognising on several threads at once while another thread
// cancels them; run under ThreadSanitizer as well as the other sanitizers.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kx/ocr/recognize.h"
#include "kx/testing/pdf_writer.h"
#include "kx/testing/reference_render.h"
#include "ocr_scan.h"

namespace kx::ocr {
namespace {

// The fewest lines that line groups take: engines of two threads split the
// page across two instances.
constexpr size_t kLines = 16;

std::vector<std::string> page_words() {
  static const char* const kWords[] = {"harbour", "lantern", "meadow", "copper", "violet", "summit", "pebble"};
  std::vector<std::string> words;
  for (size_t i = 0; i < kLines * 3; ++i) words.emplace_back(kWords[i % 7]);
  return words;
}

// Three words a line of 14 pt Helvetica, rendered in gray at 150 dpi.
Pixmap text_page(const std::vector<std::string>& words, const std::filesystem::path& dir) {
  std::string content = "BT /F1 14 Tf 40 " + std::to_string(kLines * 24 + 20) + " Td 24 TL\n";
  for (size_t i = 0; i < words.size(); i += 3) {
    content += "(" + words[i] + " " + words[i + 1] + " " + words[i + 2] + ") '\n";
  }
  content += "ET";
  testing::PdfWriter pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 " + std::to_string(kLines * 24 + 60) +
                    "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>");
  pdf.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  pdf.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const std::filesystem::path file = dir / "page.pdf";
  testing::write_file(file, pdf.finish());
  std::optional<testing::Raster8> raster = testing::render_reference_page("pdftoppm", file, 1, 150, true, dir);
  if (!raster) {
    ADD_FAILURE() << "pdftoppm failed";
    return {};
  }
  Result<Pixmap> pixmap =
      Pixmap::from_data(std::move(raster->px), raster->width, raster->height, ColorKind::gray(), false);
  pixmap->xres = pixmap->yres = 150;
  return std::move(*pixmap);
}

std::vector<std::string> texts(const std::vector<OcrWord>& words) {
  std::vector<std::string> out;
  for (const OcrWord& word : words) out.push_back(word.text);
  return out;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += (out.empty() ? "" : " ") + text;
  return out;
}

// Before Tesseract starts, or from inside it (the bridge cannot tell a
// cancel from a deadline there).
bool is_cancellation(const Error& error) {
  const std::string text = error.to_string();
  return text == "OCR error: OCR cancelled" || text == "OCR error: OCR cancelled or timed out";
}

// What one recognising thread saw.
struct Outcome {
  size_t read = 0;                       // recognitions that returned the page's words
  std::vector<std::string> wrong_words;  // recognitions that returned other words
  std::optional<Error> ended;            // the failure that stopped it
};

TEST(ConcurrentCancel, EveryRecognitionEndsWithItsWordsOrTheCancellation) {
  testing::TempDir dir;
  const std::vector<std::string> words = page_words();
  const Pixmap page = text_page(words, dir.path());
  ASSERT_GT(page.width, 0u);

  // Two engines read in one pass, two as line groups on the shared pool.
  constexpr std::array<uint32_t, 4> kThreads = {1, 1, 2, 2};
  // Far more than a cancel needs; only a cancel that never lands ends here.
  constexpr size_t kMaxRounds = 100;
  std::array<std::optional<OcrEngine>, kThreads.size()> engines;
  std::array<Outcome, kThreads.size()> outcomes;
  std::atomic<size_t> started{0};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kThreads.size(); ++i) {
    threads.emplace_back([&, i] {
      // Made on the thread: the first initialisations race as well.
      engines[i] = test::english_engine(dir.path() / ("engine" + std::to_string(i)), 150, kThreads[i]);
      Outcome& outcome = outcomes[i];
      for (size_t round = 0; round < kMaxRounds && !outcome.ended; ++round) {
        Result<std::vector<OcrWord>> got = recognize_pixmap(*engines[i], page);
        if (!got) {
          outcome.ended = std::move(got).error();
        } else if (texts(*got) == words) {
          ++outcome.read;
        } else {
          outcome.wrong_words.push_back(joined(texts(*got)));
        }
        if (round == 0) started.fetch_add(1, std::memory_order_release);
      }
    });
  }
  // Cancels once every engine has read the page once, so that each is
  // recognising again (or between two recognitions) when its flag is set.
  threads.emplace_back([&] {
    while (started.load(std::memory_order_acquire) < kThreads.size()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (std::optional<OcrEngine>& engine : engines) engine->cancel();
  });
  for (std::thread& thread : threads) thread.join();

  for (size_t i = 0; i < kThreads.size(); ++i) {
    const Outcome& outcome = outcomes[i];
    EXPECT_GE(outcome.read, 1u) << "engine " << i;
    EXPECT_TRUE(outcome.wrong_words.empty()) << "engine " << i << ": " << outcome.wrong_words.front();
    ASSERT_TRUE(outcome.ended.has_value()) << "engine " << i << " never saw the cancel";
    EXPECT_TRUE(is_cancellation(*outcome.ended)) << "engine " << i << ": " << outcome.ended->to_string();
  }
  // The flag stays set for later recognitions on a cancelled engine.
  const Result<std::vector<OcrWord>> after = recognize_pixmap(*engines[3], page);
  ASSERT_FALSE(after.ok());
  EXPECT_EQ(after.error().to_string(), "OCR error: OCR cancelled");

  // A fresh engine reads the page, as line groups on the same pool.
  OcrEngine fresh = test::english_engine(dir.path() / "fresh", 150, 2);
  const Result<std::vector<OcrWord>> read = recognize_pixmap(fresh, page);
  ASSERT_TRUE(read.ok()) << read.error().to_string();
  EXPECT_EQ(texts(*read), words);
  EXPECT_EQ(fresh.pool().size(), 1u);
}

}  // namespace
}  // namespace kx::ocr
