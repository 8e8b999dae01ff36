// The caller's stop request reaches the JPX decode: asked before each back
// end, between tiles and whenever OpenJPEG reads more data, so a raised
// request ends the decode within a few more polls, whole image or tile by
// tile.
#include <gtest/gtest.h>

#include "../../src/jpx/openjpeg_backend.h"
#include "jpx_fixtures.h"
#include "kx/codecs/jpx.h"

namespace kx::jpx {
namespace {

using jpx_test::JpxDir;

// Counts polls; answers "stop" from poll number `raise_at` on.
struct PollCounter {
  uint64_t polls = 0;
  uint64_t raise_at = UINT64_MAX;
  static bool poll(void* self) {
    auto* c = static_cast<PollCounter*>(self);
    return ++c->polls > c->raise_at;
  }
};

TEST(JpxCancelTest, RaisedStopEndsTheDecodeWithinAFewPolls) {
  if (!jpx_test::tools_present()) GTEST_SKIP() << "opj_compress missing";
  JpxDir dir;
  // Lossless noise in 64 tiles: far more data than OpenJPEG reads at once.
  const auto file = dir.compress(jpx_test::make_picture(256, 256, 3, 5, 60), {"-t", "32,32"}, "tiles");
  ASSERT_GT(file.size(), 64u << 10);
  using Decode = Result<JpxImage> (*)(std::span<const uint8_t>, const JpxParams&);
  struct Case {
    Decode decode;
    const char* why;
  };
  const Case cases[] = {
      {[](std::span<const uint8_t> d, const JpxParams& p) { return decode_jpx(d, p); }, "the entry"},
      {[](std::span<const uint8_t> d, const JpxParams& p) { return openjpeg_decode(d, p, 0, false); }, "whole image"},
      {[](std::span<const uint8_t> d, const JpxParams& p) { return openjpeg_decode(d, p, 0, true); }, "tile by tile"},
  };
  for (const Case& c : cases) {
    PollCounter free_run;
    JpxParams params;
    params.cancel = CancelFlag(PollCounter::poll, &free_run);
    const Result<JpxImage> whole = c.decode(file, params);
    ASSERT_TRUE(whole) << c.why << ": " << whole.error().to_string();
    ASSERT_GE(free_run.polls, 8u) << c.why;
    for (uint64_t raise_at : {uint64_t{0}, uint64_t{2}, free_run.polls / 2}) {
      PollCounter counter{.raise_at = raise_at};
      params.cancel = CancelFlag(PollCounter::poll, &counter);
      const Result<JpxImage> r = c.decode(file, params);
      ASSERT_FALSE(r) << c.why << " raised at " << raise_at;
      EXPECT_EQ(r.error().to_string(), cancelled_error("JPX").to_string()) << c.why;
      EXPECT_LE(counter.polls - raise_at, 4u) << c.why << " raised at " << raise_at;
    }
  }
}

}  // namespace
}  // namespace kx::jpx
