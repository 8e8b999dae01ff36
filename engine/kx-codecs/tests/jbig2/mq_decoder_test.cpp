// The MQ decoder: the test sequence of the JBIG2 recommendation (one
// context, 256 decisions), its fill bytes at the end and at a marker, and
// decisions, integers and symbol ids made by a test-only encoder.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "../../src/jbig2/mq_decoder.h"
#include "mq_encoder.h"

namespace kx::jbig2 {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(MqDecoder, DecodesTheRecommendationsTestSequence) {
  const Bytes coded{0x84, 0xC7, 0x3B, 0xFC, 0xE1, 0xA1, 0x43, 0x04, 0x02, 0x20, 0x00, 0x00, 0x41, 0x0D, 0xBB,
                    0x86, 0xF4, 0x31, 0x7F, 0xFF, 0x88, 0xFF, 0x37, 0x47, 0x1A, 0xDB, 0x6A, 0xDF, 0xFF, 0xAC};
  const Bytes want{0x00, 0x02, 0x00, 0x51, 0x00, 0x00, 0x00, 0xC0, 0x03, 0x52, 0x87, 0x2A, 0xAA, 0xAA, 0xAA, 0xAA,
                   0x82, 0xC0, 0x20, 0x00, 0xFC, 0xD7, 0x9E, 0xF6, 0xBF, 0x7F, 0xED, 0x90, 0x4F, 0x46, 0xA3, 0xBF};
  MqDecoder mq(coded);
  MqContext cx = 0;
  Bytes got;
  for (size_t i = 0; i < want.size() * 8; ++i) {
    if (i % 8 == 0) got.push_back(0);
    got.back() |= static_cast<uint8_t>(mq.decode_bit(cx) << (7 - i % 8));
  }
  EXPECT_EQ(got, want);
}

TEST(MqDecoder, FillsAtTheEndAndAtMarkers) {
  struct Case {
    Bytes data;
    uint32_t fills_at_start;
  };
  for (const Case& c : {Case{{}, 1}, Case{{0x42}, 1}, Case{{0xFF}, 1}, Case{{0xFF, 0x90, 0x12}, 1},
                        Case{{0x12, 0x34, 0x56}, 0}, Case{{0xFF, 0x8F, 0x12}, 0}}) {
    MqDecoder mq(c.data);
    EXPECT_EQ(mq.fill_count(), c.fills_at_start) << c.data.size();
    uint32_t last = mq.fill_count();
    for (int i = 0; i < 4000; ++i) {
      MqContext cx = 0;  // a fresh context renormalises on every decision
      mq.decode_bit(cx);
      EXPECT_GE(mq.fill_count(), last);
      last = mq.fill_count();
    }
    EXPECT_GT(mq.fill_count(), 64u) << "fills keep coming past the end";
  }
  // A marker after data: the bytes before it (its 0xFF included, which is
  // data) are decoded, then fills only; the cut data fills one byte sooner.
  const Bytes marked{0x12, 0x34, 0xFF, 0x90, 0x56, 0x78}, short_data{0x12, 0x34};
  MqDecoder with_marker(marked);
  MqDecoder cut(short_data);
  MqContext a = 0, b = 0;
  for (int i = 0; i < 300; ++i) EXPECT_EQ(with_marker.decode_bit(a), cut.decode_bit(b)) << i;
  EXPECT_EQ(with_marker.fill_count() + 1, cut.fill_count());
}

TEST(MqDecoder, RoundTripsDecisionsUnderManyContexts) {
  std::mt19937 rng(7);
  std::vector<MqContext> enc_cx(64, 0), dec_cx(64, 0);
  std::vector<std::pair<unsigned, int>> decisions;
  for (int i = 0; i < 200000; ++i) {
    const unsigned cx = rng() % 64;
    // Skewed per context so that states move in both directions.
    decisions.push_back({cx, static_cast<int>(rng() % 64 < cx ? 1 : 0)});
  }
  test::MqEncoder enc;
  for (auto [cx, d] : decisions) enc.encode_bit(enc_cx[cx], d);
  const Bytes coded = enc.finish();
  MqDecoder dec(coded);
  for (size_t i = 0; i < decisions.size(); ++i) {
    ASSERT_EQ(dec.decode_bit(dec_cx[decisions[i].first]), decisions[i].second) << i;
  }
  EXPECT_EQ(dec_cx, enc_cx);
  EXPECT_LE(dec.fill_count(), 2u);
}

TEST(MqDecoder, IntegersOutOfBandAndSymbolIds) {
  const std::vector<std::optional<int32_t>> values{0, 1, -1, 3, 4, -19, 20, 83, 84, -339, 340, 4435, 4436,
                                                   std::nullopt, INT32_MAX, -INT32_MAX, 123456789, std::nullopt};
  test::MqEncoder enc;
  IntContexts enc_int{}, dec_int{};
  std::vector<MqContext> enc_id(64, 0), dec_id(64, 0);
  for (size_t i = 0; i < values.size(); ++i) {
    enc.encode_int(enc_int, values[i]);
    enc.encode_iaid(enc_id, 5, static_cast<uint32_t>(i * 7 % 32));
  }
  enc.encode_iaid(enc_id, 0, 0);
  // Magnitudes beyond 2^31 - 1 are out-of-band whatever the sign.
  enc.encode_sign_magnitude(enc_int, false, uint64_t{1} << 31);
  enc.encode_sign_magnitude(enc_int, true, uint64_t{1} << 31);
  enc.encode_sign_magnitude(enc_int, false, 0xFFFFFFFFull + 4436);
  const Bytes coded = enc.finish();
  MqDecoder dec(coded);
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(dec.decode_int(dec_int), values[i]) << i;
    EXPECT_EQ(dec.decode_iaid(dec_id, 5), i * 7 % 32) << i;
  }
  EXPECT_EQ(dec.decode_iaid(dec_id, 0), 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dec.decode_int(dec_int), std::nullopt) << i;
}

}  // namespace
}  // namespace kx::jbig2
