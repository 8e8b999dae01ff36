// Scans made by the OCR tests: a corpus page rendered in gray by pdftoppm
// and placed alone on a page of an image-only PDF, the words pdftotext finds
// with their boxes, and word matching between two lists.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {

inline std::filesystem::path tracemonkey() {
  for (const kx::testing::CorpusFile& file : kx::testing::corpus_manifest()) {
    if (file.path.ends_with("/tracemonkey.pdf")) return file.full_path();
  }
  ADD_FAILURE() << "tracemonkey.pdf is not in the corpus";
  return {};
}

// Page `page` (from 1) of `pdf` as pdftoppm -gray -png makes it.
inline std::string gray_scan_png(const std::filesystem::path& pdf, int page, int dpi,
                                 const std::filesystem::path& dir) {
  const std::string p = std::to_string(page);
  const std::filesystem::path prefix = dir / "scan";
  const auto ran = kx::testing::run_tool({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-png", "-singlefile", "-f",
                                          p, "-l", p, pdf.string(), prefix.string()});
  EXPECT_TRUE(ran && ran->exit_code == 0) << "pdftoppm failed on " << pdf;
  return kx::testing::read_file(prefix.string() + ".png");
}

// A new document of one page of width x height points showing the image.
inline OwnedDoc image_only_pdf(const std::string& image_file, float width, float height) {
  OwnedDoc doc = new_doc();
  OwnedObj image(kx_doc_add_image_file(doc.get(), image_file.data(), image_file.size()));
  EXPECT_TRUE(image) << kx_last_error();
  OwnedObj resources(kx_obj_new_dict());
  OwnedObj xobjects(kx_dict_put_dict(resources.get(), "XObject"));
  EXPECT_EQ(kx_dict_put(xobjects.get(), "Scan", image.get()), 0) << kx_last_error();
  char content[96];
  std::snprintf(content, sizeof content, "q %g 0 0 %g 0 0 cm /Scan Do Q", width, height);
  OwnedObj page(kx_doc_new_page(doc.get(), width, height, resources.get(),
                                reinterpret_cast<const uint8_t*>(content), std::strlen(content)));
  EXPECT_TRUE(page) << kx_last_error();
  EXPECT_EQ(kx_doc_insert_page(doc.get(), -1, page.get()), 0) << kx_last_error();
  return doc;
}

// Tracemonkey page `page` (612 x 792 points) scanned at 300 dpi in gray.
inline OwnedDoc tracemonkey_scan(int page, const kx::testing::TempDir& dir) {
  return image_only_pdf(gray_scan_png(tracemonkey(), page, 300, dir.path()), 612, 792);
}

struct BoxWord {
  std::string text;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

inline std::string unescaped(std::string text) {
  static const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
      text.replace(at, std::strlen(from), to);
    }
  }
  return text;
}

// The words of page `page` (from 1) as `pdftotext -bbox` finds them, in
// points from the top left.
inline std::vector<BoxWord> pdftotext_words(const std::filesystem::path& pdf, int page,
                                            const std::filesystem::path& dir) {
  const std::string p = std::to_string(page);
  const std::filesystem::path html = dir / ("bbox" + p + ".html");
  const auto ran = kx::testing::run_tool({"pdftotext", "-bbox", "-f", p, "-l", p, pdf.string(), html.string()});
  EXPECT_TRUE(ran && ran->exit_code == 0) << "pdftotext failed on " << pdf;
  const std::string text = kx::testing::read_file(html);
  std::vector<BoxWord> words;
  const auto attribute = [&](size_t from, const char* name) {
    const size_t at = text.find(std::string(name) + "=\"", from) + std::strlen(name) + 2;
    return std::stof(text.substr(at, text.find('"', at) - at));
  };
  for (size_t at = text.find("<word "); at != std::string::npos; at = text.find("<word ", at + 1)) {
    const size_t open_end = text.find('>', at) + 1, close = text.find("</word>", open_end);
    words.push_back({unescaped(text.substr(open_end, close - open_end)), attribute(at, "xMin"), attribute(at, "yMin"),
                     attribute(at, "xMax"), attribute(at, "yMax")});
  }
  return words;
}

// The words of a result.
inline std::vector<BoxWord> result_words(KxOcrResult* ocr) {
  std::vector<BoxWord> words;
  const int count = kx_ocr_word_count(ocr);
  for (int i = 0; i < count; ++i) {
    KxOcrWord w{};
    EXPECT_EQ(kx_ocr_word(ocr, i, &w), 0) << kx_last_error();
    words.push_back({w.text, w.x0, w.y0, w.x1, w.y1});
  }
  return words;
}

inline float centre_y(const BoxWord& w) { return (w.y0 + w.y1) / 2; }

// Of the words of `found` whose text some word of `truth` has, the one of
// those nearest to it (by centre, within 20 points) as its match.
struct WordMatch {
  const BoxWord* found;
  const BoxWord* truth;
};
inline std::vector<WordMatch> matched_words(const std::vector<BoxWord>& found, const std::vector<BoxWord>& truth) {
  std::vector<WordMatch> matches;
  for (const BoxWord& f : found) {
    const BoxWord* best = nullptr;
    float best_distance = 20;
    for (const BoxWord& t : truth) {
      if (t.text != f.text) continue;
      const float d = std::hypot((f.x0 + f.x1 - t.x0 - t.x1) / 2, centre_y(f) - centre_y(t));
      if (d < best_distance) best = &t, best_distance = d;
    }
    if (best) matches.push_back({&f, best});
  }
  return matches;
}

// Left and right edges and vertical centre within `tolerance` points.
inline bool boxes_agree(const BoxWord& a, const BoxWord& b, float tolerance) {
  return std::fabs(a.x0 - b.x0) <= tolerance && std::fabs(a.x1 - b.x1) <= tolerance &&
         std::fabs(centre_y(a) - centre_y(b)) <= tolerance;
}

// A text layer's word `a` over recognised word `b`: the same ends within
// `tolerance`, and its line's glyphs (set from the line's top to its
// baseline) cover half of `b`'s height or more.
inline bool layer_word_over(const BoxWord& a, const BoxWord& b, float tolerance) {
  const float covered = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return std::fabs(a.x0 - b.x0) <= tolerance && std::fabs(a.x1 - b.x1) <= tolerance &&
         covered >= 0.5f * (b.y1 - b.y0);
}

struct OcrResultCloser {
  void operator()(KxOcrResult* ocr) const { kx_ocr_free(ocr); }
};
using OwnedOcr = std::unique_ptr<KxOcrResult, OcrResultCloser>;

}  // namespace kx::capi_test
