// QR code images of a text: drawn into a caller's pixmap, or written as a
// PNG file. Symbols are encoded at level Q.
#include <algorithm>
#include <string>
#include <utility>

#include "common/frame.h"
#include "kx/core/output_path.h"
#include "kx/writer/png_file.h"
#include "kx/writer/qr_code.h"

namespace {

using kx::Status;
using kx::capi::Frame;

// The PNG file's fixed drawing: 320 pixels wanted, a quiet zone of 4.
constexpr uint32_t kPngSize = 320;
constexpr uint32_t kDefaultQuietZone = 4;
constexpr int kMaxSize = 32768;
constexpr int kMaxQuietZone = 64;

// Checks the output location, draws the symbol and writes it beside the
// target, moving it over the target only when whole.
Status write_qr_png(std::string_view text, const std::string& path, const kx::QrOptions& options) {
  KX_TRY(kx::conversion::check_output_path(path));
  KX_TRY_ASSIGN(kx::Pixmap pixmap, kx::qr_pixmap(text, options));
  return kx::conversion::with_path_context_result(
      kx::save_pixmap_png(pixmap, path, kx::PngCompression::default_choice()), "cannot write", path);
}

}  // namespace

extern "C" {

KX_API int kx_qr_pixmap(const char* text, int size, int quiet_zone, KxPixmap* out) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY(kx::capi::check_out(out));
    kx::capi::zero_record(out);
    KX_TRY_ASSIGN(std::string_view data, kx::capi::required_text(text, "text"));
    kx::QrOptions options;
    options.size = static_cast<uint32_t>(std::clamp(size, 0, kMaxSize));
    options.quiet_zone = quiet_zone < 0 ? kDefaultQuietZone : static_cast<uint32_t>(std::min(quiet_zone, kMaxQuietZone));
    options.level = kx::QrLevel::Q;
    KX_TRY_ASSIGN(kx::Pixmap pixmap, kx::qr_pixmap(data, options));
    kx::capi::hand_out(out, std::move(pixmap));
    return kx::ok_status();
  });
}

KX_API int kx_qr_png(const char* text, const char* path) {
  return kx::capi::status_call([&](Frame&) -> Status {
    KX_TRY_ASSIGN(std::string_view data, kx::capi::required_text(text, "text"));
    KX_TRY_ASSIGN(std::string_view target, kx::capi::required_text(path, "path"));
    kx::QrOptions options;
    options.size = kPngSize;
    options.quiet_zone = kDefaultQuietZone;
    options.level = kx::QrLevel::Q;
    return write_qr_png(data, std::string(target), options);
  });
}

}  // extern "C"
