// Loading installed fonts (the font cache, the folder searches) and matching
// a name and style against the installed-font index and the database.
#include "kx/font/installed_fonts.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kx/core/text_string.h"
#include "kx/font/font.h"
#include "kx/font/font_folders.h"
#include "utf8.h"

namespace kx {

namespace {

// The faces of one collection share a path and so a string hash; the multiplier spreads the face
// index over the whole word to keep them apart.
struct FontCacheKeyHash {
  size_t operator()(const std::pair<std::string, uint32_t>& key) const {
    return std::hash<std::string>()(key.first) ^ (size_t(key.second) * 0x9E3779B97F4A7C15ull);
  }
};

// `fonts` and `order` hold the same keys and must change together under `mutex`. A hit does not
// move its key, so fonts leave by age of loading, not by last use.
struct FontCache {
  std::mutex mutex;
  std::unordered_map<std::pair<std::string, uint32_t>, FontPtr, FontCacheKeyHash> fonts;
  std::deque<std::pair<std::string, uint32_t>> order;  // oldest first
};

FontCache& font_cache() {
  static FontCache* cache = new FontCache();  // lives for the process
  return *cache;
}

std::string_view trim(std::string_view name) { return detail::trim_unicode_space(name); }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The part of a name before its first "," or "-".
std::pair<std::string_view, std::string_view> split_style(std::string_view name) {
  // Only the first separator counts: "Foo-Bar-Bold" gives "Foo" and "Bar-Bold".
  size_t at = name.find_first_of(",-");
  if (at == std::string_view::npos) return {name, {}};
  return {name.substr(0, at), name.substr(at + 1)};
}

// Counts whole hundreds and drops the rest: 450 against 400 is 0, 900 against 400 is 5.
uint32_t weight_distance(uint16_t weight, uint16_t target) {
  return uint32_t(std::abs(int(weight) - int(target)) / 100);
}

// --- database matching ---

bool database_italic(const DatabaseFace& face) { return face.style != DatabaseFaceStyle::Normal; }

// `family` must be normalised already. The stored normalised names serve when there are as many as
// families; otherwise each family is normalised here.
bool database_has_family(const DatabaseFace& face, const std::string& family) {
  if (face.normalized_families.size() == face.families.size()) {
    for (const auto& f : face.normalized_families) {
      if (f == family) return true;
    }
    return false;
  }
  for (const auto& f : face.families) {
    if (normalize_font_name(f) == family) return true;
  }
  return false;
}

bool database_postscript_is(const DatabaseFace& face, const std::string& name) {
  if (face.normalized_postscript_name.empty() && !face.postscript_name.empty()) {
    return normalize_font_name(face.postscript_name) == name;
  }
  return face.normalized_postscript_name == name;
}

// The lowest score wins, and the earlier face on a tie. For bold upright, a 700 upright face
// scores 0 + 15 - 5 - 10 = 0, a 700 italic one 5 and a 400 upright one 3 + 15 - 5 = 13, so
// boldness counts for more than slant. Null when no face has the family.
const DatabaseFace* best_database_family(const SystemFontDatabase& database, const std::string& family, bool bold,
                                         bool italic) {
  const uint16_t target = bold ? 700 : 400;
  const DatabaseFace* best = nullptr;
  int best_score = std::numeric_limits<int>::max();
  for (const auto& face : database.faces) {
    if (!database_has_family(face, family)) continue;
    int score = int(weight_distance(face.weight, target)) + 15;
    if (database_italic(face) == italic) score -= 5;
    if ((face.weight >= 600) == bold) score -= 10;
    if (score < best_score) {
      best_score = score;
      best = &face;
    }
  }
  return best;
}

// --- index matching ---

int basic_score(const IndexedFace& face, bool bold, bool italic) {
  // Lower is better. A static face of the target weight, slant and boldness scores 0; a wrong
  // slant costs 50 and a wrong boldness 100, while the 10 for a variable face only lets an equal
  // static face win.
  const uint16_t target = bold ? 700 : 400;
  int score = int(weight_distance(face.weight, target)) + 150;
  if (face.italic == italic) score -= 50;
  if (face.bold == bold) score -= 100;
  if (face.variable) score += 10;
  return score;
}

// The normalised names of face `i`: the index's own when it has them,
// else made in `scratch`.
const NormalizedFaceNames& names_of(const FontIndex& index, size_t i, NormalizedFaceNames& scratch) {
  // The second result refers to `scratch`, so it holds only until the next call with the same one.
  if (index.normalized.size() == index.faces.size()) return index.normalized[i];
  scratch = normalized_names(index.faces[i]);
  return scratch;
}

bool has_family(const NormalizedFaceNames& names, const std::string& name) {
  for (const auto& f : names.families) {
    if (f == name) return true;
  }
  return false;
}

// Adds small amounts to basic_score to separate faces that agree in slant and boldness: 5 when
// `name` is not the first family, and 3, once only, for a special width or weight. The style
// "extralightcondensed" thus costs 3, not 9.
int family_score(const IndexedFace& face, const NormalizedFaceNames& names, const std::string& name, bool bold,
                 bool italic) {
  int score = basic_score(face, bold, italic);
  if (names.families.empty() || names.families.front() != name) score += 5;
  const std::string& style = names.style;
  for (std::string_view word : {"narrow", "condensed", "compressed", "light", "thin", "semi", "extra", "black"}) {
    if (contains(style, word)) {
      score += 3;
      break;
    }
  }
  return score;
}

}  // namespace

// "ABCDEF+Arial" gives "Arial". Eight characters are required so that something is left after the
// tag; "ABCDEF+" stays whole. The result is a view into the argument and lives no longer than its
// text.
std::string_view strip_subset_tag(std::string_view name) {
  if (name.size() < 8 || name[6] != '+') return name;
  for (size_t i = 0; i < 6; ++i) {
    if (name[i] < 'A' || name[i] > 'Z') return name;
  }
  return name.substr(7);
}

// The count is taken before the erase, because the view used to find it points into `name` itself.
std::string strip_subset_tag_owned(std::string name) {
  size_t drop = name.size() - strip_subset_tag(name).size();
  name.erase(0, drop);
  return name;
}

namespace {

// Where a folder search last found its font, by the folders and the
// candidates searched: every document that names a standard font would
// otherwise test each folder for each candidate file again (a few dozen
// file-system lookups per font and document).
struct FolderHits {
  std::mutex mutex;
  std::unordered_map<std::string, std::pair<std::string, uint32_t>> found;
};

FolderHits& folder_hits() {
  static auto* hits = new FolderHits();  // lives for the process
  return *hits;
}

// A zero byte closes each part and an empty part closes the folders, so "a", "bc" and "ab", "c"
// give different keys. Another order of folders also gives another key.
std::string search_key(const std::vector<std::string>& folders, std::span<const FontFileCandidate> candidates) {
  std::string key;
  for (const auto& folder : folders) key.append(folder).push_back('\0');
  key.push_back('\0');
  for (const auto& [file, face_index] : candidates) key.append(file).append(1, '\0').append(std::to_string(face_index)).push_back('\0');
  return key;
}

// The first candidate file, folder by folder, that `load` accepts; a
// remembered hit is tried first (one lookup instead of the whole search)
// and forgotten when it is gone or no longer loads.
template <class Loaded, class Load>
Loaded search_font_folders(std::span<const FontFileCandidate> candidates, Load load) {
  const std::vector<std::string> folders = font_folders();
  const std::string key = search_key(folders, candidates);
  FolderHits& hits = folder_hits();
  std::optional<std::pair<std::string, uint32_t>> known;
  {
    // The hit is copied out under the lock, so that the file check and the load run without it and
    // a slow disk does not hold up other searches.
    const std::lock_guard lock(hits.mutex);
    if (auto it = hits.found.find(key); it != hits.found.end()) known = it->second;
  }
  if (known) {
    if (is_regular_file(known->first)) {
      if (Loaded loaded = load(known->first, known->second)) return loaded;
    }
    const std::lock_guard lock(hits.mutex);
    hits.found.erase(key);
  }
  // Folders form the outer loop: a later candidate in the first folder wins over the first
  // candidate in the second folder.
  for (const auto& folder : folders) {
    for (const auto& [file, face_index] : candidates) {
      std::string path = join_path(folder, std::string(file));
      if (!is_regular_file(path)) continue;
      if (Loaded loaded = load(path, face_index)) {
        const std::lock_guard lock(hits.mutex);
        hits.found.insert_or_assign(key, std::pair{std::move(path), face_index});
        return loaded;
      }
    }
  }
  return nullptr;
}

}  // namespace

FontProgramPtr program_from_font_folders(std::span<const FontFileCandidate> candidates) {
  return search_font_folders<FontProgramPtr>(
      candidates, [](const std::string& path, uint32_t face) { return load_font_program_cached(path, face); });
}

FontPtr font_from_font_folders(std::span<const FontFileCandidate> candidates) {
  return search_font_folders<FontPtr>(
      candidates, [](const std::string& path, uint32_t face) { return load_indexed_font(path, face); });
}

// Gives one shared font for each path and face index while it stays cached. Loading runs outside
// the lock, so two threads may load the same font at once; the second lookup below settles which
// one is kept. A failure is not stored here, and the next call tries again.
FontPtr load_indexed_font(const std::string& path, uint32_t face_index) {
  FontCache& cache = font_cache();
  auto key = std::make_pair(path, face_index);
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second;
  }
  FontProgramPtr program = load_font_program_cached(path, face_index);
  if (!program) return nullptr;
  std::optional<std::string> name = program->font_name();
  // A program without a name takes that of its file, "foo" for /x/foo.ttf, unless that is not
  // valid UTF-8; then the font has no name.
  if (!name) {
    std::string stem = std::filesystem::path(path).stem().string();
    if (is_valid_utf8(stem)) name = std::move(stem);
  }
  FontPtr font = Font::make(std::move(program), std::move(name), false, std::nullopt);
  // Must stay declared before `lock`: locals are destroyed in reverse order, so the mutex is free
  // again by the time a last reference is dropped.
  FontPtr evicted;  // released after the lock is let go
  std::lock_guard lock(cache.mutex);
  auto existing = cache.fonts.find(key);
  // Another thread loaded it meanwhile: every caller shares that one.
  if (existing != cache.fonts.end()) return existing->second;
  // Makes room before the insertion, which keeps the cache within kFontCacheCapacity. An evicted
  // font lives on for callers that still hold it.
  if (cache.order.size() >= kFontCacheCapacity) {
    auto oldest = cache.fonts.find(cache.order.front());
    if (oldest != cache.fonts.end()) {
      evicted = std::move(oldest->second);
      cache.fonts.erase(oldest);
    }
    cache.order.pop_front();
  }
  cache.order.push_back(key);
  cache.fonts.emplace(std::move(key), font);
  return font;
}

