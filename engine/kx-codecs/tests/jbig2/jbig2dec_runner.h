// Test-only helpers to hold our regions against jbig2dec: embedded JBIG2
// streams written segment by segment, and jbig2dec's decoding of them read
// back from its PBM output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../../src/jbig2/jbig2_bitmap.h"
#include "kx/testing/corpus.h"
#include "kx/testing/tools.h"
#include "segment_writer.h"

namespace kx::jbig2::test {

using Bytes = std::vector<uint8_t>;

// Embedded segments of page 1, numbered from 0 in the order written.
class SegmentStream {
 public:
  void add(uint8_t type, const Bytes& data, const std::vector<uint32_t>& referred = {}) {
    testing::SegmentFields fields;
    fields.number = next_++;
    fields.type = type;
    fields.referred = referred;
    fields.data = data;
    const Bytes seg = testing::segment(fields);
    bytes_.insert(bytes_.end(), seg.begin(), seg.end());
  }
  void page_info(uint32_t width, uint32_t height) { add(48, testing::page_info(width, height)); }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  uint32_t next_ = 0;
};

// A binary PBM (P4) file as a bitmap (1 = black), or nullopt when it is
// not one.
inline std::optional<Jbig2Bitmap> parse_pbm(const std::string& pbm) {
  // P4, width, height, one whitespace byte, then packed rows.
  size_t at = 0;
  std::vector<uint32_t> fields;
  while (fields.size() < 3 && at < pbm.size()) {
    while (at < pbm.size() && std::isspace(static_cast<unsigned char>(pbm[at]))) ++at;
    if (at < pbm.size() && pbm[at] == '#') {
      while (at < pbm.size() && pbm[at] != '\n') ++at;
      continue;
    }
    const size_t start = at;
    while (at < pbm.size() && !std::isspace(static_cast<unsigned char>(pbm[at]))) ++at;
    const std::string field = pbm.substr(start, at - start);
    if (fields.empty() && field != "P4") return std::nullopt;
    fields.push_back(field == "P4" ? 0 : static_cast<uint32_t>(std::stoul(field)));
  }
  ++at;
  if (fields.size() < 3) return std::nullopt;
  Jbig2Bitmap page_bitmap;
  page_bitmap.width = fields[1];
  page_bitmap.height = fields[2];
  page_bitmap.stride = (size_t{page_bitmap.width} + 7) / 8;
  if (pbm.size() < at + page_bitmap.stride * page_bitmap.height) return std::nullopt;
  page_bitmap.data.assign(pbm.begin() + static_cast<ptrdiff_t>(at),
                          pbm.begin() + static_cast<ptrdiff_t>(at + page_bitmap.stride * page_bitmap.height));
  return page_bitmap;
}

// jbig2dec's page (1 = black), or nullopt when it is missing or fails.
inline std::optional<Jbig2Bitmap> jbig2dec_page(const Bytes& stream, const Bytes* globals = nullptr) {
  if (!kx::testing::have_tool("jbig2dec")) return std::nullopt;
  kx::testing::TempDir dir;
  const std::filesystem::path page = dir.path() / "page.jb2", globs = dir.path() / "globals.jb2";
  kx::testing::write_file(page, std::string(stream.begin(), stream.end()));
  std::vector<std::string> argv{"timeout", "60", "jbig2dec", "-q", "-t", "pbm", "-o", "-"};
  const bool file_form = stream.size() >= 8 && stream[0] == 0x97 && stream[1] == 0x4A && stream[2] == 0x42;
  if (!file_form) argv.push_back("-e");
  if (globals != nullptr) {
    kx::testing::write_file(globs, std::string(globals->begin(), globals->end()));
    argv.push_back(globs.string());
  }
  argv.push_back(page.string());
  const std::optional<kx::testing::ToolOutput> run = kx::testing::run_tool(argv);
  if (!run || run->exit_code != 0) return std::nullopt;
  return parse_pbm(run->out);
}

// Pixels only: padding bits are not compared.
inline bool same_pixels(const Jbig2Bitmap& a, const Jbig2Bitmap& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (uint32_t y = 0; y < a.height; ++y) {
    for (uint32_t x = 0; x < a.width; ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

}  // namespace kx::jbig2::test
