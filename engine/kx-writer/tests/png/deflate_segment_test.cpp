/*
 * Checks that DEFLATE segments compressed separately can be appended to one buffer and read as a
 * single stream. A non-final segment must end on a byte boundary with no final block, and the last
 * one closes the stream. The helpers make repeatable input, compress it directly with libdeflate
 * as the size and byte reference, and wrap the joined segments as zlib data so that `inflate_all`
 * can decode them. The stored-block writer and the Huffman decode tables are also tested on their
 * own.
 */
#include "kx/writer/deflate_segment.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <random>

#include "kx/writer/png_encoder.h"
#include "png_test_util.h"

namespace kx {
namespace {

using Bytes8 = std::vector<uint8_t>;

// The same arguments give the same bytes on every run. Only kinds 0 and 2 draw random numbers, so
// the seed makes no difference to the text and the runs.
Bytes8 sample_data(size_t n, uint32_t seed, int kind) {
  std::mt19937 rng(seed);
  Bytes8 d(n);
  for (size_t i = 0; i < n; ++i) {
    switch (kind) {
      case 0: d[i] = static_cast<uint8_t>(rng()); break;                     // noise
      case 1: d[i] = static_cast<uint8_t>("the quick brown fox "[i % 20]); break;  // text
      case 2: d[i] = static_cast<uint8_t>((rng() % 8 == 0) ? rng() : 0); break;     // sparse
      default: d[i] = static_cast<uint8_t>(i / 300); break;                   // runs
    }
  }
  return d;
}

// `inputs` must be the uncompressed segments in the order they were appended to `raw`, because the
// trailing Adler-32 covers the uncompressed data. It starts at 1, the checksum of no data, and is
// joined segment by segment, then stored high byte first.
Bytes8 zlib_wrap(const Bytes8& raw, const std::vector<Bytes8>& inputs) {
  Bytes8 z = {0x78, 0x01};
  z.insert(z.end(), raw.begin(), raw.end());
  uint32_t adler = 1;
  for (const auto& in : inputs) adler = adler32_combine(adler, libdeflate_adler32(1, in.data(), in.size()), in.size());
  for (int s = 24; s >= 0; s -= 8) z.push_back(static_cast<uint8_t>(adler >> s));
  return z;
}

Bytes8 libdeflate_stream(int level, const Bytes8& data) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  // With the bound as capacity the compressor cannot run out of room; the buffer is then cut to
  // the length it returns.
  Bytes8 out(libdeflate_deflate_compress_bound(c, data.size()));
  out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(c);
  return out;
}

TEST(DeflateSegment, EmptyNonFinalSegmentIsTwoEmptyStoredBlocks) {
  DeflateSlot slot(6);
  Bytes8 out = {0xAA};
  ASSERT_TRUE(deflate_segment(slot, {}, false, out).ok());
  // The 0xAA already in `out` must survive, since segments are appended. Each empty stored block
  // is a zero header byte, length 0 and its complement 0xFFFF.
  EXPECT_EQ(out, (Bytes8{0xAA, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF}));
}

TEST(DeflateSegment, StoredNonFinalSegmentClearsTheFinalBitAndEndsAligned) {
  DeflateSlot slot(0);
  const Bytes8 data = {1, 2, 3};
  Bytes8 out;
  ASSERT_TRUE(deflate_segment(slot, data, false, out).ok());
  // Header 0x00 (stored, not final), length 3, its complement 0xFFFC and the data, then an empty
  // stored block.
  EXPECT_EQ(out, (Bytes8{0x00, 0x03, 0x00, 0xFC, 0xFF, 1, 2, 3, 0x00, 0x00, 0x00, 0xFF, 0xFF}));
  // Blocks of at most 65,535 bytes.
  Bytes8 big(70000, 7), stored;
  ASSERT_TRUE(write_stored_blocks(big, true, stored).ok());
  // 70000 bytes split into 65535 + 4465, with five header bytes for each block. Only the second
  // header, at 5 + 65535, has the final bit.
  EXPECT_EQ(stored.size(), 70000u + 10);
  EXPECT_EQ(stored[0], 0x00);
  EXPECT_EQ(stored[5 + 65535], 0x01);
}

TEST(DeflateSegment, FinalSegmentIsExactlyLibdeflatesStream) {
  for (int level : {1, 4, 6, 9}) {
    const Bytes8 data = sample_data(50000, 3, 1);
    DeflateSlot slot(static_cast<uint8_t>(level));
    Bytes8 out;
    ASSERT_TRUE(deflate_segment(slot, data, true, out).ok());
    EXPECT_EQ(out, libdeflate_stream(level, data));
  }
}

// Segments of every level and kind of data, joined, inflate to their inputs;
// a non-final segment is libdeflate's stream plus at most five bytes, so the
// walk never gave up and stored the data.
TEST(DeflateSegment, SegmentsConcatenateIntoOneStreamAtEveryLevel) {
  int segments = 0;
  for (int level = 0; level <= 9; ++level) {
    for (int kind = 0; kind < 4; ++kind) {
      for (uint32_t seed = 1; seed <= 6; ++seed) {
        // The three inputs differ in kind and size, so neighbouring segments carry different sorts
        // of data across each join.
        std::vector<Bytes8> inputs = {sample_data(1000 * seed + 17 * kind, seed, kind),
                                      sample_data(7 + seed * 3, seed + 10, (kind + 1) % 4),
                                      sample_data(20000 + seed, seed + 20, (kind + 2) % 4)};
        DeflateSlot slot(static_cast<uint8_t>(level));
        Bytes8 raw;
        for (size_t i = 0; i < inputs.size(); ++i) {
          const size_t before = raw.size();
          ASSERT_TRUE(deflate_segment(slot, inputs[i], i + 1 == inputs.size(), raw).ok());
          // Level 0 has no compressed stream to measure against, and the final segment gets no
          // added bytes.
          if (level > 0 && i + 1 < inputs.size()) {
            EXPECT_LE(raw.size() - before, libdeflate_stream(level, inputs[i]).size() + 5)
                << "level " << level << " kind " << kind << " seed " << seed;
            ++segments;
          }
        }
        bool ok = false;
        const Bytes8 joined = png_test::inflate_all(zlib_wrap(raw, inputs), false, ok);
        ASSERT_TRUE(ok) << "level " << level << " kind " << kind << " seed " << seed;
        Bytes8 expected;
        for (const auto& in : inputs) expected.insert(expected.end(), in.begin(), in.end());
        EXPECT_EQ(joined, expected);
      }
    }
  }
  // Levels 1 to 9, 4 kinds, 6 seeds and 2 non-final segments give 432 comparisons; the count shows
  // that the size check really ran.
  EXPECT_GT(segments, 400);
}

TEST(DeflateSegment, DecodeTablesRefuseOverSubscribedAndOverlongCodes) {
  // Three 1-bit codes need 3/2 of the code space; the next case has a length of 16, above
  // DEFLATE's limit of 15.
  EXPECT_FALSE(build_decode_table(Bytes8{1, 1, 1}).has_value());
  EXPECT_FALSE(build_decode_table(Bytes8{16, 1}).has_value());
  const auto empty = build_decode_table(Bytes8{0, 0, 0});
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->entries.size(), 2u);
  // A complete code: A 2 bits, B 1 bit, C 3, D 3 (RFC 1951's example shape).
  const auto t = build_decode_table(Bytes8{2, 1, 3, 3});
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->max_length, 3u);
  // B is code 0 (1 bit): every even index.
  for (size_t i = 0; i < 8; i += 2) EXPECT_EQ(t->entries[i], (1u | (1u << 4)));
}

// Short streams end with a code close to the last appended bit: the walk
// must not ask for bits past the end that the code does not use.
TEST(DeflateSegment, ShortSegmentsWhoseLastCodeEndsNearTheEndStayCompressed) {
  for (int level = 1; level <= 9; ++level) {
    for (size_t n = 1; n <= 64; ++n) {
      const Bytes8 data = sample_data(n, static_cast<uint32_t>(n), n % 2 ? 1 : 0);
      DeflateSlot slot(static_cast<uint8_t>(level));
      Bytes8 raw;
      ASSERT_TRUE(deflate_segment(slot, data, false, raw).ok());
      EXPECT_LE(raw.size(), libdeflate_stream(level, data).size() + 5) << "level " << level << " length " << n;
      // A non-final segment does not end the stream, so a one-byte final segment is needed before
      // it can be inflated.
      const Bytes8 tail = {9};
      ASSERT_TRUE(deflate_segment(slot, tail, true, raw).ok());
      bool ok = false;
      Bytes8 expected = data;
      expected.push_back(9);
      EXPECT_EQ(png_test::inflate_all(zlib_wrap(raw, {data, tail}), false, ok), expected);
      EXPECT_TRUE(ok);
    }
  }
}

}  // namespace
}  // namespace kx
