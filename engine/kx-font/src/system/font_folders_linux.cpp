// The platform layer of the installed-font code on Linux: font folders from
// KXPDF_FONT_DIRS, fontconfig's configuration or the usual places, and the
// index cache under the XDG cache folder.
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cache_file.h"
#include "kx/font/font_folders.h"
#include "kx/font/fontconfig_dirs_cache.h"

namespace kx {

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string home_dir() { return env("HOME"); }

std::vector<std::string> split_colons(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(':', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::atomic<size_t> config_loads{0};

// The remembered folders sit beside the font index.
std::optional<std::string> fontconfig_cache_path() {
  std::optional<std::string> index = font_index_cache_path();
  if (!index) return std::nullopt;
  return index->substr(0, index->rfind('/') + 1) + "fontconfig-dirs.txt";
}

// What the configuration was read from: its files, the folders holding
// them (a file added there changes the folder) and the user's places.
std::vector<std::string> config_sources(FcConfig* config, const std::vector<std::string>& environment) {
  std::set<std::string> sources;
  if (FcStrList* files = FcConfigGetConfigFiles(config)) {
    while (FcChar8* file = FcStrListNext(files)) {
      const std::string path(reinterpret_cast<const char*>(file));
      sources.insert(path);
      if (const size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
        sources.insert(path.substr(0, slash));
      }
    }
    FcStrListDone(files);
  }
  for (std::string& place : fontconfig_user_places(environment)) sources.insert(std::move(place));
  return {sources.begin(), sources.end()};
}

// The font directories of fontconfig's configuration files, without
// scanning any font: the configured roots only. Reading the configuration
// costs milliseconds, so it is read once per process, and not at all while
// the folders remembered from an earlier process are still current.
const std::vector<std::string>& fontconfig_dirs() {
  static const std::vector<std::string> dirs = [] {
    const std::vector<std::string> environment = fontconfig_environment();
    const std::optional<std::string> cache = fontconfig_cache_path();
    if (cache) {
      if (std::optional<std::vector<uint8_t>> bytes = read_cache_file(*cache)) {
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (auto remembered = current_fontconfig_dirs(text, environment)) return std::move(*remembered);
      }
    }
    std::vector<std::string> found;
    ++config_loads;
    FcConfig* config = FcInitLoadConfig();
    if (!config) return found;
    if (FcStrList* list = FcConfigGetFontDirs(config)) {
      while (FcChar8* dir = FcStrListNext(list)) found.emplace_back(reinterpret_cast<const char*>(dir));
      FcStrListDone(list);
    }
    const std::vector<std::string> sources = config_sources(config, environment);
    FcConfigDestroy(config);
    if (cache) {
      if (std::optional<std::string> text = encode_fontconfig_dirs(environment, sources, found)) {
        write_cache_file(*cache, std::vector<uint8_t>(text->begin(), text->end()));
      }
    }
    return found;
  }();
  return dirs;
}

std::vector<std::string> usual_dirs() {
  std::vector<std::string> dirs;
  std::string data_home = env("XDG_DATA_HOME");
  std::string home = home_dir();
  if (!data_home.empty()) {
    dirs.push_back(data_home + "/fonts");
  } else if (!home.empty()) {
    dirs.push_back(home + "/.local/share/fonts");
  }
  if (!home.empty()) dirs.push_back(home + "/.fonts");
  dirs.push_back("/usr/local/share/fonts");
  dirs.push_back("/usr/share/fonts");
  return dirs;
}

std::vector<std::string> root_dirs() {
  if (const char* listed = std::getenv("KXPDF_FONT_DIRS")) return split_colons(listed);
  const std::vector<std::string>& dirs = fontconfig_dirs();
  if (!dirs.empty()) return dirs;
  return usual_dirs();
}

using FileId = std::pair<dev_t, ino_t>;

// Appends `dir` and then its sub-folders, depth first in name order; a
// folder met again (a link loop or a second link to it) is skipped.
void add_tree(const std::string& dir, std::set<FileId>& seen, std::vector<std::string>& out, int depth) {
  struct stat st {};
  if (depth > 32 || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if (!seen.insert({st.st_dev, st.st_ino}).second) return;
  out.push_back(dir);
  DIR* handle = ::opendir(dir.c_str());
  if (!handle) return;
  std::vector<std::string> children;
  while (dirent* entry = ::readdir(handle)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
    children.push_back(join_path(dir, name));
  }
  ::closedir(handle);
  std::sort(children.begin(), children.end());
  for (const auto& child : children) add_tree(child, seen, out, depth + 1);
}

bool has_font_extension(const std::string& name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  std::string ext;
  for (size_t i = name.size() - 3; i < name.size(); ++i) ext += char(std::tolower(static_cast<unsigned char>(name[i])));
  return ext == "ttf" || ext == "ttc" || ext == "otf";
}

uint64_t modified_seconds(const struct stat& st) {
  return st.st_mtim.tv_sec < 0 ? 0 : uint64_t(st.st_mtim.tv_sec);
}

}  // namespace

size_t fontconfig_config_loads() { return config_loads; }

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::vector<std::string> font_folders() {
  // The walk of the folder trees is kept per set of roots: the folder
  // searches ask for the folders on every lookup, and a process sees the
  // installed fonts as they were when it first looked (like the index).
  static std::mutex mutex;
  static std::map<std::vector<std::string>, std::vector<std::string>> walked;
  std::vector<std::string> roots = root_dirs();
  {
    std::lock_guard lock(mutex);
    auto it = walked.find(roots);
    if (it != walked.end()) return it->second;
  }
  std::vector<std::string> out;
  std::set<FileId> seen;
  for (const auto& root : roots) add_tree(root, seen, out, 0);
  std::lock_guard lock(mutex);
  walked.insert_or_assign(std::move(roots), out);
  return out;
}

std::optional<std::string> font_index_cache_path() {
  std::string cache = env("XDG_CACHE_HOME");
  if (cache.empty()) {
    std::string home = home_dir();
    if (home.empty()) return std::nullopt;
    cache = home + "/.cache";
  }
  return join_path(join_path(cache, "KxPDF"), "fontindex.bin");
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<FolderFontFile> list_font_files(const std::vector<std::string>& folders) {
  std::vector<FolderFontFile> files;
  std::set<FileId> seen;
  for (const auto& folder : folders) {
    DIR* handle = ::opendir(folder.c_str());
    if (!handle) continue;
    while (dirent* entry = ::readdir(handle)) {
      std::string name = entry->d_name;
      if (!has_font_extension(name)) continue;
      std::string path = join_path(folder, name);
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      // The same file reached through a link is indexed once.
      if (!seen.insert({st.st_dev, st.st_ino}).second) continue;
      files.push_back({std::move(path), uint64_t(st.st_size), modified_seconds(st)});
    }
    ::closedir(handle);
  }
  return files;
}

}  // namespace kx
