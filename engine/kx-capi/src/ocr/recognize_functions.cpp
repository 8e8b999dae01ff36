// Recognition of a caller's pixmap and of a page or a region of it, and
// whether recognition can run at all.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/frame.h"
#include "common/handle.h"
#include "hooks/one_time_hooks.h"
#include "kx/ocr/fitting_dpi.h"
#include "kx/ocr/ocr_languages.h"
#include "kx/ocr/tess_instance.h"
#include "kx/render/display_list_cache.h"
#include "kx/render/display_list_render.h"
#include "kx/render/render_monitor.h"
#include "ocr/ocr_call_config.h"
#include "ocr/ocr_result.h"
#include "ocr/ocr_worker.h"
#include "ocr/page_region.h"
#include "render/display_render.h"

namespace {

using kx::Error;
using kx::Pixmap;
using kx::Result;
using kx::capi::DocPage;
using kx::capi::Frame;

constexpr double kDefaultOcrDpi = 300;
constexpr double kMaxPixmapOcrDpi = 2400;

// Only the upper end is capped here: 5000 becomes 2400, while 50 stays 50. recognize_for_caller
// raises a low value for the engine alone, so the result still reports 50.
double pixmap_ocr_dpi(int dpi) {
  return dpi <= 0 ? kDefaultOcrDpi : std::min(static_cast<double>(dpi), kMaxPixmapOcrDpi);
}

// A packed gray or RGB copy of the caller's pixels; RGBA is laid over white
// (its colour is premultiplied).
Result<Pixmap> engine_pixmap(const KxPixmap& pix) {
  if (pix.channels != 1 && pix.channels != 3 && pix.channels != 4) {
    return Error::invalid_argument("OCR needs 1, 3 or 4 channels (got " + std::to_string(pix.channels) + ")");
  }
  KX_TRY_ASSIGN(const size_t row_bytes, kx::capi::caller_row_bytes(pix));
  const auto width = static_cast<uint32_t>(pix.width), height = static_cast<uint32_t>(pix.height);
  KX_TRY_ASSIGN(Pixmap copy, Pixmap::create(width, height, pix.channels == 1 ? kx::ColorKind::gray()
                                                                             : kx::ColorKind::rgb(), false));
  // Rows are copied one at a time because the caller's stride and the copy's may differ. When
  // row_bytes is 0 the caller's data is not touched.
  for (uint32_t r = 0; row_bytes != 0 && r < height; ++r) {
    const uint8_t* from = pix.data + size_t{r} * pix.stride;
    uint8_t* to = copy.data.data() + size_t{r} * copy.stride;
    if (pix.channels != 4) {
      std::memcpy(to, from, row_bytes);
      continue;
    }
    for (uint32_t x = 0; x < width; ++x, from += 4, to += 3) {
      // Premultiplied colour over white is the colour plus what alpha leaves uncovered.
      // Half-covered red (128, 0, 0, 128) has a lift of 127 and becomes (255, 127, 127). The min
      // holds back a colour larger than its alpha, which would otherwise wrap: 200 with alpha 100
      // sums to 355 and is stored as 255.
      const int lift = 255 - from[3];
      for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(std::min(255, from[c] + lift));
    }
  }
  return copy;
}

// Word boxes from pixels of the raster at `origin` to page points.
void to_page_points(std::vector<kx::ocr::OcrWord>& words, int32_t ox, int32_t oy, double scale) {
  // The origin is added before dividing, since it is in pixels as well: at scale 2 with origin 20,
  // pixel 30 is (30 + 20) / 2 = 25 points. The sum is made in double so that a large origin does
  // not cost the box its fraction.
  const auto map = [scale](float v, int32_t origin) { return static_cast<float>((double{v} + origin) / scale); };
  for (kx::ocr::OcrWord& word : words) {
    word.x0 = map(word.x0, ox);
    word.x1 = map(word.x1, ox);
    word.y0 = map(word.y0, oy);
    word.y1 = map(word.y1, oy);
    // A baseline has only y values here, so it takes the vertical origin; without the flag its
    // fields are left as they are.
    if (word.has_baseline) {
      word.baseline_y0 = map(word.baseline_y0, oy);
      word.baseline_y1 = map(word.baseline_y1, oy);
    }
  }
}

// The models of every language of the configuration are files in its folder.
bool models_present(const kx::ocr::OcrConfig& config) {
  Result<std::vector<std::string_view>> names = kx::ocr::parse_ocr_languages(config.languages);
  if (!names) return false;
  std::error_code ec;
  return std::all_of(names->begin(), names->end(), [&](std::string_view name) {
    // With the error code, a path that cannot be examined counts as no file instead of throwing.
    return std::filesystem::is_regular_file(config.data_dir / (std::string(name) + ".traineddata"), ec);
  });
}

}  // namespace

