#include <mutex>
#include <string>
#include <unordered_map>

#include "kx/font/font_program.h"

namespace kx {

namespace {

struct ProgramCache {
  std::mutex mutex;
  std::unordered_map<std::string, FontProgramPtr> entries;
};

ProgramCache& program_cache() {
  static ProgramCache* cache = new ProgramCache();  // lives for the process
  return *cache;
}

}  // namespace

FontProgramPtr load_font_program_cached(const std::string& path, uint32_t face_index) {
  std::string key = path + "#" + std::to_string(face_index);
  ProgramCache& cache = program_cache();
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end()) return it->second;
  }
  auto loaded = FontProgram::from_file(path, face_index);
  FontProgramPtr program = loaded ? std::move(*loaded) : nullptr;
  // Emptied programs are released after the lock is let go.
  std::unordered_map<std::string, FontProgramPtr> emptied;
  std::lock_guard lock(cache.mutex);
  if (cache.entries.size() >= kFontProgramCacheCapacity) emptied.swap(cache.entries);
  cache.entries.insert_or_assign(std::move(key), program);
  return program;
}

size_t font_program_cache_size() {
  ProgramCache& cache = program_cache();
  std::lock_guard lock(cache.mutex);
  return cache.entries.size();
}

}  // namespace kx
