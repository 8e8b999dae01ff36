// Saves with image-dpi=150 of pages that each draw one huge or hostile
// image, beside our own render of the page at 150 dpi and `mutool draw` of
// it: a progressive JPEG of 100,000 scans, a 20000 x 20000 JPEG and a
// 16384 x 16384 JPEG 2000 (all gray), generated once into --dir (default
// /tmp/image_dpi_save_bench). Every side is a whole process; wall time and
// peak resident memory (wait4) are medians of --runs runs (default 3). A
// save stopped by its progress callback at its second call is timed too.
// Goals: the save's peak within tens of MB (the reduced image and a band,
// not the full raster), its time near the render's.
// Usage: image_dpi_save_bench [--runs N] [--dir D]
// (children: --save IN OUT, --stop IN OUT, --render IN).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kxengine.h"
#include "kx/testing/jpeg_writer.h"
#include "kx/testing/many_scan_jpeg.h"
#include "kx/testing/pdf_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- children ----

struct Stop {
  int calls = 0;
  int stop_at = 0;
  Clock::time_point asked;
};

int heard(void* user, int, int) {
  auto* s = static_cast<Stop*>(user);
  if (++s->calls != s->stop_at) return 1;
  s->asked = Clock::now();
  return 0;
}

// Prints the save's milliseconds and the calls heard; with stop_at, the
// milliseconds from the refusal to the save's return.
int save_child(const char* in, const char* out, int stop_at) {
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  Stop stop;
  stop.stop_at = stop_at;
  const auto start = Clock::now();
  const int status = kx_doc_save_progress(doc, out, "image-dpi=150", heard, &stop);
  const double ms = ms_since(start);
  if (stop_at == 0 && status != 0) {
    std::fprintf(stderr, "%s: %s\n", in, kx_last_error());
    return 4;
  }
  if (stop_at != 0 && status != 13) return 5;
  std::printf("%.1f %d %.2f\n", ms, stop.calls, stop_at ? ms_since(stop.asked) : 0.0);
  kx_close(doc);
  return 0;
}

int render_child(const char* in) {
  KxDocument* doc = nullptr;
  if (kx_open(in, nullptr, &doc) != 0) return 3;
  KxPixmap pix;
  if (kx_render_page(doc, 0, 150.0f / 72, 0, &pix) != 0) return 4;
  kx_free_pixmap(&pix);
  kx_close(doc);
  return 0;
}

// ---- fixtures ----

// A smooth gray picture with hard edges, one row at a time.
void picture_row(uint32_t y, uint32_t w, std::vector<uint8_t>& row) {
  row.resize(w);
  for (uint32_t x = 0; x < w; ++x) {
    const double v = 128 + 60 * std::sin(x / 397.0) * std::cos(y / 271.0) + (((x / 1301) + (y / 1257)) % 2 ? 30 : -30);
    row[x] = static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
  }
}

std::string baseline_jpeg(uint32_t side) {
  std::vector<uint8_t> row;
  return kx::testing::jpeg_of_rows({side, side, 1, 75, false, false}, [&](uint32_t y) {
    picture_row(y, side, row);
    return row.data();
  });
}

