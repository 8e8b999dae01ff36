// The Tesseract bridge module: plain C functions over TessBaseAPI that turn
// every failure, exceptions included, into a result code and a message.
#include "kx/ocr/tess_bridge.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

namespace kx::ocr {

struct TessHandle {
  tesseract::TessBaseAPI api;
};

namespace {

// Upper limit for one file in ocr_tess_read_file; a file of exactly this size still passes.
constexpr size_t kMaxModelBytes = size_t{1} << 30;

// Goes through "%s" so that a percent sign in an exception text or path is printed, not read as a
// format. A null or zero-sized buffer drops the text, and the result code alone tells of the
// failure.
void put_message(char* message, size_t size, const char* text) {
  if (message != nullptr && size > 0) std::snprintf(message, size, "%s", text);
}

// Runs `body` and answers -1 with the exception's text when it throws.
template <class Body>
int guarded(char* message, size_t size, Body&& body) {
  try {
    // The body's own result passes through unchanged, so a body that returns -1 or 1 has to write
    // its message itself.
    return body();
  } catch (const std::exception& e) {
    put_message(message, size, e.what() != nullptr ? e.what() : "unknown error");
  } catch (...) {
    put_message(message, size, "exception of unknown kind in Tesseract");
  }
  return -1;
}

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool is_strict_utf8(const unsigned char* s) {
  // Each round reads one lead byte, then its continuation bytes. E2 82 AC gives 2, then 0x82, then
  // 0x20AC, which is accepted.
  while (*s != 0) {
    const unsigned char c = *s;
    int extra = 0;
    uint32_t value = 0;
    if (c < 0x80) {
      ++s;
      // Lead bytes C0 and C1 could only start overlong two-byte forms, so the range begins at C2,
      // and two-byte values need no check after the loop.
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, value = c & 0x07;
    } else {
      return false;
    }
    ++s;
    for (int k = 0; k < extra; ++k, ++s) {
      // The terminating NUL is no continuation byte, so a sequence cut off by the end of the
      // string fails here before anything past the end is read.
      if ((*s & 0xC0) != 0x80) return false;
      value = (value << 6) | (*s & 0x3F);
    }
    // Range checks the lead byte cannot settle: E0 80 80 decodes to 0 (overlong), ED A0 80 to
    // 0xD800 (a surrogate) and F4 90 80 80 to 0x110000 (past the last code point).
    if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
        (extra == 3 && (value < 0x10000 || value > 0x10FFFF))) {
      return false;
    }
  }
  return true;
}

// Decides which blocks ocr_tess_layout_lines delivers. Tables and inline equations count as text;
// images, ruled lines and the remaining types fall to the default.
bool is_text_block(tesseract::PolyBlockType type) {
  switch (type) {
    case tesseract::PT_FLOWING_TEXT:
    case tesseract::PT_HEADING_TEXT:
    case tesseract::PT_PULLOUT_TEXT:
    case tesseract::PT_INLINE_EQUATION:
    case tesseract::PT_TABLE:
    case tesseract::PT_VERTICAL_TEXT:
    case tesseract::PT_CAPTION_TEXT:
      return true;
    default:
      return false;
  }
}

// Block, paragraph and line numbers of an iterator walk, each -1 until the
// walk reaches its first one.
struct Counters {
  int32_t block = -1, paragraph = -1, line = -1;
  // An item met before the walk has seen the beginning of its block, paragraph or line is reported
  // under number 0, so callbacks get no negative number.
  static int32_t shown(int32_t n) { return n < 0 ? 0 : n; }
};

// Serves both walks: ResultIterator derives from PageIterator, whose destructor is virtual.
struct IteratorDeleter {
  void operator()(tesseract::PageIterator* it) const { delete it; }
};

}  // namespace

