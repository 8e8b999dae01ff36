// Table, frame and scan parsing of the own decoder, and the marker walk's
// refusals.
#include <gtest/gtest.h>

#include <vector>

#include "../../src/scaled/dct_model.h"
#include "kx/codecs/dct_scaled.h"

namespace kx::dct {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds the payload of one Huffman table: the class/slot byte, the 16 counts of codes per length,
// then as many symbols as the counts add up to. The total is a size_t because a byte would wrap at
// 256, and the cases below need 256 and 257.
Bytes dht_table(uint8_t tc_th, const std::array<uint8_t, 16>& counts) {
  Bytes p{tc_th};
  p.insert(p.end(), counts.begin(), counts.end());
  size_t total = 0;
  for (uint8_t c : counts) total += c;
  // Symbols are numbered from 0 and cut to a byte, so 256 symbols use each byte value once and the
  // 257th is 0 again.
  for (size_t i = 0; i < total; ++i) p.push_back(static_cast<uint8_t>(i));
  return p;
}

TEST(DctTablesTest, HuffmanTableChecks) {
  struct Case {
    Bytes payload;
    const char* error;
    const char* why;
  };
  std::array<uint8_t, 16> ok{};
  ok[1] = 3;  // three codes of length 2
  // One bit gives two codes, so three of length 1 cannot exist although the payload has its full
  // length.
  std::array<uint8_t, 16> three_of_one{};
  three_of_one[0] = 3;
  // 255 codes of length 16 and one of length 9 leave most of the code space free. This table and
  // the next therefore differ in what they test by the symbol total alone: 256 passes, 257 does
  // not.
  std::array<uint8_t, 16> sum256{};
  sum256[15] = 255;
  sum256[8] = 1;
  std::array<uint8_t, 16> sum257{};
  sum257[15] = 255;
  sum257[8] = 2;
  // A table needs at least 17 bytes, one for class and slot and 16 counts. 16 left-over bytes
  // cannot start one, while 17 zero bytes read as a table with no codes.
  Bytes trailing16 = dht_table(0x00, ok);
  trailing16.resize(trailing16.size() + 16, 0);
  Bytes trailing17 = dht_table(0x00, ok);
  trailing17.resize(trailing17.size() + 17, 0);
  Bytes truncated = dht_table(0x00, ok);
  truncated.pop_back();
  const Case cases[] = {
      {dht_table(0x00, ok), nullptr, "plain table"},
      {dht_table(0x13, ok), nullptr, "AC slot 3"},
      {dht_table(0x00, sum256), nullptr, "256 symbols"},
      {dht_table(0x00, sum257), "DCT: bad Huffman table", "257 symbols"},
      {dht_table(0x00, three_of_one), "DCT: bad Huffman table", "three codes of length 1"},
      {dht_table(0x20, ok), "DCT: bad DHT", "class 2"},
      {dht_table(0x04, ok), "DCT: bad DHT", "slot 4"},
      {truncated, "DCT: truncated DHT", "one symbol short"},
      {trailing16, nullptr, "16 trailing bytes are ignored"},
      {trailing17, nullptr, "17 trailing bytes are another (empty) table"},
  };
  for (const Case& c : cases) {
    // Fresh slots for each case, so a table stored by one cannot affect the next.
    HuffmanSlots slots;
    Status s = parse_dht(c.payload, slots);
    if (c.error == nullptr) {
      EXPECT_TRUE(s) << c.why << ": " << s.error().message();
    } else {
      // ASSERT rather than EXPECT, since the next line reads the error, which a successful status
      // does not have.
      ASSERT_FALSE(s) << c.why;
      EXPECT_EQ(s.error().message(), c.error) << c.why;
    }
  }
}

// Both lookups are indexed by the next 11 bits of the stream, the code leftmost. A lookup entry is
// code length << 8 | symbol, and 0 where no code matches, as for the prefix 111. A fast entry also
// decodes the value behind the code: total bits << 24, magnitude size << 16, then the value as 16
// bits.
TEST(DctTablesTest, LookupsOfATable) {
  // Codes: 00 -> symbol 0 (size 0), 01 -> 1, 10 -> 2, 110 -> 3.
  const std::array<uint8_t, 16> counts{0, 3, 1};
  const Bytes symbols{0, 1, 2, 3};
  Result<HuffmanTable> t = build_huffman_table(counts, symbols, true);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->lookup[0b00000000000], (2 << 8) | 0);
  EXPECT_EQ(t->lookup[0b11000000000], (3 << 8) | 3);
  EXPECT_EQ(t->lookup[0b11100000000], 0);
  // 01 then one magnitude bit 1: value 1 in 3 bits; bit 0: value -1.
  EXPECT_EQ(t->fast[0b01100000000], (3u << 24) | (1u << 16) | 1u);
  EXPECT_EQ(t->fast[0b01000000000], (3u << 24) | (1u << 16) | 0xFFFFu);
  // 10 then two bits 10: value 2.
  EXPECT_EQ(t->fast[0b10100000000], (4u << 24) | (2u << 16) | 2u);
  // 110 then three bits 011: -4.
  EXPECT_EQ(t->fast[0b11001100000], (6u << 24) | (3u << 16) | static_cast<uint16_t>(-4));
  // Indexed by code length: the largest code of length 2 is binary 10, and -1 marks a length
  // without codes.
  EXPECT_EQ(t->max_code[2], 2);
  EXPECT_EQ(t->max_code[1], -1);
}

