// Tesseract instances made through the bridge, initialised for a data path
// and language list.
#pragma once

#include <string>

#include "kx/ocr/tess_api.h"
#include "kx/result.h"

namespace kx::ocr {

// Sole owner of one bridge instance; releasing it ends and deletes it.
class TessInstance {
 public:
  TessInstance() = default;
  TessInstance(const TessApi* api, TessHandle* handle) : api_(api), handle_(handle) {}
  TessInstance(TessInstance&& other) noexcept : api_(other.api_), handle_(other.handle_) { other.handle_ = nullptr; }
  TessInstance& operator=(TessInstance&& other) noexcept;
  TessInstance(const TessInstance&) = delete;
  TessInstance& operator=(const TessInstance&) = delete;
  ~TessInstance() { reset(); }

  TessHandle* get() const { return handle_; }
  const TessApi& api() const { return *api_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void reset();

 private:
  const TessApi* api_ = nullptr;
  TessHandle* handle_ = nullptr;
};

// True when the bridge loads and makes an instance (released at once); no
// trained data is read.
bool tesseract_available();

// A new instance initialised (LSTM only) with `data_path` and the '+'-joined
// `tess_languages`. The first initialisation of the process is serialised and
// sends Tesseract's debug output to /dev/null unless KXPDF_OCR_DEBUG is set;
// Leptonica's messages are silenced likewise. OCR errors: "cannot create
// Tesseract instance", or the bridge's initialisation message.
Result<TessInstance> create_tess_instance(const std::string& data_path, const std::string& tess_languages);

}  // namespace kx::ocr
