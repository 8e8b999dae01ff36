#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "kx/font/font_program.h"
#include "kx/font/program_cache_loads.h"

namespace kx {

namespace {

// One face's entry: loaded by the first caller, the others wait for it.
struct ProgramSlot {
  std::once_flag once;
  FontProgramPtr program;
};

struct ProgramCache {
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<ProgramSlot>> entries;
};

ProgramCache& program_cache() {
  static ProgramCache* cache = new ProgramCache();  // lives for the process
  return *cache;
}

std::atomic<size_t> file_loads{0};

}  // namespace

FontProgramPtr load_font_program_cached(const std::string& path, uint32_t face_index) {
  std::string key = path + "#" + std::to_string(face_index);
  ProgramCache& cache = program_cache();
  std::shared_ptr<ProgramSlot> slot;
  // Emptied entries are released after the lock is let go.
  std::unordered_map<std::string, std::shared_ptr<ProgramSlot>> emptied;
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end()) {
      slot = it->second;
    } else {
      if (cache.entries.size() >= kFontProgramCacheCapacity) emptied.swap(cache.entries);
      slot = std::make_shared<ProgramSlot>();
      cache.entries.emplace(std::move(key), slot);
    }
  }
  // Read and parsed outside the cache's lock, once per entry.
  std::call_once(slot->once, [&] {
    ++file_loads;
    auto loaded = FontProgram::from_file(path, face_index);
    slot->program = loaded ? std::move(*loaded) : nullptr;
  });
  return slot->program;
}

size_t font_program_cache_size() {
  ProgramCache& cache = program_cache();
  std::lock_guard lock(cache.mutex);
  return cache.entries.size();
}

size_t font_program_file_loads() { return file_loads; }

}  // namespace kx
