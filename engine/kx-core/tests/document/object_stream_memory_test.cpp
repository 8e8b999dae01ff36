// A large object stream is not held decoded for the life of the document:
// its objects are parsed once and its bytes released, so a truncated bomb
// costs its decode once, not the document's whole life (live heap counted
// through the replaced allocation functions of this test program).
#include <gtest/gtest.h>

#include <string>

#include "doc_test_files.h"
#include "kx/testing/heap_hooks.h"

namespace kx {
namespace {
namespace object_stream_memory_test {

constexpr int64_t kMiB = int64_t{1} << 20;

// Objects 3 and 4 in object stream 10, whose data go on with `zeros` zero
// bytes; `extra` lists more entries (number, offset) pointing anywhere.
std::string file_with_stream(uint64_t zeros, const std::vector<std::pair<uint32_t, uint64_t>>& extra = {}) {
  test::XrefStreamFile f;
  f.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  f.object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  std::string header = "3 0 4 11 ";
  for (const auto& [num, offset] : extra) header += std::to_string(num) + " " + std::to_string(offset) + " ";
  const std::string objects = "<< /A 1 >>\n(kept)\n";
  const std::string data = test::deflate_then_zeros(header + objects, zeros);
  f.object(10, "<< /Type /ObjStm /N " + std::to_string(2 + extra.size()) + " /First " + std::to_string(header.size()) +
                   " /Filter /FlateDecode /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                   "\nendstream");
  f.entry(3, 2, 10, 0);
  f.entry(4, 2, 10, 1);
  for (size_t i = 0; i < extra.size(); ++i) f.entry(extra[i].first, 2, 10, static_cast<uint32_t>(2 + i));
  return f.finish();
}

struct Loaded {
  int64_t held = 0;  // live heap after the loads, above the level before them
  int64_t peak = 0;  // the most live heap during the loads, above the same level
  std::vector<Result<Object>> objects;  // numbers 3, 4 and 5
};

bool same(const Result<Object>& a, const Result<Object>& b) {
  if (a.ok() != b.ok()) return false;
  return a.ok() ? *a == *b : a.error().to_string() == b.error().to_string();
}

Loaded load_objects(const Source& source) {
  Loaded out;
  const int64_t start = kx::testing::heap_live_bytes();
  kx::testing::reset_heap_peak();
  out.objects.reserve(3);
  for (uint32_t n : {3, 4, 5}) out.objects.push_back(source.load_object(n));
  out.peak = kx::testing::heap_peak_bytes() - start;
  out.held = kx::testing::heap_live_bytes() - start;
  return out;
}

TEST(ObjectStreamMemory, LargeStreamKeepsItsObjectsNotItsBytes) {
  const std::string small = file_with_stream(0, {{5, 4}});
  const std::string large = file_with_stream(uint64_t{24} << 20, {{5, 4}});
  // Entries pointing into the zeros: each read runs through them, so the
  // data stay as they are rather than being read many times over.
  std::vector<std::pair<uint32_t, uint64_t>> into_zeros;
  for (uint32_t i = 0; i < 8; ++i) into_zeros.push_back({5 + i, 1000 + i});
  const std::string scattered = file_with_stream(uint64_t{24} << 20, into_zeros);

  Result<std::unique_ptr<Source>> a = test::open_bytes(small);
  Result<std::unique_ptr<Source>> b = test::open_bytes(large);
  Result<std::unique_ptr<Source>> c = test::open_bytes(scattered);
  ASSERT_TRUE(a.ok() && b.ok() && c.ok());
  const Loaded from_small = load_objects(**a);
  const Loaded from_large = load_objects(**b);
  const Loaded from_scattered = load_objects(**c);

  ASSERT_TRUE(from_small.objects[0].ok() && from_small.objects[0]->is_dict());
  ASSERT_TRUE(from_small.objects[1].ok() && from_small.objects[1]->is_string());
  // The same objects, parsed from the same place, whichever way is kept.
  for (const Loaded* l : {&from_large, &from_scattered}) {
    EXPECT_TRUE(same(l->objects[0], from_small.objects[0]));
    EXPECT_TRUE(same(l->objects[1], from_small.objects[1]));
  }
  EXPECT_TRUE(same(from_large.objects[2], from_small.objects[2]));
  std::cout << "24 MiB object stream: peak " << from_large.peak / kMiB << " MiB while loading, " << from_large.held / 1024
            << " KiB held after\n";
  EXPECT_GE(from_large.peak, 24 * kMiB);
  EXPECT_LT(from_large.held, kMiB);
  EXPECT_GE(from_scattered.held, 24 * kMiB);

  // A second document of the same file while the first is alive costs one
  // decode, not the first one's bytes on top.
  Result<std::unique_ptr<Source>> again = test::open_bytes(large);
  ASSERT_TRUE(again.ok());
  const Loaded second = load_objects(**again);
  EXPECT_LT(second.peak, 26 * kMiB);
  EXPECT_LT(second.held, kMiB);
}

}  // namespace object_stream_memory_test
}  // namespace
}  // namespace kx
