/*
 * Reads a JPEG's frame facts from its markers without decoding image data. read_dct_header has
 * find_soi cut off leading bytes, then steps from segment to segment until SOS, EOI or the end of
 * the data. Size, precision and component count come from the first SOF, the Adobe transform from
 * an APP14 segment ahead of the scan.
 */
#include <algorithm>
#include <string>

#include "kx/codecs/dct.h"

namespace kx {

Result<std::span<const uint8_t>> find_soi(std::span<const uint8_t> data) {
  if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8) return data;
  if (data.size() > 2) {
    const size_t window = std::min<size_t>(data.size(), 1024);
    for (size_t i = 0; i + 3 <= window; ++i) {
      // Away from the front a third byte FF is required, so that a chance FF D8 in leading junk is
      // less likely to match.
      if (data[i] == 0xFF && data[i + 1] == 0xD8 && data[i + 2] == 0xFF) return data.subspan(i);
    }
  }
  return dct_error("DCT: missing SOI marker");
}

Result<DctHeader> read_dct_header(std::span<const uint8_t> input) {
  KX_TRY_ASSIGN(const std::span<const uint8_t> data, find_soi(input));
  if (data.size() < 4) return dct_error("DCT: no SOF marker");
  DctHeader header;
  bool have_frame = false;
  size_t i = 2;
  while (i + 1 < data.size()) {
    if (data[i] != 0xFF) {
      ++i;
      continue;
    }
    const uint8_t m = data[i + 1];
    if (m == 0xFF) {
      ++i;
      continue;
    }
    if (m == 0xD9) break;
    if (m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 4 > data.size()) break;
    // The length counts its own two bytes: 00 11 is 17, so the payload is 15 bytes, from i + 4 up
    // to i + 19. With at least 2 here and i + 4 inside the data, end is never before start.
    const size_t length = size_t{data[i + 2]} << 8 | data[i + 3];
    if (length < 2) return dct_error("DCT: bad segment length");
    const size_t start = i + 4;
    const size_t end = std::min(data.size(), i + 2 + length);
    const std::span<const uint8_t> payload = data.subspan(start, end - start);
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      if (payload.size() < 6) return dct_error("DCT: truncated SOF");
      if (!have_frame) {
        have_frame = true;
        header.precision = payload[0];
        header.height = uint32_t{payload[1]} << 8 | payload[2];
        header.width = uint32_t{payload[3]} << 8 | payload[4];
        header.components = payload[5];
      }
    } else if (m == 0xEE) {
      if (payload.size() >= 12 && std::equal(payload.begin(), payload.begin() + 5, "Adobe")) {
        header.adobe = true;
        header.adobe_transform = payload[11];
      }
    } else if (m == 0xDA) {
      break;
    }
    i = end;
  }
  if (!have_frame) return dct_error("DCT: no SOF marker");
  // A zero height passes through to the caller; only a zero width is refused.
  if (header.width == 0) return dct_error("DCT: zero width");
  return header;
}

}  // namespace kx
