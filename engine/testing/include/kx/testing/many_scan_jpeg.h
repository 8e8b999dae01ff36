// Progressive JPEG files with a scan repeated many times, as hostile files
// are: libjpeg writes a sound progressive file, then its smallest AC scan is
// copied before the end marker until the file holds `scans` scans. Each copy
// is a whole pass over the blocks for a decoder that reads them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kx/testing/jpeg_writer.h"

namespace kx::testing {

struct ScanSplit {
  std::string head;  // SOI up to the first SOS
  // Each SOS segment with its entropy-coded data, after the segments (new
  // tables) between it and the scan before.
  std::vector<std::string> scans;
  std::string tail;  // EOI and anything after it
};

// The scans of a JPEG file; a file without them gives an empty list.
inline ScanSplit split_scans(std::string_view jpeg) {
  ScanSplit out;
  size_t i = 2;
  size_t first_scan = std::string_view::npos;
  size_t chunk = 0;
  while (i + 4 <= jpeg.size()) {
    if (static_cast<uint8_t>(jpeg[i]) != 0xFF) return {};
    const uint8_t marker = static_cast<uint8_t>(jpeg[i + 1]);
    if (marker == 0xD9) break;
    const size_t length = size_t{static_cast<uint8_t>(jpeg[i + 2])} << 8 | static_cast<uint8_t>(jpeg[i + 3]);
    size_t end = i + 2 + length;
    if (marker == 0xDA) {
      if (first_scan == std::string_view::npos) first_scan = chunk = i;
      // Entropy-coded data runs to the next marker other than a stuffed
      // zero or a restart marker.
      while (end + 1 < jpeg.size()) {
        const uint8_t a = static_cast<uint8_t>(jpeg[end]), b = static_cast<uint8_t>(jpeg[end + 1]);
        if (a == 0xFF && b != 0x00 && !(b >= 0xD0 && b <= 0xD7)) break;
        ++end;
      }
      out.scans.emplace_back(jpeg.substr(chunk, end - chunk));
      chunk = end;
    }
    i = end;
  }
  if (first_scan == std::string_view::npos) return {};
  out.head = std::string(jpeg.substr(0, first_scan));
  out.tail = std::string(jpeg.substr(i));
  return out;
}

// 8-bit gray (components 1) or RGB samples as a progressive JPEG of
// `scans` scans (at least those libjpeg writes).
inline std::string many_scan_jpeg(std::string_view samples, uint32_t w, uint32_t h, int components, size_t scans,
                                  int quality = 75) {
  const size_t stride = size_t{w} * static_cast<size_t>(components);
  const std::string sound = jpeg_of_rows({w, h, components, quality, false, true},
                                         [&](uint32_t y) { return samples.data() + size_t{y} * stride; });

  const ScanSplit split = split_scans(sound);
  if (split.scans.empty()) return sound;
  // The smallest AC scan (spectral start above 0, the byte after the
  // component selectors) that carries its own tables: not the first.
  const std::string* repeated = nullptr;
  for (size_t k = 1; k < split.scans.size(); ++k) {
    const std::string& scan = split.scans[k];
    // Past the tables, segment by segment, to the SOS.
    size_t at = 0;
    while (at + 4 <= scan.size() && static_cast<uint8_t>(scan[at + 1]) != 0xDA) {
      at += 2 + (size_t{static_cast<uint8_t>(scan[at + 2])} << 8 | static_cast<uint8_t>(scan[at + 3]));
    }
    if (at + 5 > scan.size()) continue;
    const size_t ns = static_cast<uint8_t>(scan[at + 4]);
    if (scan.size() > at + 5 + 2 * ns && scan[at + 5 + 2 * ns] != 0 && (!repeated || scan.size() < repeated->size())) {
      repeated = &scan;
    }
  }
  if (!repeated) return sound;
  std::string out = split.head;
  for (const std::string& scan : split.scans) out += scan;
  out.reserve(out.size() + (scans > split.scans.size() ? scans - split.scans.size() : 0) * repeated->size());
  for (size_t n = split.scans.size(); n < scans; ++n) out += *repeated;
  return out + split.tail;
}

}  // namespace kx::testing
