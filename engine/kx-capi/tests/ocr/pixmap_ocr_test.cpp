// Recognition of a caller's pixmap: the checks and their order, alpha laid
// over white, and the resolution a result records, read back through the
// text layer it places.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>
#include <vector>

#include "../support/page_edits.h"
#include "ocr_scans.h"

namespace kx::capi_test {
namespace {

struct OwnedPixmap {
  KxPixmap pix{};
  ~OwnedPixmap() { kx_free_pixmap(&pix); }
};

// The title of tracemonkey page 1, from its scan drawn at 300 dpi: RGB
// pixels, about 1958 x 208.
void title_pixels(const kx::testing::TempDir& dir, KxPixmap* out) {
  OwnedDoc scan = tracemonkey_scan(1, dir);
  const float s = 300.0f / 72;
  const KxMatrix m{s, 0, 0, s, 0, 0};
  const KxRect clip{70 * s, 70 * s, 540 * s, 120 * s};
  ASSERT_EQ(kx_doc_render(scan.get(), 0, &m, &clip, 0, nullptr, out), 0) << kx_last_error();
}

// The same pixels with an alpha channel of `alpha` everywhere.
std::vector<uint8_t> with_alpha(const KxPixmap& rgb, uint8_t alpha) {
  std::vector<uint8_t> rgba;
  for (int32_t y = 0; y < rgb.height; ++y) {
    const uint8_t* row = rgb.data + size_t(y) * rgb.stride;
    for (int32_t x = 0; x < rgb.width; ++x) {
      rgba.insert(rgba.end(), {row[3 * x], row[3 * x + 1], row[3 * x + 2], alpha});
    }
  }
  return rgba;
}

TEST(PixmapOcr, ArgumentsAreCheckedInOrder) {
  std::vector<uint8_t> bytes(64 * 4, 255);
  const char bad[] = "\xff";
  const auto pixmap = [&](uint32_t channels, size_t stride, size_t len) {
    return KxPixmap{4, 4, channels, stride, bytes.data(), len};
  };
  const KxPixmap two = pixmap(2, 8, 32), narrow = pixmap(3, 11, 256), short_data = pixmap(4, 16, 63);
  const struct {
    const char* name;
    const KxPixmap* pix;
    const char* languages;
    const char* datadir;
    const char* message;
  } cases[] = {
      {"no pixmap", nullptr, bad, bad, "invalid argument: pixmap must not be NULL"},
      {"languages not UTF-8", &two, bad, bad, "invalid argument: languages is not valid UTF-8"},
      {"datadir not UTF-8", &two, "eng", bad, "invalid argument: datadir is not valid UTF-8"},
      {"seventeen languages", &two, "a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a+a", nullptr,
       "invalid argument: too many OCR languages (max 16)"},
      {"two channels", &two, nullptr, nullptr, "invalid argument: OCR needs 1, 3 or 4 channels (got 2)"},
      {"stride below a row", &narrow, nullptr, nullptr, "invalid argument: pixmap data is smaller than width x height"},
      {"data one byte short", &short_data, nullptr, nullptr,
       "invalid argument: pixmap data is smaller than width x height"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kx_ocr_pixmap(c.pix, 300, c.languages, c.datadir, nullptr), nullptr) << c.name;
    EXPECT_STREQ(kx_last_error(), c.message) << c.name;
  }
  // Too small to hold text, and white: no words, without an error.
  const KxPixmap tiny{2, 2, 1, 2, bytes.data(), 4}, white = pixmap(4, 16, 64);
  for (const KxPixmap* pix : {&tiny, &white}) {
    OwnedOcr ocr(kx_ocr_pixmap(pix, 300, nullptr, nullptr, nullptr));
    ASSERT_TRUE(ocr) << kx_last_error();
    EXPECT_EQ(kx_ocr_word_count(ocr.get()), 0);
  }
}

TEST(PixmapOcr, TransparentPixelsAreWhiteWhateverTheirColour) {
  kx::testing::TempDir dir;
  OwnedPixmap rgb;
  title_pixels(dir, &rgb.pix);
  for (const auto& [alpha, words] : {std::pair{uint8_t{255}, 7}, std::pair{uint8_t{0}, 0}}) {
    std::vector<uint8_t> rgba = with_alpha(rgb.pix, alpha);
    const KxPixmap pix{rgb.pix.width, rgb.pix.height, 4, size_t(rgb.pix.width) * 4, rgba.data(), rgba.size()};
    OwnedOcr ocr(kx_ocr_pixmap(&pix, 300, "eng", nullptr, nullptr));
    ASSERT_TRUE(ocr) << kx_last_error();
    EXPECT_EQ(kx_ocr_word_count(ocr.get()), words) << "alpha " << int(alpha);
  }
}

// A pixel result's boxes land on the page at 72 / resolution points a
// pixel, so pdftotext of the saved layer shows the resolution each dpi gave.
TEST(PixmapOcr, ResultsRecordTheDpiTheyMean) {
  kx::testing::TempDir dir;
  OwnedPixmap rgb;
  title_pixels(dir, &rgb.pix);
  const struct {
    int dpi;
    float resolution;
  } cases[] = {{0, 300}, {-5, 300}, {5000, 2400}, {50, 50}, {150, 150}};
  OwnedDoc doc = open_bytes(blank_pages_pdf(std::size(cases)));
  std::vector<KxOcrWord> first;
  std::vector<OwnedOcr> results;
  for (size_t i = 0; i < std::size(cases); ++i) {
    results.emplace_back(kx_ocr_pixmap(&rgb.pix, cases[i].dpi, "eng", nullptr, nullptr));
    ASSERT_TRUE(results.back()) << cases[i].dpi << ": " << kx_last_error();
    ASSERT_GT(kx_ocr_word_count(results.back().get()), 0) << cases[i].dpi;
    KxOcrWord w{};
    ASSERT_EQ(kx_ocr_word(results.back().get(), 0, &w), 0);
    first.push_back(w);
    // Pages 3000 points a side, room for the boxes of 50 dpi too.
    OwnedObj page(kx_doc_page_obj(doc.get(), int(i)));
    OwnedObj box(kx_obj_new_array());
    for (int v : {0, 0, 3000, 3000}) ASSERT_EQ(kx_array_push_int(box.get(), v), 0);
    ASSERT_EQ(kx_dict_put(page.get(), "MediaBox", box.get()), 0) << kx_last_error();
    ASSERT_EQ(kx_doc_add_text_layer(doc.get(), int(i), results.back().get()), 0) << kx_last_error();
  }
  const std::string path = saved_checked(doc.get(), dir, "layers.pdf");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<BoxWord> words = pdftotext_words(path, int(i) + 1, dir.path());
    ASSERT_FALSE(words.empty()) << cases[i].dpi;
    const float k = 72 / cases[i].resolution;
    const BoxWord expected{first[i].text, first[i].x0 * k, first[i].y0 * k, first[i].x1 * k, first[i].y1 * k};
    EXPECT_EQ(words[0].text, expected.text) << cases[i].dpi;
    EXPECT_TRUE(layer_word_over(words[0], expected, 1))
        << cases[i].dpi << ": " << words[0].x0 << " " << words[0].x1 << " against " << expected.x0 << " "
        << expected.x1;
  }
}

}  // namespace
}  // namespace kx::capi_test