size_t font_cache_size() {
  FontCache& cache = font_cache();
  std::lock_guard lock(cache.mutex);
  return cache.fonts.size();
}

FontProgramPtr database_font_by_name(std::string_view name, bool bold, bool italic) {
  std::string_view trimmed = trim(name);
  if (trimmed.empty()) return nullptr;
  return database_font_by_name(system_font_database(), trimmed, bold, italic);
}

// Goes from strict to loose: a PostScript name equal to the whole name, a family equal to the
// whole name, then a family equal to the part before the first separator. "Arial,Bold" is tried as
// "arialbold" and then as "arial". The style in the name does not change `bold` or `italic` here,
// so the caller must set them.
FontProgramPtr database_font_by_name(const SystemFontDatabase& database, std::string_view name, bool bold,
                                     bool italic) {
  name = strip_subset_tag(trim(name));
  if (name.empty()) return nullptr;
  const std::string full = normalize_font_name(name);

  for (const auto& face : database.faces) {
    if (full.empty()) break;  // a name of separators only names no face
    if (!database_postscript_is(face, full)) continue;
    if (auto program = load_database_face(face)) return program;
    // Only the first face with that PostScript name is tried; if it does not load, the family
    // steps follow.
    break;
  }
  const std::string base = normalize_font_name(split_style(name).first);
  if (!full.empty()) {
    if (const DatabaseFace* face = best_database_family(database, full, bold, italic)) {
      if (auto program = load_database_face(*face)) return program;
    }
  }
  if (!base.empty()) {
    if (const DatabaseFace* face = best_database_family(database, base, bold, italic)) return load_database_face(*face);
  }
  return nullptr;
}

