#include "kx/ocr/tess_api.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <mutex>

namespace kx::ocr {
namespace {

// Any object of this library: its address names the file that holds it.
const char kAnchor = 0;

// The folder of the file that holds this code: libkxengine.so in the
// product (through any symbolic link to it), the executable in a program
// linked statically.
std::filesystem::path own_folder(std::string& error) {
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(&kAnchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr) {
    error = "cannot tell which file holds the engine";
    return {};
  }
  // The executable's own entry has no name; argv[0] might be relative or
  // found on PATH, so ask the kernel instead.
  const std::filesystem::path file = map->l_name[0] != '\0' ? std::filesystem::path(map->l_name) : "/proc/self/exe";
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(file, ec);
  if (ec) {
    error = "cannot resolve " + file.string() + ": " + ec.message();
    return {};
  }
  return real.parent_path();
}

template <typename Fn>
bool bind(void* module, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(dlsym(module, name));
  return out != nullptr;
}

const TessApi* load(std::string& error) {
  static TessApi api{};
  const std::filesystem::path folder = own_folder(error);
  if (folder.empty()) return nullptr;
  const std::string path = (folder / kTessBridgeModule).string();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : "cannot load " + path;
    return nullptr;
  }
  const bool complete =
      bind(module, "ocr_tess_create", api.create) && bind(module, "ocr_tess_end", api.end) &&
      bind(module, "ocr_tess_clear", api.clear) && bind(module, "ocr_tess_init", api.init) &&
      bind(module, "ocr_tess_set_image", api.set_image) && bind(module, "ocr_tess_set_psm", api.set_psm) &&
      bind(module, "ocr_tess_set_variable", api.set_variable) && bind(module, "ocr_tess_recognize", api.recognize) &&
      bind(module, "ocr_tess_layout_lines", api.layout_lines) && bind(module, "ocr_tess_words", api.words) &&
      bind(module, "ocr_tess_set_log_severity", api.set_log_severity) &&
      bind(module, "ocr_tess_read_file", api.read_file);
  if (!complete) {
    error = path + " lacks a bridge function";
    return nullptr;
  }
  return &api;
}

struct Loaded {
  const TessApi* api = nullptr;
  std::string error;
};

const Loaded& loaded() {
  static std::once_flag once;
  static Loaded result;
  std::call_once(once, [] { result.api = load(result.error); });
  return result;
}

}  // namespace

const TessApi* tess_api() { return loaded().api; }

const std::string& tess_api_error() { return loaded().error; }

}  // namespace kx::ocr
