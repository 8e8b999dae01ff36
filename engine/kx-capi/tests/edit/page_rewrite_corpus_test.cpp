// Both whole-page rewrites over the corpus, one test per file and rewrite
// so they run side by side: every page turned gray draws without colour,
// every page turned into outlines keeps no font or text and draws as
// before, a refusal names its reason and changes nothing, and the saved
// file passes qpdf --check. Every tenth usable file, its first two pages, by
// default; KX_PAGE_REWRITE_FULL_CORPUS=1 takes every page of every file (the
// full sweep, scripts/page-rewrite-corpus-sweep.sh, run apart from the suite).
//
// Lines for the sweep's log: "PAGE" gives each page's figures (coloured
// pixels; the off share, largest block difference and flat difference),
// "DIFF" a page beyond tolerance, "REFUSED" a rewrite that failed with its
// message, "QPDF" a saved file qpdf rejects, "NOTE" a save without the
// file's encryption, "SKIP" a file or page not swept.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "../support/rasters.h"
#include "kx/testing/corpus.h"
#include "kx/testing/reference_render.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {
namespace {

using kx::testing::CorpusFile;
using kx::testing::SweptFile;
using kx::testing::Raster8;

bool full_sweep() { return std::getenv("KX_PAGE_REWRITE_FULL_CORPUS") != nullptr; }

// The sample stays quick under ASan: few files, their first pages, none
// whose opening alone is slow.
constexpr size_t kSampleEvery = 10;
constexpr int kSamplePages = 2;
constexpr uint64_t kSampleMaxBytes = 2'000'000;

// Gray is judged on a small drawing; outlines at the scale and tolerance of
// VectorizeCorpus, where small text differs along its glyph edges only.
constexpr float kGrayScale = 0.5f;
constexpr float kOutlineScale = 1.5f;
constexpr float kMaxSide = 1600;  // pixels, for pages of poster size
constexpr double kOutlineOffShare = 0.04;
// The mean of an 8 x 8 block moves by up to about 30 levels when glyph
// edges are drawn a little bolder or lighter or a pixel aside; a glyph lost
// moves it by 40 and more.
constexpr int kGlyphWeightLevels = 35;

std::vector<SweptFile> swept_files() {
  return kx::testing::swept_corpus(full_sweep(), kSampleEvery, kSampleMaxBytes, /*owner_passwords=*/false,
                                   /*skip_unreadable=*/true);
}

std::string test_name(const ::testing::TestParamInfo<SweptFile>& info) {
  return kx::testing::swept_file_name(info.index, info.param);
}

std::string take(char* text) {
  std::string out = text ? text : "";
  kx_free_text(text);
  return out;
}

// The page drawn in RGB at `scale`, held to kMaxSide pixels; nullopt when
// the engine cannot draw it.
std::optional<Raster8> drawn(KxDocument* doc, int page, float scale) {
  float w = 0, h = 0;
  if (kx_doc_page_size(doc, page, &w, &h) != 0) return std::nullopt;
  scale = std::min(scale, kMaxSide / std::max({w, h, 1.0f}));
  KxPixmap pix{};
  if (kx_render_page(doc, page, scale, 0, &pix) != 0) return std::nullopt;
  Raster8 out = raster_of(pix);
  kx_free_pixmap(&pix);
  return out;
}

// The largest difference of the mean of any channel over any 8 x 8 block.
int max_block_difference(const Raster8& a, const Raster8& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return 255;
  constexpr uint32_t kBlock = 8;
  int worst = 0;
  for (uint32_t by = 0; by < a.height; by += kBlock) {
    for (uint32_t bx = 0; bx < a.width; bx += kBlock) {
      for (uint32_t k = 0; k < a.channels; ++k) {
        long sum = 0, n = 0;
        for (uint32_t y = by; y < std::min(by + kBlock, a.height); ++y)
          for (uint32_t x = bx; x < std::min(bx + kBlock, a.width); ++x, ++n) sum += a.at(x, y)[k] - b.at(x, y)[k];
        worst = std::max(worst, static_cast<int>(std::abs(sum) / n));
      }
    }
  }
  return worst;
}

// The names of the page's fonts, its own resources or inherited ones.
std::string font_names(KxDocument* doc, int page) {
  const OwnedObj object(kx_doc_page_obj(doc, page));
  const OwnedObj resources(kx_dict_get_inheritable(object.get(), "Resources"));
  const OwnedObj fonts(kx_dict_get(resources.get(), "Font"));
  std::string names;
  for (int i = 0; i < kx_dict_len(fonts.get()); ++i) names += " " + text_of(OwnedObj(kx_dict_key(fonts.get(), i)).get());
  return names;
}

std::string page_text(KxDocument* doc, int page) {
  KxTextPage* tp = kx_doc_text_page(doc, page, 0);
  if (!tp) return "(no text page: " + std::string(kx_last_error()) + ")";
  std::string text = take(kx_textpage_text(tp));
  kx_textpage_free(tp);
  return text;
}

struct Rewrite {
  const char* mode;  // as the log names it
  int (*call)(KxDocument*, int);
  const char* label;
};

constexpr Rewrite kGray{"gray", kx_doc_page_recolor_gray, "Convert page to gray"};
constexpr Rewrite kOutlines{"outlines", kx_doc_page_vectorize, "Convert text to outlines"};

class PageRewriteCorpus : public ::testing::TestWithParam<SweptFile> {
 protected:
  void SetUp() override {
    if (!kx::testing::have_tool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    const SweptFile& f = GetParam();
    const std::string path = f.file->full_path().string();
    KxDocument* doc = nullptr;
    if (kx_open(path.c_str(), f.password.empty() ? nullptr : f.password.c_str(), &doc) != 0) {
      std::cout << "SKIP " << f.file->path << ": does not open: " << kx_last_error() << "\n";
      GTEST_SKIP();
    }
    doc_.reset(doc);
    pages_ = kx_doc_page_count(doc);
    if (!full_sweep()) pages_ = std::min(pages_, kSamplePages);
  }

  // Runs the rewrite on the page: true when it succeeded. A refusal must
  // name its reason and leave the page as it was; a success is one step.
  bool rewrite(const Rewrite& r, int page) {
    const char* file = GetParam().file->path.c_str();
    const int revision = kx_doc_page_revision(doc_.get(), page);
    const int status = r.call(doc_.get(), page);
    if (status != 0) {
      const std::string message = kx_last_error();
      std::cout << "REFUSED " << file << " page " << page + 1 << " " << r.mode << " " << status << ": " << message
                << "\n";
      EXPECT_FALSE(message.empty()) << file << " page " << page + 1 << " " << r.mode << ": status " << status;
      EXPECT_EQ(kx_doc_page_revision(doc_.get(), page), revision) << file << " page " << page + 1 << " " << r.mode;
      return false;
    }
    EXPECT_NE(kx_doc_page_revision(doc_.get(), page), revision) << file << " page " << page + 1 << " " << r.mode;
    EXPECT_EQ(take(kx_doc_history_label(doc_.get(), -1)), r.label) << file << " page " << page + 1;
    // Only the last step is asked about: a long file keeps no old steps.
    kx_doc_clear_history(doc_.get());
    return true;
  }

  // The document saved whole passes qpdf --check (0, or 3 for warnings).
  // Stream data the source holds damaged (pages refused for it among them)
  // is copied as it is: a source qpdf rejects may give a file it rejects.
  // Encryption that cannot be kept (no /ID) is refused by the save and
  // dropped instead; signatures, which no rewrite keeps valid, go.
  void expect_saved_file_checks(const Rewrite& r) {
    const SweptFile& f = GetParam();
    kx::testing::TempDir dir;
    const std::string out = dir.file("rewritten.pdf").string();
    std::string password = f.password;
    if (kx_doc_save(doc_.get(), out.c_str(), "garbage=yes,signatures=drop") != 0) {
      const std::string kept = kx_last_error();
      ASSERT_TRUE(f.file->encrypted) << f.file->path << " " << r.mode << ": " << kept;
      std::cout << "NOTE " << f.file->path << " " << r.mode << ": saved without encryption: " << kept << "\n";
      ASSERT_EQ(kx_doc_save(doc_.get(), out.c_str(), "garbage=yes,encrypt=none,signatures=drop"), 0)
          << f.file->path << " " << r.mode << ": " << kx_last_error();
      password.clear();
    }
    const auto check = [](const std::string& pdf, const std::string& pw) {
      std::vector<std::string> argv{"qpdf", "--check"};
      if (!pw.empty()) argv.push_back("--password=" + pw);
      argv.push_back(pdf);
      const auto result = kx::testing::run_tool(argv);
      return result ? result->exit_code : -1;
    };
    const int saved = check(out, password);
    if (saved == 0 || saved == 3) return;
    const int source = check(f.file->full_path().string(), f.password);
    std::cout << "QPDF " << f.file->path << " " << r.mode << " saved " << saved << " source " << source << "\n";
    EXPECT_EQ(saved, source == 2 ? 2 : 0) << f.file->path << " " << r.mode << ": qpdf --check exits " << saved
                                          << " on the saved file, " << source << " on the source";
  }

  OwnedDoc doc_;
  int pages_ = 0;
};

TEST_P(PageRewriteCorpus, EveryPageTurnsGray) {
  const char* file = GetParam().file->path.c_str();
  for (int page = 0; page < pages_; ++page) {
    if (!rewrite(kGray, page)) continue;
    const std::optional<Raster8> after = drawn(doc_.get(), page, kGrayScale);
    if (!after) {
      std::cout << "SKIP " << file << " page " << page + 1 << " gray: not drawn: " << kx_last_error() << "\n";
      continue;
    }
    const size_t coloured = coloured_pixels(*after);
    std::cout << "PAGE " << file << " page " << page + 1 << " gray coloured " << coloured << "\n";
    if (coloured == 0) continue;
    const double share = static_cast<double>(coloured) / (static_cast<double>(after->width) * after->height);
    std::cout << "DIFF " << file << " page " << page + 1 << " gray " << share << "\n";
    ADD_FAILURE() << file << " page " << page + 1 << ": gray, yet " << coloured << " pixels in colour";
  }
  expect_saved_file_checks(kGray);
}

TEST_P(PageRewriteCorpus, EveryPageTurnsItsTextIntoOutlines) {
  const char* file = GetParam().file->path.c_str();
  for (int page = 0; page < pages_; ++page) {
    const std::optional<Raster8> before = drawn(doc_.get(), page, kOutlineScale);
    if (!rewrite(kOutlines, page)) continue;
    EXPECT_EQ(font_names(doc_.get(), page), "") << file << " page " << page + 1 << ": fonts left";
    EXPECT_EQ(page_text(doc_.get(), page), "") << file << " page " << page + 1 << ": text left";
    if (!before) {
      std::cout << "SKIP " << file << " page " << page + 1 << " outlines: not drawn: " << kx_last_error() << "\n";
      continue;
    }
    const std::optional<Raster8> after = drawn(doc_.get(), page, kOutlineScale);
    ASSERT_TRUE(after) << file << " page " << page + 1 << ": drawn before, not after: " << kx_last_error();
    const kx::testing::PixelDiff diff = kx::testing::compare_rasters(*after, *before);
    const int block = max_block_difference(*after, *before);
    std::cout << "PAGE " << file << " page " << page + 1 << " outlines off " << diff.off_share << " block " << block
              << " flat " << diff.max_flat << "\n";
    // The off share alone passes a page that lost a few glyphs; the block
    // difference alone passes a page drawn a little bolder everywhere.
    const bool glyphs_in_place = diff.max_flat == 0 && block <= kGlyphWeightLevels;
    if (glyphs_in_place && diff.off_share <= kOutlineOffShare) continue;
    std::cout << "DIFF " << file << " page " << page + 1 << " outlines " << diff.off_share << " block " << block
              << " flat " << diff.max_flat << "\n";
    // The sweep lists every such page for a look. The sample holds to it,
    // save pages of dense small text whose glyphs are all only drawn a
    // little bolder or lighter.
    if (!full_sweep() && !glyphs_in_place) ADD_FAILURE() << file << " page " << page + 1 << ": outlines draw differently";
  }
  expect_saved_file_checks(kOutlines);
}

INSTANTIATE_TEST_SUITE_P(Files, PageRewriteCorpus, ::testing::ValuesIn(swept_files()), test_name);

}  // namespace
}  // namespace kx::capi_test
