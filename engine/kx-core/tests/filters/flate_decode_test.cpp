/*
 * Checks Flate decoding from the choice between zlib and raw deflate up to whole streams, with
 * damaged input, output caps and size hints. Inputs are built in memory by compressing sample
 * data, then cut, altered or prefixed, and the decoder's output is compared with the source bytes.
 * Damage in the data is expected to give an ok result holding what was decoded so far, while
 * `truncated` reports that the cap cut something off. The later tests go below flate_decode: into
 * a caller's fixed buffer, and through the stepwise Inflater, whose caller must feed back the
 * input that was not consumed.
 */
#include <gtest/gtest.h>

#include "../../src/filters/flate_internal.h"
#include "allocation_probe.h"
#include "filter_test_util.h"
#include "kx/core/filter_inflate.h"
#include "kx/core/filters.h"

namespace kx {
namespace {

using filter_test::bytes;
using filter_test::ByteVec;
using filter_test::concat;
using filter_test::deflate_bytes;

// These follow zlib's windowBits convention: 15 is a 32 KB window with zlib header and checksum,
// and the negative value is the same window with neither.
constexpr int kZlib = 15;
constexpr int kRaw = -15;

// The size test must come first, because std::equal reads prefix.size() bytes of `whole`. An empty
// prefix passes, so callers that need output check the size as well.
bool is_prefix(const ByteVec& prefix, const ByteVec& whole) {
  return prefix.size() <= whole.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

// A zlib header needs a low nibble of 8 in its first byte, and the two bytes read as one
// big-endian number must divide by 31. 78 9C is 30876 = 31 x 996 and passes; 78 9D leaves a
// remainder of 1 and counts as raw.
TEST(DeflateModeTest, HeaderTestAndWhiteSpace) {
  struct Case {
    const char* name;
    ByteVec data;
    // Number of leading bytes skipped. NUL and form feed give 0 although PDF counts them as white
    // space, since either can be the first byte of real deflate data.
    size_t start;
    DeflateMode mode;  // of the data after `start`
  };
  const Case cases[] = {
      {"default zlib header", filter_test::hex("78 9C"), 0, DeflateMode::Zlib},
      {"best-compression zlib header", filter_test::hex("78 DA"), 0, DeflateMode::Zlib},
      {"small-window zlib header", filter_test::hex("08 1D"), 0, DeflateMode::Zlib},
      {"check bits wrong", filter_test::hex("78 9D"), 0, DeflateMode::Raw},
      {"method not 8", filter_test::hex("79 9C"), 0, DeflateMode::Raw},
      {"one byte only", filter_test::hex("78"), 0, DeflateMode::Raw},
      {"line feed and CR skipped", concat(bytes("\n\r"), filter_test::hex("78 9C")), 2, DeflateMode::Zlib},
      {"tab and space skipped", concat(bytes("\t \t"), filter_test::hex("78 9C")), 3, DeflateMode::Zlib},
      {"NUL is not white space", concat(ByteVec{0}, filter_test::hex("78 9C")), 0, DeflateMode::Raw},
      {"form feed is not skipped", concat(bytes("\f"), filter_test::hex("78 9C")), 0, DeflateMode::Raw},
      {"empty", {}, 0, DeflateMode::Raw},
  };
  for (const Case& c : cases) {
    const size_t start = deflate_data_start(c.data);
    EXPECT_EQ(start, c.start) << c.name;
    // The mode is judged on the bytes after the skipped white space; judged on the whole input,
    // the line feed and tab rows would come out as raw.
    EXPECT_EQ(deflate_mode_of(std::span<const uint8_t>(c.data).subspan(start)), c.mode) << c.name;
  }
}

TEST(FlateDecodeTest, WrappersAndLeadingWhiteSpace) {
  const ByteVec text = filter_test::sample_text(50000);
  struct Case {
    const char* name;
    ByteVec input;
    ByteVec expected;
  };
  // The last three rows produce no output, yet they must be ok and not truncated: empty input is
  // not an error. The "trailing bytes" row shows that decoding stops at the stream's own end.
  const Case cases[] = {
      {"zlib", deflate_bytes(text, kZlib), text},
      {"raw deflate", deflate_bytes(text, kRaw), text},
      {"line feed and CR before zlib", concat(bytes("\n\r"), deflate_bytes(text, kZlib)), text},
      {"white space before raw", concat(bytes(" \t\r\n"), deflate_bytes(text, kRaw)), text},
      {"stored blocks (level 0)", deflate_bytes(text, kZlib, 0), text},
      {"trailing bytes after the stream end", concat(deflate_bytes(text, kZlib), bytes("garbage")), text},
      {"empty stream", deflate_bytes({}, kZlib), {}},
      {"empty input", {}, {}},
      {"white space only", bytes("\r\n"), {}},
  };
  for (const Case& c : cases) {
    Result<FilterOutput> out = flate_decode(c.input, UINT64_MAX);
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_FALSE(out->truncated) << c.name;
    EXPECT_TRUE(out->data == c.expected) << c.name << ": got " << out->data.size() << " bytes";
  }
}

// Raw deflate data whose first two bytes pass the zlib header test: a
// non-final stored block with a set padding bit and a length of 29.
TEST(FlateDecodeTest, RawDataThatLooksLikeZlibIsRetriedAsRaw) {
  const ByteVec payload = bytes("twenty-nine bytes of payload!");
  ASSERT_EQ(payload.size(), 29u);
  // As raw deflate, 08 opens the stored block, 1D 00 is the length 29 in little-endian order and
  // E2 FF its complement. As a zlib header, 08 1D is 2077 = 31 x 67 and passes. The zlib reading
  // then takes 00 as a stored block header, E2 FF as the length and "tw" as a complement that does
  // not match, so it fails before giving a byte.
  ByteVec input = filter_test::hex("08 1D 00 E2 FF");
  input = concat(input, payload);
  input = concat(input, filter_test::hex("01 00 00 FF FF"));  // empty final stored block
  // Without this the test could pass through the plain raw path and never reach the retry.
  ASSERT_EQ(deflate_mode_of(input), DeflateMode::Zlib);
  Result<FilterOutput> out = flate_decode(input, UINT64_MAX);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->data, payload);
}

TEST(FlateDecodeTest, DamagedStreamsKeepWhatWasDecoded) {
  const ByteVec text = filter_test::sample_text(200000);
  const ByteVec zlib = deflate_bytes(text, kZlib);
  const ByteVec raw = deflate_bytes(text, kRaw);
  auto cut = [](ByteVec v, size_t n) {
    v.resize(n);
    return v;
  };
  // XOR with a non-zero constant changes each byte it touches. The loop stops at the end of the
  // vector, so starting 4 bytes before the end alters just the checksum.
  auto smash = [](ByteVec v, size_t at) {
    for (size_t i = at; i < at + 64 && i < v.size(); ++i) v[i] = static_cast<uint8_t>(v[i] ^ 0x5A);
    return v;
  };
  struct Case {
    const char* name;
    ByteVec input;
    size_t at_least;  // bytes of the original that must come out first
    bool only_original_bytes;  // false: corrupt codes may decode to wrong bytes before the error shows
  };
  // The last 4 bytes of a zlib stream are its Adler-32 checksum. With it missing or wrong, the
  // whole text is still expected, because the data was complete before the check. Rows cut or
  // corrupted at half the compressed size ask for a quarter of the text, which leaves room for an
  // uneven compression ratio.
  const Case cases[] = {
      {"zlib truncated in the middle", cut(zlib, zlib.size() / 2), text.size() / 4, true},
      {"raw truncated in the middle", cut(raw, raw.size() / 2), text.size() / 4, true},
      {"zlib without its checksum", cut(zlib, zlib.size() - 4), text.size(), true},
      {"zlib with a wrong checksum", smash(zlib, zlib.size() - 4), text.size(), true},
      {"zlib corrupted in the middle", smash(zlib, zlib.size() / 2), text.size() / 4, false},
      {"raw corrupted in the middle", smash(raw, raw.size() / 2), text.size() / 4, false},
      {"zlib header only", cut(zlib, 2), 0, true},
  };
  for (const Case& c : cases) {
    Result<FilterOutput> out = flate_decode(c.input, UINT64_MAX);
    ASSERT_TRUE(out.ok()) << c.name;
    EXPECT_FALSE(out->truncated) << c.name;
    // This has to stop the test on failure, since the comparison below reads `at_least` bytes from
    // the output.
    ASSERT_GE(out->data.size(), c.at_least) << c.name;
    EXPECT_TRUE(std::equal(out->data.begin(), out->data.begin() + static_cast<long>(c.at_least), text.begin()))
        << c.name;
    // The prefix check covers the output past `at_least` too, and that nothing longer than the
    // text came out.
    if (c.only_original_bytes) {
      EXPECT_TRUE(is_prefix(out->data, text)) << c.name;
    }
  }
}

TEST(FlateDecodeTest, GarbageGivesNoError) {
  // Lengths run from 38 to 1814 bytes. Some noise may happen to decode, so the 1 MiB cap bounds
  // the output; the content is not checked, just that no error comes back.
  for (uint32_t seed = 1; seed < 50; ++seed) {
    const ByteVec noise = filter_test::sample_noise(1 + seed * 37, seed);
    Result<FilterOutput> out = flate_decode(noise, 1 << 20);
    EXPECT_TRUE(out.ok()) << seed;
  }
}

// Sizes that fit the first buffer and sizes that need several chunks.
TEST(FlateDecodeTest, CapCutsExactlyAndFlagsOnlyRealExcess) {
  for (size_t size : {size_t{1000}, size_t{300000}, size_t{3000000}}) {
    // The two larger sizes are runs of one byte, which compress to very little, so a small input
    // has to fill many output chunks.
    const ByteVec data = size > 100000 ? ByteVec(size, 'x') : filter_test::sample_text(size);
    const ByteVec input = deflate_bytes(data, kZlib);
    struct Case {
      uint64_t cap;
      bool truncated;
    };
    // For size 1000 the caps are 999, 1000, 1001, 333, 1 and 0. A cap equal to the size must not
    // set the flag, so a full output is not enough to report truncation: the decoder has to find
    // out whether another byte follows. A cap of 0 on a stream with data counts as truncated.
    const Case cases[] = {{size - 1, true}, {size, false}, {size + 1, false}, {size / 3, true}, {1, true},
                          {0, true}};
    for (const Case& c : cases) {
      Result<FilterOutput> out = flate_decode(input, c.cap);
      ASSERT_TRUE(out.ok());
      EXPECT_EQ(out->truncated, c.truncated) << size << " cap " << c.cap;
      EXPECT_EQ(out->data.size(), std::min<uint64_t>(size, c.cap)) << size << " cap " << c.cap;
      EXPECT_TRUE(is_prefix(out->data, data)) << size << " cap " << c.cap;
    }
  }
}

// Output that ends in the per-thread scratch, right at its end, just past
// it, and streams whose ratio changes after the scratch so that the size
// estimate drawn from it is too small (more chunks) or far too large.
TEST(FlateDecodeTest, OutputShapesAroundTheScratchAndTheEstimate) {
  // The "exactly" and "one byte past" rows hit their edges only while this equals the decoder's
  // scratch size, so the two must change together.
  constexpr size_t kScratch = 256 << 10;
  auto join = [](ByteVec a, const ByteVec& b) { return concat(std::move(a), b); };
  struct Case {
    const char* name;
    ByteVec data;
  };
  // In the "noise, then zeros" row the scratch sees data that hardly compresses, and 3 MiB then
  // come from a few kilobytes of input. In "zeros, then noise" the scratch sees a ratio near 1000
  // to 1 while about 1 MiB of input is still to come, so an estimate scaled by that ratio would be
  // enormous.
  const Case cases[] = {
      {"inside the scratch", filter_test::sample_text(1000)},
      {"exactly the scratch", filter_test::sample_text(kScratch)},
      {"one byte past the scratch", filter_test::sample_text(kScratch + 1)},
      {"noise, then a long run of zeros", join(filter_test::sample_noise(kScratch * 2), ByteVec(size_t{3} << 20, 0))},
      {"zeros, then noise", join(ByteVec(kScratch * 2, 0), filter_test::sample_noise(size_t{1} << 20))},
      {"text past the scratch", filter_test::sample_text(size_t{2} << 20)},
  };
  for (const Case& c : cases) {
    for (int window_bits : {kZlib, kRaw}) {
      Result<FilterOutput> out = flate_decode(deflate_bytes(c.data, window_bits), UINT64_MAX);
      ASSERT_TRUE(out.ok()) << c.name;
      EXPECT_FALSE(out->truncated) << c.name;
      EXPECT_TRUE(out->data == c.data) << c.name << ": " << out->data.size() << " bytes, expected " << c.data.size();
      // Bounds the memory a result keeps: a quarter of its size plus 64 KiB. For the 1000-byte row
      // that is 66786 bytes, so a 256 KiB buffer may not be handed out with it.
      EXPECT_LE(out->data.capacity(), out->data.size() + out->data.size() / 4 + 65536) << c.name << ": spare room";
    }
  }
}

TEST(FlateDecodeTest, DeflateBombStaysWithinItsCap) {
  // Deflate reaches at most about 1032 to 1, so 64 MiB of zeros shrink to roughly 65 KB, and the
  // next assertion confirms the input really is small.
  const ByteVec bomb = deflate_bytes(ByteVec(size_t{64} << 20, 0), kZlib, 9);
  ASSERT_LT(bomb.size(), 100000u);
  const uint64_t cap = 1 << 20;
  // The probe starts after the 64 MiB source was allocated; that allocation alone would break the
  // bound on largest().
  filter_test::AllocationProbe probe;
  Result<FilterOutput> out = flate_decode(bomb, cap);
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out->truncated);
  EXPECT_EQ(out->data.size(), cap);
  // No single allocation may exceed the cap, so neither buffer growth nor a size estimate may
  // overshoot it, even for a moment.
  EXPECT_LE(probe.largest(), cap);
}

// A wrong hint may cost time or memory but must not change the result, so the same input is
// decoded without a hint, with a hint while streaming, and with a hint in one go.
TEST(FlateDecodeTest, ExactSizeHintOnlySizesTheFirstBuffer) {
  const ByteVec data = filter_test::sample_text(100000);
  const ByteVec zlib = deflate_bytes(data, kZlib);
  ByteVec damaged = zlib;
  damaged.resize(zlib.size() * 2 / 3);
  struct Case {
    const char* name;
    const ByteVec* input;
    uint64_t cap;
    uint64_t hint;
  };
  // Hints sit below, at and above the real 100000 bytes, and caps on either side of the hint. The
  // 99000 row stands for a length counted after a PNG predictor, which leaves out one type byte
  // per row. The cut input never reaches its hint, so the output must end at the bytes decoded and
  // not at the buffer's size.
  const Case cases[] = {
      {"hint exact", &zlib, UINT64_MAX, 100000},
      {"hint too small", &zlib, UINT64_MAX, 1000},
      {"hint too large", &zlib, UINT64_MAX, 1000000},
      {"hint zero", &zlib, UINT64_MAX, 0},
      {"hint exact, cap below it", &zlib, 50000, 100000},
      {"hint exact, cap at it", &zlib, 100000, 100000},
      {"hint a little small (predictor rows)", &zlib, 200000, 99000},
      {"truncated data", &damaged, UINT64_MAX, 100000},
  };
  for (const Case& c : cases) {
    // The baseline has no hint. The two hinted runs are compared with it and not with `data`, so
    // the capped and damaged rows need no expected bytes of their own.
    Result<FilterOutput> ordinary = filters::flate_decode_with(*c.input, c.cap, false, 0, false);
    Result<FilterOutput> streamed = filters::flate_decode_with(*c.input, c.cap, true, c.hint, false);
    Result<FilterOutput> whole = filters::flate_decode_with(*c.input, c.cap, true, c.hint, true);
    ASSERT_TRUE(ordinary.ok() && streamed.ok() && whole.ok()) << c.name;
    EXPECT_TRUE(streamed->data == ordinary->data) << c.name;
    EXPECT_TRUE(whole->data == ordinary->data) << c.name;
    EXPECT_EQ(streamed->truncated, ordinary->truncated) << c.name;
    EXPECT_EQ(whole->truncated, ordinary->truncated) << c.name;
  }
}

TEST(InflateIntoTest, FixedBuffer) {
  const ByteVec data = filter_test::sample_text(10000);
  const ByteVec zlib = deflate_bytes(data, kZlib);
  ByteVec damaged = zlib;
  for (size_t i = zlib.size() / 2; i < zlib.size() / 2 + 32; ++i) damaged[i] ^= 0xA5;
  ByteVec truncated = zlib;
  truncated.resize(zlib.size() / 2);
  struct Case {
    const char* name;
    const ByteVec* input;
    DeflateMode mode;
    size_t buffer;
    size_t written;  // SIZE_MAX: some prefix, not all
    // Stays true when the buffer fills up or the input runs out; the rows that expect false are
    // those where the data cannot be decoded in the given mode.
    bool finished;
    // Tells a buffer that was just large enough from one that was too small: both end full, but
    // with 9999 bytes one byte of output is still to come.
    bool more_pending;
  };
  const Case cases[] = {
      {"buffer of the exact size", &zlib, DeflateMode::Zlib, 10000, 10000, true, false},
      {"larger buffer", &zlib, DeflateMode::Zlib, 20000, 10000, true, false},
      {"smaller buffer", &zlib, DeflateMode::Zlib, 9999, 9999, true, true},
      {"empty buffer", &zlib, DeflateMode::Zlib, 0, 0, true, true},
      {"wrong mode", &zlib, DeflateMode::Raw, 10000, 0, false, false},
      {"corrupt data", &damaged, DeflateMode::Zlib, 10000, SIZE_MAX, false, false},
      {"truncated data", &truncated, DeflateMode::Zlib, 10000, SIZE_MAX, true, false},
  };
  for (const Case& c : cases) {
    // The whole-buffer and the streaming route must report the same outcome for each row.
    for (bool whole_buffer : {true, false}) {
      ByteVec buffer(c.buffer);
      Result<InflateIntoResult> r = whole_buffer ? inflate_into(*c.input, c.mode, buffer)
                                                 : filters::inflate_into_streaming(*c.input, c.mode, buffer);
      ASSERT_TRUE(r.ok()) << c.name;
      // Where decoding breaks off depends on the compressed data, so this asks for more than 2500
      // and fewer than 10000 bytes. Just the first quarter is compared, because corrupt codes can
      // yield wrong bytes before the error shows.
      if (c.written == SIZE_MAX) {
        EXPECT_GT(r->written, data.size() / 4) << c.name;
        EXPECT_LT(r->written, data.size()) << c.name;
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<long>(data.size() / 4), data.begin()))
            << c.name;
      } else {
        EXPECT_EQ(r->written, c.written) << c.name;
        // Drops the untouched zeros behind the output, which would otherwise be compared with the
        // text.
        buffer.resize(r->written);
        EXPECT_TRUE(is_prefix(buffer, data)) << c.name;
      }
      EXPECT_EQ(r->finished, c.finished) << c.name;
      EXPECT_EQ(r->more_pending, c.more_pending) << c.name;
    }
  }
}

