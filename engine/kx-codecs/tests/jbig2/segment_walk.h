// A test-only reader of JBIG2 segment lists (embedded, or a file whose
// header says sequential), to reach the region data inside corpus streams.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kx/testing/tools.h"

namespace kx::jbig2::test {

// `data` is a view into the buffer given to walk_segments, so that buffer must outlive the
// segment; `referred` is its own copy.
struct WalkedSegment {
  uint32_t number = 0;
  uint8_t type = 0;
  std::vector<uint32_t> referred;
  std::span<const uint8_t> data;
};

inline uint32_t be32(std::span<const uint8_t> d, size_t at) {
  return uint32_t{d[at]} << 24 | uint32_t{d[at + 1]} << 16 | uint32_t{d[at + 2]} << 8 | d[at + 3];
}

inline std::vector<WalkedSegment> walk_segments(std::span<const uint8_t> d) {
  std::vector<WalkedSegment> out;
  size_t p = 0;
  const uint8_t signature[8] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};
  // The 9 bytes are signature and flags. With flag bit 1 clear, a 4-byte page count follows, so
  // segments start at 13.
  if (d.size() >= 9 && std::equal(signature, signature + 8, d.begin())) p = (d[8] & 2) != 0 ? 9 : 13;
  // 11 bytes is the shortest header: number 4, flags 1, count 1, page 1, length 4.
  while (p + 11 <= d.size()) {
    WalkedSegment s;
    s.number = be32(d, p);
    const uint8_t flags = d[p + 4];
    s.type = flags & 63;
    uint32_t count = d[p + 5] >> 5;
    size_t q = p + 6;
    if (count == 7) {
      count = be32(d, p + 5) & 0x1FFFFFFF;
      // The long form has a 4-byte count, then one bit per referred segment plus one, rounded up
      // to bytes: 5 segments take 1 byte, 8 take 2.
      q = p + 9 + (count + 8) / 8;
    }
    // The width follows this segment's own number: 256 gives 1 byte, 257 gives 2, 65537 gives 4.
    const size_t size = s.number <= 256 ? 1 : s.number <= 65536 ? 2 : 4;
    for (uint32_t i = 0; i < count; ++i, q += size) {
      uint32_t r = 0;
      for (size_t k = 0; k < size; ++k) r = r << 8 | d[q + k];
      s.referred.push_back(r);
    }
    q += (flags & 0x40) != 0 ? 4 : 1;
    const uint32_t length = be32(d, q);
    q += 4;
    // A declared length of 30 with 20 bytes left gives 20.
    const size_t n = length == 0xFFFFFFFF ? d.size() - q : std::min<size_t>(length, d.size() - q);
    s.data = d.subspan(q, n);
    out.push_back(s);
    // An unknown length took all the remaining input, so no next header can be located.
    if (s.type == 51 || length == 0xFFFFFFFF) break;
    p = q + n;
  }
  return out;
}

// The raw bytes of object `object` of a corpus PDF (through qpdf, which
// decrypts), or nullopt without qpdf.
inline std::optional<std::vector<uint8_t>> corpus_stream(const std::string& pdf, int object,
                                                          const std::string& password = "") {
  std::vector<std::string> argv{"timeout", "60", "qpdf"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back("--show-object=" + std::to_string(object));
  argv.push_back("--raw-stream-data");
  argv.push_back(pdf);
  const std::optional<kx::testing::ToolOutput> run = kx::testing::run_tool(argv);
  if (!run || run->exit_code != 0) return std::nullopt;
  return std::vector<uint8_t>(run->out.begin(), run->out.end());
}

}  // namespace kx::jbig2::test
