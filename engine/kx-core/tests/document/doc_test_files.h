// Small PDF files for the document tests that PdfFixture's classic tables
// cannot express: cross-reference streams and object streams.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/testing/deflate_zeros.h"

namespace kx::test {

using kx::testing::deflate_then_zeros;

// The body of an uncompressed object stream holding `objects` in order, and
// its /First.
inline std::pair<std::string, size_t> object_stream_body(const std::vector<std::pair<uint32_t, std::string>>& objects) {
  std::string header, data;
  for (const auto& [num, text] : objects) {
    header += std::to_string(num) + " " + std::to_string(data.size()) + " ";
    data += text + "\n";
  }
  return {header + data, header.size()};
}

// Builds a file whose only cross-reference section is a stream with /W [1 4 2].
class XrefStreamFile {
 public:
  XrefStreamFile() { bytes_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"; }

  void object(uint32_t num, const std::string& body) {
    entries_[num] = {1, bytes_.size(), 0};
    bytes_ += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  // An object stream numbered `num` holding `objects`.
  void object_stream(uint32_t num, const std::vector<std::pair<uint32_t, std::string>>& objects,
                     const std::string& extra_keys = "") {
    auto [body, first] = object_stream_body(objects);
    object(num, "<< /Type /ObjStm /N " + std::to_string(objects.size()) + " /First " + std::to_string(first) +
                    " /Length " + std::to_string(body.size()) + extra_keys + " >>\nstream\n" + body + "\nendstream");
    for (size_t i = 0; i < objects.size(); ++i) entries_[objects[i].first] = {2, num, i};
  }
  // An entry written as given (type, field 2, field 3).
  void entry(uint32_t num, int type, uint64_t f2, uint64_t f3) { entries_[num] = {type, f2, f3}; }

  std::string finish(const std::string& trailer_keys = "/Root 1 0 R") {
    uint32_t xref_num = entries_.empty() ? 1 : entries_.rbegin()->first + 1;
    uint64_t xref_offset = bytes_.size();
    entries_[xref_num] = {1, xref_offset, 0};
    std::string rows;
    for (uint32_t n = 0; n <= xref_num; ++n) {
      auto it = entries_.find(n);
      Row r = it == entries_.end() ? Row{0, 0, n == 0 ? 65535u : 0u} : it->second;
      rows += static_cast<char>(r.type);
      for (int s = 24; s >= 0; s -= 8) rows += static_cast<char>((r.f2 >> s) & 255);
      rows += static_cast<char>((r.f3 >> 8) & 255);
      rows += static_cast<char>(r.f3 & 255);
    }
    bytes_ += std::to_string(xref_num) + " 0 obj\n<< /Type /XRef /W [1 4 2] /Size " + std::to_string(xref_num + 1) +
              " " + trailer_keys + " /Length " + std::to_string(rows.size()) + " >>\nstream\n" + rows +
              "\nendstream\nendobj\nstartxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
    return bytes_;
  }

 private:
  struct Row {
    int type;
    uint64_t f2;
    uint64_t f3;
  };
  std::string bytes_;
  std::map<uint32_t, Row> entries_;
};

inline Result<std::unique_ptr<Source>> open_bytes(const std::string& bytes, std::string_view password = "",
                                                  const Limits& limits = Limits{}, bool allow_locked = false) {
  return Source::open(FileData::from_bytes(as_bytes(bytes)), password, limits, allow_locked);
}

}  // namespace kx::test
