// The streaming filter chain against the whole-buffer decoders: the same
// bytes and the same truncation, whatever the size of the reads.
#include "kx/core/filter_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_test_util.h"
#include "kx/core/filters.h"
#include "kx/core/object.h"

namespace kx {
namespace {
namespace filter_reader_test {

using filter_test::bytes;
using filter_test::ByteVec;
using filter_test::concat;
using filter_test::deflate_bytes;
using filter_test::lzw_encode;
using filter_test::png_filter;
using filter_test::sample_text;
using filter_test::tiff_filter;

// Without `parms` the filter is given a null dictionary, which differs from passing an empty one.
struct Step {
  std::string name;
  std::optional<Dict> parms;
};

Dict predictor_parms(int predictor, int colors, int bits, int columns) {
  Dict d;
  d.set("Predictor", Object::from_int(predictor));
  d.set("Colors", Object::from_int(colors));
  d.set("BitsPerComponent", Object::from_int(bits));
  d.set("Columns", Object::from_int(columns));
  return d;
}

// Starts a new line after every 30 bytes (60 digits) and writes no '>', so the decoder has to stop
// at the end of the input.
ByteVec to_hex(const ByteVec& data) {
  static const char* digits = "0123456789abcdef";
  ByteVec out;
  for (size_t i = 0; i < data.size(); ++i) {
    out.push_back(static_cast<uint8_t>(digits[data[i] >> 4]));
    out.push_back(static_cast<uint8_t>(digits[data[i] & 15]));
    if (i % 30 == 29) out.push_back('\n');
  }
  return out;
}

// The chain run filter by filter through `run_filter`, as the pipeline does.
FilterOutput whole(const ByteVec& input, const std::vector<Step>& chain, uint64_t cap) {
  // With an empty chain the input comes back unchanged and not truncated, which is the "no filter"
  // case.
  FilterOutput out{input, false};
  for (const Step& s : chain) {
    // Each filter gets the complete output of the one before it, and the cap applies to each step
    // separately.
    Result<FilterOutput> next = run_filter(s.name, s.parms ? &*s.parms : nullptr, out.data, Limits{}, cap);
    EXPECT_TRUE(next.ok());
    // Saved before `out` is replaced: the next result tells only of its own cut, yet a cut in any
    // step must show at the end.
    const bool truncated = out.truncated;
    out = std::move(next).value();
    out.truncated = out.truncated || truncated;
  }
  return out;
}

FilterOutput streamed(const ByteVec& input, const std::vector<Step>& chain, uint64_t cap, size_t piece) {
  FilterReader reader(input);
  // Filters are added in decoding order, the first one reading the stored input.
  for (const Step& s : chain) EXPECT_TRUE(reader.add(s.name, s.parms ? &*s.parms : nullptr, Limits{}, cap).ok());
  FilterOutput out;
  // `piece` is the most a single read can return; a read may return less, so only the first *n
  // bytes are appended.
  std::vector<uint8_t> buffer(piece);
  for (;;) {
    Result<size_t> n = reader.read(buffer);
    EXPECT_TRUE(n.ok());
    if (!n.ok() || *n == 0) break;
    out.data.insert(out.data.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*n));
  }
  // Read after the loop, when the chain has run to its end.
  out.truncated = reader.truncated();
  return out;
}

TEST(FilterReaderTest, MatchesTheWholeBufferDecoders) {
  const ByteVec text = sample_text(200000);
  const ByteVec rows = sample_text(6 * 1000, 3);
  // Half of a sound stream, so decoding begins well and then runs out of input.
  const ByteVec damaged = [&] {
    ByteVec d = deflate_bytes(text);
    d.resize(d.size() / 2);
    return d;
  }();
  Dict early_zero;
  early_zero.set("EarlyChange", Object::from_int(0));
  struct Case {
    const char* why;
    ByteVec input;
    std::vector<Step> chain;
    uint64_t cap;
  };
  // "Deflate ending at the cap" has a cap equal to the output size, the border between whole and
  // cut. In the run-length data, 02 copies 3 bytes, FE repeats 44 257 - 254 = 3 times, 81 repeats
  // 7A 128 times, and 80 ends the data before the last 41. The capped one would give 256 bytes and
  // stops at 200, inside the second run. The short PNG row comes from 5996 bytes in rows of 30:
  // 199 full rows and 26 bytes.
  const Case cases[] = {
      {"no filter", text, {}, UINT64_MAX},
      {"deflate", deflate_bytes(text), {{"FlateDecode", {}}}, UINT64_MAX},
      {"raw deflate after white space", concat(bytes("\r\n "), deflate_bytes(text, -15)), {{"Fl", {}}}, UINT64_MAX},
      {"deflate cut in the middle", damaged, {{"FlateDecode", {}}}, UINT64_MAX},
      {"deflate cut at the cap", deflate_bytes(text), {{"FlateDecode", {}}}, 100000},
      {"deflate ending at the cap", deflate_bytes(text), {{"FlateDecode", {}}}, text.size()},
      {"PNG predictor 12", deflate_bytes(png_filter(rows, 6, 1, {0, 1, 2, 3, 4})),
       {{"FlateDecode", predictor_parms(12, 1, 8, 6)}}, UINT64_MAX},
      {"PNG predictor, three colours, short last row", deflate_bytes(png_filter(ByteVec(rows.begin(), rows.end() - 4), 30, 3, {4, 1, 3})),
       {{"FlateDecode", predictor_parms(15, 3, 8, 10)}}, UINT64_MAX},
      {"TIFF predictor", deflate_bytes(tiff_filter(rows, 12, 3, 8, 4)), {{"FlateDecode", predictor_parms(2, 3, 8, 4)}},
       UINT64_MAX},
      {"TIFF predictor, 4-bit samples", deflate_bytes(tiff_filter(rows, 3, 1, 4, 6)),
       {{"FlateDecode", predictor_parms(2, 1, 4, 6)}}, UINT64_MAX},
      {"LZW", lzw_encode(text), {{"LZWDecode", {}}}, UINT64_MAX},
      {"LZW, early change 0", lzw_encode(text, {0, true, true}), {{"LZW", early_zero}}, UINT64_MAX},
      {"LZW cut at the cap", lzw_encode(text), {{"LZWDecode", {}}}, 12345},
      {"LZW with a PNG predictor", lzw_encode(png_filter(rows, 6, 1, {2})), {{"LZWDecode", predictor_parms(12, 1, 8, 6)}},
       UINT64_MAX},
      {"run-length", filter_test::hex("02 41 42 43 FE 44 05 31 32 33 34 35 36 81 7A 80 41"), {{"RunLengthDecode", {}}},
       UINT64_MAX},
      {"run-length, short literal at the end", filter_test::hex("05 41 42"), {{"RL", {}}}, UINT64_MAX},
      {"run-length cut at the cap", filter_test::hex("81 7A 81 7B"), {{"RL", {}}}, 200},
      {"hex with an odd digit", bytes("61 62 6>77"), {{"ASCIIHexDecode", {}}}, UINT64_MAX},
      {"hex without the end", bytes("<616 2 63"), {{"AHx", {}}}, UINT64_MAX},
      {"base-85 with z and a short group", bytes("<~87cURD]j7BEbo80z9jqo~>"), {{"ASCII85Decode", {}}}, UINT64_MAX},
      {"hex then deflate", to_hex(deflate_bytes(text)), {{"AHx", {}}, {"Fl", {}}}, UINT64_MAX},
      {"deflate then hex", deflate_bytes(bytes("48656c6c6f2077 6f726c64>ignored")), {{"Fl", {}}, {"AHx", {}}},
       UINT64_MAX},
      {"crypt passes through", deflate_bytes(text), {{"Crypt", {}}, {"Fl", {}}}, UINT64_MAX},
  };
  for (const Case& c : cases) {
    const FilterOutput expected = whole(c.input, c.chain, c.cap);
    // One byte and 7 bytes split rows, codes and groups at odd places, 4096 is an ordinary buffer,
    // and 1 MiB is larger than any output here.
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, size_t{1} << 20}) {
      // One-byte reads take a call per byte, so they are left to the small outputs.
      if (piece == 1 && expected.data.size() > 20000) continue;
      const FilterOutput got = streamed(c.input, c.chain, c.cap, piece);
      EXPECT_EQ(got.data, expected.data) << c.why << ", reads of " << piece;
      EXPECT_EQ(got.truncated, expected.truncated) << c.why << ", reads of " << piece;
    }
  }
}

