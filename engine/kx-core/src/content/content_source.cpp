#include <algorithm>
#include <cstring>

#include "kx/core/content_runner.h"
#include "kx/core/lexer.h"

namespace kx {

ContentSource ContentSource::from_memory(Bytes content) {
  ContentSource s;
  s.memory_ = content;
  s.input_ended_ = true;
  s.reset_parser();
  return s;
}

ContentSource ContentSource::from_reader(ContentReadFn read) {
  ContentSource s;
  s.reader_ = std::move(read);
  s.input_ended_ = !s.reader_;
  s.reset_parser();
  return s;
}

bool ContentSource::more_may_come() const { return !input_ended_ && buffer_.size() - pos_ < kMaxWindow; }

void ContentSource::reset_parser() {
  parser_.emplace(window(), pos_);
  parser_->set_more_may_follow(more_may_come());
}

namespace {

bool all_white_space(Bytes bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t c) { return is_white_space(c); });
}

}  // namespace

void ContentSource::fill(size_t want) {
  if (!reader_ || input_ended_) return;
  if (pos_ > 0) {
    // Drop what lies before the position so the buffer holds only look-ahead.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_));
    discarded_ += pos_;
    pos_ = 0;
  }
  want = std::min(want, kMaxWindow);
  while (!input_ended_ && buffer_.size() < want) {
    const size_t old = buffer_.size();
    // Grown by what it holds (4 KiB at first), not to `want` at once: the
    // new bytes are zeroed, and a page of a few hundred bytes of content
    // would write all of a 64 KiB buffer.
    buffer_.resize(old + std::max<size_t>(4096, std::min(want - old, old)));
    const size_t got = reader_(std::span<uint8_t>(buffer_.data() + old, buffer_.size() - old));
    buffer_.resize(old + got);
    if (got == 0) input_ended_ = true;
  }
}

ContentOp ContentSource::next(std::vector<Object>& operands) {
  if (reader_ && !input_ended_ && buffer_.size() - pos_ < kLowWater) {
    fill(kFillBytes);
    reset_parser();
  }
  for (;;) {
    const size_t start = pos_;
    ContentOp op = parser_->next_op(operands);
    const uint64_t end = parser_->position();
    // A read that touched the end of the window may have cut a token, a
    // comment or an inline image short: grow the window and read again.
    if (end >= window().size() && more_may_come()) {
      // White space up to the window's end cuts nothing short: it is dropped
      // rather than kept in a window grown over it (a stream of a quarter
      // gigabyte of zero bytes grew the window to all of it).
      if (operands.empty() && all_white_space(window().subspan(start))) {
        pos_ = window().size();
        fill(kFillBytes);
        reset_parser();
        continue;
      }
      const size_t r = buffer_.size() - start;
      const size_t grown = std::max(r + 1, std::min(std::max(2 * r, kFillBytes), kMaxWindow));
      fill(grown);  // moves `start` to 0
      ++grows_;
      reset_parser();
      continue;
    }
    pos_ = static_cast<size_t>(std::min<uint64_t>(end, window().size()));
    return op;
  }
}

uint64_t operator_budget(uint64_t content_bytes, uint64_t limit) {
  const uint64_t b = content_bytes >= (uint64_t{1} << 58) ? UINT64_MAX : content_bytes * 64;
  const uint64_t budget = std::clamp<uint64_t>(b, 2'000'000, 20'000'000);
  return limit != 0 && limit < budget ? limit : budget;
}

}  // namespace kx
