// Start-up harness (not a test): starts programs in turn under one Xvfb
// without a window manager, each in fresh XDG folders, grabs the root window
// every few milliseconds and reports when the screen settled (the first grab
// equal to the last one) and when the page became visible (the first grab
// whose middle holds a page's ink, as ../shared/tools/app/startup.py counts
// it), with Kestrel's own start-up stages beside them, and
// how long a second start of Kestrel takes to hand off to the first and end.
// With several files (--file again), every program opens each in turn, and
// the report gives each program's median and 90th percentile over all starts
// and a TSV table of the settled times per file.
//
// With --recent (again for each file), every start of Kestrel finds those
// files in its recent list, with the first-page previews an unmeasured first
// start made, so the start page builds a card and loads a picture for each.
//
// Usage: startup [--runs N] [--grab-ms MS] [--file F.pdf]... [--recent F.pdf]... KESTREL [PEER...]
//   e.g. build/release/bench/startup build/release/app/Kestrel qpdfview evince
//   bench/app/cold_start.sh runs it over 20 corpus files beside evince and mupdf;
//   bench/app/start_page_recent.sh starts Kestrel empty and with 40 recent files.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "median.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietPeriod = std::chrono::milliseconds(2500);
constexpr auto kRunLimit = std::chrono::seconds(20);

// Time between grabs of the root window (--grab-ms).
auto grabInterval = std::chrono::milliseconds(15);

double msSince(Clock::time_point start, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - start).count();
}

// Starts Xvfb on a display it picks itself; returns the display name.
std::string startXvfb(pid_t* pid) {
  int fds[2];
  if (pipe(fds) != 0)
    return {};
  *pid = fork();
  if (*pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buffer[32] = {};
  const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  if (got <= 0)
    return {};
  return ":" + std::string(buffer, size_t(got)).substr(0, std::strcspn(buffer, "\n"));
}

struct Grab {
  std::uint64_t hash = 0;
  bool pageInk = false;
};

// Whether the middle of the screen (30 to 80 % of each side) holds a page's
// ink: a spread of gray over 0.08 and at least 0.5 % of its pixels dark
// (under 100 of 255), the rule of startup.py. A 32-bit pixel's low three
// bytes are blue, green and red.
bool middleHasPageInk(const XImage& image) {
  if (image.bits_per_pixel != 32)
    return false;
  const int x0 = image.width * 3 / 10, x1 = image.width * 8 / 10;
  const int y0 = image.height * 3 / 10, y1 = image.height * 8 / 10;
  double sum = 0, squares = 0;
  size_t count = 0, dark = 0;
  for (int y = y0; y < y1; y += 2) {
    const auto* row = reinterpret_cast<const std::uint8_t*>(image.data) + size_t(y) * size_t(image.bytes_per_line);
    for (int x = x0; x < x1; x += 2) {
      const std::uint8_t* pixel = row + size_t(x) * 4;
      const double gray = 0.299 * pixel[2] + 0.587 * pixel[1] + 0.114 * pixel[0];
      sum += gray;
      squares += gray * gray;
      dark += gray < 100 ? 1 : 0;
      ++count;
    }
  }
  if (count == 0)
    return false;
  const double mean = sum / double(count);
  const double spread = std::sqrt(std::max(squares / double(count) - mean * mean, 0.0)) / 255.0;
  return spread > 0.08 && double(dark) / double(count) >= 0.005;
}

Grab grabRoot(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!image)
    return {};
  // FNV-1a over the pixels, eight bytes at a time.
  Grab grab{1469598103934665603ull, middleHasPageInk(*image)};
  const size_t bytes = size_t(image->bytes_per_line) * size_t(image->height);
  const auto* words = reinterpret_cast<const std::uint64_t*>(image->data);
  for (size_t i = 0; i < bytes / 8; ++i)
    grab.hash = (grab.hash ^ words[i]) * 1099511628211ull;
  XDestroyImage(image);
  return grab;
}

std::uint64_t grabHash(Display* display) {
  return grabRoot(display).hash;
}