TEST(FilterReaderTest, UnknownAndImageFiltersAreUnsupported) {
  const ByteVec data = bytes("abc");
  for (const char* name : {"DCTDecode", "JBIG2Decode", "Nonsense"}) {
    FilterReader reader(data);
    // The refusal comes when the filter is added, before any data is read, and a made-up name gets
    // the same kind of error as an image filter.
    Status s = reader.add(name, nullptr, Limits{}, UINT64_MAX);
    ASSERT_FALSE(s.ok()) << name;
    EXPECT_EQ(s.error().kind(), ErrorKind::Unsupported) << name;
  }
}

// Reading the start of a bomb costs the start only.
TEST(FilterReaderTest, ReadsOnlyAsFarAsAsked) {
  const ByteVec bomb = deflate_bytes(ByteVec(size_t{64} << 20, 0), 15, 9);
  FilterReader reader(bomb);
  ASSERT_TRUE(reader.add("FlateDecode", nullptr, Limits{}, UINT64_MAX).ok());
  std::vector<uint8_t> piece(100);
  // The first read fills the whole buffer, although the stream would decode to 64 MiB.
  ASSERT_EQ(reader.read(piece).value(), 100u);
  // Stopping early is the caller's choice and does not count as truncation.
  EXPECT_FALSE(reader.truncated());
}

}  // namespace filter_reader_test
}  // namespace
}  // namespace kx
