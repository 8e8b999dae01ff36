// KestrelThumb: the freedesktop thumbnailer of PDF files, and the switch
// that registers it with the file browsers.
//
//   KestrelThumb -s SIZE INPUT OUTPUT     draw a thumbnail (the Exec line)
//   KestrelThumb --install [--system]     register, for the user or the machine
//   KestrelThumb --uninstall [--system]   remove our registration
//   KestrelThumb --status [--system]      print "on", "off" or "other": as file
//                                         browsers see it, or the machine's file
//
// Exit status 0 on success; otherwise 1 (2 for a wrong command line) with
// one line on standard error.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine_binding.h"
#include "input_file.h"
#include "registration.h"
#include "safe_file.h"
#include "thumbnail_render.h"
#include "watchdog.h"

namespace {

using namespace kestrel::thumbnail;

constexpr int kFailed = 1;
constexpr int kUsage = 2;
// Thumbnails larger than this are drawn at this size: the file browser
// scales what it gets, and the render stays within the time limit.
constexpr uint32_t kMaxSize = 4096;
constexpr auto kTimeLimit = std::chrono::seconds(10);
constexpr auto kStopGrace = std::chrono::seconds(2);
// A new thumbnail is private to the user, as thumbnails of private files must be.
constexpr mode_t kThumbnailMode = 0600;

int fail(const std::string& reason, int status = kFailed) {
  std::fprintf(stderr, "KestrelThumb: %s\n", reason.c_str());
  return status;
}

int usage() {
  return fail("usage: KestrelThumb -s SIZE INPUT OUTPUT | --install|--uninstall|--status [--system]", kUsage);
}

[[noreturn]] void time_limit_reached() {
  static const char kLine[] = "KestrelThumb: the time limit was reached\n";
  // Only async-signal-safe calls: other threads may hold any lock.
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
  ::_exit(kFailed);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

int make_thumbnail(std::string_view size_text, std::string_view input, const std::string& output) {
  uint32_t size = 0;
  const auto [end, error] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (error == std::errc::result_out_of_range && end == size_text.data() + size_text.size()) {
    size = kMaxSize;
  } else if (error != std::errc() || end != size_text.data() + size_text.size() || size == 0) {
    return fail("the size must be a whole number of pixels from 1", kUsage);
  }
  size = std::min(size, kMaxSize);
  if (output.empty()) return fail("no output file given", kUsage);

  int cancel[5] = {0, 0, 0, 0, 0};
  Watchdog watchdog(kTimeLimit, kStopGrace, cancel, time_limit_reached);
  Valued<std::string> path = input_path(input);
  if (!path) return fail(path.reason());
  if (same_file(path.value(), output)) return fail("the output would replace the input");
  Valued<std::vector<uint8_t>> pdf = read_input(path.value());
  if (!pdf) return fail(pdf.reason());
  const EngineApi* engine = ensure_engine();
  if (!engine) return fail(std::string("the engine (") + kEngineLibrary + ") cannot be loaded");
  Valued<std::vector<uint8_t>> png = render_thumbnail(*engine, pdf.value(), size, cancel);
  watchdog.disarm();
  if (!png) return fail(png.reason());
  if (Outcome written = replace_file(output, png.value(), kThumbnailMode); !written) return fail(written.reason());
  return 0;
}

int registration_command(std::string_view command, const std::vector<std::string_view>& rest) {
  Scope scope = Scope::User;
  if (rest.size() > 1) return usage();
  if (rest.size() == 1) {
    if (rest[0] != "--system") return usage();
    scope = Scope::System;
  }
  if (command == "--status") {
    // As the file browsers see it, unless the machine's file alone is asked for.
    std::printf("%s\n", registration_text(scope == Scope::System ? status(scope) : effective_status()));
    return 0;
  }
  if (command == "--install") {
    const std::string folder = program_folder();
    if (folder.empty()) return fail("cannot find the program's own folder");
    const Outcome done = install(scope, folder);
    return done ? 0 : fail(done.reason());
  }
  const Outcome done = uninstall(scope);
  return done ? 0 : fail(done.reason());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) return usage();
  if (args[0] == "--install" || args[0] == "--uninstall" || args[0] == "--status") {
    return registration_command(args[0], {args.begin() + 1, args.end()});
  }
  if (args.size() == 4 && args[0] == "-s") return make_thumbnail(args[1], args[2], std::string(args[3]));
  return usage();
}
