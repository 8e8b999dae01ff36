// The content-stream runner: feeds the operators and inline images of one
// content stream, one at a time, to a consumer (the renderer's interpreter,
// later the text extractor). The content is read either from memory or
// incrementally from a reader (a page's DecodeReader), keeping a window of
// look-ahead that grows only for tokens or inline images that do not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "kx/core/content_parser.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"

namespace kx {

// Fills the front of its argument and returns the bytes written; 0 is the end.
using ContentReadFn = std::function<size_t(std::span<uint8_t>)>;

class ContentSource {
 public:
  // Bytes read ahead between operators, and the look-ahead below which the
  // window is topped up again.
  static constexpr size_t kFillBytes = 64 * 1024;
  static constexpr size_t kLowWater = 32 * 1024;
  // The parser never sees more than this past the operator it reads: a
  // token or inline image longer than that is read as if the content ended.
  static constexpr size_t kMaxWindow = 256u * 1024 * 1024;

  // Content already in memory; `content` must outlive the source.
  static ContentSource from_memory(Bytes content);
  // Content read piece by piece through `read`.
  static ContentSource from_reader(ContentReadFn read);

  ContentSource(ContentSource&&) noexcept = default;
  ContentSource& operator=(ContentSource&&) noexcept = default;

  // The next operator or inline image, or the end; `operands` as for
  // ContentParser::next_op. Views in the result stay valid until the next
  // call.
  ContentOp next(std::vector<Object>& operands);

  // Content bytes taken from the input so far (all of it for memory).
  uint64_t delivered() const { return discarded_ + (reader_ ? buffer_.size() : memory_.size()); }
  // Times the window was grown for a token that did not fit (for tests).
  uint64_t grow_count() const { return grows_; }

 private:
  ContentSource() = default;
  Bytes window() const { return reader_ ? Bytes(buffer_) : memory_; }
  bool more_may_come() const;
  // Reads until `want` bytes lie past the position, or the input ends;
  // bytes before the position are dropped first.
  void fill(size_t want);
  void reset_parser();

  ContentReadFn reader_;
  std::vector<uint8_t> buffer_;  // reader: bytes from `discarded_` on
  Bytes memory_;                 // memory: the whole content
  std::optional<ContentParser> parser_;
  uint64_t discarded_ = 0;
  size_t pos_ = 0;  // in the window
  uint64_t grows_ = 0;
  bool input_ended_ = true;
};

// The operator budget of a page that has read `content_bytes` of content:
// 64 operators a byte, never under 2,000,000 nor over 20,000,000; a nonzero
// `limit` below that is the budget instead.
uint64_t operator_budget(uint64_t content_bytes, uint64_t limit);

// Runs `source` to its end or until the consumer stops it. The consumer
// provides:
//   bool may_continue(uint64_t delivered)   before every operator and image
//   void on_operator(std::string_view op, std::span<const Object> operands)
//   void on_inline_image(InlineImage& image, std::span<const Object> operands)
// Pushing resources and cleaning up after the run are the consumer's, around
// this call. Each consumer gets its own copy of the loop.
template <class Consumer>
void run_content_loop(ContentSource& source, Consumer& consumer) {
  std::vector<Object> operands;
  operands.reserve(16);
  for (;;) {
    ContentOp op = source.next(operands);
    if (op.is_end()) return;
    if (!consumer.may_continue(source.delivered())) return;
    if (op.is_operator()) {
      consumer.on_operator(op.op, std::span<const Object>(operands));
    } else {
      consumer.on_inline_image(op.image, std::span<const Object>(operands));
    }
  }
}

}  // namespace kx
