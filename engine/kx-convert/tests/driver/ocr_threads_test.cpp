// The threads of an OCR conversion: one page gets every thread for its
// line groups; several pages one recognition thread each (unless asked)
// and two more pool threads for rendering and writing.
#include <gtest/gtest.h>

#include "kx/convert/conversions.h"
#include "kx/ocr/ocr_threads.h"

namespace kx::conversion {
namespace {

TEST(OcrThreadsFor, ByPageCountAndOption) {
  struct Case {
    size_t listed;
    uint32_t asked;
    uint32_t recognition;
    size_t pool;  // 0: default_ocr_threads()
  };
  const Case cases[] = {{10, 0, 1, 3}, {10, 4, 4, 6}, {2, 64, 64, 66}, {1, 0, 0, 0}, {1, 4, 4, 4}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.listed << " pages, asked " << c.asked);
    const OcrThreads threads = ocr_threads_for(c.listed, c.asked);
    EXPECT_EQ(threads.recognition, c.recognition);
    EXPECT_EQ(threads.pool, c.pool == 0 ? ocr::default_ocr_threads() : c.pool);
  }
  EXPECT_LE(ocr::default_ocr_threads(), 8u);
}

}  // namespace
}  // namespace kx::conversion