extern "C" {

// Answers 1 or 0 and gives no reason: a folder name that is not UTF-8, a configuration that fails
// and a missing model all read as 0. No languages are passed, so the models looked for are those
// ocr_call_config settles on by itself. They are looked up as files, not loaded.
KX_API int kx_ocr_available(const char* datadir) {
  try {
    if (!kx::ocr::tesseract_available()) return 0;
    if (datadir && !kx::capi::is_valid_utf8(datadir)) return 0;
    Result<kx::ocr::OcrConfig> config =
        kx::capi::ocr_call_config(std::nullopt, datadir ? std::optional<std::string_view>(datadir) : std::nullopt);
    return config && models_present(*config) ? 1 : 0;
  } catch (...) {
    // An exception must not cross into the C caller.
    return 0;
  }
}

KX_API KxOcrResult* kx_ocr_pixmap(const KxPixmap* pix, int dpi, const char* languages, const char* datadir,
                                  const int* abort_flag) {
  return kx::capi::pointer_call([&](Frame&) -> Result<KxOcrResult*> {
    KX_TRY(kx::capi::check_not_null(pix, "pixmap"));
    KX_TRY_ASSIGN(const std::optional<std::string_view> langs, kx::capi::optional_text(languages, "languages"));
    KX_TRY_ASSIGN(const std::optional<std::string_view> folder, kx::capi::optional_text(datadir, "datadir"));
    KX_TRY_ASSIGN(kx::ocr::OcrConfig config, kx::capi::ocr_call_config(langs, folder));
    // Recognition works on a copy because, once the caller aborts, its thread may run on after
    // this call has returned, when the caller is free to release its pixels.
    KX_TRY_ASSIGN(Pixmap pixmap, engine_pixmap(*pix));
    const double used = pixmap_ocr_dpi(dpi);
    pixmap.xres = pixmap.yres = static_cast<uint32_t>(used);
    KX_TRY_ASSIGN(std::vector<kx::ocr::OcrWord> words,
                  kx::capi::recognize_for_caller(std::move(pixmap), std::move(config), used, abort_flag));
    // The boxes stay in pixels of the caller's image, so the resolution is what later turns them
    // into points, as the text layer does.
    return kx::capi::make_ocr_result(std::move(words), false, static_cast<float>(used));
  });
}

// Draws the page or region through a display list, recognises the raster and maps the word boxes
// back to page points. Annotations and widgets are left out of the list, so their text is not
// recognised. The abort integer is watched in both long steps, drawing and recognition.
KX_API KxOcrResult* kx_doc_ocr(KxDocument* doc, int page, const KxRect* rect, int dpi, const char* languages,
                               const char* datadir, const int* abort_flag) {
  return kx::capi::pointer_call([&](Frame& frame) -> Result<KxOcrResult*> {
    kx::capi::install_render_close_hook();
    kx::capi::init_annotation_services();
    KX_TRY_ASSIGN(const DocPage p, frame.doc_page(doc, page));
    KX_TRY_ASSIGN(const std::optional<std::string_view> langs, kx::capi::optional_text(languages, "languages"));
    KX_TRY_ASSIGN(const std::optional<std::string_view> folder, kx::capi::optional_text(datadir, "datadir"));
    KX_TRY_ASSIGN(kx::ocr::OcrConfig config, kx::capi::ocr_call_config(langs, folder));
    // The resolution is lowered before anything is drawn, so that the raster
    // fits what recognition takes instead of being refused after it was made.
    const auto fitted_dpi = [dpi](const kx::Rect& region) {
      // Widened before subtracting, so the size is not rounded to float.
      return kx::ocr::fitting_ocr_dpi(double{region.x1} - region.x0, double{region.y1} - region.y0,
                                      kx::capi::page_ocr_dpi(dpi));
    };
    double used = 0;
    std::optional<kx::IRect> clip;
    // A given rectangle settles the resolution and clip before the page is interpreted, so an
    // empty one fails early. Without one the size comes from the display list's bounds, and the
    // resolution has to wait for the list.
    if (rect) {
      const kx::Rect region = kx::capi::ordered_region(*rect);
      used = fitted_dpi(region);
      KX_TRY_ASSIGN(clip, kx::capi::region_pixels(region, used / 72));
    }
    KX_TRY_ASSIGN(const kx::DisplayListPtr list,
                  kx::page_display_list(p.handle->document, p.index, /*annotations_off=*/true, /*hide_widgets=*/true));
    if (!rect) used = fitted_dpi(list->bounds());
    // Pixels per point: 144 dpi gives 2, so a region 100 points wide is 200 pixels wide. The clip
    // was made with the same quotient, and the way back to points divides by it.
    const double scale = used / 72;
    const auto s = static_cast<float>(scale);
    const std::shared_ptr<kx::RenderMonitor> monitor =
        abort_flag ? kx::monitor_from([abort_flag] { return kx::capi::abort_raised(abort_flag); }) : nullptr;
    KX_TRY_ASSIGN(Pixmap pixmap, kx::render_display_list(list, kx::Matrix{s, 0, 0, s, 0, 0}, clip, kx::RenderFlags{},
                                                         monitor));
    // Read before the pixmap is moved away below. The origin places the raster on the page;
    // without it a region's words would land near the page's corner.
    const int32_t ox = pixmap.x, oy = pixmap.y;
    KX_TRY_ASSIGN(std::vector<kx::ocr::OcrWord> words,
                  kx::capi::recognize_for_caller(std::move(pixmap), std::move(config), used, abort_flag));
    // Done before the result is built, since a finished result is not changed.
    to_page_points(words, ox, oy, scale);
    return kx::capi::make_ocr_result(std::move(words), true, static_cast<float>(used));
  });
}

}  // extern "C"
