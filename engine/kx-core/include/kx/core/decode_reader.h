// The incremental reader over the content streams of one page. The content
// interpreters read a page through it piece by piece: when a stream's last
// filter is deflate or run-length, that filter runs in step with the reads,
// so a large content stream never exists decoded in memory as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "kx/core/filter_inflate.h"
#include "kx/core/filter_pipeline.h"
#include "kx/core/object.h"
#include "kx/error.h"

namespace kx {

class Document;

class DecodeReader {
 public:
  // A reader over `streams` (stream objects or references to them) in
  // drawing order. `page_number` counts from 1 and names the page in
  // warnings; at most `budget` bytes are handed out in all.
  DecodeReader(std::shared_ptr<const Document> document, std::vector<Object> streams, uint64_t page_number,
               uint64_t budget);
  DecodeReader(DecodeReader&&) noexcept;
  DecodeReader& operator=(DecodeReader&&) noexcept;
  ~DecodeReader();

  // Fills the front of `out` and returns the number of bytes written; 0
  // means the end. A read may return fewer bytes than asked while more
  // follow: it never crosses from one stream to the next, and the line feed
  // between streams comes as a read of its own. Damaged streams are skipped
  // with a document warning; a stream whose bytes can no longer be loaded
  // (the file changed on disk) ends the reading with `failure()`, since a
  // page drawn without it would pass for complete.
  size_t read(std::span<uint8_t> out);

  bool finished() const { return finished_; }
  // The I/O error that ended the reading early, if any: the content read is
  // then incomplete, and whoever ran it fails with this error.
  const std::optional<Error>& failure() const { return failure_; }
  uint64_t produced() const { return produced_; }
  uint64_t budget() const { return budget_; }

 private:
  struct Buffered {
    DecodedBytes data;
    size_t pos = 0;
  };
  struct Inflating {
    DecodedBytes input;
    size_t start = 0;  // after the leading white space
    size_t pos = 0;
    Inflater inflater;
    bool has_output = false;
    bool retried = false;
    bool done = false;
  };
  struct RunLength {
    DecodedBytes input;
    size_t pos = 0;
    uint32_t repeat_count = 0;
    uint8_t repeat_byte = 0;
    uint32_t literal_count = 0;
    bool done = false;
  };
  using ReaderSource = std::variant<Buffered, Inflating, RunLength>;

  // Sets up the next readable stream of `pending_`; false when none is left.
  bool open_next();
  std::optional<ReaderSource> open_stream(const Object& entry);
  size_t fill(std::span<uint8_t> out);
  static size_t fill_buffered(Buffered& s, std::span<uint8_t> out);
  static size_t fill_run_length(RunLength& s, std::span<uint8_t> out);
  static size_t fill_inflating(Inflating& s, std::span<uint8_t> out);
  void warn_skipped(const std::string& why) const;
  // Skips the stream with a warning, or ends the reading when the error is
  // one of the file's bytes being out of reach.
  void skip_or_fail(const Error& error);

  // Still to read, in reverse drawing order: the next one is at the back.
  std::vector<Object> pending_;
  std::optional<ReaderSource> source_;
  std::shared_ptr<const Document> document_;
  uint64_t page_ = 0;
  uint64_t produced_ = 0;
  uint64_t budget_ = 0;
  bool separator_pending_ = false;
  bool finished_ = false;
  std::optional<Error> failure_;
};

}  // namespace kx
