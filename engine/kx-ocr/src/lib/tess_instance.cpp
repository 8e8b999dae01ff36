#include "kx/ocr/tess_instance.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace kx::ocr {
namespace {

constexpr int kLstmOnly = 1;

// Read once: whether Tesseract and Leptonica may talk on stderr.
bool ocr_debug() {
  static const bool debug = std::getenv("KXPDF_OCR_DEBUG") != nullptr;
  return debug;
}

std::once_flag g_logging_once;
// Set by the first successful initialisation of the process; failed ones
// leave it clear, so the next attempt takes the mutex again.
std::atomic<bool> g_initialised{false};
std::mutex g_first_init;

int initialise(const TessInstance& instance, const std::string& data_path, const std::string& tess_languages,
         bool first, std::array<char, kBridgeMessageSize>& message) {
  // debug_file is one of Tesseract's process-wide parameters: setting it
  // with the first instance covers every later one.
  static const char* const kNames[] = {"debug_file"};
  static const char* const kValues[] = {"/dev/null"};
  const bool quiet = first && !ocr_debug();
  return instance.api().init(instance.get(), data_path.c_str(), tess_languages.c_str(), kLstmOnly,
                             quiet ? kNames : nullptr, quiet ? kValues : nullptr, quiet ? 1 : 0, message.data(),
                             message.size());
}

}  // namespace

TessInstance& TessInstance::operator=(TessInstance&& other) noexcept {
  if (this != &other) {
    reset();
    api_ = other.api_;
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

void TessInstance::reset() {
  if (handle_ != nullptr) api_->end(handle_);
  handle_ = nullptr;
}

bool tesseract_available() {
  const TessApi* api = tess_api();
  if (api == nullptr) return false;
  return static_cast<bool>(TessInstance(api, api->create()));
}

Result<TessInstance> create_tess_instance(const std::string& data_path, const std::string& tess_languages) {
  const TessApi* api = tess_api();
  if (api == nullptr) return Error::ocr("cannot create Tesseract instance");
  std::call_once(g_logging_once, [api] { api->set_log_severity(!ocr_debug()); });
  TessInstance instance(api, api->create());
  if (!instance) return Error::ocr("cannot create Tesseract instance");
  std::array<char, kBridgeMessageSize> message{};
  int result = 0;
  if (g_initialised.load(std::memory_order_acquire)) {
    result = initialise(instance, data_path, tess_languages, false, message);
  } else {
    std::lock_guard lock(g_first_init);
    const bool first = !g_initialised.load(std::memory_order_relaxed);
    result = initialise(instance, data_path, tess_languages, first, message);
    if (result == 0) g_initialised.store(true, std::memory_order_release);
  }
  if (result != 0) return Error::ocr(bridge_error_text(message, "Tesseract initialization failed"));
  return instance;
}

}  // namespace kx::ocr
