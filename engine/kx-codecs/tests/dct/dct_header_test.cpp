// SOI search, header reading and the refusals of the entry, on byte
// strings made by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kx/codecs/dct.h"

namespace kx {
namespace {

using Bytes = std::vector<uint8_t>;

// The big-endian length counts its own two bytes but not the marker: a payload of three bytes
// gives FF, marker, 00 05. The smallest length this can write is therefore 2, and the payload may
// have at most 65533 bytes.
Bytes segment(uint8_t marker, const Bytes& payload) {
  Bytes out{0xFF, marker, static_cast<uint8_t>((payload.size() + 2) >> 8), static_cast<uint8_t>(payload.size() + 2)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// SOI stands alone without a length, so it is not made with segment().
const Bytes kSoi{0xFF, 0xD8};
// Baseline frame header: precision 8, the given height and width, 1 component.
Bytes sof(uint8_t marker, uint16_t height, uint16_t width, uint8_t comps = 1, uint8_t precision = 8) {
  // Height comes before width, in the frame header and in the parameters: sof(0xC0, 20, 30) is an
  // image 30 wide and 20 high.
  Bytes p{precision, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
          static_cast<uint8_t>(width), comps};
  // Three bytes a component: an id counted from 1, sampling factors 1 x 1, and quantization table
  // 0.
  for (uint8_t i = 0; i < comps; ++i) p.insert(p.end(), {static_cast<uint8_t>(i + 1), 0x11, 0});
  return segment(marker, p);
}
// The name, a two-byte version, four bytes of flags, and the transform as the twelfth and last
// byte.
Bytes adobe(uint8_t transform) {
  return segment(0xEE, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, transform});
}

TEST(DctHeaderTest, FindSoi) {
  struct Case {
    Bytes data;
    long offset;  // -1: missing
    const char* why;
  };
  Bytes garbage16(16, 0x20);
  Bytes garbage1021(1021, 0x20);
  Bytes garbage1022(1022, 0x20);
  // The search cases use a start with a third byte FF, since garbage may come before it. Data of
  // exactly two bytes is accepted with FF D8 alone, as the first case shows.
  const Bytes jfif{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0};
  const Case cases[] = {
      {{0xFF, 0xD8}, 0, "exactly SOI"},
      {{0x00, 0x01}, -1, "two other bytes"},
      {{0xFF}, -1, "one byte"},
      {cat({garbage16, jfif}), 16, "leading garbage is skipped"},
      {cat({garbage1021, jfif}), 1021, "FF D8 FF ends at byte 1024"},
      {cat({garbage1022, jfif}), -1, "beyond the first 1024 bytes"},
  };
  for (const Case& c : cases) {
    Result<std::span<const uint8_t>> r = find_soi(c.data);
    if (c.offset < 0) {
      ASSERT_FALSE(r) << c.why;
      EXPECT_EQ(r.error().message(), "DCT: missing SOI marker") << c.why;
    } else {
      ASSERT_TRUE(r) << c.why;
      // The result must be a view into the caller's bytes, not a copy. Only then is the pointer
      // difference the number of skipped bytes.
      EXPECT_EQ(r->data() - c.data.data(), c.offset) << c.why;
    }
  }
}

TEST(DctHeaderTest, ReadHeader) {
  struct Case {
    Bytes data;
    const char* error;  // nullptr: success
    uint32_t width, height;
    bool adobe;
    uint8_t transform;
    const char* why;
  };
  // The short frame header has a correct length of 5, but its payload ends before the width. The
  // segment with length 1 is written out byte by byte because segment() can't produce it. In the
  // last two cases a valid frame header follows the scan header or EOI, so a walk that went too
  // far would succeed and be noticed.
  const Case cases[] = {
      {kSoi, "DCT: no SOF marker", 0, 0, false, 0, "SOI alone"},
      {cat({kSoi, sof(0xC0, 20, 30)}), nullptr, 30, 20, false, 0, "baseline"},
      {cat({kSoi, sof(0xC0, 0, 30)}), nullptr, 30, 0, false, 0, "height from DNL later"},
      {cat({kSoi, sof(0xC3, 5, 6)}), nullptr, 6, 5, false, 0, "lossless is read for its size"},
      {cat({kSoi, {0xFF, 0xFF, 0xFF}, sof(0xC2, 7, 8)}), nullptr, 8, 7, false, 0, "fill bytes"},
      {cat({kSoi, adobe(1), adobe(2), sof(0xC0, 1, 1)}), nullptr, 1, 1, true, 2, "the last Adobe segment counts"},
      {cat({kSoi, sof(0xC0, 1, 0)}), "DCT: zero width", 0, 0, false, 0, "zero width"},
      {cat({kSoi, segment(0xC0, {8, 0, 1})}), "DCT: truncated SOF", 0, 0, false, 0, "short frame header"},
      {cat({kSoi, Bytes{0xFF, 0xE0, 0x00, 0x01}}), "DCT: bad segment length", 0, 0, false, 0, "length 1"},
      {cat({kSoi, segment(0xDA, {1, 1, 0, 0, 63, 0}), sof(0xC0, 1, 1)}), "DCT: no SOF marker", 0, 0, false, 0,
       "nothing after the first scan header is read"},
      {cat({kSoi, Bytes{0xFF, 0xD9}, sof(0xC0, 1, 1)}), "DCT: no SOF marker", 0, 0, false, 0, "EOI ends the walk"},
  };
  for (const Case& c : cases) {
    Result<DctHeader> r = read_dct_header(c.data);
    if (c.error != nullptr) {
      ASSERT_FALSE(r) << c.why;
      EXPECT_EQ(r.error().message(), c.error) << c.why;
      EXPECT_EQ(r.error().kind(), ErrorKind::Codec) << c.why;
      // A failed result holds no header to compare.
      continue;
    }
    ASSERT_TRUE(r) << c.why << ": " << r.error().to_string();
    EXPECT_EQ(r->width, c.width) << c.why;
    EXPECT_EQ(r->height, c.height) << c.why;
    EXPECT_EQ(r->adobe, c.adobe) << c.why;
    EXPECT_EQ(r->adobe_transform, c.transform) << c.why;
  }
}

// The data ends right after the frame header, so these refusals have to come from the header
// values alone. 30 x 20 is 600 pixels against a limit of 100, and it is reported as a limit error,
// not as a codec error.
TEST(DctHeaderTest, EntryRefusals) {
  struct Case {
    Bytes data;
    Limits limits;
    const char* text;
    ErrorKind kind;
  };
  Limits small;
  small.pixel_limit = 100;
  const Case cases[] = {
      {cat({kSoi, sof(0xC0, 8, 8, 2)}), {}, "DCT: unsupported component count 2", ErrorKind::Codec},
      {cat({kSoi, sof(0xC0, 20, 30)}), small, "image 30x20 exceeds pixel limit 100", ErrorKind::LimitExceeded},
  };
  for (const Case& c : cases) {
    DctParams params;
    params.limits = c.limits;
    Result<CodecRaster> r = decode_dct(c.data, params);
    ASSERT_FALSE(r) << c.text << ": decoded " << r->width << "x" << r->height;
    EXPECT_EQ(r.error().kind(), c.kind) << c.text;
    // rfind with position 0 can match only at the start, so this tests for a prefix and the
    // message may go on after it.
    EXPECT_EQ(r.error().message().rfind(c.text, 0), 0u) << r.error().message();
  }
}

}  // namespace
}  // namespace kx
