// The streamed filter chain against the buffered one: the same bytes, the
// same errors and warnings, whatever the size of the reads; and what a
// streamed bomb costs (work per read, heap held). One outcome differs on
// purpose: a predictor's input above the allocation limit fails the
// buffered chain, which needs it in one buffer, and not the streamed one,
// which holds a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../filters/filter_test_util.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/stream_decoder.h"
#include "kx/testing/heap_hooks.h"
#include "stream_fixtures.h"

namespace kx {
namespace {
namespace stream_decoder_test {

using stream_test::bytes;
using stream_test::ByteVec;
using stream_test::deflate;
using stream_test::hex_of;
using stream_test::make_stream;
using stream_test::MapContext;

// The streamed path is measured in 64-bit sizes throughout, so this unit is 64-bit as well and
// products such as 256 * kMiB are formed without narrowing.
constexpr uint64_t kMiB = uint64_t{1} << 20;

// What one run leaves behind, in a form both runners can fill so that the test can compare field
// by field. An empty error stands for success; after a failure data is empty from either runner,
// and the warnings given up to then are kept.
struct Outcome {
  ByteVec data;
  std::string error;
  std::string image_filter;
  std::vector<std::string> warnings;
};

// The reference run: the whole chain in one call. The context is new for each run, so warnings of
// one case cannot leak into the next. The chain is unwrapped without a check, so a case's
// dictionary has to describe a chain that can be read.
Outcome buffered(const Stream& stream, const Limits& limits, uint64_t ceiling) {
  MapContext ctx;
  ctx.limits_value = limits;
  Outcome out;
  const FilterChain chain = read_filter_chain(ctx, stream.dict).value();
  Result<DecodedStream> decoded = run_filter_chain(ctx, stream, chain, ceiling, false);
  if (decoded.ok()) {
    const Bytes span = decoded->data.span();
    out.data.assign(span.begin(), span.end());
    if (decoded->image_filter) out.image_filter = decoded->image_filter->name.view();
  } else {
    out.error = decoded.error().to_string();
  }
  out.warnings = ctx.warnings;
  return out;
}

// The run under test: the same chain drained through a buffer of `piece` bytes. The loop ends on
// finished() or an error and not on a read of zero bytes, so a read that does work without handing
// out data does not end it.
Outcome streamed(const Stream& stream, const Limits& limits, uint64_t ceiling, size_t piece) {
  MapContext ctx;
  ctx.limits_value = limits;
  Outcome out;
  const FilterChain chain = read_filter_chain(ctx, stream.dict).value();
  StreamDecoder decoder(ctx, stream, chain, ceiling);
  std::vector<uint8_t> buf(piece);
  while (!decoder.finished()) {
    Result<size_t> n = decoder.read(buf);
    if (!n.ok()) {
      out.error = n.error().to_string();
      // Earlier reads may already have handed out bytes before the error shows up, while the
      // buffered run has no data at all after a failure. Without the clear, a correct error would
      // be reported as a data mismatch.
      out.data.clear();
      break;
    }
    // Just the first *n bytes belong to this read; the rest of the buffer still holds bytes of
    // earlier reads.
    out.data.insert(out.data.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(*n));
  }
  if (decoder.image_filter()) out.image_filter = decoder.image_filter()->name.view();
  out.warnings = ctx.warnings;
  return out;
}

// Takes `a` by value and appends to that copy, so the inputs shared between cases stay as they
// are.
ByteVec joined(ByteVec a, const ByteVec& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(StreamDecoder, SameOutcomeAsTheBufferedChain) {
  const ByteVec text = filter_test::sample_text(200000);
  const ByteVec noise = filter_test::sample_noise(70000);
  const ByteVec deflated = deflate(text);
  // 3 MiB of output from a small input: it passes the 1 MiB limit of `small` while decoding,
  // although the compressed data is nowhere near it.
  const ByteVec zeros = stream_test::deflate_zeros(3 * kMiB);
  // Four rows of 3 bytes for the predictors: PNG types 0-4 in turn, and plain rows.
  const ByteVec png_rows = filter_test::hex("00 01 02 03  01 01 01 01  02 05 05 05  03 10 20 30  04 07 08 09  02 01");
  // Traced: 02 copies three bytes (abc), FE repeats 7A 257 - 254 = 3 times, 00 copies one byte
  // (A), 81 repeats 00 257 - 129 = 128 times, and 80 ends the data. That makes 135 bytes, with 55
  // 55 lying past the end mark.
  const ByteVec run_length = filter_test::hex("02 61 62 63  FE 7A  00 41  81 00  80  55 55");
  // 100 x 100 samples of one 8-bit component need 10000 bytes, far fewer than the 200000 of the
  // text, so the image cases have something to cut.
  const std::string image = "/Subtype /Image /Width 100 /Height 100 /ColorSpace /DeviceGray /BitsPerComponent 8";
  Limits small;
  small.byte_limit = kMiB;
  struct Case {
    const char* why;
    std::string dict;
    ByteVec data;
    // Cases that leave out the last two fields run with the default limits and with no ceiling.
    Limits limits = {};
    uint64_t ceiling = UINT64_MAX;
  };
  // Some inputs are sized to hit one stage. The PNG data is 22 bytes in rows of 4 (a type byte and
  // three columns), so it ends with 2 bytes of an incomplete row. In the run-length limit case,
  // 40000 bytes of 0x81 are 20000 pairs of 128 bytes each: 2560000 bytes, above 1 MiB, while the
  // deflate stage in front stays well below it.
  const Case cases[] = {
      {"no filter", "<< >>", bytes("stored as it is")},
      {"deflate", "<< /Filter /FlateDecode >>", deflated},
      {"raw deflate after white space", "<< /Filter /Fl >>", joined(bytes(" \r\n\t"), deflate(text, true))},
      {"only white space", "<< /Filter /Fl >>", bytes(" \n ")},
      {"one byte", "<< /Filter /Fl >>", bytes("x")},
      {"deflate cut short keeps what came", "<< /Filter /Fl >>", ByteVec(deflated.begin(), deflated.begin() + 3000)},
      {"damage after some output", "<< /Filter /Fl >>",
       joined(ByteVec(deflated.begin(), deflated.begin() + 3000), ByteVec(300, 0xFF))},
      {"not deflate in either mode", "<< /Filter /Fl >>", ByteVec(5000, 0xFF)},
      {"zlib header over raw data: the other mode", "<< /Filter /Fl >>", joined(bytes("\x78\x9c"), bytes("garbage"))},
      {"incompressible", "<< /Filter /Fl >>", deflate(noise)},
      {"PNG predictor", "<< /Filter /Fl /DecodeParms << /Predictor 12 /Columns 3 >> >>", deflate(png_rows)},
      {"TIFF predictor", "<< /Filter /Fl /DecodeParms << /Predictor 2 /Columns 5 /Colors 2 >> >>", deflated},
      {"TIFF predictor, 16 bits", "<< /Filter /Fl /DP << /Predictor 2 /Columns 7 /BitsPerComponent 16 >> >>",
       deflated},
      {"unknown predictor number passes through", "<< /Filter /Fl /DecodeParms << /Predictor 5 >> >>", deflated},
      {"long PNG rows", "<< /Filter /Fl /DecodeParms << /Predictor 15 /Columns 70000 /Colors 3 >> >>", deflated},
      {"run-length", "<< /Filter /RL >>", run_length},
      {"run-length after hex", "<< /Filter [/AHx /RunLengthDecode] >>", bytes(hex_of(run_length))},
      {"run-length cut short", "<< /Filter /RL >>", filter_test::hex("05 41 42  ")},
      {"repeat without its byte", "<< /Filter /RL >>", filter_test::hex("02 41 42 43 FD")},
      {"hex then deflate with a predictor", "<< /Filter [/AHx /Fl] /DP [null << /Predictor 12 /Columns 3 >>] >>",
       bytes(hex_of(deflate(png_rows)))},
      {"deflate twice", "<< /Filter [/Fl /Fl] >>", deflate(deflated)},
      {"LZW, base-85 and crypt in the chain", "<< /Filter [/Crypt /A85 /LZW] >>", bytes("J..)6T`?p&<!J9%_[umg\"B7~>")},
      {"stops in front of DCT", "<< /Filter [/Fl /DCTDecode] >>", deflated},
      {"unknown filter after deflate", "<< /Filter [/Fl /Bogus] >>", deflated},
      {"image cut at its size", "<< /Filter /Fl " + image + " >>", deflated},
      {"image with a predictor", "<< /Filter /Fl /DecodeParms << /Predictor 12 /Columns 100 >> " + image + " >>",
       deflated},
      {"byte limit: an error", "<< /Filter /Fl >>", zeros, small},
      {"ceiling: cut silently", "<< /Filter /Fl >>", zeros, {}, 1000},
      {"ceiling on the second filter", "<< /Filter [/Fl /Fl] >>", deflate(zeros), {}, 5000},
      {"byte limit on the second filter", "<< /Filter [/Fl /Fl] >>", deflate(zeros), small},
      {"byte limit on run-length", "<< /Filter [/Fl /RL] >>", deflate(ByteVec(40000, 0x81)), small},
      {"byte limit on the predictor's filter", "<< /Filter /Fl /DP << /Predictor 10 /Columns 9 >> >>", zeros,
       small},
  };
  for (const Case& c : cases) {
    const Stream stream = make_stream(c.dict, c.data);
    const Outcome want = buffered(stream, c.limits, c.ceiling);
    // Small odd pieces end in the middle of rows, runs and 16-bit samples, so state has to survive
    // from one read to the next; the large ones can take in many rows at once.
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, size_t{1} << 16}) {
      if (piece == 1 && want.data.size() > 100000) continue;  // slow and adds nothing
      const Outcome got = streamed(stream, c.limits, c.ceiling, piece);
      EXPECT_EQ(got.error, want.error) << c.why << ", pieces of " << piece;
      // The size is checked on its own because the comparison of the contents below reports no
      // more than true or false.
      EXPECT_EQ(got.data.size(), want.data.size()) << c.why << ", pieces of " << piece;
      EXPECT_TRUE(got.data == want.data) << c.why << ", pieces of " << piece;
      EXPECT_EQ(got.image_filter, want.image_filter) << c.why;
      EXPECT_EQ(got.warnings, want.warnings) << c.why;
    }
  }
}

// A 256 MiB cut with its warning: the cap of the second filter depends on
// the size of its input, which is counted on a second pass of the first.
TEST(StreamDecoder, BombOfTwoFiltersIsCutWithOneWarning) {
  // Fully decoded this would be 300 MiB, so the 256 MiB cut has to take effect. The ceiling passed
  // below is UINT64_MAX, so the cut cannot come from there.
  const Stream stream = make_stream("<< /Filter [/Fl /Fl] >>", stream_test::zero_bomb());
  MapContext ctx;
  const FilterChain chain = read_filter_chain(ctx, stream.dict).value();
  StreamDecoder decoder(ctx, stream, chain, UINT64_MAX);
  std::vector<uint8_t> piece(1 << 16);
  uint64_t total = 0, reads = 0, most_work_per_read = 0;
  // Measured once the stream, the decoder and the buffer exist, so what they hold already is part
  // of the baseline. Resetting the peak keeps the building of the bomb out of the figure.
  const int64_t start = kx::testing::heap_live_bytes();
  kx::testing::reset_heap_peak();
  while (!decoder.finished()) {
    // work() is a running total; the difference across one call is what that read cost.
    const uint64_t before = decoder.work();
    Result<size_t> n = decoder.read(piece);
    ASSERT_TRUE(n.ok()) << n.error().to_string();
    total += *n;
    ++reads;
    most_work_per_read = std::max(most_work_per_read, decoder.work() - before);
  }
  // Taken before the checks, because the strings they build are heap allocations too.
  const int64_t peak = kx::testing::heap_peak_bytes() - start;
  EXPECT_EQ(total, 256 * kMiB);
  EXPECT_EQ(ctx.warnings, std::vector<std::string>{"stream decoding to more than 256 MiB was truncated"});
  // Each read hands out, counts or passes over at most one piece, and
  // nothing decoded is held beyond the pieces and the inflaters' windows.
  EXPECT_LE(most_work_per_read, 1u << 16);
  // 268435456 bytes in pieces of 65536 need at least 4096 reads. It is a lower bound because reads
  // that count or pass over data hand out nothing.
  EXPECT_GE(reads, 256 * kMiB / (1 << 16));
  EXPECT_LE(peak, int64_t{1} << 20) << "peak live heap while streaming a 256 MiB bomb";
}

}  // namespace stream_decoder_test
}  // namespace
}  // namespace kx