TEST(DctTablesTest, QuantisationTables) {
  std::array<QuantTable, 4> q{};
  Bytes eight(65, 7);
  // The high four bits choose 8-bit or 16-bit entries, the low four the slot: 0x02 is 8-bit into
  // slot 2, 1 + 64 bytes in all.
  eight[0] = 0x02;
  ASSERT_TRUE(parse_dqt(eight, q));
  EXPECT_EQ(q[2][63], 7);
  Bytes sixteen(129, 1);
  // 16-bit entries into slot 1 take 1 + 128 bytes; each pair 01 01 reads as 0x0101.
  sixteen[0] = 0x11;
  ASSERT_TRUE(parse_dqt(sixteen, q));
  EXPECT_EQ(q[1][0], 0x0101);
  eight[0] = 0x04;
  EXPECT_EQ(parse_dqt(eight, q).error().message(), "DCT: bad DQT");
  sixteen.pop_back();
  EXPECT_EQ(parse_dqt(sixteen, q).error().message(), "DCT: truncated DQT");
}

// Builds a frame header payload with height and width high byte first. Each component is its id,
// the sampling factors (H in the high four bits, V in the low) and its quantisation slot.
Bytes sof_payload(uint8_t precision, uint16_t h, uint16_t w, std::vector<std::array<uint8_t, 3>> comps) {
  Bytes p{precision, static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h), static_cast<uint8_t>(w >> 8),
          static_cast<uint8_t>(w), static_cast<uint8_t>(comps.size())};
  for (const auto& c : comps) p.insert(p.end(), c.begin(), c.end());
  return p;
}

TEST(DctTablesTest, FrameHeaders) {
  struct Case {
    Bytes payload;
    const char* error;
    const char* why;
  };
  const Case cases[] = {
      {sof_payload(8, 16, 16, {{1, 0x22, 0}, {2, 0x11, 1}, {3, 0x11, 1}}), nullptr, "4:2:0"},
      {sof_payload(12, 16, 16, {{1, 0x11, 0}}), "DCT: unsupported frame", "12-bit"},
      {sof_payload(8, 0, 16, {{1, 0x11, 0}}), "DCT: unsupported frame", "height by DNL"},
      {sof_payload(8, 16, 16, {{1, 0x11, 0}, {2, 0x11, 0}}), "DCT: unsupported frame", "two components"},
      {sof_payload(8, 16, 16, {{1, 0x51, 0}}), "DCT: bad component", "H = 5"},
      {sof_payload(8, 16, 16, {{1, 0x11, 4}}), "DCT: bad component", "table slot 4"},
  };
  for (const Case& c : cases) {
    Result<Frame> f = parse_sof(c.payload);
    if (c.error == nullptr) {
      ASSERT_TRUE(f) << c.why;
      // These values belong to the one accepted case: 2x2 sampling makes an MCU 16 pixels wide, so
      // width 16 is one column. Another accepted case would have to share them or carry its own.
      EXPECT_EQ(f->h_max, 2u);
      EXPECT_EQ(f->mcu_cols, 1u);
    } else {
      ASSERT_FALSE(f) << c.why;
      EXPECT_EQ(f.error().message(), c.error) << c.why;
    }
  }
}

