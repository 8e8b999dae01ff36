// What the thumbnailer reads from others: the input argument a file browser
// passes, and thumbnailer files in the thumbnailers folders. Besides never
// failing on any bytes, two round trips must hold: a folder written into an
// entry reads back as the same program, and a path written as a file URI
// decodes back to the same path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop_entry.h"
#include "input_file.h"
#include "registration.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

std::string file_uri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kestrel::thumbnail;
  const std::string text(reinterpret_cast<const char*>(data), size);

  (void)input_path(text);
  (void)classify_entry(text);
  (void)exec_program(text, kThumbnailerGroup);

  const std::string folder = "/" + text;
  if (Valued<std::string> entry = thumbnailer_entry(folder)) {
    std::string program = folder;
    if (program.back() != '/') program += '/';
    program += kProgramName;
    check(exec_program(entry.value(), kThumbnailerGroup) == program, "entry round trip");
    check(classify_entry(entry.value()) == Registration::Ours, "entry recognised");
  }

  if (text.find('\0') == std::string::npos) {
    Valued<std::string> path = input_path(file_uri(folder));
    check(path.ok() && path.value() == folder, "URI round trip");
  }
  return 0;
}
