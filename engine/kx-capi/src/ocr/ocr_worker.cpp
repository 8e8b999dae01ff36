#include "ocr/ocr_worker.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "common/frame.h"
#include "kx/ocr/recognize.h"
#include "ocr/idle_engines.h"

namespace kx::capi {
namespace {

using Words = Result<std::vector<ocr::OcrWord>>;

Error aborted() { return Error::other(std::string(kRenderAborted)); }

// Recognition threads still running, given up on or not. Tesseract keeps
// function-local statics (its model cache) that are torn down at exit in
// the reverse order of their making; a thread still inside Tesseract then
// would use them destroyed. So whenever a recognition is given up on, and
// again once it has made its engine, an exit handler is registered that
// waits for the threads: registered after those statics, it runs before
// their teardown.
class RunningRecognitions {
 public:
  static RunningRecognitions& get() {
    // Never destroyed, so that it outlives the exit handlers that use it.
    static RunningRecognitions* running = new RunningRecognitions;
    return *running;
  }
  void started() {
    std::lock_guard guard(lock_);
    ++count_;
  }
  void ended() {
    {
      std::lock_guard guard(lock_);
      --count_;
    }
    none_left_.notify_all();
  }
  static void wait_at_exit() {
    std::atexit([] { get().wait_for_none(); });
  }

 private:
  void wait_for_none() {
    std::unique_lock guard(lock_);
    none_left_.wait(guard, [&] { return count_ == 0; });
  }

  std::mutex lock_;
  std::condition_variable none_left_;
  size_t count_ = 0;
};

// What the calling thread and the recognition thread share.
struct Job {
  Job(Pixmap p, ocr::OcrConfig c) : pixmap(std::move(p)), config(std::move(c)) {}

  const Pixmap pixmap;
  const ocr::OcrConfig config;
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  bool given_up = false;
  // The engine's cancel flag, once there is an engine.
  std::shared_ptr<std::atomic<bool>> cancel;
  Words words = std::vector<ocr::OcrWord>{};
};

Words recognize(const Pixmap& pixmap, const ocr::OcrConfig& config) {
  KX_TRY_ASSIGN(ocr::OcrEngine engine, take_ocr_engine(config));
  Words words = ocr::recognize_pixmap(engine, pixmap);
  keep_idle_ocr_engine(std::move(engine));
  return words;
}

Words recognize_job(Job& job) {
  KX_TRY_ASSIGN(ocr::OcrEngine engine, take_ocr_engine(job.config));
  {
    std::lock_guard guard(job.lock);
    job.cancel = engine.cancel_flag();
    if (job.given_up) {
      engine.cancel();
      RunningRecognitions::wait_at_exit();
    }
  }
  Words words = ocr::recognize_pixmap(engine, job.pixmap);
  // A recognition given up on has cancelled its engine, which is not kept.
  keep_idle_ocr_engine(std::move(engine));
  return words;
}

void run_job(std::shared_ptr<Job> given) {
  // Declared first, so that it is counted out after everything else here.
  struct CountedOut {
    ~CountedOut() { RunningRecognitions::get().ended(); }
  } counted_out;
  const std::shared_ptr<Job> job = std::move(given);
  Words words = std::vector<ocr::OcrWord>{};
  try {
    words = recognize_job(*job);
  } catch (const std::bad_alloc&) {
    words = out_of_memory_error();
  } catch (const std::exception& e) {
    words = contained_error(e.what());
  } catch (...) {
    words = contained_error("unknown panic");
  }
  {
    std::lock_guard guard(job->lock);
    job->words = std::move(words);
    job->done = true;
  }
  job->finished.notify_all();
}

}  // namespace

bool abort_raised(const int* abort_flag) {
  // Only read; the integer is the caller's and not const to it.
  return abort_flag != nullptr &&
         std::atomic_ref<int>(*const_cast<int*>(abort_flag)).load(std::memory_order_relaxed) != 0;
}

Result<std::vector<ocr::OcrWord>> recognize_for_caller(Pixmap pixmap, ocr::OcrConfig config, double dpi,
                                                       const int* abort_flag) {
  config.dpi = static_cast<uint32_t>(std::clamp(std::floor(dpi), double{ocr::kMinOcrDpi}, double{ocr::kMaxOcrDpi}));
  if (!abort_flag) return recognize(pixmap, config);
  if (abort_raised(abort_flag)) return aborted();

  auto job = std::make_shared<Job>(std::move(pixmap), std::move(config));
  RunningRecognitions::get().started();
  try {
    std::thread(run_job, job).detach();
  } catch (...) {
    RunningRecognitions::get().ended();
    throw;  // an internal failure of the call
  }
  std::unique_lock guard(job->lock);
  while (!job->done) {
    if (abort_raised(abort_flag)) {
      job->given_up = true;
      if (job->cancel) job->cancel->store(true);
      RunningRecognitions::wait_at_exit();
      return aborted();
    }
    job->finished.wait_for(guard, std::chrono::milliseconds(kAbortPollMs));
  }
  if (abort_raised(abort_flag)) return aborted();
  return std::move(job->words);
}

}  // namespace kx::capi
