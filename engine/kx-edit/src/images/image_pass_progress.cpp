/*
 * Reports an image pass's progress and remembers a refusal, after which later calls stop without
 * asking again.
 */
#include "kx/edit/image_pass_progress.h"

namespace kx {

ImagePassHold::ImagePassHold(const ImagePassProgress& progress, uint64_t total)
    : progress_(progress), total_(total), owner_(std::this_thread::get_id()) {}

bool ImagePassHold::ask() {
  last_ = std::chrono::steady_clock::now();
  if (progress_ && !progress_(done_, total_)) stopped_.store(true, std::memory_order_relaxed);
  return !stopped();
}

bool ImagePassHold::tell(uint64_t done) {
  if (stopped()) return false;
  done_ = done;
  return ask();
}

bool ImagePassHold::should_stop() {
  if (stopped()) return true;
  // Other threads just read the flag; the constructing thread asks again once the poll interval
  // has passed.
  if (std::this_thread::get_id() == owner_ && std::chrono::steady_clock::now() - last_ >= kPollInterval) ask();
  return stopped();
}

}  // namespace kx