TEST(DctTablesTest, ScanHeaders) {
  // Slot 0 of each class is all that is filled, so a scan choosing slot 1 meets a missing table.
  HuffmanSlots slots;
  const std::array<uint8_t, 16> counts{0, 1};
  slots.dc[0] = *build_huffman_table(counts, Bytes{0}, true);
  slots.ac[0] = *build_huffman_table(counts, Bytes{0}, false);
  std::array<QuantTable, 4> quant{};
  // The DC step that the dc_limit expectation below is worked out from.
  quant[0][0] = 16;
  struct Case {
    Bytes frame;
    Bytes scan;
    const char* error;
    // Blocks per MCU: 4 + 1 + 1 = 6 for 4:2:0, 3 * 16 = 48 for 4x4 throughout, and 1 for a scan of
    // a single component.
    size_t slots;
    const char* why;
  };
  const Bytes f420 = sof_payload(8, 16, 16, {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}});
  const Bytes f444x4 = sof_payload(8, 64, 64, {{1, 0x44, 0}, {2, 0x44, 0}, {3, 0x44, 0}});
  const Case cases[] = {
      {f420, {3, 1, 0, 2, 0, 3, 0, 0, 63, 0}, nullptr, 6, "4:2:0 interleaved: 6 slots"},
      {f420, {1, 2, 0, 0, 63, 0}, nullptr, 1, "one component"},
      {f444x4, {3, 1, 0, 2, 0, 3, 0, 0, 63, 0}, "DCT: too many blocks per MCU", 0, "48 slots"},
      {f420, {3, 1, 0, 2, 0, 3, 0, 0, 63}, "DCT: bad SOS", 0, "short"},
      {f420, {5, 1, 0, 2, 0, 3, 0, 0, 63, 0}, "DCT: bad SOS", 0, "five components"},
      {f420, {1, 1, 0, 1, 63, 0}, "DCT: not a sequential scan", 0, "Ss 1"},
      {f420, {1, 9, 0, 0, 63, 0}, "DCT: unknown scan component", 0, "id 9"},
      {f420, {1, 1, 0x10, 0, 63, 0}, "DCT: missing DC table", 0, "DC slot 1 empty"},
      {f420, {1, 1, 0x01, 0, 63, 0}, "DCT: missing AC table", 0, "AC slot 1 empty"},
  };
  for (const Case& c : cases) {
    Result<Frame> frame = parse_sof(c.frame);
    ASSERT_TRUE(frame);
    // The restart interval of 2 is in MCUs while restart_blocks counts blocks, hence 2 * 6 = 12
    // for the interleaved scan.
    Result<Scan> scan = parse_sos(c.scan, *frame, quant, slots, 2, 0);
    if (c.error != nullptr) {
      ASSERT_FALSE(scan) << c.why;
      EXPECT_EQ(scan.error().message(), c.error) << c.why;
      continue;
    }
    ASSERT_TRUE(scan) << c.why;
    EXPECT_EQ(scan->slots.size(), c.slots) << c.why;
    EXPECT_EQ(scan->restart_blocks, 2 * c.slots) << c.why;
    EXPECT_EQ(scan->slots[0].dc_limit, 65) << c.why;  // 1024 / 16 + 1
  }
}

