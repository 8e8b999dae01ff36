#include "kx/testing/big_pdf.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kx::testing {
namespace {

bool write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool write_sparse_image_pdf(const std::filesystem::path& path, uint64_t image_bytes) {
  // A square image as near the size as whole rows allow; the rest of the
  // data is still stored (/Length counts it), as a producer's padding would be.
  uint64_t side = 1;
  while ((side + 1) * (side + 1) <= image_bytes) ++side;
  const std::string content = "q 612 0 0 792 0 0 cm /Im1 Do Q";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im1 5 0 R >> >> "
      "/Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  std::string head = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<uint64_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(head.size());
    head += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  offsets.push_back(head.size());
  head += "5 0 obj\n<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
          std::to_string(side) + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
          std::to_string(image_bytes) + " >>\nstream\n";
  const uint64_t tail_at = head.size() + image_bytes;
  std::string tail = "\nendstream\nendobj\n";
  const uint64_t xref_at = tail_at + tail.size();
  tail += "xref\n0 6\n0000000000 65535 f \n";
  for (uint64_t o : offsets) {
    std::string n = std::to_string(o);
    tail += std::string(10 - n.size(), '0') + n + " 00000 n \n";
  }
  tail += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref_at) + "\n%%EOF\n";

  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = write_all(fd, head) && ::lseek(fd, static_cast<off_t>(tail_at), SEEK_SET) >= 0 && write_all(fd, tail);
  return ::close(fd) == 0 && ok;
}

}  // namespace kx::testing
