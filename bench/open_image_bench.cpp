// Picture files opened as one-page documents (kx_open_image) beside mutool
// drawing the same file at 9 dpi, each run a child process of its own for
// its time and resident peak: a 16384 x 16384 RGB PNG (the 2^28-pixel limit)
// and an 8192 x 8192 RGBA PNG with translucent pixels. The files are made
// here with libpng. A plain program printing medians.
#include <kxengine.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "in_child.h"
#include "median.h"
#include "peak_memory.h"

namespace {

// One run's time and resident peak. Both start at -1, so a mutool run that fails reports -1 twice,
// while a failed open resets only the time and keeps the peak it measured.
struct Record {
  double ms = -1;
  double peak_mib = -1;
};

// Smooth colour with a little noise, as a photograph compresses.
bool write_png(const std::string& path, uint32_t side, bool alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = side;
  image.height = side;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const size_t k = alpha ? 4 : 3;
  // With side 16384 and three channels this takes 805306368 bytes (768 MiB), released on return,
  // before the caller starts its timed runs.
  std::vector<uint8_t> pixels(size_t{side} * side * k);
  // The fixed seed makes the noise, and so the pixels, the same each time the file is written.
  uint32_t state = 1;
  for (uint32_t y = 0; y < side; ++y) {
    uint8_t* px = pixels.data() + size_t{y} * side * k;
    for (uint32_t x = 0; x < side; ++x, px += k) {
      state = state * 1103515245u + 12345u;
      // The top three bits of the generator give noise from 0 to 7; the first step from seed 1
      // yields 2.
      const int noise = static_cast<int>(state >> 29);
      // The sum wraps at 256: at x = 16383 the ramp is 255, and noise 7 makes 262, stored as 6.
      px[0] = static_cast<uint8_t>((x >> 6) + noise);
      px[1] = static_cast<uint8_t>((y >> 6) + noise);
      px[2] = static_cast<uint8_t>(((x + y) >> 7) + noise);
      // Opaque and half-transparent vertical stripes, each 256 pixels wide.
      if (alpha) px[3] = static_cast<uint8_t>(x % 512 < 256 ? 255 : 128);
    }
  }
  // The zero stride tells libpng that the rows are packed without padding.
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

Record open_once(const std::string& path) {
  return kx_bench::in_child<Record>(0, [&] {
    Record r;
    KxDocument* doc = nullptr;
    int status = -1;
    const auto start = std::chrono::steady_clock::now();
    // The status leaves the measured lambda by reference, and closing the document stays outside
    // the timed span.
    r.peak_mib = kx_bench::peak_mib([&] { status = kx_open_image(path.c_str(), &doc); });
    r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) r.ms = -1;
    kx_close(doc);
    return r;
  });
}

// The clock here spans fork, program start, drawing and exit, whereas open_once times the library
// call from inside its child.
Record mutool_once(const std::string& path) {
  Record r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execlp("mutool", "mutool", "draw", "-q", "-r", "9", "-o", "/dev/null", "-F", "pnm", path.c_str(),
           static_cast<char*>(nullptr));
    // Reached only when exec fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent, and the nonzero status makes the parent return the -1 record.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child, not a maximum over earlier ones.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Linux reports ru_maxrss in KiB, so 204800 becomes 200 MiB.
  r.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  // A count that is not a number parses as 0 and is raised to 1, so the medians have at least one
  // value.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx_open_image_bench";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    uint32_t side;
    bool alpha;
  } cases[] = {{"RGB PNG 16384x16384", 16384, false}, {"RGBA PNG 8192x8192, translucent", 8192, true}};
  std::printf("%-34s %12s %12s %12s %12s\n", "file", "ours ms", "ours MiB", "mutool ms", "mutool MiB");
  for (const Case& c : cases) {
    const std::string path = (dir / (std::to_string(c.side) + (c.alpha ? "_rgba.png" : "_rgb.png"))).string();
    // A picture left by a run that ended before the removal below is used again.
    if (!std::filesystem::exists(path) && !write_png(path, c.side, c.alpha)) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      return 1;
    }
    std::vector<double> ms, mib, peer_ms, peer_mib;
    for (int i = 0; i < runs; ++i) {
      const Record ours = open_once(path), peer = mutool_once(path);
      ms.push_back(ours.ms);
      mib.push_back(ours.peak_mib);
      peer_ms.push_back(peer.ms);
      peer_mib.push_back(peer.peak_mib);
    }
    std::printf("%-34s %12.0f %12.0f %12.0f %12.0f\n", c.name, median(ms), median(mib), median(peer_ms),
                median(peer_mib));
  }
  std::filesystem::remove_all(dir);
  return 0;
}