extern "C" {

TessHandle* ocr_tess_create() {
  try {
    return new TessHandle;
  } catch (...) {
    return nullptr;
  }
}

void ocr_tess_end(TessHandle* tess) {
  if (tess == nullptr) return;
  try {
    tess->api.End();
  } catch (...) {
  }
  // A separate try block, so that an exception from End does not skip the delete and leak the
  // instance.
  try {
    delete tess;
  } catch (...) {
  }
}

void ocr_tess_clear(TessHandle* tess) {
  if (tess == nullptr) return;
  try {
    tess->api.Clear();
  } catch (...) {
  }
}

int ocr_tess_init(TessHandle* tess, const char* data_path, const char* language, int engine_mode,
                  const char* const* names, const char* const* values, int count, char* message,
                  size_t message_size) {
  return guarded(message, message_size, [&] {
    // With a count of 0 both arrays may be null.
    if (tess == nullptr || data_path == nullptr || language == nullptr || count < 0 ||
        (count > 0 && (names == nullptr || values == nullptr))) {
      put_message(message, message_size, "invalid argument");
      return -1;
    }
    // Init takes vectors of strings, so the C arrays are copied; a null entry becomes an empty
    // string, since building a std::string from null is undefined. The false passed to Init below
    // lets variables with "debug" in their name be set as well.
    std::vector<std::string> variable_names, variable_values;
    for (int i = 0; i < count; ++i) {
      variable_names.emplace_back(names[i] != nullptr ? names[i] : "");
      variable_values.emplace_back(values[i] != nullptr ? values[i] : "");
    }
    // Data size 0: the first argument is the data path, and every file is
    // read through the bridge's own reader.
    const int result = tess->api.Init(data_path, 0, language, static_cast<tesseract::OcrEngineMode>(engine_mode),
                                      nullptr, 0, &variable_names, &variable_values, false, &ocr_tess_read_file);
    if (result != 0) {
      put_message(message, message_size, "Tesseract initialization failed (missing or invalid traineddata?)");
      return -1;
    }
    return 0;
  });
}

int ocr_tess_set_image(TessHandle* tess, const uint8_t* data, int width, int height, int bytes_per_pixel,
                       int bytes_per_line, int dpi, char* message, size_t message_size) {
  return guarded(message, message_size, [&] {
    const bool valid_bpp = bytes_per_pixel == 1 || bytes_per_pixel == 3 || bytes_per_pixel == 4;
    // The row length is compared in 64 bits because the product can exceed an int: 4 bytes times a
    // width of 600,000,000 is 2,400,000,000. Rows may be padded but not short; 100 pixels of 3
    // bytes need at least 300. A negative row length fails the same test.
    if (tess == nullptr || data == nullptr || width <= 0 || height <= 0 || !valid_bpp ||
        int64_t{bytes_per_line} < int64_t{bytes_per_pixel} * width) {
      put_message(message, message_size, "invalid image");
      return -1;
    }
    tess->api.SetImage(data, width, height, bytes_per_pixel, bytes_per_line);
    // Has to follow SetImage, as Tesseract attaches the resolution to the image it holds. A
    // negative dpi is treated like 0.
    if (dpi > 0) tess->api.SetSourceResolution(dpi);
    return 0;
  });
}

int ocr_tess_set_psm(TessHandle* tess, int mode) {
  if (tess == nullptr || mode < 0 || mode > 13) return -1;
  try {
    tess->api.SetPageSegMode(static_cast<tesseract::PageSegMode>(mode));
    return 0;
  } catch (...) {
    return -1;
  }
}

int ocr_tess_set_variable(TessHandle* tess, const char* name, const char* value) {
  if (tess == nullptr || name == nullptr || value == nullptr) return -1;
  try {
    return tess->api.SetVariable(name, value) ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

int ocr_tess_recognize(TessHandle* tess, int timeout_ms, TessCancelFn cancel, void* cancel_context, char* message,
                       size_t message_size) {
  return guarded(message, message_size, [&] {
    if (tess == nullptr) {
      put_message(message, message_size, "invalid argument");
      return -1;
    }
    // Lives on the stack for this one Recognize call, so the cancel context has to stay valid only
    // until the function returns.
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = cancel;
    monitor.cancel_this = cancel_context;
    const bool has_deadline = timeout_ms > 0;
    if (has_deadline) monitor.end_time = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // Without a time-out or a cancel function Tesseract gets no monitor at all, and the checks
    // after the run are skipped.
    const bool watched = has_deadline || cancel != nullptr;
    const int result = tess->api.Recognize(watched ? &monitor : nullptr);
    if (watched) {
      // Looked at before the result code, so a stopped run answers 1 whether Recognize reported
      // success or failure. A run that finishes just after its deadline counts as late too.
      const bool late = has_deadline && std::chrono::steady_clock::now() > monitor.end_time;
      // The cancel function is asked once more after the run, with -1 in place of a word count; it
      // must accept that value and still answer true if it cancelled earlier.
      if (late || (cancel != nullptr && cancel(cancel_context, -1))) {
        put_message(message, message_size, "OCR cancelled or timed out");
        return 1;
      }
    }
    if (result != 0) {
      put_message(message, message_size, "Tesseract recognition failed");
      return -1;
    }
    return 0;
  });
}

int ocr_tess_layout_lines(TessHandle* tess, TessLineFn callback, void* context, char* message, size_t message_size) {
  return guarded(message, message_size, [&] {
    if (tess == nullptr || callback == nullptr) {
      put_message(message, message_size, "invalid argument");
      return -1;
    }
    // The caller owns the iterator, but it points into data of the instance. The callback must
    // therefore not clear, re-initialise or give a new image to the same instance during the walk.
    std::unique_ptr<tesseract::PageIterator, IteratorDeleter> it(tess->api.AnalyseLayout(false));
    // A null iterator is answered as a page without lines, not as a failure.
    if (!it) return 0;
    it->Begin();
    Counters n;
    int delivered = 0;
    do {
      if (it->IsAtBeginningOf(tesseract::RIL_BLOCK)) ++n.block;
      if (it->IsAtBeginningOf(tesseract::RIL_PARA)) ++n.paragraph;
      ++n.line;
      const tesseract::PolyBlockType type = it->BlockType();
      // In a do-while loop, continue jumps to the condition, so the iterator still advances past a
      // skipped line.
      if (!is_text_block(type)) continue;
      LayoutLine line{};
      if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &line.left, &line.top, &line.right, &line.bottom)) continue;
      line.block = Counters::shown(n.block);
      line.paragraph = Counters::shown(n.paragraph);
      line.line = n.line;
      line.has_baseline = it->Baseline(tesseract::RIL_TEXTLINE, &line.baseline_x1, &line.baseline_y1,
                                       &line.baseline_x2, &line.baseline_y2)
                              ? 1
                              : 0;
      // Clears whatever a failed Baseline call may have left in the coordinates.
      if (line.has_baseline == 0) line.baseline_x1 = line.baseline_y1 = line.baseline_x2 = line.baseline_y2 = 0;
      tesseract::Orientation orientation = tesseract::ORIENTATION_PAGE_UP;
      tesseract::WritingDirection direction = tesseract::WRITING_DIRECTION_LEFT_TO_RIGHT;
      tesseract::TextlineOrder order = tesseract::TEXTLINE_ORDER_TOP_TO_BOTTOM;
      float deskew = 0;
      it->Orientation(&orientation, &direction, &order, &deskew);
      // Set for any orientation but upright and any direction but left to right, even in a block
      // typed as ordinary text. One such line makes plan_line_groups give up grouping for the
      // page.
      line.vertical = orientation != tesseract::ORIENTATION_PAGE_UP ||
                              direction != tesseract::WRITING_DIRECTION_LEFT_TO_RIGHT ||
                              type == tesseract::PT_VERTICAL_TEXT
                          ? 1
                          : 0;
      // Counted before the callback runs, so the line at which it stops the walk is included.
      ++delivered;
      if (callback(context, &line) != 0) break;
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return delivered;
  });
}

int ocr_tess_words(TessHandle* tess, TessWordFn callback, void* context, char* message, size_t message_size) {
  return guarded(message, message_size, [&] {
    if (tess == nullptr || callback == nullptr) {
      put_message(message, message_size, "invalid argument");
      return -1;
    }
    std::unique_ptr<tesseract::ResultIterator, IteratorDeleter> it(tess->api.GetIterator());
    // No iterator, like an empty result below, means zero words rather than an error.
    if (!it) return 0;
    it->Begin();
    if (it->Empty(tesseract::RIL_WORD)) return 0;
    Counters n;
    int delivered = 0;
    do {
      // The counters move before any word is skipped; otherwise a line whose first word is empty
      // would be numbered as part of the line before it. Here the steps are words, so the line
      // number moves only at a line's beginning.
      if (it->IsAtBeginningOf(tesseract::RIL_BLOCK)) ++n.block;
      if (it->IsAtBeginningOf(tesseract::RIL_PARA)) ++n.paragraph;
      if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) ++n.line;
      if (it->Empty(tesseract::RIL_WORD)) continue;
      // GetUTF8Text hands over an array made with new[]. It is freed at the end of each round, so
      // a callback that keeps the text must copy it.
      const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
      if (!text || text[0] == '\0') continue;
      TessWord word{};
      if (!it->BoundingBox(tesseract::RIL_WORD, &word.left, &word.top, &word.right, &word.bottom)) continue;
      word.text = text.get();
      word.confidence = it->Confidence(tesseract::RIL_WORD);
      word.block = Counters::shown(n.block);
      word.paragraph = Counters::shown(n.paragraph);
      word.line = Counters::shown(n.line);
      word.has_baseline = it->Baseline(tesseract::RIL_TEXTLINE, &word.baseline_x1, &word.baseline_y1,
                                       &word.baseline_x2, &word.baseline_y2)
                              ? 1
                              : 0;
      if (word.has_baseline == 0) word.baseline_x1 = word.baseline_y1 = word.baseline_x2 = word.baseline_y2 = 0;
      ++delivered;
      if (callback(context, &word) != 0) break;
    } while (it->Next(tesseract::RIL_WORD));
    return delivered;
  });
}

int ocr_tess_set_log_severity(bool quiet) { return setMsgSeverity(quiet ? L_SEVERITY_NONE : L_SEVERITY_INFO); }

bool ocr_tess_read_file(const char* name, std::vector<char>* data) {
  try {
    if (name == nullptr || data == nullptr) return false;
    // File names are UTF-8 throughout the engine; a name that is not is
    // refused rather than guessed at.
    if (!is_strict_utf8(reinterpret_cast<const unsigned char*>(name))) return false;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    // Closes the file on every return below, and when resize throws.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    // ftell answers -1 on failure, which the first test catches together with empty files; it has
    // to come before the cast to unsigned.
    if (size <= 0 || static_cast<unsigned long>(size) > kMaxModelBytes || std::fseek(file, 0, SEEK_SET) != 0) {
      return false;
    }
    // After a short read the function answers false with the buffer already resized, so its
    // content must not be used then.
    data->resize(static_cast<size_t>(size));
    return std::fread(data->data(), 1, data->size(), file) == data->size();
  } catch (...) {
    return false;
  }
}

}  // extern "C"

}  // namespace kx::ocr
