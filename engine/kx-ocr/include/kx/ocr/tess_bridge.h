// The C functions of the Tesseract bridge module (libkxocr_tess.so), the
// only code that calls Tesseract. The engine loads the module on first use
// (tess_api.h), so that a process that never recognises text never maps
// Tesseract and the libraries it pulls in.
//
// No exception leaves a bridge function. Functions with a message buffer
// write a NUL-terminated text into it on failure (cut to size - 1 bytes)
// and nothing on success. Every function accepts a NULL instance. An
// instance is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#define KX_TESS_BRIDGE_API __attribute__((visibility("default")))

namespace kx::ocr {

extern "C" {

// One Tesseract instance (a TessBaseAPI), opaque outside the module.
typedef struct TessHandle TessHandle;

// A text line of the layout analysis, in pixels of the image set last
// (origin top left, y downwards). Flags are 0 or 1.
struct LayoutLine {
  int32_t left, top, right, bottom;
  int32_t block, paragraph, line;
  int32_t has_baseline;
  int32_t baseline_x1, baseline_y1, baseline_x2, baseline_y2;
  int32_t vertical;
};

// A recognised word; `text` is valid only during the callback. The
// baseline is the one of the word's text line.
struct TessWord {
  const char* text;
  int32_t left, top, right, bottom;
  float confidence;
  int32_t block, paragraph, line;
  int32_t has_baseline;
  int32_t baseline_x1, baseline_y1, baseline_x2, baseline_y2;
};

// Walk callbacks: a non-zero answer stops the walk.
typedef int (*TessLineFn)(void* context, const LayoutLine* line);
typedef int (*TessWordFn)(void* context, const TessWord* word);
// Tesseract's cancel function: true cancels the recognition.
typedef bool (*TessCancelFn)(void* context, int words);

// A new instance, or NULL.
KX_TESS_BRIDGE_API TessHandle* ocr_tess_create();
// End, then delete.
KX_TESS_BRIDGE_API void ocr_tess_end(TessHandle* tess);
KX_TESS_BRIDGE_API void ocr_tess_clear(TessHandle* tess);
// Init with the bridge's file reader and `count` variables; 0 or -1.
KX_TESS_BRIDGE_API int ocr_tess_init(TessHandle* tess, const char* data_path, const char* language, int engine_mode,
                                     const char* const* names, const char* const* values, int count, char* message,
                                     size_t message_size);
// An 8-bit image of 1, 3 or 4 bytes per pixel, borrowed until the next
// image or clear; dpi 0 keeps Tesseract's guess. 0 or -1 ("invalid image").
KX_TESS_BRIDGE_API int ocr_tess_set_image(TessHandle* tess, const uint8_t* data, int width, int height,
                                          int bytes_per_pixel, int bytes_per_line, int dpi, char* message,
                                          size_t message_size);
// Tesseract's page segmentation number 0..13; 0 or -1.
KX_TESS_BRIDGE_API int ocr_tess_set_psm(TessHandle* tess, int mode);
// 0 when Tesseract accepts the variable, -1 otherwise.
KX_TESS_BRIDGE_API int ocr_tess_set_variable(TessHandle* tess, const char* name, const char* value);
// 0 done, 1 cancelled or past the time-out (ms, 0 for none), -1 failed.
KX_TESS_BRIDGE_API int ocr_tess_recognize(TessHandle* tess, int timeout_ms, TessCancelFn cancel, void* cancel_context,
                                          char* message, size_t message_size);
// The text lines of text blocks: the number delivered, or -1.
KX_TESS_BRIDGE_API int ocr_tess_layout_lines(TessHandle* tess, TessLineFn callback, void* context, char* message,
                                             size_t message_size);
// The recognised words: the number delivered, or -1.
KX_TESS_BRIDGE_API int ocr_tess_words(TessHandle* tess, TessWordFn callback, void* context, char* message,
                                      size_t message_size);
// Leptonica's process-wide message severity: none when quiet, else
// informational. Returns the previous one.
KX_TESS_BRIDGE_API int ocr_tess_set_log_severity(bool quiet);
// Tesseract's file reader: the whole file (UTF-8 name, 1 byte to 1 GiB).
KX_TESS_BRIDGE_API bool ocr_tess_read_file(const char* name, std::vector<char>* data);

}  // extern "C"

}  // namespace kx::ocr
