// Building the installed-font index: scan the font folders, keep the cached
// faces of unchanged files, read the rest, and rewrite the cache file when
// anything changed.
#include "kx/font/font_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kx/font/font_folders.h"

namespace kx {

namespace {

// Paths ordered component by component, so "a/b" sorts before "a-b/c"
// whatever the separator's byte value.
std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

bool path_less(std::string_view a, std::string_view b) {
  auto ca = path_components(a), cb = path_components(b);
  return std::lexicographical_compare(ca.begin(), ca.end(), cb.begin(), cb.end());
}

// Far above any real index; a larger file is not ours and is rebuilt.
constexpr size_t kMaxCacheFileBytes = size_t{256} << 20;

std::optional<std::vector<uint8_t>> read_cache_file(const std::string& path) {
  // Without O_NONBLOCK a FIFO at the cache path would hang the first lookup.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > kMaxCacheFileBytes) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[64 * 1024];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    if (bytes.size() + size_t(n) > kMaxCacheFileBytes) {  // grew while being read
      ok = false;
      break;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return bytes;
}

void make_folders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (!part.empty()) ::mkdir(part.c_str(), 0755);
    if (slash == std::string::npos) break;
  }
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  size_t used = 0;
  while (used < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    used += size_t(n);
  }
  return ::close(fd) == 0;
}

// Writes through a temporary file and a rename, so that a reader in another
// process sees the old file or the new one, never half of one.
bool write_cache_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) make_folders(path.substr(0, slash));
  std::string temporary = path;
  size_t dot = temporary.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) temporary.resize(dot);
  // One temporary per writer: two processes (or two builds in one) sharing
  // a name would interleave their bytes before the rename.
  static std::atomic<uint32_t> serial{0};
  temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
  if (!write_file(temporary, bytes) || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

struct FileKey {
  std::string_view path;
  uint64_t size;
  uint64_t modified;
  bool operator==(const FileKey&) const = default;
};
struct FileKeyHash {
  size_t operator()(const FileKey& k) const {
    return std::hash<std::string_view>()(k.path) ^ (std::hash<uint64_t>()(k.size) * 31) ^
           (std::hash<uint64_t>()(k.modified) * 131);
  }
};

}  // namespace

FontIndex build_font_index(bool use_cache) { return build_font_index(use_cache, nullptr); }

FontIndex build_font_index(bool use_cache, FontIndexBuildStats* stats) {
  FontIndexBuildStats local;
  FontIndexBuildStats& st = stats ? *stats : local;
  st = {};

  FontIndex index;
  for (auto& found : list_font_files(font_folders())) {
    index.files.push_back({std::move(found.path), found.size, found.modified});
  }
  std::stable_sort(index.files.begin(), index.files.end(),
                   [](const IndexedFile& a, const IndexedFile& b) { return path_less(a.path, b.path); });

  const std::optional<std::string> cache_path = use_cache ? font_index_cache_path() : std::nullopt;
  std::optional<FontIndex> cached;
  if (cache_path) {
    if (auto bytes = read_cache_file(*cache_path)) cached = parse_font_index_cache(*bytes);
  }
  st.cache_usable = cached.has_value();

  std::unordered_set<FileKey, FileKeyHash> unchanged_keys;
  std::unordered_map<std::string_view, std::vector<const IndexedFace*>> cached_faces;
  if (cached && !cached->files.empty()) {
    for (const auto& file : cached->files) unchanged_keys.insert({file.path, file.size, file.modified});
    for (const auto& face : cached->faces) cached_faces[face.path].push_back(&face);
  }

  bool changed = use_cache && cache_path && !cached;
  for (const auto& file : index.files) {
    if (unchanged_keys.count({file.path, file.size, file.modified})) {
      auto it = cached_faces.find(file.path);
      if (it != cached_faces.end()) {
        for (const IndexedFace* face : it->second) index.faces.push_back(*face);
      }
      continue;
    }
    ++st.files_read;
    for (auto& face : read_font_file_faces(file.path)) index.faces.push_back(std::move(face));
    changed = true;
  }

  const bool removed = cached && cached->files.size() != index.files.size();
  if (cache_path && (changed || removed)) st.cache_written = write_cache_file(*cache_path, encode_font_index_cache(index));
  normalize_index_names(index);
  return index;
}

std::shared_ptr<const FontIndex> installed_font_index() {
  // Built once; concurrent first callers wait for the one build.
  static const std::shared_ptr<const FontIndex> index = std::make_shared<const FontIndex>(build_font_index(true));
  return index;
}

}  // namespace kx
