// First pages of many files through the page renderer: a digest of the
// pixels of each (RGB and RGBA at each resolution given), so that two
// builds can be compared byte for byte, and with --time N the best and
// median of N renders after a warm-up. Each file is drawn in a child
// process of its own, as a fresh program draws its first page.
//
//   first_page_digests [--time N [--reopen]] DPI... < files
//
// Input lines: a path, optionally a tab and the password ("-" for none).
// KX_THREADS sizes the worker pool (default 1; 0 keeps the default size);
// the pool is started before the file is opened unless KX_POOL=lazy (then
// the first batch starts it), and KX_IDLE_THREAD=1 starts one more thread
// that only sleeps: the process is then multi-threaded whatever the pool.
// Output (TSV): path dpi alpha status width height digest best_ms median_ms.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/core/source.h"
#include "kx/core/worker_pool.h"
#include "kx/render/renderer.h"

namespace {

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

std::optional<kx::Renderer> open_file(const std::string& path, const std::string& password) {
  auto file = kx::FileData::open(path);
  if (!file) return std::nullopt;
  auto source = kx::Source::open(std::move(file).value(), password, kx::Limits{}, false);
  if (!source) return std::nullopt;
  return kx::Renderer(kx::Document::from_source(std::move(source).value()));
}

// With `reopen`, every timed render is of a document opened anew (the
// opening not timed), as peerbench times them.
void draw_file(const std::string& path, const std::string& password, const std::vector<float>& dpis, int runs,
               bool reopen) {
  std::optional<kx::Renderer> renderer = open_file(path, password);
  if (!renderer) {
    std::printf("%s\topen-failed\n", path.c_str());
    return;
  }
  for (float dpi : dpis) {
    for (bool alpha : {false, true}) {
      kx::RenderOptions options;
      options.scale = dpi / 72.0f;
      options.alpha = alpha;
      auto pixmap = renderer->render_page(0, options);
      std::vector<double> times;
      for (int i = 0; i < runs && pixmap; ++i) {
        std::optional<kx::Renderer> fresh = reopen ? open_file(path, password) : std::nullopt;
        const kx::Renderer& r = fresh ? *fresh : *renderer;
        const auto start = std::chrono::steady_clock::now();
        auto again = r.render_page(0, options);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      std::sort(times.begin(), times.end());
      if (times.empty()) times.push_back(0);
      if (pixmap) {
        std::printf("%s\t%g\t%d\tok\t%u\t%u\t%016llx\t%.4f\t%.4f\n", path.c_str(), dpi, alpha, pixmap->width,
                    pixmap->height, static_cast<unsigned long long>(fnv1a(pixmap->data)), times.front(),
                    times[times.size() / 2]);
      } else {
        std::printf("%s\t%g\t%d\tfailed\n", path.c_str(), dpi, alpha);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  bool reopen = false;
  std::vector<float> dpis;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--reopen") {
      reopen = true;
    } else if (std::string(argv[i]) == "--time" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else {
      dpis.push_back(std::strtof(argv[i], nullptr));
    }
  }
  if (dpis.empty()) dpis.push_back(150);
  const char* threads = std::getenv("KX_THREADS");
  const int n = threads != nullptr && *threads != '\0' ? std::atoi(threads) : 1;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    std::string path = line;
    std::string password;
    if (const size_t tab = line.find('\t'); tab != std::string::npos) {
      path = line.substr(0, tab);
      password = line.substr(tab + 1);
      if (password == "-") password.clear();
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(300);
      if (n > 0) kx::set_worker_threads(static_cast<size_t>(n));
      const char* pool = std::getenv("KX_POOL");
      if (pool == nullptr || std::string(pool) != "lazy") kx::start_worker_pool();
      if (const char* idle = std::getenv("KX_IDLE_THREAD"); idle != nullptr && std::string(idle) == "1") {
        std::thread([] {
          for (;;) pause();
        }).detach();
      }
      draw_file(path, password, dpis, runs, reopen);
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) std::printf("%s\tcrashed\n", path.c_str());
  }
  return 0;
}
