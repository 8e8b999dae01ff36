// For the tests of page rewrites: a page's content as the engine hands it
// out, the page drawn, and the document saved and checked by qpdf.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <string>

#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "rasters.h"

namespace kx::capi_test {

inline std::string page_contents(KxDocument* doc, int page) {
  KxBuffer buf{};
  EXPECT_EQ(kx_doc_page_contents(doc, page, &buf), 0) << kx_last_error();
  std::string out(reinterpret_cast<const char*>(buf.data), buf.len);
  kx_free_buffer(&buf);
  return out;
}

// The page in RGB on white.
inline Raster8 rendered(KxDocument* doc, int page, float scale) {
  KxPixmap pix{};
  EXPECT_EQ(kx_render_page(doc, page, scale, 0, &pix), 0) << kx_last_error();
  Raster8 out = raster_of(pix);
  kx_free_pixmap(&pix);
  return out;
}

// The document saved whole into the folder; a file qpdf finds fault with
// fails the test.
inline std::string saved_checked(KxDocument* doc, const kx::testing::TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name).string();
  EXPECT_EQ(kx_doc_save(doc, path.c_str(), "garbage=yes"), 0) << kx_last_error();
  const auto check = kx::testing::run_tool({"qpdf", "--check", path});
  EXPECT_TRUE(check && (check->exit_code == 0 || check->exit_code == 3)) << name;
  return path;
}

}  // namespace kx::capi_test