TEST(InflaterTest, DecodesPieceByPiece) {
  const ByteVec data = filter_test::sample_text(100000);
  const ByteVec raw = deflate_bytes(data, kRaw);
  Result<Inflater> inflater = Inflater::create(DeflateMode::Raw);
  ASSERT_TRUE(inflater.ok());
  ByteVec out;
  size_t pos = 0;
  uint8_t piece[777];
  for (;;) {
    const size_t feed = std::min<size_t>(raw.size() - pos, 100);  // small input slices, too
    Result<Inflater::Step> step = inflater->inflate(std::span(raw).subspan(pos, feed), piece);
    ASSERT_TRUE(step.ok());
    // Advances by what was consumed, not by what was offered: when `piece` fills up first, the
    // rest of the slice has to be offered again.
    pos += step->consumed;
    out.insert(out.end(), piece, piece + step->written);
    // A step that neither reads nor writes would repeat forever, so it ends the loop too, and the
    // check inside then fails the test.
    if (step->status != Inflater::Status::Ok || (step->consumed == 0 && step->written == 0)) {
      EXPECT_EQ(step->status, Inflater::Status::StreamEnd);
      break;
    }
  }
  EXPECT_TRUE(out == data);

  // Reset switches the mode and starts over.
  inflater->reset(DeflateMode::Zlib);
  const ByteVec zlib = deflate_bytes(data, kZlib);
  ByteVec whole(data.size());
  // One call with a buffer of exactly the output size must still reach StreamEnd, so the full
  // buffer may not keep the decoder from reading the end of the stream.
  Result<Inflater::Step> step = inflater->inflate(zlib, whole);
  ASSERT_TRUE(step.ok());
  EXPECT_EQ(step->status, Inflater::Status::StreamEnd);
  EXPECT_TRUE(whole == data);
}

