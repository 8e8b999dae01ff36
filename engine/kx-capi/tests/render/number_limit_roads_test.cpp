// A page whose objects carry the highest numbers a document accepts: every
// road of rendering draws it, and draws it alike.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"

namespace kx::capi_test {
namespace {

// One 200 x 100 page filled black by a content stream numbered 8388607,
// the highest number below the default limit; its resources at 8388606.
std::string page_at_the_number_limit() {
  const std::string content = "0 0 0 rg 0 0 200 100 re f";
  const std::vector<std::pair<uint32_t, std::string>> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources 8388606 0 R /Contents 8388607 0 R >>"},
      {8388606, "<< /ProcSet [/PDF] >>"},
      {8388607, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"},
  };
  std::string file = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (const auto& [num, body] : objects) {
    offsets.push_back(file.size());
    file += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  auto entry = [&](size_t i) {
    const std::string digits = std::to_string(offsets[i]);
    return std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  };
  const size_t xref = file.size();
  file += "xref\n0 4\n0000000000 65535 f \n" + entry(0) + entry(1) + entry(2) + "8388606 2\n" + entry(3) + entry(4);
  file += "trailer\n<< /Size 8388608 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

TEST(NumberLimitRoads, EveryRoadDrawsThePageAlike) {
  OwnedDoc doc = open_bytes(page_at_the_number_limit());
  ASSERT_TRUE(doc);
  KxDocument* d = doc.get();
  struct Road {
    const char* name;
    std::function<int(PixmapGuard&)> draw;
  };
  const Road roads[] = {
      {"kx_render_page", [&](PixmapGuard& g) { return kx_render_page(d, 0, 1.0f, 0, &g.pix); }},
      {"kx_doc_render", [&](PixmapGuard& g) { return kx_doc_render(d, 0, nullptr, nullptr, 0, nullptr, &g.pix); }},
      {"kx_display_list_render",
       [&](PixmapGuard& g) {
         KxDisplayList* list = kx_doc_display_list(d, 0, 0);
         if (!list) return -1;
         const int status = kx_display_list_render(list, nullptr, nullptr, 0, nullptr, &g.pix);
         kx_display_list_drop(list);
         return status;
       }},
  };
  std::vector<uint8_t> first;
  for (const Road& road : roads) {
    PixmapGuard g;
    ASSERT_EQ(road.draw(g), 0) << road.name << ": " << kx_last_error();
    ASSERT_EQ(g.pix.width, 200) << road.name;
    ASSERT_EQ(g.pix.height, 100) << road.name;
    const std::vector<uint8_t> pixels = g.bytes();
    // The content was drawn: the page is black, not blank.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), uint8_t{0}), static_cast<ptrdiff_t>(pixels.size()))
        << road.name;
    if (first.empty()) first = pixels;
    EXPECT_EQ(pixels, first) << road.name;
  }
}

}  // namespace
}  // namespace kx::capi_test
