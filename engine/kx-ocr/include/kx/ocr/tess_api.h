// The Tesseract bridge module, loaded on first use from the folder of the
// engine's own library (the executable's for a statically linked program),
// by its fixed name only, never from a path taken from input.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kx/ocr/tess_bridge.h"

namespace kx::ocr {

// The file name of the module beside the engine.
inline constexpr const char* kTessBridgeModule = "libkxocr_tess.so";
// Every message buffer handed to the bridge holds this many bytes.
inline constexpr size_t kBridgeMessageSize = 512;

// The bridge functions.
struct TessApi {
  decltype(&ocr_tess_create) create;
  decltype(&ocr_tess_end) end;
  decltype(&ocr_tess_clear) clear;
  decltype(&ocr_tess_init) init;
  decltype(&ocr_tess_set_image) set_image;
  decltype(&ocr_tess_set_psm) set_psm;
  decltype(&ocr_tess_set_variable) set_variable;
  decltype(&ocr_tess_recognize) recognize;
  decltype(&ocr_tess_layout_lines) layout_lines;
  decltype(&ocr_tess_words) words;
  decltype(&ocr_tess_set_log_severity) set_log_severity;
  decltype(&ocr_tess_read_file) read_file;
};

// The loaded functions, or null when the module (or Tesseract beneath it)
// cannot be loaded. Loaded once per process and never unloaded.
const TessApi* tess_api();
// Why tess_api() is null (the loader's message); empty when it loaded.
const std::string& tess_api_error();

// A bridge message as error text: the bytes up to the first NUL (at most
// kBridgeMessageSize - 1), invalid UTF-8 replaced by U+FFFD; `fallback`
// when that is empty.
std::string bridge_error_text(std::span<const char> message, std::string_view fallback);

}  // namespace kx::ocr