TEST(InflaterTest, ACopyGoesOnFromTheOriginalsPlaceAndLeavesItAlone) {
  const ByteVec data = filter_test::sample_text(200000);
  const ByteVec zlib = deflate_bytes(data, kZlib);
  Result<Inflater> inflater = Inflater::create(DeflateMode::Zlib);
  ASSERT_TRUE(inflater.ok());
  // Past the 32 KB window, so the copy needs the window's history.
  ByteVec first(70000);
  Result<Inflater::Step> step = inflater->inflate(zlib, first);
  ASSERT_TRUE(step.ok());
  // The buffer must be full, so that the copy is taken in mid-stream with 130000 bytes still to
  // come.
  ASSERT_EQ(step->written, first.size());
  const size_t used = step->consumed;
  Result<Inflater> copy = inflater->copy();
  ASSERT_TRUE(copy.ok());
  // Both finish the stream alike, one after the other.
  for (Inflater* each : {&*copy, &*inflater}) {
    ByteVec rest(data.size() - first.size());
    Result<Inflater::Step> tail = each->inflate(std::span(zlib).subspan(used), rest);
    ASSERT_TRUE(tail.ok());
    EXPECT_EQ(tail->status, Inflater::Status::StreamEnd);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), data.begin() + static_cast<std::ptrdiff_t>(first.size())));
  }
}

}  // namespace
}  // namespace kx
