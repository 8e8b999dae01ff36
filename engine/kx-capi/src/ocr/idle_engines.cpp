#include "ocr/idle_engines.h"

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kx/ocr/ocr_languages.h"

namespace kx::capi {
namespace {

std::mutex g_lock;

// Oldest first. Never destroyed: an engine released at exit would run into
// Tesseract's own statics, already torn down.
std::vector<ocr::OcrEngine>& idle() {
  static auto* engines = new std::vector<ocr::OcrEngine>;
  return *engines;
}

// The list as the engine holds it: names joined by '+'; empty when invalid.
std::string normalized_languages(std::string_view list) {
  const Result<std::vector<std::string_view>> names = ocr::parse_ocr_languages(list);
  std::string joined;
  if (!names) return joined;
  for (std::string_view name : *names) {
    if (!joined.empty()) joined += '+';
    joined += name;
  }
  return joined;
}

}  // namespace

Result<ocr::OcrEngine> take_ocr_engine(const ocr::OcrConfig& config) {
  const std::string languages = normalized_languages(config.languages);
  if (!languages.empty()) {
    std::lock_guard guard(g_lock);
    std::vector<ocr::OcrEngine>& engines = idle();
    for (auto it = engines.end(); it != engines.begin();) {
      --it;
      if (it->tess_languages() != languages || it->data_dir() != config.data_dir) continue;
      ocr::OcrEngine engine = std::move(*it);
      engines.erase(it);
      engine.set_dpi(config.dpi);
      return engine;
    }
  }
  return ocr::OcrEngine::create(config);
}

void keep_idle_ocr_engine(ocr::OcrEngine engine) {
  if (engine.cancelled()) return;
  std::vector<ocr::OcrEngine> dropped;
  {
    std::lock_guard guard(g_lock);
    std::vector<ocr::OcrEngine>& engines = idle();
    engines.push_back(std::move(engine));
    while (engines.size() > kMostIdleEngines) {
      dropped.push_back(std::move(engines.front()));
      engines.erase(engines.begin());
    }
  }
  // Released outside the lock: freeing models takes a while.
}

size_t release_idle_ocr_engines() {
  std::vector<ocr::OcrEngine> dropped;
  {
    std::lock_guard guard(g_lock);
    dropped = std::move(idle());
    idle().clear();
  }
  return dropped.size();
}

}  // namespace kx::capi
