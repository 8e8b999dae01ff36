#include "../../src/page/streamed_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kx {
namespace {

// Every start within a 16-byte line and lengths around the 16-byte steps:
// the bytes in range are written, those beside it are not touched.
TEST(StreamedRows, FillWritesExactlyItsRange) {
  const size_t lengths[] = {0, 1, 15, 16, 17, 31, 33, 64, 100, 4099};
  for (size_t start = 0; start < 16; ++start) {
    for (size_t n : lengths) {
      SCOPED_TRACE(::testing::Message() << "start " << start << ", " << n << " bytes");
      std::vector<uint8_t> filled(n + 64, 0xA5);
      std::vector<uint8_t> expected = filled;
      std::fill_n(expected.begin() + 16 + start, n, 0xFF);
      stream_fill(filled.data() + 16 + start, n, 0xFF);
      stream_fence();
      EXPECT_EQ(filled, expected);
    }
  }
}

}  // namespace
}  // namespace kx
