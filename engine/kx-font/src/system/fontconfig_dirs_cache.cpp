// The text of the fontconfig folder cache: a header line, the environment
// ("e NAME=value"), each source with its state ("s STATE PATH", STATE the
// modification time in nanoseconds and the size, or "-" when missing) and
// the folders ("d PATH"), one per line.
#include "kx/font/fontconfig_dirs_cache.h"

#include <sys/stat.h>

#include <cstdlib>

namespace kx {

namespace {

constexpr std::string_view kHeader = "kx-fontconfig-dirs 1";

// The order matters: entries are recorded in it, and current_fontconfig_dirs compares the lists
// position by position.
constexpr const char* kSteering[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
                                     "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "HOME"};

// Links followed: a configuration file in conf.d is usually a link.
std::string path_state(const std::string& path) {
  struct stat st {};
  // A path that cannot be examined has a state of its own, so a file created later also makes the
  // record stale.
  if (::stat(path.c_str(), &st) != 0) return "-";
  // A time of 5 s and 20 ns with a size of 300 gives "5000000020:300". The state must hold no
  // space, because the reader splits the line at the first one; the path after it may contain
  // more.
  const long long ns = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
  return std::to_string(ns) + ":" + std::to_string(static_cast<long long>(st.st_size));
}

// The test for '=' keeps HOME from matching an entry such as HOMEPAGE=x. An empty value and an
// absent entry both give an empty string.
std::string value_of(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment) {
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
      return entry.substr(name.size() + 1);
    }
  }
  return {};
}

// The format has no escapes, so a line break inside an entry would read back as a further line;
// encoding gives up instead.
bool one_line(std::string_view text) { return text.find('\n') == std::string_view::npos; }

}  // namespace

// A variable that is not set is left out, while one set to nothing is kept as "NAME=", so a change
// between the two shows in the comparison.
std::vector<std::string> fontconfig_environment() {
  std::vector<std::string> environment;
  for (const char* name : kSteering) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

// XDG_CONFIG_HOME wins over HOME when it is not empty. With HOME=/h alone the list runs from
// /h/.config/fontconfig to /h/.fonts.conf.d; with neither it is empty. Whether the places exist is
// not tested.
std::vector<std::string> fontconfig_user_places(const std::vector<std::string>& environment) {
  const std::string home = value_of(environment, "HOME");
  std::string config = value_of(environment, "XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  std::vector<std::string> places;
  if (!config.empty()) {
    places.push_back(config + "/fontconfig");
    places.push_back(config + "/fontconfig/fonts.conf");
    places.push_back(config + "/fontconfig/conf.d");
  }
  if (!home.empty()) {
    places.push_back(home + "/.fonts.conf");
    places.push_back(home + "/.fonts.conf.d");
  }
  return places;
}

std::optional<std::string> encode_fontconfig_dirs(const std::vector<std::string>& environment,
                                                  const std::vector<std::string>& sources,
                                                  const std::vector<std::string>& dirs) {
  std::string text(kHeader);
  text += '\n';
  for (const std::string& entry : environment) {
    if (!one_line(entry)) return std::nullopt;
    text += "e " + entry + "\n";
  }
  for (const std::string& source : sources) {
    if (!one_line(source)) return std::nullopt;
    text += "s " + path_state(source) + " " + source + "\n";
  }
  for (const std::string& dir : dirs) {
    if (!one_line(dir)) return std::nullopt;
    text += "d " + dir + "\n";
  }
  return text;
}

// Gives the recorded folders if the header, the state of each source and the environment all still
// match. nullopt means that the record cannot be used, whereas an empty list is a valid answer.
std::optional<std::vector<std::string>> current_fontconfig_dirs(std::string_view text,
                                                                const std::vector<std::string>& environment) {
  std::vector<std::string> recorded_environment;
  std::vector<std::string> dirs;
  bool header = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
      continue;
    }
    if (line.size() < 2 || line[1] != ' ') return std::nullopt;
    const std::string_view rest = line.substr(2);
    switch (line[0]) {
      case 'e':
        recorded_environment.emplace_back(rest);
        break;
      case 's': {
        const size_t space = rest.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        if (path_state(std::string(rest.substr(space + 1))) != rest.substr(0, space)) return std::nullopt;
        break;
      }
      case 'd':
        dirs.emplace_back(rest);
        break;
      default:
        return std::nullopt;
    }
  }
  // An empty text skips the loop and fails here for want of a header.
  if (!header || recorded_environment != environment) return std::nullopt;
  return dirs;
}

}  // namespace kx
