// A lone deflate filter counted instead of decoded: the same length, the
// same cut at the cap and the same end as the decoding reader, on sound,
// cut short and damaged data alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "filter_test_util.h"
#include "kx/core/filter_reader.h"
#include "kx/core/object.h"

namespace kx {
namespace {

using filter_test::ByteVec;
using filter_test::deflate_bytes;
using filter_test::sample_noise;
using filter_test::sample_text;

// What counting and decoding must agree on. The bytes themselves are left out, since counting is
// compared by length alone.
struct Outcome {
  bool ok = true;
  uint64_t length = 0;
  bool truncated = false;
  bool operator==(const Outcome&) const = default;
};

// Lets a failed comparison print both outcomes in words.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << (o.ok ? "ok" : "error") << " length " << o.length << (o.truncated ? " truncated" : "");
}

// Reads until a read returns 0 or fails. After an error, `length` still holds what earlier reads
// delivered, so the place of the failure is compared too.
Outcome read_all(FilterReader& reader, size_t piece) {
  Outcome out;
  std::vector<uint8_t> buffer(piece);
  for (;;) {
    Result<size_t> n = reader.read(buffer);
    if (!n.ok()) {
      out.ok = false;
      break;
    }
    if (*n == 0) break;
    out.length += *n;
  }
  // Asked for last, because a cut is known only once reading has reached it.
  out.truncated = reader.truncated();
  return out;
}

// Builds a new reader for each run, so the counted and the decoded run start from the same state
// and use the same read size.
Outcome run(const ByteVec& data, const Dict* parms, const Limits& limits, uint64_t cap, bool counted) {
  FilterReader reader(data);
  const Status added = counted ? reader.add_counted("FlateDecode", parms, limits, cap)
                               : reader.add("FlateDecode", parms, limits, cap);
  EXPECT_TRUE(added.ok());
  return read_all(reader, 4096);
}

// Bits per component are left at the PDF default of 8, so a row is colors * columns bytes: 3 * 7 =
// 21 for the PNG case below.
Dict predictor(int kind, int colors, int columns) {
  Dict d;
  d.set("Predictor", Object::from_int(kind));
  d.set("Colors", Object::from_int(colors));
  d.set("Columns", Object::from_int(columns));
  return d;
}

ByteVec zeros(size_t n) { return ByteVec(n, 0); }

TEST(DeflateCount, CountsWhatTheDecoderDecodes) {
  const ByteVec text = sample_text(60000);
  const ByteVec noise = sample_noise(20000);
  const Dict png = predictor(12, 3, 7);
  const Dict tiff = predictor(2, 1, 5);
  Limits small_rows;
  small_rows.alloc_limit = 16;  // rows of 21 bytes meet it
  struct Case {
    const char* name;
    ByteVec data;
    const Dict* parms;
    Limits limits;
    uint64_t cap;
  };
  // The text was never run through a predictor, so the PNG cases meet arbitrary row type bytes.
  // 60000 bytes are 2727 rows of 22 (type byte and 21 data bytes) with 6 left over, so the data
  // ends in a short row. The cap of 10001 falls 5 bytes into a row, since 476 * 21 = 9996.
  const std::vector<Case> cases = {
      {"text", deflate_bytes(text), nullptr, Limits{}, UINT64_MAX},
      {"text, best compression", deflate_bytes(text, 15, 9), nullptr, Limits{}, UINT64_MAX},
      {"text, raw deflate", deflate_bytes(text, -15), nullptr, Limits{}, UINT64_MAX},
      {"text, small window", deflate_bytes(text, 9), nullptr, Limits{}, UINT64_MAX},
      {"noise, stored blocks", deflate_bytes(noise, 15, 0), nullptr, Limits{}, UINT64_MAX},
      {"noise, fixed and dynamic blocks", deflate_bytes(noise, 15, 1), nullptr, Limits{}, UINT64_MAX},
      {"zeros, long matches", deflate_bytes(zeros(3 << 20)), nullptr, Limits{}, UINT64_MAX},
      {"zeros cut at the cap", deflate_bytes(zeros(1 << 20)), nullptr, Limits{}, 100000},
      {"empty stream", deflate_bytes({}), nullptr, Limits{}, UINT64_MAX},
      {"white space before the data", [&] {
         ByteVec d = {'\r', '\n', ' '};
         const ByteVec body = deflate_bytes(text);
         d.insert(d.end(), body.begin(), body.end());
         return d;
       }(), nullptr, Limits{}, UINT64_MAX},
      {"PNG predictor", deflate_bytes(text), &png, Limits{}, UINT64_MAX},
      {"PNG predictor cut at the cap", deflate_bytes(text), &png, Limits{}, 10001},
      {"TIFF predictor", deflate_bytes(text), &tiff, Limits{}, UINT64_MAX},
      {"PNG rows over the allocation limit", deflate_bytes(text), &png, small_rows, UINT64_MAX},
      {"not deflate at all", ByteVec(text.begin(), text.begin() + 3000), nullptr, Limits{}, UINT64_MAX},
  };
  for (const Case& c : cases) {
    // The decoding reader supplies the expected outcome, so no length is written down by hand.
    const Outcome decoded = run(c.data, c.parms, c.limits, c.cap, false);
    EXPECT_EQ(run(c.data, c.parms, c.limits, c.cap, true), decoded) << c.name;
    // Cut short anywhere, the stream still counts as far as it decodes.
    for (size_t cut = 0; cut < c.data.size(); cut += 1 + c.data.size() / 97) {
      // Cuts begin at 0, the empty input, and are spread evenly: a stream of 9700 bytes is cut
      // every 101 bytes, one shorter than 97 at every byte.
      const ByteVec head(c.data.begin(), c.data.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(run(head, c.parms, c.limits, c.cap, true), run(head, c.parms, c.limits, c.cap, false))
          << c.name << ", cut at " << cut;
    }
  }
}

// Damage of every kind zlib refuses (codes, block types, stored lengths,
// distances before the start, headers) lands somewhere among these.
TEST(DeflateCount, StopsWhereTheDecoderStopsOnDamagedData) {
  const std::vector<ByteVec> sound = {deflate_bytes(sample_text(3000)), deflate_bytes(sample_noise(2000), 15, 1),
                                      deflate_bytes(sample_text(2000), -15, 9), deflate_bytes(zeros(50000)),
                                      deflate_bytes(sample_noise(300), 15, 0)};
  // A fixed seed makes each run damage the same bytes, so a reported round can be repeated.
  uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of this kind of generator repeat after short periods, and the `% 2` and `% 8`
    // below would show it; the shift drops them.
    return seed >> 8;
  };
  int differing = 0;
  for (const ByteVec& base : sound) {
    for (int round = 0; round < 600; ++round) {
      ByteVec data = base;
      const int flips = 1 + static_cast<int>(next() % 3);
      for (int f = 0; f < flips; ++f) {
        const size_t at = next() % data.size();
        // Either a whole byte is replaced, which may happen to give the old value, or exactly one
        // bit is flipped.
        if (next() % 2) {
          data[at] = static_cast<uint8_t>(next());
        } else {
          data[at] ^= static_cast<uint8_t>(1u << (next() % 8));
        }
      }
      const Outcome decoded = run(data, nullptr, Limits{}, UINT64_MAX, false);
      const Outcome counted = run(data, nullptr, Limits{}, UINT64_MAX, true);
      EXPECT_EQ(counted, decoded) << "round " << round << " of a stream of " << base.size() << " bytes";
      differing += counted == decoded ? 0 : 1;
      // Ends the test at the sixth mismatch, so one fault does not print thousands of failures.
      if (differing > 5) return;
    }
  }
}

TEST(DeflateCount, ReadsNoMoreThanTheStoredBytes) {
  // 64 MiB of zeros stored in about 64 KiB: counted in some 1000 reads of
  // 64 KiB, the counter having read each stored byte once.
  const ByteVec data = deflate_bytes(zeros(64 << 20), 15, 9);
  FilterReader reader(data);
  ASSERT_TRUE(reader.add_counted("FlateDecode", nullptr, Limits{}, UINT64_MAX).ok());
  const Outcome counted = read_all(reader, 64 << 10);
  EXPECT_EQ(counted, (Outcome{true, 64 << 20, false}));
  // The upper bound would fail if any stored byte were read twice, the lower one if the counter
  // stopped before the end of the data.
  EXPECT_LE(reader.counted_input(), data.size());
  EXPECT_GE(reader.counted_input(), data.size() - 4);  // all but zlib's checksum
}

TEST(DeflateCount, OnlyALoneDeflateFilterIsCounted) {
  const ByteVec data = deflate_bytes(sample_text(100));
  FilterReader lzw(data);
  EXPECT_FALSE(lzw.add_counted("LZWDecode", nullptr, Limits{}, UINT64_MAX).ok());
  FilterReader second(data);
  // A first filter of any decoding kind takes away the right to count: the deflate data would then
  // be that filter's output and not the stored bytes.
  ASSERT_TRUE(second.add("ASCIIHexDecode", nullptr, Limits{}, UINT64_MAX).ok());
  EXPECT_FALSE(second.add_counted("FlateDecode", nullptr, Limits{}, UINT64_MAX).ok());
}

}  // namespace
}  // namespace kx