// FF 00 yields one data byte FF, restart markers vanish together with a fill FF before them, and
// FF D9 ends the data. restart_starts holds offsets in the data left over: 56 is its byte 3 and 78
// its byte 4. physical_end is an offset in the stream, that of the FF of the end marker.
TEST(DctTablesTest, EntropyIndexDropsStuffingAndRestarts) {
  // data: 12 FF 00 34 FF D0 56 FF FF D1 78 FF D9
  const Bytes stream{0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD1, 0x78, 0xFF, 0xD9};
  EntropyIndex index = restart_segments(stream, 0);
  EXPECT_EQ(index.physical_end, 11u);
  EXPECT_EQ(index.logical_length, 5u);  // 12 FF 34 56 78
  EXPECT_EQ(index.restart_starts, (std::vector<uint64_t>{0, 3, 4}));
  EXPECT_EQ(index.resume, 11u);
  EXPECT_EQ(entropy_data_end(stream, 0), 11u);
}

TEST(DctTablesTest, CosineTable) {
  const std::vector<float> t = idct_cosine_table(2);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_FLOAT_EQ(t[0], 0.35355338f);
  EXPECT_NEAR(t[1], 0.35355339f, 1e-7);
  EXPECT_FLOAT_EQ(t[2], 0.35355338f);
  // The second sample at frequency 1: cos(3 * pi / 4) / 2.
  EXPECT_NEAR(t[3], -0.35355339f, 1e-7);
  // With one point the constant term is left, and its scale of 1 / sqrt(8) is the same as for two
  // points.
  EXPECT_EQ(idct_cosine_table(1), std::vector<float>{0.35355338f});
}

// The second YCbCr case has Cr 127 above neutral: red passes 255 and is clamped, green is 255 -
// 0.714 * 127 = 164. The third clamps red at 0 instead.
TEST(DctColourTest, Kernels) {
  struct Case {
    Bytes in;
    Bytes out;
  };
  const Case ycbcr[] = {
      {{128, 128, 128}, {128, 128, 128}}, {{255, 128, 255}, {255, 164, 255}}, {{0, 255, 0}, {0, 48, 225}}};
  for (const Case& c : ycbcr) {
    Bytes b = c.in;
    ycbcr_to_rgb(b);
    EXPECT_EQ(b, c.out);
  }
  // The first flag converts the colour and complements it, 128 to 127, leaving K alone. The second
  // inverts all four samples afterwards, giving 128 again and K 255 - 40 = 215.
  Bytes p{128, 128, 128, 40};
  ycck_to_cmyk(p, true, false);
  EXPECT_EQ(p, (Bytes{127, 127, 127, 40}));
  p = {128, 128, 128, 40};
  ycck_to_cmyk(p, true, true);
  EXPECT_EQ(p, (Bytes{128, 128, 128, 215}));
  // Five bytes are not whole pixels, yet inversion works byte by byte and reaches the fifth.
  p = {1, 2, 3, 4, 5};
  ycck_to_cmyk(p, false, false);
  EXPECT_EQ(p, (Bytes{1, 2, 3, 4, 5}));
  ycck_to_cmyk(p, false, true);
  EXPECT_EQ(p, (Bytes{254, 253, 252, 251, 250}));
  // Chunks: a buffer of several chunks and a short last one.
  Bytes big(3 * 4096 * 5 + 2, 0);
  // Stops before the two spare bytes, which stay 0. The last whole pixel therefore starts at size
  // - 5, where the checks below look.
  for (size_t i = 0; i + 3 <= big.size(); i += 3) big[i] = 255, big[i + 1] = 128, big[i + 2] = 255;
  ycbcr_to_rgb(big);
  EXPECT_EQ(big[big.size() - 5], 255);
  EXPECT_EQ(big[big.size() - 4], 164);
  EXPECT_EQ(big[big.size() - 1], 0);  // not a whole pixel: left alone
  invert_samples(big);
  EXPECT_EQ(big[big.size() - 1], 255);
}

}  // namespace
}  // namespace kx::dct
