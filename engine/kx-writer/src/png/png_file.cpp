/*
 * Streams an encoded PNG into an OutputSink, either one the caller supplies or the one
 * replace_file hands out while it writes a path. The encoder pushes bytes into a buffering
 * adapter, which drains to the sink whenever the next slice would overflow it. Success needs a
 * closing finish(), since destroying the adapter does not write what is still buffered.
 */
#include "kx/writer/png_file.h"

#include <algorithm>
#include <cstring>

#include "kx/writer/replace_file.h"
#include "png_stream.h"

namespace kx {
namespace {

// Gathers the small chunk pieces into 64 KiB writes; large slices go
// through directly.
class SinkPngOutput final : public PngByteOutput {
 public:
  static constexpr size_t kBufferSize = 65536;
  explicit SinkPngOutput(OutputSink& sink) : sink_(sink) { buffer_.reserve(kBufferSize); }

  Status append(std::span<const uint8_t> bytes) override {
    // Draining first keeps the bytes in order when a large slice then bypasses the buffer:
    // anything buffered plus 65536 or more exceeds the limit.
    if (buffer_.size() + bytes.size() > kBufferSize) KX_TRY(drain());
    if (bytes.size() >= kBufferSize) return sink_.write(bytes);
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return {};
  }
  Status reserve_more(uint64_t) override { return {}; }
  Status finish() {
    KX_TRY(drain());
    return sink_.flush();
  }

 private:
  Status drain() {
    if (buffer_.empty()) return {};
    Status s = sink_.write(buffer_);
    buffer_.clear();
    return s;
  }
  OutputSink& sink_;
  std::vector<uint8_t> buffer_;
};

}  // namespace

Status write_png_to_sink(const PngLayout& layout, const PngOptions& options, OutputSink& sink, size_t threads) {
  SinkPngOutput out(sink);
  KX_TRY(write_png_stream(layout, options, threads, out));
  return out.finish();
}

Status save_pixmap_png(const Pixmap& pixmap, const std::string& path, PngCompression choice, size_t threads) {
  return contain_panic([&]() -> Status {
    const PngOptions options = PngOptions::from_compression(choice);
    KX_TRY_ASSIGN(const PngLayout layout, plan_png(pixmap, options));
    return replace_file(path, [&](OutputSink& sink) { return write_png_to_sink(layout, options, sink, threads); });
  });
}

}  // namespace kx
