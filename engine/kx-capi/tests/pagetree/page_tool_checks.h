// Saving a document and asking the independent tools about the file: page
// count, page text, boxes and qpdf's structural check.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/owned_obj.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"

namespace kx::capi_test {

// A full rewrite of the document at `path`; fails the test when refused.
inline void save_full(KxDocument* doc, const std::filesystem::path& path) {
  ASSERT_EQ(kx_doc_save(doc, path.c_str(), "garbage=no"), 0) << kx_last_error();
}

inline std::string tool_out(const std::vector<std::string>& argv) {
  const auto out = kx::testing::run_tool(argv);
  if (!out) return "(could not run " + argv[0] + ")";
  if (out->exit_code != 0) return "(" + argv[0] + " exit " + std::to_string(out->exit_code) + ")";
  return out->out;
}

inline bool qpdf_check(const std::filesystem::path& path) {
  const auto out = kx::testing::run_tool({"qpdf", "--check", path.string()});
  return out && out->exit_code == 0;
}

inline int qpdf_npages(const std::filesystem::path& path) {
  const std::string out = tool_out({"qpdf", "--show-npages", path.string()});
  try {
    return std::stoi(out);
  } catch (...) {
    return -1;
  }
}

// The text of one page (1-based) by pdftotext, white space runs squeezed.
inline std::string page_text(const std::filesystem::path& path, int page_1based) {
  const std::string n = std::to_string(page_1based);
  const std::string raw = tool_out({"pdftotext", "-q", "-f", n, "-l", n, path.string(), "-"});
  std::string squeezed;
  for (char c : raw) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
    if (space) {
      if (!squeezed.empty() && squeezed.back() != ' ') squeezed += ' ';
    } else {
      squeezed += c;
    }
  }
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  return squeezed;
}

// Every page's text in order.
inline std::vector<std::string> all_page_texts(const std::filesystem::path& path) {
  std::vector<std::string> texts;
  const int n = qpdf_npages(path);
  for (int i = 1; i <= n; ++i) texts.push_back(page_text(path, i));
  return texts;
}

// How often `needle` occurs in the file's objects as qpdf lists them.
inline int count_in_qpdf_json(const std::filesystem::path& path, const std::string& needle) {
  const std::string json = tool_out({"qpdf", "--json-output", "--json-key=qpdf", path.string()});
  int count = 0;
  for (size_t at = json.find(needle); at != std::string::npos; at = json.find(needle, at + 1)) ++count;
  return count;
}

// The text form of the trailer and of every object slot from 1 up to
// `slots` (the document's own count when 0): two equal lists mean equal
// documents.
inline std::vector<std::string> object_values(KxDocument* doc, int slots = 0) {
  if (slots == 0) slots = kx_doc_object_count(doc);
  std::vector<std::string> values{text_of(OwnedObj(kx_doc_trailer(doc)).get())};
  for (int num = 1; num < slots; ++num) values.push_back(text_of(OwnedObj(kx_doc_object(doc, num, 0)).get()));
  return values;
}

// The RGB pixels of a page at one pixel a point.
inline std::vector<uint8_t> page_pixels(KxDocument* doc, int page) {
  KxPixmap pix{};
  EXPECT_EQ(kx_render_page(doc, page, 1.0f, 0, &pix), 0) << kx_last_error();
  std::vector<uint8_t> out(pix.data, pix.data + pix.len);
  kx_free_pixmap(&pix);
  return out;
}

}  // namespace kx::capi_test