// In a forked child: the run's display and XDG folders, then the program.
[[noreturn]] void execInRun(const std::string& home, const std::string& displayName, const std::string& program,
                            const std::string& file) {
  setenv("DISPLAY", displayName.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
  setenv("KESTREL_TRACE", "", 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (file.empty())
    execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  else
    execlp(program.c_str(), program.c_str(), file.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// Copies the folders of a prepared home (settings, caches) into a run's.
void seedHome(const std::string& home, const std::string& seed) {
  if (seed.empty())
    return;
  for (const char* sub : {"config", "cache"})
    std::filesystem::copy(seed + "/" + sub, home + "/" + sub,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// A home whose settings list the files as Kestrel's recent files, newest
// first, and whose cache holds their previews: Kestrel is started once on it
// until one preview per file has been written (or 60 s have passed).
std::string prepareRecentHome(const std::vector<std::string>& recents, const std::string& displayName,
                              const std::string& program) {
  char homeTemplate[] = "/tmp/kestrel-startup-seed.XXXXXX";
  const std::string home = mkdtemp(homeTemplate);
  for (const char* sub : {"config/Kestrel", "data", "cache", "state", "runtime"})
    std::filesystem::create_directories(home + "/" + sub);
  std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
  std::ofstream store(home + "/config/Kestrel/Kestrel.conf");
  store << "[recent]\n";
  for (size_t i = 0; i < recents.size(); ++i) {
    const std::string key = std::to_string(i + 1) + "\\";
    char opened[32];
    std::snprintf(opened, sizeof opened, "2026-01-01T%02zu:%02zu:00", 23 - i / 60, 59 - i % 60);
    std::error_code error;
    const auto size = std::filesystem::file_size(recents[i], error);
    store << key << "opened=" << opened << "\n"
          << key << "page=0\n" << key << "pages=0\n" << key << "path=" << std::filesystem::absolute(recents[i]).string()
          << "\n" << key << "pinned=false\n" << key << "size=" << (error ? 0 : size) << "\n" << key << "zoom=0\n";
  }
  store << "size=" << recents.size() << "\n";
  store.close();

  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    execInRun(home, displayName, program, std::string());
  }
  const auto start = Clock::now();
  const std::string thumbs = home + "/cache/Kestrel/Kestrel/thumbs";
  size_t made = 0;
  while (Clock::now() - start < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::error_code error;
    made = 0;
    for (const auto& entry : std::filesystem::directory_iterator(thumbs, error))
      made += entry.path().extension() == ".png";
    if (made >= recents.size())
      break;
  }
  kill(pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::filesystem::remove_all(home + "/runtime");
  std::filesystem::create_directories(home + "/runtime");
  std::fprintf(stderr, "recent files: %zu listed, %zu previews made\n", recents.size(), made);
  return home;
}

// A second start of the program while the first one runs: the time until it
// has handed its command line over and ended; -1 when it did not end in 5 s.
double secondStartMs(const std::string& home, const std::string& displayName, const std::string& program,
                     const std::string& file) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    execInRun(home, displayName, program, file);
  }
  while (Clock::now() - start < std::chrono::seconds(5)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? msSince(start, Clock::now()) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

struct Run {
  double settledMs = -1;
  double pageVisibleMs = -1;  // the first grab with a page's ink in the middle
  double secondStartMs = -1;  // Kestrel only: a start that hands off to this one
  std::map<std::string, double> stages;  // Kestrel's trace, label to ms
};

// One start of one program: fresh XDG folders, grabs until the screen has
// been still for the quiet period, then the program is ended.
Run runOnce(Display* display, const std::string& displayName, const std::string& program,
            const std::string& file, std::uint64_t blankHash, bool timeSecondStart, const std::string& seed) {
  char xdgTemplate[] = "/tmp/kestrel-startup.XXXXXX";
  const std::string home = mkdtemp(xdgTemplate);
  for (const char* sub : {"config", "data", "cache", "state", "runtime"})
    std::filesystem::create_directories(home + "/" + sub);
  std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
  seedHome(home, seed);

  int errPipe[2];
  if (pipe(errPipe) != 0)
    return {};
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(errPipe[1], STDERR_FILENO);
    close(errPipe[0]);
    execInRun(home, displayName, program, file);
  }
  close(errPipe[1]);

  std::vector<std::pair<Clock::time_point, std::uint64_t>> grabs;
  auto lastChange = start;
  double pageVisible = -1;
  while (Clock::now() - start < kRunLimit) {
    const auto before = Clock::now();
    const Grab grab = grabRoot(display);
    const std::uint64_t hash = grab.hash;
    if (grabs.empty() || grabs.back().second != hash)
      lastChange = before;
    if (grab.pageInk && pageVisible < 0)
      pageVisible = msSince(start, before);
    grabs.emplace_back(before, hash);
    if (hash != blankHash && before - lastChange > kQuietPeriod)
      break;
    std::this_thread::sleep_until(before + grabInterval);
  }
  Run run;
  run.pageVisibleMs = pageVisible;
  if (timeSecondStart)
    run.secondStartMs = secondStartMs(home, displayName, program, file);
  kill(pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);

  const std::uint64_t last = grabs.back().second;
  if (last != blankHash)
    for (const auto& [t, hash] : grabs)
      if (hash == last) {
        run.settledMs = msSince(start, t);
        break;
      }

  std::string err;
  char buffer[4096];
  for (ssize_t got; (got = read(errPipe[0], buffer, sizeof buffer)) > 0;)
    err.append(buffer, size_t(got));
  close(errPipe[0]);
  for (size_t at = 0; (at = err.find("[startup]", at)) != std::string::npos;) {
    const size_t end = err.find('\n', at);
    const std::string line = err.substr(at, end - at);
    at = end;
    long long ms = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "[startup] %lld ms  %n", &ms, &used) == 1 && used > 0)
      run.stages[line.substr(size_t(used))] = double(ms);
    else if (std::sscanf(line.c_str(), "[startup] process start to main(): %lld ms", &ms) == 1)
      run.stages["process start to main()"] = double(ms);
  }
  std::filesystem::remove_all(home);
  return run;
}

// The nearest-rank percentile; -1 for an empty set.
double percentile(std::vector<double> values, double share) {
  if (values.empty())
    return -1;
  std::sort(values.begin(), values.end());
  const size_t rank = size_t(std::ceil(share * double(values.size())));
  return values[std::min(std::max(rank, size_t(1)), values.size()) - 1];
}

// One table of a time per program: median, 90th percentile, least and
// most over the runs that have it, and the first program's median over
// this one's.
void printTimes(const std::vector<std::string>& programs, std::map<std::string, std::vector<Run>>& results,
                double Run::*time, int starts, const char* counted) {
  std::printf("%-40s %10s %10s %10s %10s\n", "program", "median ms", "p90 ms", "min ms", "max ms");
  double first = -1;
  for (const std::string& program : programs) {
    std::vector<double> times;
    for (const Run& run : results[program])
      if (run.*time >= 0)
        times.push_back(run.*time);
    const double med = median(times);
    if (first < 0)
      first = med;
    std::printf("%-40s %10.0f %10.0f %10.0f %10.0f   first/this %.2f  (%zu of %d%s)\n", program.c_str(), med,
                percentile(times, 0.9), times.empty() ? -1 : *std::min_element(times.begin(), times.end()),
                times.empty() ? -1 : *std::max_element(times.begin(), times.end()), med > 0 ? first / med : 0.0,
                times.size(), starts, counted);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  std::vector<std::string> files;
  std::vector<std::string> recents;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--runs" && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (arg == "--file" && i + 1 < argc)
      files.emplace_back(argv[++i]);
    else if (arg == "--recent" && i + 1 < argc)
      recents.emplace_back(argv[++i]);
    else if (arg == "--grab-ms" && i + 1 < argc)
      grabInterval = std::chrono::milliseconds(std::max(std::atoi(argv[++i]), 1));
    else
      programs.emplace_back(arg);
  }
  if (programs.empty()) {
    std::fprintf(stderr, "usage: startup [--runs N] [--grab-ms MS] [--file F.pdf]... [--recent F.pdf]... KESTREL [PEER...]\n");
    return 2;
  }

  pid_t xvfb = 0;
  const std::string displayName = startXvfb(&xvfb);
  Display* display = displayName.empty() ? nullptr : XOpenDisplay(displayName.c_str());
  if (!display) {
    std::fprintf(stderr, "startup: cannot start Xvfb\n");
    return 1;
  }
  const std::uint64_t blankHash = grabHash(display);
  const std::string seed = recents.empty() ? std::string() : prepareRecentHome(recents, displayName, programs.front());

  if (files.empty())
    files.emplace_back();
  std::map<std::string, std::vector<Run>> results;
  std::map<std::pair<std::string, std::string>, std::vector<double>> byFile;  // (file, program)
  for (int round = 0; round < runs; ++round)
    for (const std::string& file : files)
      for (const std::string& program : programs) {  // alternating, so load drifts hit all alike
        results[program].push_back(runOnce(display, displayName, program, file, blankHash, program == programs.front(),
                                           program == programs.front() ? seed : std::string()));
        byFile[{file, program}].push_back(results[program].back().settledMs);
        const auto wait = Clock::now();
        while (grabHash(display) != blankHash && Clock::now() - wait < std::chrono::seconds(5))
          std::this_thread::sleep_for(grabInterval);
        std::fprintf(stderr, "round %d %s %s: page visible %.0f ms, settled %.0f ms\n", round + 1, program.c_str(),
                     file.c_str(), results[program].back().pageVisibleMs, results[program].back().settledMs);
      }

  if (files.size() > 1) {
    std::printf("file");
    for (const std::string& program : programs)
      std::printf("\t%s", program.c_str());
    std::printf("\n");
    for (const std::string& file : files) {
      std::printf("%s", file.c_str());
      for (const std::string& program : programs)
        std::printf("\t%.0f", median(byFile[{file, program}]));
      std::printf("\n");
    }
    std::printf("\n");
  }
  const int starts = runs * int(files.size());
  std::printf("start-up to a settled screen, %d starts each (grabs every %lld ms)%s\n", starts,
              static_cast<long long>(grabInterval.count()),
              files.size() > 1 ? (" over " + std::to_string(files.size()) + " files").c_str()
              : files.front().empty() ? " (no file)" : (" (" + files.front() + ")").c_str());
  printTimes(programs, results, &Run::settledMs, starts, " settled");
  // The page's first showing, for the starts with a file.
  if (!files.front().empty()) {
    std::printf("\npage visible (the middle of the screen holds the page's ink)\n");
    printTimes(programs, results, &Run::pageVisibleMs, starts, "");
  }
  std::printf("\n%s stages (medians, ms since main; the first is before main)\n", programs.front().c_str());
  std::vector<std::pair<double, std::string>> stages;
  std::map<std::string, std::vector<double>> byLabel;
  for (const Run& run : results[programs.front()])
    for (const auto& [label, ms] : run.stages)
      byLabel[label].push_back(ms);
  for (const auto& [label, values] : byLabel)
    stages.emplace_back(label == "process start to main()" ? -1 : median(values), label);
  std::sort(stages.begin(), stages.end());
  for (const auto& [ms, label] : stages)
    std::printf("  %-28s %8.0f\n", label.c_str(), label == "process start to main()" ? median(byLabel[label]) : ms);

  // The engine's set-up, per run, and a second start that hands off.
  std::vector<double> engineSetUp, secondStarts;
  for (const Run& run : results[programs.front()]) {
    const auto ready = run.stages.find("PDF engine ready"), app = run.stages.find("QApplication");
    if (ready != run.stages.end() && app != run.stages.end())
      engineSetUp.push_back(ready->second - app->second);
    if (run.secondStartMs >= 0)
      secondStarts.push_back(run.secondStartMs);
  }
  std::printf("\n  %-28s %8.0f  (median of %zu)\n", "PDF engine ready - QApplication", median(engineSetUp),
              engineSetUp.size());
  std::printf("  %-28s %8.1f  (median of %zu handed off)\n", "second start ends", median(secondStarts),
              secondStarts.size());

  if (!seed.empty())
    std::filesystem::remove_all(seed);
  XCloseDisplay(display);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return 0;
}
