/*
 * Cuts a byte string into segments, each holding a parsed header and a view of its data.
 * split_segments looks for the file signature and picks the layout: headers each followed by their
 * data, or all headers first. Both splitters call parse_segment_header at a running position and
 * advance by the header_length it reports. Declared data lengths are cut to the bytes that remain,
 * so a view never leaves the input, and the input must outlive the result.
 */
#include "segment_header.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "segment_fields.h"

namespace kx::jbig2 {
namespace {

constexpr std::array<uint8_t, 8> kFileSignature{0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kEndOfFile = 51;

Error truncated_segment_header() { return Error::codec("JBIG2: truncated segment header"); }

// The data of an immediate generic region of unknown length ends after its
// end marker and a 4-byte row count; without a marker it runs to the end.
size_t immediate_generic_length(std::span<const uint8_t> rest) {
  // Below 24 bytes there is no room for the 18 bytes up to and including the flags, the two marker
  // bytes and the row count.
  if (rest.size() < 24) return rest.size();
  const bool mmr = (rest[17] & 1) != 0;
  const uint8_t m0 = mmr ? 0x00 : 0xFF;
  const uint8_t m1 = mmr ? 0x00 : 0xAC;
  // d is a candidate end of the data: the marker sits at d - 6 and d - 5, and the row count fills
  // the last four bytes. A marker at 18 and 19 gives 24.
  for (size_t d = 24; d <= rest.size(); ++d) {
    if (rest[d - 6] == m0 && rest[d - 5] == m1) return d;
  }
  return rest.size();
}

// Embedded and sequential forms: each header is followed by its data.
Result<std::vector<Segment>> split_sequential(std::span<const uint8_t> bytes, size_t pos) {
  std::vector<Segment> out;
  while (pos < bytes.size()) {
    Result<SegmentHeader> parsed = parse_segment_header(bytes, pos);
    if (!parsed) {
      // Only a bad first header is an error.
      if (!out.empty()) break;  // a damaged tail keeps the segments before it
      return std::move(parsed).error();
    }
    SegmentHeader& h = *parsed;
    const size_t start = pos + h.header_length;
    const std::span<const uint8_t> rest = bytes.subspan(start);
    Segment s{std::move(h.referred), {}, h.number, h.page, false, h.type};
    size_t length = 0;
    if (h.data_length != kUnknownLength) {
      length = std::min<size_t>(h.data_length, rest.size());
    } else {
      s.unknown_length = true;
      length = h.type == 38 || h.type == 39 ? immediate_generic_length(rest) : rest.size();
    }
    s.data = rest.first(length);
    out.push_back(std::move(s));
    // A parsed header takes at least 11 bytes, so pos grows on each pass even when the data is
    // empty.
    if (h.type == kEndOfFile || out.size() >= kMaxSegments) break;
    pos = start + length;
  }
  return out;
}

// Random-access form: all headers first, then the data parts in order.
Result<std::vector<Segment>> split_random_access(std::span<const uint8_t> bytes, size_t pos) {
  std::vector<SegmentHeader> headers;
  while (pos < bytes.size()) {
    // A bad header fails the whole split here, because the data parts start only where the last
    // header ends.
    KX_TRY_ASSIGN(SegmentHeader h, parse_segment_header(bytes, pos));
    pos += h.header_length;
    const bool last = h.type == kEndOfFile;
    headers.push_back(std::move(h));
    if (last || headers.size() >= kMaxSegments) break;
  }
  std::vector<Segment> out;
  out.reserve(headers.size());
  for (SegmentHeader& h : headers) {
    // A length past the end takes all that is left, and the segments after it get empty data.
    const size_t length = std::min<size_t>(h.data_length, bytes.size() - pos);
    out.push_back(Segment{std::move(h.referred), bytes.subspan(pos, length), h.number, h.page, false, h.type});
    pos += length;
  }
  return out;
}

}  // namespace

Result<uint32_t> read_header_u32(std::span<const uint8_t> bytes, size_t pos) {
  // The first test keeps the unsigned subtraction from wrapping when pos is past the end.
  if (pos > bytes.size() || bytes.size() - pos < 4) return truncated_segment_header();
  return be32(bytes.data() + pos);
}

Result<SegmentHeader> parse_segment_header(std::span<const uint8_t> bytes, size_t pos) {
  const size_t avail = pos < bytes.size() ? bytes.size() - pos : 0;
  if (avail < 4) return truncated_segment_header();
  if (avail < 6) return Error::codec("JBIG2: truncated header");
  const uint8_t* p = bytes.data() + pos;
  SegmentHeader h;
  h.number = be32(p);
  const uint8_t flags = p[4];
  h.type = flags & 0x3F;
  const bool long_page = (flags & 0x40) != 0;

  // The top three bits hold a small count; 7 announces the long form, with a 29-bit count in the
  // four bytes from p[5].
  uint32_t count = p[5] >> 5;
  size_t at = 6;
  if (count == 7) {
    if (avail < 9) return truncated_segment_header();
    count = be32(p + 5) & 0x1FFFFFFF;
    if (count > 65536) return Error::codec("JBIG2: too many referred segments");
    // One retention bit per referred segment plus one, rounded up to bytes: a count of 20 needs 21
    // bits, so 3 bytes, and at becomes 12.
    at = 9 + (count + 8) / 8;  // the retention bits are skipped unread
  }
  // Referred numbers are as wide as this segment's own number requires: number 256 uses one byte
  // each, 257 uses two.
  const size_t size = h.number <= 256 ? 1 : h.number <= 65536 ? 2 : 4;
  h.referred.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (at + size > avail) return Error::codec("JBIG2: truncated referred segments");
    uint32_t v = 0;
    for (size_t k = 0; k < size; ++k) v = v << 8 | p[at + k];
    h.referred.push_back(v);
    at += size;
  }
  if (long_page) {
    KX_TRY_ASSIGN(h.page, read_header_u32(bytes, pos + at));
    at += 4;
  } else {
    // The skipped retention bytes were not checked against avail, so `at` may already be past the
    // end here.
    if (at >= avail) return Error::codec("JBIG2: truncated header");
    h.page = p[at];
    at += 1;
  }
  KX_TRY_ASSIGN(h.data_length, read_header_u32(bytes, pos + at));
  h.header_length = at + 4;
  return h;
}

Result<std::vector<Segment>> split_segments(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kFileSignature.data(), 8) == 0) {
    if (bytes.size() == 8) return Error::codec("JBIG2: truncated file header");
    const uint8_t flags = bytes[8];
    // Bit 1 of the flags says that the page count is unknown and its four-byte field absent;
    // otherwise that field is skipped.
    const size_t start = (flags & 2) != 0 ? 9 : 13;
    if ((flags & 1) == 0) return split_random_access(bytes, start);
    return split_sequential(bytes, start);
  }
  return split_sequential(bytes, 0);
}

}  // namespace kx::jbig2
