// Loading and matching installed fonts: a family name and a wanted style
// turned into an installed font program or `Font`.
//
// Two sources of installed faces: the installed-font index (font_index.h),
// matched by `index_face_by_name`, which serves the C interface; and the
// system font database, matched by `database_font_by_name`, which serves the
// substitutes for document fonts. Loaded programs are cached by file and face
// (load_font_program_cached, font_program.h) and `Font` objects by file and
// face (at most 48, oldest evicted). None of these operations reports an
// error: every failure gives null. Any thread may call them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/core/shared_bytes.h"
#include "kx/font/font_index.h"
#include "kx/font/font_program.h"

namespace kx {

class Font;
using FontPtr = std::shared_ptr<const Font>;  // as in font.h

// --- the system font database ---

enum class DatabaseFaceStyle : uint8_t { Normal, Italic, Oblique };

struct DatabaseFace {
  std::vector<std::string> families;
  std::string postscript_name;
  DatabaseFaceStyle style = DatabaseFaceStyle::Normal;
  uint16_t weight = 400;
  uint32_t id = 0;  // unique within the database
  // Comparison forms of the names (normalize_font_name), filled by
  // font_database_from_index; computed at query time when absent.
  std::vector<std::string> normalized_families;
  std::string normalized_postscript_name;
  // Source: a file and face, or bytes held in memory (then `path` is empty).
  std::string path;
  uint32_t face_index = 0;
  SharedBytes bytes;
};

struct SystemFontDatabase {
  std::vector<DatabaseFace> faces;  // in the database's order
};

// The process-wide database of the installed faces, built once on first use.
const SystemFontDatabase& system_font_database();
// A database of the faces of an index, in index order.
SystemFontDatabase font_database_from_index(const FontIndex& index);

// --- loading ---

// A (file name, face index) candidate looked for in the font folders.
using FontFileCandidate = std::pair<std::string_view, uint32_t>;

FontProgramPtr load_database_face(const DatabaseFace& face);
// Each folder in order, within it each candidate in order: the first
// existing file that loads.
FontProgramPtr program_from_font_folders(std::span<const FontFileCandidate> candidates);
FontPtr font_from_font_folders(std::span<const FontFileCandidate> candidates);
// The `Font` of a file's face through the font cache.
FontPtr load_indexed_font(const std::string& path, uint32_t face_index);
inline constexpr size_t kFontCacheCapacity = 48;
// Fonts held by the font cache now (for tests).
size_t font_cache_size();

// --- matching ---

// A name without its subset tag ("ABCDEF+"): when it has at least 8 bytes,
// the first six are "A" to "Z" and the seventh is "+".
std::string_view strip_subset_tag(std::string_view name);
std::string strip_subset_tag_owned(std::string name);

// The best face of the system font database for a name and style, loaded:
// by PostScript name, then by family (the whole name, then its part before
// the first "," or "-").
FontProgramPtr database_font_by_name(std::string_view name, bool bold, bool italic);
FontProgramPtr database_font_by_name(const SystemFontDatabase& database, std::string_view name, bool bold,
                                     bool italic);

// The best face of `index` for a name and style, or null; nothing is loaded.
const IndexedFace* index_face_by_name(const FontIndex& index, std::string_view name, bool bold, bool italic);

// `index_face_by_name` on the installed index, then `load_indexed_font`.
FontPtr find_system_font(std::string_view family, bool bold, bool italic);

}  // namespace kx
