/*
 * Holds the steps the page rendering entry points share: checking scale and PNG compression,
 * linking the caller's cancel record to the renderer, and choosing encoder threads. Rendering at a
 * scale goes through a Renderer that is built on first need and published on the handle, so later
 * calls find it there.
 */
#include "render/render_support.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/frame.h"
#include "common/handle.h"
#include "hooks/one_time_hooks.h"
#include "kx/core/worker_pool.h"

namespace kx::capi {

namespace {

class CancelRecordMonitor final : public RenderMonitor {
 public:
  explicit CancelRecordMonitor(int* record) : record_(record) {}
  bool should_stop() override { return record_.cancel_requested(); }
  void progress(uint32_t bands_done, uint32_t bands_total) override { record_.report(bands_done, bands_total); }
  void mark_aborted() override { record_.mark_stopped(); }

 private:
  CancelRecord record_;
};

std::string float_text(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  // to_chars writes no terminating zero, so the string is cut at the returned end pointer.
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  return std::string(buf, end);
}

constexpr size_t kDefaultPngThreads = 8;

}  // namespace

std::shared_ptr<Renderer> handle_renderer(KxDocument& handle) {
  if (std::shared_ptr<Renderer> made = handle.renderer()) return made;
  // Two threads can both get here and build a Renderer; returning the result of publishing, not
  // the local object, makes them share one.
  return handle.publish_renderer(std::make_shared<Renderer>(handle.document));
}

std::shared_ptr<RenderMonitor> cancel_monitor(int* record) {
  if (!record) return nullptr;
  return std::make_shared<CancelRecordMonitor>(record);
}

Error render_failure(Error error, int* cancel) {
  // Kind and message must both match, so an ordinary rendering error does not set the stop mark.
  if (cancel && error.kind() == ErrorKind::Other && error.message() == kRenderAborted) {
    CancelRecord(cancel).mark_stopped();
  }
  return error;
}

Status check_scale(float scale) {
  if (std::isfinite(scale) && scale > 0) return {};
  return Error::invalid_argument("scale must be positive and finite (got " + float_text(scale) + ")");
}

Result<PngCompression> png_compression_from_level(int compression) {
  if (compression == -1) return PngCompression::default_choice();
  if (compression == 100) return PngCompression::fast();
  if (compression >= 0 && compression <= 9) return PngCompression::with_level(static_cast<uint8_t>(compression));
  return Error::invalid_argument("compression must be -1, 0-9 or 100");
}

size_t png_threads_from_env(const char* text) {
  if (!text) return kDefaultPngThreads;
  std::string_view digits(text);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return kDefaultPngThreads;
  size_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return kDefaultPngThreads;
    value = value * 10 + static_cast<size_t>(c - '0');
    // Checked after each digit, so a long number cannot overflow: "300" is given up at its third
    // digit and yields 8, while "+16" yields 16.
    if (value > 256) return kDefaultPngThreads;
  }
  // Only zero is left to reject here; "0" yields 8.
  return value >= 1 ? value : kDefaultPngThreads;
}

size_t png_encode_threads(int compression, const char* env_text) {
  const bool capped = compression == 100 || compression == 0 || compression == 1;
  if (!capped) return 0;
  const size_t wanted = png_threads_from_env(env_text);
  // With 8 wanted, a pool of 16 gives 8, while a pool of 8 or 4 gives 0 because the cap would not
  // lower the count.
  return wanted >= worker_thread_count() ? 0 : wanted;
}

Result<Pixmap> render_page_at_scale(KxDocument& handle, uint64_t page, float scale, bool alpha) {
  // The scale road fills the same process-wide image cache as the list road.
  install_render_close_hook();
  init_annotation_services();
  RenderOptions options;
  options.scale = scale;
  options.band_rows = 0;
  options.color = ColorKind::rgb();
  options.alpha = alpha;
  options.antialias = true;
  return handle_renderer(handle)->render_page(page, options);
}

}  // namespace kx::capi
