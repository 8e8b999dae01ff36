/*
 * Fills the engine's pool with further Tesseract instances, made in parallel and set up with the
 * engine's data, languages and variables.
 */
#include <mutex>

#include "kx/core/worker_pool.h"
#include "kx/ocr/line_groups.h"

namespace kx::ocr {
namespace {

// Tesseract's single-block mode: what pooled instances always run.
constexpr int kSingleBlock = 6;

Result<TessInstance> pooled_instance(const OcrEngine& engine) {
  KX_TRY_ASSIGN(TessInstance instance, create_tess_instance(engine.data_path(), engine.tess_languages()));
  if (instance.api().set_psm(instance.get(), kSingleBlock) != 0) return Error::ocr("cannot set single-block mode");
  // A variable Tesseract refuses is ignored and does not fail the instance.
  for (const auto& [name, value] : engine.variables()) {
    (void)instance.api().set_variable(instance.get(), name.c_str(), value.c_str());
  }
  return instance;
}

}  // namespace

// All or nothing: the pool is touched only after every new instance succeeded, and it never
// shrinks.
Status grow_pool(OcrEngine& engine, size_t count) {
  const size_t have = engine.pool().size();
  if (have >= count) return {};
  const size_t missing = count - have;
  std::vector<TessInstance> made(missing);
  std::mutex failure_lock;
  std::optional<Error> failure;
  std::atomic<bool> failed{false};
  parallel_for(
      missing,
      [&](size_t i) {
        Result<TessInstance> instance = pooled_instance(engine);
        if (instance) {
          // Each task writes only its own slot, so only the shared error needs the lock.
          made[i] = std::move(*instance);
          return;
        }
        std::lock_guard lock(failure_lock);
        // Keeps the first error to arrive; later ones are dropped.
        if (!failure) failure = std::move(instance).error();
        failed.store(true);
      },
      &failed);
  // Every instance made by a failed growth is released with `made`.
  if (failure) return *failure;
  for (TessInstance& instance : made) engine.pool().push_back(std::move(instance));
  return {};
}

}  // namespace kx::ocr
