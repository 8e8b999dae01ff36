// The system font database: the installed faces with their names, style
// and weight, in the order of the installed-font index (the same folders),
// and the loading of one database face.
#include <mutex>
#include <string>
#include <unordered_map>

#include "kx/font/installed_fonts.h"

namespace kx {

namespace {

// Faces held in memory, keyed by database id: a key no file path can give.
struct MemoryFaceCache {
  std::mutex mutex;
  std::unordered_map<uint32_t, FontProgramPtr> programs;
};

MemoryFaceCache& memory_faces() {
  static MemoryFaceCache* cache = new MemoryFaceCache();  // lives for the process
  return *cache;
}

}  // namespace

SystemFontDatabase font_database_from_index(const FontIndex& index) {
  SystemFontDatabase database;
  database.faces.reserve(index.faces.size());
  uint32_t id = 0;
  for (const auto& face : index.faces) {
    DatabaseFace entry;
    entry.families = face.families;
    entry.postscript_name = face.postscript_name;
    for (const auto& family : face.families) entry.normalized_families.push_back(normalize_font_name(family));
    entry.normalized_postscript_name = normalize_font_name(face.postscript_name);
    if (face.italic) {
      entry.style = normalize_font_name(face.style).find("oblique") != std::string::npos ? DatabaseFaceStyle::Oblique
                                                                                          : DatabaseFaceStyle::Italic;
    }
    entry.weight = face.weight;
    entry.id = id++;
    entry.path = face.path;
    entry.face_index = face.face_index;
    database.faces.push_back(std::move(entry));
  }
  return database;
}

const SystemFontDatabase& system_font_database() {
  static const SystemFontDatabase* database = new SystemFontDatabase(font_database_from_index(*installed_font_index()));
  return *database;
}

FontProgramPtr load_database_face(const DatabaseFace& face) {
  if (!face.path.empty()) return load_font_program_cached(face.path, face.face_index);
  if (face.bytes.empty()) return nullptr;
  MemoryFaceCache& cache = memory_faces();
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.programs.find(face.id);
    if (it != cache.programs.end()) return it->second;
  }
  auto loaded = FontProgram::load(FontData(SharedBytes::copy_of(face.bytes.span())), FontFormat::Sfnt, face.face_index);
  FontProgramPtr program = loaded ? std::move(*loaded) : nullptr;
  std::lock_guard lock(cache.mutex);
  cache.programs.insert_or_assign(face.id, program);
  return program;
}

}  // namespace kx
