// One recognition of an engine pixmap for the C interface, on a new engine
// for the call's configuration. With the caller's abort integer the work
// runs on a thread of its own while the calling thread watches the integer:
// making the engine and Tesseract's layout analysis cannot be stopped (up to
// seconds on a page), and a caller who gives up must get its answer at once.
#pragma once

#include <vector>

#include "kx/ocr/ocr_config.h"
#include "kx/ocr/ocr_engine.h"
#include "kx/pixmap.h"
#include "kx/result.h"

namespace kx::capi {

// How often the caller's abort integer is read.
inline constexpr int kAbortPollMs = 15;

// The caller's abort integer, written by any of its threads while we read.
bool abort_raised(const int* abort_flag);

// The words of `pixmap` recognised at `dpi` (at least 70 is handed to the
// engine). An abort integer that reads non-zero before the words are taken
// fails the call with "render aborted by the caller", whatever was found;
// the recognition given up on is cancelled and ends by itself (the process
// waits for it at exit).
Result<std::vector<ocr::OcrWord>> recognize_for_caller(Pixmap pixmap, ocr::OcrConfig config, double dpi,
                                                       const int* abort_flag);

}  // namespace kx::capi
