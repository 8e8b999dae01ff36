// Building the installed-font index: scan the font folders, keep the cached
// faces of unchanged files, read the rest, and rewrite the cache file when
// anything changed.
#include "kx/font/font_index.h"


#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cache_file.h"
#include "kx/font/font_folders.h"

namespace kx {

namespace {

// Paths ordered component by component, so "a/b" sorts before "a-b/c"
// whatever the separator's byte value.
std::vector<std::string_view> path_components(std::string_view path) {
  // The parts are views into path, so its storage must outlive them. Empty parts are kept: "/a"
  // gives "" and "a".
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

// '-' has a lower byte value than '/', so a plain string compare would put "a-b/c" first. Here "a"
// is compared with "a-b" and the shorter one wins.
bool path_less(std::string_view a, std::string_view b) {
  auto ca = path_components(a), cb = path_components(b);
  return std::lexicographical_compare(ca.begin(), ca.end(), cb.begin(), cb.end());
}

// A file counts as unchanged only if path, size and modification time all agree. The path is
// borrowed, not owned.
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
  // Callers may pass null for stats; the counters then go to a local that is dropped.
  FontIndexBuildStats& st = stats ? *stats : local;
  st = {};

  FontIndex index;
  for (auto& found : list_font_files(font_folders())) {
    index.files.push_back({std::move(found.path), found.size, found.modified});
  }
  // Directory reads come in no fixed order, so sorting keeps the order of files, and of the faces
  // added from them, stable between runs.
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
  // The keys and face pointers below point into cached, which must stay alive and unmodified until
  // the merge loop is done.
  if (cached && !cached->files.empty()) {
    for (const auto& file : cached->files) unchanged_keys.insert({file.path, file.size, file.modified});
    for (const auto& face : cached->faces) cached_faces[face.path].push_back(&face);
  }

  // A cache that is absent or rejected forces a write, even if no font file is found.
  bool changed = use_cache && cache_path && !cached;
  for (const auto& file : index.files) {
    if (unchanged_keys.count({file.path, file.size, file.modified})) {
      // A known file without cached faces adds nothing, yet is not read again.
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

  // Added or altered files already set changed. A pure removal leaves every remaining file
  // matched, so only the count shows it: 10 cached against 9 found.
  const bool removed = cached && cached->files.size() != index.files.size();
  // Encoding has to come before normalize_index_names, so the cache holds the names as read and
  // cached faces go through the same normalization as fresh ones on the next run.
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
