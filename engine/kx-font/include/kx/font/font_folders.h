// Where installed fonts live and where the installed-font index is cached:
// the one place that knows the platform's font folders.
//
// Here: the folders named by KXPDF_FONT_DIRS (colon-separated), else
// fontconfig's configured font directories, else the usual XDG and system
// font folders; each with all its sub-folders (symbolic links followed, each
// folder listed once). The cache is $XDG_CACHE_HOME/KxPDF/fontindex.bin
// (~/.cache when XDG_CACHE_HOME is unset).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx {

// The font folders in search order, every sub-folder listed after its
// parent. The roots are read from the environment on each call; the walk
// below one set of roots is made once per process.
std::vector<std::string> font_folders();

// The path of the index cache file, or none when no cache folder is known.
std::optional<std::string> font_index_cache_path();

// One font file found in a folder listing: a regular file (after following
// links) whose extension is ttf, ttc or otf in any case.
struct FolderFontFile {
  std::string path;
  uint64_t size = 0;
  uint64_t modified = 0;  // whole seconds since 1970, 0 when earlier or unknown
};

// The font files directly inside `folder` (not its sub-folders); an
// unreadable folder or entry is skipped. A file reached twice (through a
// link) is listed once per call of `list_font_files` over all folders.
std::vector<FolderFontFile> list_font_files(const std::vector<std::string>& folders);

// True when `path` names an existing regular file (links followed).
bool is_regular_file(const std::string& path);

// `folder` joined with `name`.
std::string join_path(const std::string& folder, const std::string& name);

}  // namespace kx
