/*
 * Hands small in-memory texts to the scanner that finds object headers without a cross-reference
 * table, then to the rebuild that ends in a table and a trailer. The scan result is checked by
 * itself first: header numbers in file order, trailer dictionaries, object streams and the
 * catalog. A second test repeats unclosed strings to keep the cost of a scan in check on large
 * input. The last one follows the rebuild to its merged table and trailer, and to its error for
 * text with no headers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/core/xref.h"
#include "kx/core/xref_repair.h"

namespace kx {
namespace {

std::string repeat(std::string_view unit, size_t n) {
  std::string s;
  s.reserve(unit.size() * n);
  for (size_t i = 0; i < n; ++i) s += unit;
  return s;
}

TEST(XrefScan, HeadersTrailersAndTypes) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<uint32_t> nums;  // headers found, in file order
    // Xref stream dictionaries count here as well as trailer keywords, so the case with one of
    // each expects 2.
    size_t trailers;
    size_t object_streams;
    bool catalog;
  } cases[] = {
      {"plain objects", "1 0 obj\n<< /Type /Catalog >>\nendobj\n2 0 obj 5 endobj", {1, 2}, 0, 0, true},
      {"minus generation", "5 -1 obj null endobj", {5}, 0, 0, false},
      {"no space before obj", "5 0obj null endobj", {}, 0, 0, false},
      {"the word object", "5 0 object", {}, 0, 0, false},
      {"above the count limit", "9000000 0 obj null endobj", {}, 0, 0, false},
      {"trailer and xref stream", "trailer << /Size 3 >> 4 0 obj << /Type /XRef >> endobj", {4}, 2, 0, false},
      {"object stream", "7 0 obj << /Type /ObjStm >> endobj", {7}, 0, 1, false},
      {"header inside confirmed stream data",
       "3 0 obj << /Length 14 >> stream\n12 0 obj << >>\nendstream endobj", {3}, 0, 0, false},
      {"header after a dictionary without >>", "1 0 obj << /A (x) 2 0 obj << /Type /Catalog >> endobj", {1, 2}, 0, 0,
       true},
  };
  for (const auto& c : cases) {
    // The limit 1u << 23 is 8388608, so object number 9000000 lies above it and its header is
    // dropped.
    ScanResult r = Xref::scan_objects(as_bytes(c.file), 64, 1u << 23);
    std::vector<uint32_t> nums;
    for (const auto& o : r.objects) nums.push_back(o.num);
    EXPECT_EQ(nums, c.nums) << c.name;
    EXPECT_EQ(r.trailers.size(), c.trailers) << c.name;
    EXPECT_EQ(r.object_streams.size(), c.object_streams) << c.name;
    EXPECT_EQ(r.catalog.has_value(), c.catalog) << c.name;
  }
}

// Strings opened after every header or trailer keyword and never closed:
// each parse used to read to the end of the file, so the scan took time
// quadratic in the file size (minutes for a few hundred KB).
TEST(XrefScan, UnclosedStringsAfterEveryKeyword) {
  constexpr size_t kRepeats = 50000;
  struct Case {
    const char* name;
    std::string_view unit;
    // Repeated headers must all be found, although each after the first lies inside a string left
    // open before it.
    size_t objects;
  } cases[] = {
      {"string after obj", "1 0 obj (", kRepeats},
      {"string in dictionary", "1 0 obj <</A (", kRepeats},
      {"hex string after trailer", "trailer <", 0},
      {"string in trailer", "trailer <</A (", 0},
      {"trailer keyword in string", "1 0 obj <</A (trailer ", kRepeats},
  };
  for (const auto& c : cases) {
    const std::string file = repeat(c.unit, kRepeats);
    ScanResult r = Xref::scan_objects(as_bytes(file), 64, 1u << 23);
    EXPECT_EQ(r.objects.size(), c.objects) << c.name;
  }
}

TEST(XrefScan, RebuildTakesLastCopyAndRepointsRoot) {
  const std::string file =
      "1 0 obj << /Type /Catalog /V 1 >> endobj\n"
      "trailer << /Root 9 0 R /Info 2 0 R /Size 3 >>\n"
      "1 0 obj << /Type /Catalog /V 2 >> endobj\n"
      "2 0 obj << /Type /XRef /W [1 2 1] /Index [0 3] /Size 5 >> endobj\n";
  auto r = Xref::rebuild_by_scan(as_bytes(file), 64, 1u << 23);
  ASSERT_TRUE(r.ok());
  const XrefTable& t = r->table;
  EXPECT_EQ(t.get(1).offset, file.find("1 0 obj << /Type /Catalog /V 2"));
  // The trailer names object 9, which the file does not hold, so /Root is pointed at the catalog
  // the scan found, object 1.
  EXPECT_EQ(t.trailer.get_ref("Root"), (ObjRef{1, 0}));
  EXPECT_EQ(t.trailer.get_int("Size"), 5);  // the last trailer in the file wins
  // /Size 5 comes from the xref stream's dictionary, but the keys that describe the stream itself
  // must not stay in the rebuilt trailer.
  for (const char* gone : {"Type", "W", "Index"}) EXPECT_FALSE(t.trailer.get(gone)) << gone;

  auto none = Xref::rebuild_by_scan(as_bytes(repeat("random bytes ", 100)), 64, 1u << 23);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().message(), "no objects found: not a PDF file");
}

}  // namespace
}  // namespace kx
