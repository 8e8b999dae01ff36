// Writes large generated files (for benchmarks and test documents): objects
// by number, then a classic cross-reference table and a trailer whose /Root
// is 1 0 R. Numbers never written are free entries: an in-use entry at
// offset 0 would make readers repair the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kx::testing {

class PdfWriter {
 public:
  explicit PdfWriter(const char* version = "1.7") { out_ = std::string("%PDF-") + version + "\n%\xE2\xE3\xCF\xD3\n"; }
  void object(uint32_t num, const std::string& body) {
    if (offsets_.size() <= num) offsets_.resize(num + 1, 0);
    offsets_[num] = out_.size();
    out_ += std::to_string(num) + " 0 obj\n" + body + "\nendobj\n";
  }
  std::string finish() {
    const size_t xref = out_.size();
    out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t n = 1; n < offsets_.size(); ++n) {
      std::snprintf(line, sizeof line, "%010zu %s \n", offsets_[n], offsets_[n] == 0 ? "00000 f" : "00000 n");
      out_ += line;
    }
    out_ += "trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    return std::move(out_);
  }

 private:
  std::string out_;
  std::vector<size_t> offsets_;
};

}  // namespace kx::testing