std::string jpx_of_picture(uint32_t side, const fs::path& dir) {
  const fs::path pgm = dir / "picture.pgm", jp2 = dir / "picture.jp2";
  {
    std::ofstream out(pgm, std::ios::binary);
    out << "P5\n" << side << " " << side << "\n255\n";
    std::vector<uint8_t> row;
    for (uint32_t y = 0; y < side; ++y) {
      picture_row(y, side, row);
      out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
  }
  const std::string command = "opj_compress -i " + pgm.string() + " -o " + jp2.string() + " -r 20 >/dev/null 2>&1";
  const int made = std::system(command.c_str());
  fs::remove(pgm);
  if (made != 0) return {};
  std::string bytes;
  {
    std::ifstream in(jp2, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::remove(jp2);
  return bytes;
}

// One page of `inches` a side drawing the image over all of it.
void write_page(const fs::path& path, const std::string& filter, const std::string& data, uint32_t side,
                double inches) {
  const std::string pts = std::to_string(inches * 72);
  const std::string content = "q " + pts + " 0 0 " + pts + " 0 0 cm /Im Do Q";
  kx::testing::PdfWriter pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pts + " " + pts +
                    "] /Resources << /XObject << /Im 10 0 R >> >> /Contents 4 0 R >>");
  pdf.object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  const std::string space = filter == "JPXDecode" ? "" : "/ColorSpace /DeviceGray /BitsPerComponent 8 ";
  pdf.object(10, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
                     std::to_string(side) + " " + space + "/Filter /" + filter + " /Length " +
                     std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  std::ofstream(path, std::ios::binary) << pdf.finish();
}

struct Fixture {
  const char* name;
  uint32_t side;
  double inches;
};

bool write_fixture(const Fixture& f, const fs::path& dir, const fs::path& path) {
  std::string data, filter = "DCTDecode";
  if (std::strcmp(f.name, "scans") == 0) {
    // A gentle ramp: its AC scans are a few bytes each, as a hostile
    // file's repeated scans can be.
    std::string gray;
    for (uint32_t y = 0; y < f.side; ++y) {
      for (uint32_t x = 0; x < f.side; ++x) gray += static_cast<char>(64 + (x + y) / 16);
    }
    data = kx::testing::many_scan_jpeg(gray, f.side, f.side, 1, 100000);
  } else if (std::strcmp(f.name, "jpeg") == 0) {
    data = baseline_jpeg(f.side);
  } else {
    filter = "JPXDecode";
    data = jpx_of_picture(f.side, dir);
  }
  if (data.empty()) return false;
  write_page(path, filter, data, f.side, f.inches);
  return true;
}

// Made in a child process: the children measured are spawned from this
// one, and a kernel keeps a process's resident peak across exec.
bool make_fixture(const Fixture& f, const fs::path& dir, const fs::path& path) {
  if (fs::exists(path)) return true;
  const pid_t pid = fork();
  if (pid == 0) _exit(write_fixture(f, dir, path) ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(path);
}

// ---- measuring ----

struct Run {
  double ms = -1;
  double peak_mib = 0;
  std::string out;
};

Run run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  Run r;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (spawned != 0) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  r.ms = ms_since(start);
  r.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return r;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  double ms, mib;
};

Figures measure(const std::vector<std::string>& args, int runs, std::string* out = nullptr) {
  std::vector<double> ms, mib;
  for (int i = 0; i < runs; ++i) {
    const Run r = run(args);
    if (r.ms < 0) return {-1, -1};
    ms.push_back(r.ms);
    mib.push_back(r.peak_mib);
    if (out) *out = r.out;
  }
  return {median(ms), median(mib)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--save") == 0) return save_child(argv[2], argv[3], 0);
  if (argc == 4 && std::strcmp(argv[1], "--stop") == 0) return save_child(argv[2], argv[3], 2);
  if (argc == 3 && std::strcmp(argv[1], "--render") == 0) return render_child(argv[2]);
  int runs = 3;
  fs::path dir = "/tmp/image_dpi_save_bench";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--dir") == 0) dir = argv[i + 1];
  }
  fs::create_directories(dir);
  const std::string self = fs::canonical("/proc/self/exe").string();
  const Fixture fixtures[] = {{"scans", 1024, 2}, {"jpeg", 20000, 10}, {"jpx", 16384, 10}};
  std::printf("medians of %d runs, whole processes; save: image-dpi=150\n\n", runs);
  std::printf("%-6s %10s %9s %10s %9s %10s %9s %10s %9s %8s\n", "image", "save ms", "save MiB", "render ms",
              "rend MiB", "mutool ms", "mut MiB", "stop ms", "latency", "calls");
  for (const Fixture& f : fixtures) {
    const fs::path path = dir / (std::string(f.name) + ".pdf");
    if (!make_fixture(f, dir, path)) {
      std::printf("%-6s fixture could not be made\n", f.name);
      continue;
    }
    const std::string out = (dir / "out.pdf").string();
    std::string printed, stopped;
    const Figures save = measure({self, "--save", path.string(), out}, runs, &printed);
    const Figures render = measure({self, "--render", path.string()}, runs);
    const Figures mutool =
        measure({"mutool", "draw", "-q", "-r", "150", "-o", (dir / "mutool.pnm").string(), path.string(), "1"}, runs);
    const Figures stop = measure({self, "--stop", path.string(), (dir / "stopped.pdf").string()}, runs, &stopped);
    double save_ms = 0, latency = 0;
    int calls = 0;
    std::sscanf(printed.c_str(), "%lf %d", &save_ms, &calls);
    double stop_ms = 0;
    int stop_calls = 0;
    std::sscanf(stopped.c_str(), "%lf %d %lf", &stop_ms, &stop_calls, &latency);
    std::printf("%-6s %10.1f %9.1f %10.1f %9.1f %10.1f %9.1f %10.1f %9.2f %8d\n", f.name, save.ms, save.mib,
                render.ms, render.mib, mutool.ms, mutool.mib, stop.ms, latency, calls);
  }
  fs::remove(dir / "out.pdf");
  fs::remove(dir / "stopped.pdf");
  fs::remove(dir / "mutool.pnm");
  return 0;
}
