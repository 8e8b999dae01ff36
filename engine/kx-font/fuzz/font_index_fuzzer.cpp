// Installed-font index inputs from arbitrary bytes: a cache file either
// parses or is refused, and what parses writes back to the same index; a
// font file's faces are read without a crash, with names of valid UTF-8
// and at most 64 faces.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kx/core/text_string.h"
#include "kx/font/font_index.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "font_index_fuzzer: %s\n", what);
    std::abort();
  }
}

void check_faces(const std::vector<kx::IndexedFace>& faces) {
  check(faces.size() <= 64, "more than 64 faces");
  for (const auto& face : faces) {
    check(!face.families.empty() || !face.postscript_name.empty(), "face without a name kept");
    for (const auto& f : face.families) check(kx::is_valid_utf8(f) && !f.empty(), "bad family name");
    for (const auto& f : face.full_names) check(kx::is_valid_utf8(f) && !f.empty(), "bad full name");
    check(kx::is_valid_utf8(face.style) && kx::is_valid_utf8(face.postscript_name), "bad name");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  if (auto index = kx::parse_font_index_cache({data, size})) {
    auto again = kx::parse_font_index_cache(kx::encode_font_index_cache(*index));
    check(again.has_value(), "a parsed cache does not parse once written");
    check(again->files == index->files && again->faces == index->faces, "cache round trip changed the index");
  }
  // The same bytes as a font file, read through a path like any installed file.
  int fd = ::memfd_create("font", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t used = 0;
  while (used < size) {
    ssize_t n = ::write(fd, data + used, size - used);
    if (n <= 0) break;
    used += size_t(n);
  }
  check_faces(kx::read_font_file_faces("/proc/self/fd/" + std::to_string(fd)));
  ::close(fd);
  return 0;
}
