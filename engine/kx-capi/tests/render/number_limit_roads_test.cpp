// Pages whose objects carry numbers at the edge of what a document accepts:
// every road of rendering draws them, and draws them alike.
#include <gtest/gtest.h>
#include <kxengine.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../support/owned_doc.h"
#include "../support/render_fixtures.h"

namespace kx::capi_test {
namespace number_limit_roads_test {
namespace {

// The default count limit: the table keeps no object numbered at or past it.
constexpr uint32_t kLimit = uint32_t{1} << 23;

using Objects = std::map<uint32_t, std::string>;

std::string n(uint32_t num) { return std::to_string(num); }

std::string stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Runs of consecutive numbers, each as (first, count).
std::vector<std::pair<uint32_t, uint32_t>> runs_of(const std::vector<uint32_t>& sorted) {
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  for (uint32_t num : sorted) {
    if (!runs.empty() && runs.back().first + runs.back().second == num) {
      ++runs.back().second;
    } else {
      runs.emplace_back(num, 1);
    }
  }
  return runs;
}

std::string body_of(const Objects& objects, std::map<uint32_t, size_t>& offsets) {
  std::string file = "%PDF-1.7\n";
  for (const auto& [num, body] : objects) {
    offsets[num] = file.size();
    file += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  return file;
}

// How a classic table is stored: as written, with every offset off by a
// few bytes (the reader repairs by scanning), or left out altogether.
enum class Table { Kept, Shifted, Missing };

// A classic table with one subsection per run of numbers.
std::string classic_file(const Objects& objects, uint32_t root = 1, Table table = Table::Kept) {
  std::map<uint32_t, size_t> offsets;
  std::string file = body_of(objects, offsets);
  const size_t xref = file.size();
  if (table == Table::Missing) return file + "trailer\n<< /Root " + n(root) + " 0 R >>\n%%EOF\n";
  const size_t shift = table == Table::Shifted ? 7 : 0;
  file += "xref\n0 1\n0000000000 65535 f \n";
  std::vector<uint32_t> nums;
  for (const auto& entry : offsets) nums.push_back(entry.first);
  for (const auto& [first, count] : runs_of(nums)) {
    file += std::to_string(first) + " " + std::to_string(count) + "\n";
    for (uint32_t num = first; num < first + count; ++num) {
      const std::string digits = std::to_string(offsets[num] + shift);
      file += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
  }
  file += "trailer\n<< /Size " + std::to_string(nums.back() + 1) + " /Root " + n(root) + " 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// A cross-reference stream (numbered after the highest object), with the
// objects of `packed` in object stream `holder`.
std::string xref_stream_file(Objects objects, const Objects& packed = {}, uint32_t holder = 0, uint32_t root = 1) {
  if (!packed.empty()) {
    std::string head, data;
    for (const auto& [num, body] : packed) {
      head += std::to_string(num) + " " + std::to_string(data.size()) + " ";
      data += body + "\n";
    }
    objects[holder] = stream("/Type /ObjStm /N " + std::to_string(packed.size()) + " /First " +
                                 std::to_string(head.size()),
                             head + data);
  }
  std::map<uint32_t, size_t> offsets;
  std::string file = body_of(objects, offsets);
  // Rows of /W [1 4 2]: type, offset or holder, generation or index.
  std::map<uint32_t, std::string> rows;
  const auto row = [](uint8_t type, uint32_t field2, uint16_t field3) {
    return std::string{static_cast<char>(type), static_cast<char>(field2 >> 24), static_cast<char>(field2 >> 16),
                       static_cast<char>(field2 >> 8), static_cast<char>(field2), static_cast<char>(field3 >> 8),
                       static_cast<char>(field3)};
  };
  rows[0] = row(0, 0, 65535);
  for (const auto& [num, at] : offsets) rows[num] = row(1, static_cast<uint32_t>(at), 0);
  uint16_t index = 0;
  for (const auto& entry : packed) rows[entry.first] = row(2, holder, index++);
  const uint32_t self = std::max(rows.rbegin()->first, packed.empty() ? 0u : packed.rbegin()->first) + 1;
  rows[self] = row(1, static_cast<uint32_t>(file.size()), 0);
  std::vector<uint32_t> nums;
  std::string data;
  for (const auto& [num, bytes] : rows) {
    nums.push_back(num);
    data += bytes;
  }
  std::string ranges;
  for (const auto& [first, count] : runs_of(nums)) ranges += std::to_string(first) + " " + std::to_string(count) + " ";
  const size_t xref = file.size();
  file += std::to_string(self) + " 0 obj\n" +
          stream("/Type /XRef /Size " + std::to_string(self + 1) + " /Index [" + ranges + "] /W [1 4 2] /Root " +
                     n(root) + " 0 R",
                 data) +
          "\nendobj\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// One 200 x 100 page: its left half filled black by its own content, then
// whatever `more` draws, with the given resources and annotations.
Objects page_objects(const std::string& resources, const std::string& more = "", const std::string& annots = "") {
  return {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
          {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
          {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + resources +
                  " /Contents 4 0 R " + annots + " >>"},
          {4, stream("", "0 0 0 rg 0 0 100 100 re f " + more)}};
}

// A form that fills the right half black.
const std::string kRightHalf = stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100]", "0 0 0 rg 100 0 100 100 re f");

// The same page with every object of it, from the catalog down, numbered
// upwards from `first`: catalog, page tree node, page, content, resources,
// the right-half form.
Objects tree_from(uint32_t first) {
  const auto ref = [&](uint32_t k) { return n(first + k) + " 0 R"; };
  return {{first, "<< /Type /Catalog /Pages " + ref(1) + " >>"},
          {first + 1, "<< /Type /Pages /Kids [" + ref(2) + "] /Count 1 >>"},
          {first + 2, "<< /Type /Page /Parent " + ref(1) + " /MediaBox [0 0 200 100] /Resources " + ref(4) +
                          " /Contents " + ref(3) + " >>"},
          {first + 3, stream("", "0 0 0 rg 0 0 100 100 re f /X Do")},
          {first + 4, "<< /XObject << /X " + ref(5) + " >> >>"},
          {first + 5, kRightHalf}};
}

struct Shape {
  const char* name;
  std::string file;
  bool right_half_black;  // whether the right half is drawn (else left white)
};

std::vector<Shape> shapes() {
  std::vector<Shape> out;
  {
    // Content and resources at the highest numbers below the limit.
    Objects o = page_objects(n(kLimit - 2) + " 0 R");
    o[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + n(kLimit - 2) + " 0 R /Contents " +
           n(kLimit - 1) + " 0 R >>";
    o[kLimit - 2] = "<< /XObject << /X " + n(kLimit - 3) + " 0 R >> >>";
    o[kLimit - 3] = kRightHalf;
    o[kLimit - 1] = stream("", "0 0 0 rg 0 0 100 100 re f /X Do");
    o.erase(4);
    out.push_back({"objects just below the limit", classic_file(o), true});
  }
  {
    Objects o = page_objects("<< /XObject << /X " + n(kLimit) + " 0 R >> >>", "/X Do");
    o[kLimit] = kRightHalf;
    out.push_back({"a form at the limit, stored in a classic table", classic_file(o), false});
    out.push_back({"a form at the limit, stored in a cross-reference stream", xref_stream_file(o), false});
  }
  {
    Objects o = page_objects("<< /XObject << /X 5 0 R /Y " + n(kLimit + 1) + " 0 R >> >>", "/X Do /Y Do");
    o[5] = kRightHalf;
    out.push_back({"an object stream holding numbers on both sides of the limit",
                   xref_stream_file(o, {{kLimit - 1, "<< /Unused true >>"}, {kLimit + 1, "<< /Unused true >>"}},
                                    kLimit - 2),
                   true});
  }
  {
    // Everything, the catalog and the page tree too, just below the limit,
    // read from the table, repaired from wrong offsets, found with no table.
    const Objects tree = tree_from(kLimit - 6);
    out.push_back({"the whole page just below the limit", classic_file(tree, kLimit - 6), true});
    out.push_back({"the whole page just below the limit, offsets repaired",
                   classic_file(tree, kLimit - 6, Table::Shifted), true});
    out.push_back({"the whole page just below the limit, no table", classic_file(tree, kLimit - 6, Table::Missing),
                   true});
    // The tree's dictionaries packed in an object stream at the limit's edge.
    Objects loose = tree;
    Objects packed;
    for (uint32_t k : {kLimit - 6, kLimit - 5, kLimit - 4}) packed[k] = loose.extract(k).mapped();
    loose.erase(kLimit - 1);
    loose[kLimit - 7] = kRightHalf;
    loose[kLimit - 2] = "<< /XObject << /X " + n(kLimit - 7) + " 0 R >> >>";
    out.push_back({"the page tree packed just below the limit",
                   xref_stream_file(loose, packed, kLimit - 1, kLimit - 6), true});
  }
  out.push_back({"a form numbered past any limit, missing",
                 classic_file(page_objects("<< /XObject << /X 16777300 0 R >> >>", "/X Do")), false});
  out.push_back({"a resource naming object 0",
                 classic_file(page_objects("<< /ExtGState << /G 0 0 R >> /XObject << /X 0 0 R >> >>", "/G gs /X Do")),
                 false});
  {
    // The copy's own numbers come after the highest it holds, where a
    // reference past the limit would point if it were kept.
    Objects o = page_objects("<< /XObject << /X " + n(kLimit - 1) + " 0 R /Y " + n(kLimit) + " 0 R >> >>",
                             "/X Do /Y Do",
                             "/Annots [<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] >>]");
    o[kLimit - 1] = kRightHalf;
    out.push_back({"a direct annotation beside references on both sides of the limit", classic_file(o), true});
  }
  return out;
}

TEST(NumberLimitRoads, EveryRoadDrawsThePageAlike) {
  for (const Shape& shape : shapes()) {
    OwnedDoc doc = open_bytes(shape.file);
    ASSERT_TRUE(doc) << shape.name << ": " << kx_last_error();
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
      const int status = road.draw(g);
      EXPECT_EQ(status, 0) << shape.name << ", " << road.name << ": " << kx_last_error();
      if (status != 0) continue;
      ASSERT_EQ(g.pix.width, 200) << shape.name << ", " << road.name;
      ASSERT_EQ(g.pix.height, 100) << shape.name << ", " << road.name;
      const std::vector<uint8_t> pixels = g.bytes();
      // Away from the annotation's corner: the left half black, the right
      // half as the shape says.
      const auto at = [&](size_t x, size_t y) { return pixels[y * static_cast<size_t>(g.pix.stride) + x * 3]; };
      EXPECT_EQ(at(50, 20), 0) << shape.name << ", " << road.name;
      EXPECT_EQ(at(150, 20), shape.right_half_black ? 0 : 255) << shape.name << ", " << road.name;
      if (first.empty()) first = pixels;
      EXPECT_EQ(pixels, first) << shape.name << ", " << road.name;
    }
  }
}

// One number further and the page tree leaves what the table keeps: the
// catalog just below the limit, its page tree node at it. Neither road finds
// a page, and both say so alike.
TEST(NumberLimitRoads, ATreePastTheLimitIsRefusedAlike) {
  const Objects tree = tree_from(kLimit - 1);
  const struct {
    const char* name;
    std::string file;
  } rows[] = {{"in a classic table", classic_file(tree, kLimit - 1)},
              {"found with no table", classic_file(tree, kLimit - 1, Table::Missing)}};
  for (const auto& row : rows) {
    OwnedDoc doc = open_bytes(row.file);
    ASSERT_TRUE(doc) << row.name << ": " << kx_last_error();
    PixmapGuard direct, listed;
    const int direct_status = kx_render_page(doc.get(), 0, 1.0f, 0, &direct.pix);
    const std::string direct_error = kx_last_error();
    const int listed_status = kx_doc_render(doc.get(), 0, nullptr, nullptr, 0, nullptr, &listed.pix);
    EXPECT_EQ(direct_status, KX_ERR_ARGUMENT) << row.name << ": " << direct_error;
    EXPECT_EQ(listed_status, direct_status) << row.name;
    EXPECT_EQ(kx_last_error(), direct_error) << row.name;
    EXPECT_EQ(listed.pix.data, nullptr) << row.name;
  }
}

}  // namespace
}  // namespace number_limit_roads_test
}  // namespace kx::capi_test
