#include "decode_sink.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "kx/wrapping.h"

namespace kx::filters {
namespace {

constexpr uint64_t kMinGrowth = 65536;

// A per-thread scratch buffer that receives the start of every streamed
// decode. Most streams end inside it and are copied once into a buffer of
// their exact length. For the others, the ratio seen so far sizes the
// reservation of the buffer that takes the rest; that buffer is extended
// (and so zero-filled and touched) step by step, so a generous estimate
// costs address space only. Scratch pages stay mapped between streams.
constexpr size_t kScratchSize = size_t{256} << 10;
constexpr uint64_t kMaxMainStep = uint64_t{1} << 20;
// The reservation is at most this many times the output seen in the scratch.
constexpr uint64_t kMaxProjection = 256;
thread_local std::unique_ptr<uint8_t[]> t_scratch;

uint8_t* thread_scratch() {
  if (!t_scratch) t_scratch.reset(new (std::nothrow) uint8_t[kScratchSize]);
  return t_scratch.get();
}

}  // namespace

Error DecodeSink::out_of_memory() const { return Error::limit(std::string(oom_text_)); }

Status DecodeSink::start(std::optional<uint64_t> known_size) {
  const uint64_t first = std::max<uint64_t>(std::min(cap_, known_size.value_or(kScratchSize)), 1);
  if (!known_size) {
    if (uint8_t* scratch = thread_scratch()) {
      scratch_ = scratch;
      scratch_size_ = to_buffer_size(first);
      return {};
    }
  }
  return start_main(first, first);
}

std::span<uint8_t> DecodeSink::room() {
  if (phase_ == Phase::Main) return {main_.data() + main_used_, main_.size() - main_used_};
  return {scratch_ + scratch_used_, scratch_size_ - scratch_used_};
}

void DecodeSink::wrote(size_t n) {
  total_ += n;
  if (phase_ == Phase::Main) {
    main_used_ += n;
  } else {
    scratch_used_ += n;
  }
}

Status DecodeSink::grow(uint64_t consumed, uint64_t input_size) {
  if (phase_ == Phase::Scratch) {
    uint64_t estimate = saturating_add(saturating_mul(input_size, 4), 256);
    if (consumed > 0) {
      const unsigned __int128 projected = static_cast<unsigned __int128>(total_) * input_size / consumed;
      estimate = projected > UINT64_MAX / 2 ? UINT64_MAX / 2 : static_cast<uint64_t>(projected);
      estimate = saturating_add(estimate, estimate / 8 + kMinGrowth);
    }
    estimate = std::min(estimate, saturating_mul(total_, kMaxProjection));
    const uint64_t reserve = std::min(cap_, std::max(estimate, saturating_add(total_, kMinGrowth)));
    KX_TRY(start_main(reserve, std::min<uint64_t>(reserve, total_ + main_step())));
    std::memcpy(main_.data(), scratch_, scratch_used_);
    main_used_ = scratch_used_;
    return {};
  }
  if (phase_ == Phase::Main && main_.size() < main_.capacity()) {
    // Within the reservation: no reallocation, only the next step zero-filled.
    const uint64_t size = std::min<uint64_t>(main_.capacity(), main_.size() + main_step());
    KX_TRY(charge_.to(size));
    main_.resize(to_buffer_size(size));
    return {};
  }
  if (phase_ == Phase::Main) {
    // Past the reservation: from here on the output is counted in the
    // scratch, which the main buffer no longer needs.
    std::vector<uint8_t>().swap(main_);
    main_used_ = 0;
    (void)charge_.to(0);
    scratch_ = thread_scratch();
    if (!scratch_) return out_of_memory();
    phase_ = Phase::Counting;
  }
  scratch_used_ = 0;
  scratch_size_ = to_buffer_size(std::min<uint64_t>(kScratchSize, cap_ - total_));
  return {};
}

Result<std::vector<uint8_t>> DecodeSink::finish() {
  try {
    if (phase_ == Phase::Scratch) return std::vector<uint8_t>(scratch_, scratch_ + scratch_used_);
    main_.resize(main_used_);
    // A reservation much larger than the contents gives its spare room back.
    if (main_.capacity() - main_used_ > main_used_ / 4 + kMinGrowth) main_.shrink_to_fit();
    (void)charge_.to(main_used_);
    charge_.keep();
    return std::move(main_);
  } catch (const std::exception&) {
    return out_of_memory();
  }
}

Result<std::vector<uint8_t>> DecodeSink::exact_buffer(uint64_t size) {
  KX_TRY(charge_.to(size));
  std::vector<uint8_t> out;
  try {
    out.resize(to_buffer_size(size));
  } catch (const std::exception&) {
    return out_of_memory();
  }
  charge_.keep();
  return out;
}

// How far the main buffer is extended at a time: a quarter of the output
// so far, between 64 KiB and 1 MiB.
uint64_t DecodeSink::main_step() const { return std::clamp<uint64_t>(total_ / 4, kMinGrowth, kMaxMainStep); }

Status DecodeSink::start_main(uint64_t reserve, uint64_t size) {
  KX_TRY(charge_.to(size));
  try {
    main_.reserve(to_buffer_size(reserve));
    main_.resize(to_buffer_size(size));
  } catch (const std::exception&) {
    return out_of_memory();
  }
  phase_ = Phase::Main;
  return {};
}

}  // namespace kx::filters
