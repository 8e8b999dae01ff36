/*
 * Finds the engine library, resolves its functions by name into one static table and applies the
 * process-wide settings before handing the table out. The table is filled inside a single guarded
 * initialisation and is only read through a const pointer afterwards, so callers need no lock of
 * their own.
 */
#include "engine_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "safe_file.h"

namespace kestrel::thumbnail {

namespace {

template <class Fn>
bool bind(void* library, const char* name, Fn*& slot) {
  // The lookup checks the name alone; the signature comes from the slot's type, so the fields of
  // EngineApi must match the library's declarations.
  slot = reinterpret_cast<Fn*>(::dlsym(library, name));
  return slot != nullptr;
}

void* open_engine() {
  const std::string folder = program_folder();
  if (!folder.empty()) {
    const std::string beside = folder + "/" + kEngineLibrary;
    // RTLD_NOW makes a library with unresolved functions fail here, where the next place can still
    // be tried, and not in the middle of a render.
    if (void* library = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
  }
  return ::dlopen(kEngineLibrary, RTLD_NOW | RTLD_LOCAL);
}

const EngineApi* load_engine() {
  void* library = open_engine();
  if (!library) return nullptr;
  static EngineApi api;
  const bool complete = bind(library, "kx_open_memory", api.open_memory) &&
                        bind(library, "kx_doc_page_size", api.page_size) &&
                        bind(library, "kx_doc_render", api.render) &&
                        bind(library, "kx_free_pixmap", api.free_pixmap) && bind(library, "kx_close", api.close) &&
                        bind(library, "kx_set_threads", api.set_threads) &&
                        bind(library, "kx_set_cache_budget", api.set_cache_budget) &&
                        bind(library, "kx_pixmap_png", api.pixmap_png) &&
                        bind(library, "kx_free_buffer", api.free_buffer);
  if (!complete) return nullptr;  // an engine of another version; it stays loaded, unused
  api.set_threads(kEngineThreads);
  api.set_cache_budget(kEngineCacheBudget);
  return &api;
}

}  // namespace

const EngineApi* ensure_engine() {
  // A function-local static runs once; other threads wait for its result.
  static const EngineApi* const engine = load_engine();
  return engine;
}

std::string program_folder() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  // readlink writes no terminating NUL, so the length it returns has to bound the string.
  return folder_of(std::string(buffer, static_cast<size_t>(n)));
}

}  // namespace kestrel::thumbnail