// Tries exact names, then families, then a family prefix, and gives null when none matches. The
// result points into index.faces, so it is valid only while the index lives unchanged.
const IndexedFace* index_face_by_name(const FontIndex& index, std::string_view name, bool bold, bool italic) {
  name = strip_subset_tag(trim(name));
  if (name.empty()) return nullptr;
  const std::string full = normalize_font_name(name);
  auto [base_part, suffix_part] = split_style(name);
  const std::string suffix = normalize_font_name(suffix_part);
  // The suffix can add bold or italic to the request but not take them away: "Arial,BoldItalic"
  // sets both, "Arial-Regular" clears neither.
  if (contains(suffix, "bold") || contains(suffix, "black") || contains(suffix, "heavy")) bold = true;
  if (contains(suffix, "italic") || contains(suffix, "oblique")) italic = true;
  const std::string basename = normalize_font_name(base_part);

  NormalizedFaceNames scratch;
  // Exact pass: PostScript or full name.
  const IndexedFace* fallback = nullptr;
  int fallback_score = 0;
  {
    const IndexedFace* best = nullptr;
    int best_score = 0;
    bool all_variable = true;
    for (size_t i = 0; i < index.faces.size(); ++i) {
      if (full.empty()) break;  // a name of separators only names no face
      const IndexedFace& face = index.faces[i];
      const NormalizedFaceNames& names = names_of(index, i, scratch);
      bool match = names.postscript_name == full;
      for (size_t k = 0; !match && k < names.full_names.size(); ++k) match = names.full_names[k] == full;
      if (!match) continue;
      all_variable = all_variable && face.variable;
      int score = basic_score(face, bold, italic);
      if (!best || score < best_score) {
        best = &face;
        best_score = score;
      }
    }
    if (best) {
      // A score up to 49 means that slant and boldness both fit, since a miss of either costs at
      // least 50. If all exact matches are variable, the best is taken whatever its score.
      // Otherwise it waits as a fallback: "Arial" wanted in bold may hit the regular face, at 3 +
      // 150 - 50 = 103, and the family pass can still find the bold one.
      if ((best_score <= 49 && !best->variable) || all_variable) return best;
      fallback = best;
      fallback_score = best_score;
    }
  }

  // Family passes: the whole name, then the part before the style.
  for (const std::string* family : {&full, &basename}) {
    if (family->empty()) continue;
    const IndexedFace* best = nullptr;
    int best_score = 0;
    for (size_t i = 0; i < index.faces.size(); ++i) {
      const IndexedFace& face = index.faces[i];
      const NormalizedFaceNames& names = names_of(index, i, scratch);
      if (!has_family(names, *family)) continue;
      int score = family_score(face, names, *family, bold, italic);
      if (!best || score < best_score) {
        best = &face;
        best_score = score;
      }
    }
    if (!best) continue;
    // Both sides are measured by basic_score, without the extras of family_score, as
    // fallback_score was made that way. On a tie the exact match stays.
    if (fallback) return basic_score(*best, bold, italic) < fallback_score ? best : fallback;
    return best;
  }
  if (fallback) return fallback;

  // Prefix pass: a family that begins with the base name.
  if (basename.size() > 3) {
    const IndexedFace* best = nullptr;
    int best_score = 0;
    for (size_t i = 0; i < index.faces.size(); ++i) {
      const IndexedFace& face = index.faces[i];
      const NormalizedFaceNames& names = names_of(index, i, scratch);
      bool match = false;
      for (size_t k = 0; !match && k < names.families.size(); ++k) match = names.families[k].starts_with(basename);
      if (!match) continue;
      int score = basic_score(face, bold, italic);
      if (!best || score < best_score) {
        best = &face;
        best_score = score;
      }
    }
    return best;
  }
  return nullptr;
}

// `face` points into the index, so `index` stays in a local until the path has been used.
FontPtr find_system_font(std::string_view family, bool bold, bool italic) {
  auto index = installed_font_index();
  const IndexedFace* face = index_face_by_name(*index, family, bold, italic);
  if (!face) return nullptr;
  return load_indexed_font(face->path, face->face_index);
}

}  // namespace kx
