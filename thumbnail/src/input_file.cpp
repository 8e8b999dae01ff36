/*
 * Turns the caller's argument into a local path, then loads that file whole into memory. Both
 * steps report failure as a reason and not by an exception for the cases they foresee, and the
 * path from the first is what the second opens.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace kestrel::thumbnail {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The prefix must be given in lower case, since only the text is folded.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

Valued<std::string> input_path(std::string_view argument) {
  if (argument.empty()) return Outcome::failure("no input file given");
  constexpr std::string_view kScheme = "file://";
  if (!starts_with_ignoring_case(argument, kScheme)) {
    if (argument.find("://") != std::string_view::npos && argument.front() != '/') {
      return Outcome::failure("only local files can be read");
    }
    return std::string(argument);
  }
  std::string_view rest = argument.substr(kScheme.size());
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return Outcome::failure("the URI names no file");
  const std::string_view host = rest.substr(0, slash);
  constexpr std::string_view kLocalHost = "localhost";
  // The sizes are compared as well because the helper only tests a prefix: "localhost2" would
  // otherwise pass as local.
  const bool local = host.empty() || (host.size() == kLocalHost.size() && starts_with_ignoring_case(host, kLocalHost));
  if (!local) return Outcome::failure("only local files can be read");
  rest.remove_prefix(slash);
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must lie inside the text: in "/a%2" the sign is at 2 and 4 < 4 is false, so the
    // escape is bad. "%2F" gives 2 * 16 + 15 = 47, a slash.
    const int high = i + 2 < rest.size() ? hex_value(rest[i + 1]) : -1;
    const int low = i + 2 < rest.size() ? hex_value(rest[i + 2]) : -1;
    if (high < 0 || low < 0) return Outcome::failure("the URI has a bad percent escape");
    const char c = static_cast<char>(high * 16 + low);
    // An escaped NUL would cut the path short at c_str() and open another file than the one named.
    if (c == '\0') return Outcome::failure("the URI has a bad percent escape");
    path += c;
    i += 2;
  }
  return path;
}

Valued<std::vector<uint8_t>> read_input(const std::string& path) {
  // Non-blocking, so that a named pipe cannot hold the open; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Outcome::failure("cannot open " + path + ": " + std::strerror(errno));
  // Closes the descriptor on every return below, failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Outcome::failure("cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Outcome::failure(path + " is not a regular file");
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size == 0) return Outcome::failure(path + " is empty");
  if (size > kMaxInputBytes) return Outcome::failure(path + " is larger than 512 MiB");
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return Outcome::failure("not enough memory to read " + path);
  }
  size_t total = 0;
  while (total < bytes.size()) {
    // Never asks beyond the size taken from fstat, so a file that grows meanwhile is cut at that
    // size.
    const size_t want = std::min(bytes.size() - total, kReadChunkBytes);
    const ssize_t n = ::read(fd, bytes.data() + total, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  // Drops the zero-filled tail when the file shrank or a read failed before the end.
  bytes.resize(total);
  if (total == 0) return Outcome::failure("cannot read " + path);
  return bytes;
}

}  // namespace kestrel::thumbnail
