// What a fresh process's first page costs in memory: each listed file is
// opened and its first page drawn at 150 dpi in a child process of its own,
// and the growth of every mapping (from /proc/self/smaps) is reported: the
// code and read-only data of each library the render touched (file-backed)
// and the heap (anonymous), beside the peak growth.
//
// Input (stdin): one file a line, optionally followed by a tab and its
// password ("-" for none), as scripts/engine-symbol-order.sh feeds its
// renders. KX_THREADS sets kx_set_threads (default 1); KX_RENDERS draws the
// page that many times (default 1), each from a fresh open, to show what the
// process keeps between renders.
// Figures depend on the page cache: ext4 maps large cached folios whole, so
// compare runs made after the same eviction or after reading the files once.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "kxengine.h"
#include "peak_memory.h"

namespace {

struct Resident {
  long kib = 0;
  long anonymous_kib = 0;
};

// Resident KiB per mapping, keyed by its path (or [heap], [anon]) and access.
std::map<std::string, Resident> resident_by_mapping() {
  std::map<std::string, Resident> out;
  std::ifstream in("/proc/self/smaps");
  std::string line, key;
  while (std::getline(in, line)) {
    const size_t dash = line.find('-');
    if (dash != std::string::npos && dash < 17 && line.find(' ') > dash) {
      std::istringstream s(line);
      std::string range, perms, offset, device, inode, path;
      s >> range >> perms >> offset >> device >> inode;
      std::getline(s, path);
      const size_t start = path.find_first_not_of(' ');
      key = (start == std::string::npos ? "[anon]" : path.substr(start)) + " " + perms;
    } else if (line.rfind("Rss:", 0) == 0) {
      out[key].kib += std::atol(line.c_str() + 4);
    } else if (line.rfind("Anonymous:", 0) == 0) {
      out[key].anonymous_kib += std::atol(line.c_str() + 10);
    }
  }
  return out;
}

[[noreturn]] void measure(const std::string& path, const char* password, int renders) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const auto before = resident_by_mapping();
  const long base = kx_bench::status_kib("VmRSS:");
  int status = 0;
  for (int i = 0; i < renders && status == 0; ++i) {
    KxDocument* doc = nullptr;
    status = kx_open(path.c_str(), password, &doc);
    if (status == 0) {
      KxPixmap pix{};
      status = kx_render_page(doc, 0, 150.0f / 72.0f, 0, &pix);
      kx_free_pixmap(&pix);
      kx_close(doc);
    }
  }
  const long peak = kx_bench::status_kib("VmHWM:") - base;
  long file_backed = 0, anonymous = 0;
  std::ostringstream lines;
  for (const auto& [mapping, now] : resident_by_mapping()) {
    const auto was = before.find(mapping);
    const Resident old = was == before.end() ? Resident{} : was->second;
    const long grown = now.kib - old.kib, grown_anonymous = now.anonymous_kib - old.anonymous_kib;
    if (grown == 0) continue;
    anonymous += grown_anonymous;
    file_backed += grown - grown_anonymous;
    lines << "  " << grown << " KiB" << (grown_anonymous != 0 ? " anonymous" : "") << "  " << mapping << '\n';
  }
  std::cout << path << ": status " << status << ", peak growth " << peak << " KiB; now " << file_backed
            << " KiB file-backed, " << anonymous << " KiB anonymous\n"
            << lines.str() << std::flush;
  _exit(0);
}

}  // namespace

int main() {
  const char* threads = std::getenv("KX_THREADS");
  kx_set_threads(threads != nullptr && *threads != '\0' ? std::atoi(threads) : 1);
  const char* renders_text = std::getenv("KX_RENDERS");
  const int renders = renders_text != nullptr && *renders_text != '\0' ? std::max(std::atoi(renders_text), 1) : 1;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    const std::string path = line.substr(0, tab);
    const std::string password = tab == std::string::npos ? "-" : line.substr(tab + 1);
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) measure(path, password == "-" ? nullptr : password.c_str(), renders);
    int ws = 0;
    waitpid(child, &ws, 0);
  }
  return 0;
}
