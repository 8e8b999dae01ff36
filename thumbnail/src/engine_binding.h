// The engine as KestrelThumb uses it: libkxengine loaded once per process,
// from the program's own folder first, then from the normal library path,
// and the few functions a thumbnail needs resolved by name. The program
// itself starts and registers without the engine.
#pragma once

#include <kxengine.h>

#include <cstddef>
#include <string>

namespace kestrel::thumbnail {

struct EngineApi {
  int (*open_memory)(const void* data, size_t len, const char* password, KxDocument** out) = nullptr;
  int (*page_size)(KxDocument* doc, int page, float* out_w, float* out_h) = nullptr;
  int (*render)(KxDocument* doc, int page, const KxMatrix* ctm, const KxRect* clip, unsigned flags, int* cancel,
                KxPixmap* out) = nullptr;
  void (*free_pixmap)(KxPixmap* pix) = nullptr;
  void (*close)(KxDocument* doc) = nullptr;
  void (*set_threads)(int threads) = nullptr;
  void (*set_cache_budget)(size_t bytes) = nullptr;
  int (*pixmap_png)(const KxPixmap* pix, int compression, KxBuffer* out) = nullptr;
  void (*free_buffer)(KxBuffer* buf) = nullptr;
};

// The engine's file name, as its build names it.
inline constexpr const char* kEngineLibrary = "libkxengine.so.0";
inline constexpr int kEngineThreads = 2;
inline constexpr size_t kEngineCacheBudget = size_t{32} * 1024 * 1024;

// The first call loads the engine and sets its worker threads and cache
// budget before anything else; every later call (from any thread) returns
// that result: the bound functions, or NULL when the library or one of its
// functions is missing (never retried). The library is never unloaded.
const EngineApi* ensure_engine();

// The folder of the running program (of /proc/self/exe); empty when unknown.
std::string program_folder();

}  // namespace kestrel::thumbnail
