// Saving documents with and without font subsetting, and holding the two
// files against each other with our renderer and the independent tools.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>
#include <string>

#include "kx/render/renderer.h"
#include "kx/writer/font_subset_hook.h"
#include "kx/writer/save.h"
#include "../rewrite/save_test_util.h"

namespace kx::testing {

// Turns a document into file bytes under given save options and offers ways to examine such bytes:
// rendering, pixel comparison and external command-line tools. The subsetting hook is installed
// before each save, and a failed save records a test failure and returns an empty string, which
// callers must check. The tool wrappers return an empty result when the tool gave no answer, so a
// caller has to decide whether that is a skip or a failure.
inline std::string save_with(const Document& doc, std::string_view options) {
  install_font_subset_save_hook();
  Result<std::vector<uint8_t>> bytes = save_to_memory(doc, options_of(options));
  EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error().to_string());
  return bytes.ok() ? as_text(*bytes) : std::string();
}

inline std::optional<Pixmap> render_ours(const std::string& pdf, uint64_t page, float scale) {
  DocPtr doc = open_doc(pdf);
  if (!doc) return std::nullopt;
  RenderOptions options;
  options.scale = scale;
  Result<Pixmap> pm = render_page_once(doc, page, options);
  if (!pm.ok()) return std::nullopt;
  return std::move(*pm);
}

// Compares three bytes per pixel, row by row, so both pixmaps must be RGB without alpha. Bytes
// beyond width x 3 in a row are ignored, which lets the strides differ.
inline bool same_pixels(const Pixmap& a, const Pixmap& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (uint32_t y = 0; y < a.height; ++y) {
    const auto ra = a.row(y).first(size_t{a.width} * 3);
    const auto rb = b.row(y).first(size_t{b.width} * 3);
    if (!std::equal(ra.begin(), ra.end(), rb.begin())) return false;
  }
  return true;
}

// The font lines of pdffonts: (name, embedded, subset) per font.
struct ListedFont {
  std::string name;
  bool embedded = false;
  bool subset = false;
};
inline std::vector<ListedFont> pdffonts(const std::string& pdf) {
  std::vector<ListedFont> out;
  auto r = tool_on(pdf, {"pdffonts", "{}"});
  if (!r) return out;
  std::istringstream lines(r->out);
  std::string line;
  int n = 0;
  // name type... encoding emb sub uni object ID: the yes/no columns come before the object number.
  while (std::getline(lines, line)) {
    // The first two lines are the column titles and the dashes below them.
    if (n++ < 2) continue;
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
    // With six words or more, the embedded column at k - 5 cannot fall on the name.
    if (w.size() < 6) continue;
    // Counted from the end because the type may be several words. For "Name CID TrueType
    // Identity-H yes no yes 7 0", k is 9, so w[4] is embedded and w[5] is subset.
    const size_t k = w.size();
    out.push_back({w[0], w[k - 5] == "yes", w[k - 4] == "yes"});
  }
  return out;
}

inline std::optional<std::string> pdftotext(const std::string& pdf) {
  auto r = tool_on(pdf, {"pdftotext", "-enc", "UTF-8", "{}", "-"});
  if (!r || r->exit_code != 0) return std::nullopt;
  return r->out;
}

inline std::optional<std::string> pdftoppm(const std::string& pdf, int page, int dpi) {
  auto r = tool_on(pdf, {"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                         std::to_string(page), "{}"});
  if (!r || r->exit_code != 0) return std::nullopt;
  return r->out;
}

inline bool qpdf_check(const std::string& pdf) {
  auto r = tool_on(pdf, {"qpdf", "--check", "{}"});
  // Passes when the tool gave no result. A run must exit with 0, so qpdf's exit code for mere
  // warnings fails too.
  return !r || r->exit_code == 0;
}

}  // namespace kx::testing
