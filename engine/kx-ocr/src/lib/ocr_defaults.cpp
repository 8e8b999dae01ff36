/*
 * Keeps one process-wide set of defaults behind a shared mutex; readers get a copy, so they hold
 * nothing that a later store could change.
 */
#include "kx/ocr/ocr_defaults.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace kx::ocr {

namespace {

std::shared_mutex g_lock;
OcrDefaults& stored() {
  static OcrDefaults defaults;
  return defaults;
}

}  // namespace

void store_ocr_defaults(OcrDefaults defaults) {
  std::unique_lock lock(g_lock);
  stored() = std::move(defaults);
}

OcrDefaults ocr_defaults() {
  std::shared_lock lock(g_lock);
  return stored();
}

}  // namespace kx::ocr
