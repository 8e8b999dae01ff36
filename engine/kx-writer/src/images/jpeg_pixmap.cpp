// libjpeg reports errors by longjmp out of its own frames: the encoding
// runs in one function whose locals are all trivial, its output grows in
// malloc'd memory that the destination callbacks manage (no C++ allocation
// can fail inside the library), and the message is kept in the job.
#include "kx/writer/jpeg_pixmap.h"

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <string>

#include "kx/render/contained_render.h"
#include "jpeg_memory_sink.h"

namespace kx {

namespace {

constexpr uint32_t kMaxJpegSide = 65535;
// Where chroma subsampling stops: from here up colour detail is kept whole.
constexpr int kFullChromaQuality = 90;
constexpr size_t kFirstOutputBytes = size_t{64} << 10;
constexpr size_t kMaxFirstOutputBytes = size_t{8} << 20;
// Rows handed to the library per call when they are taken as they lie.
constexpr uint32_t kRowBatch = 16;

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// The encoder's warnings change nothing in its output; they are not printed.
void on_warning(j_common_ptr) {}

using jpeg_sink::MemorySink;

// Everything the encoding function needs, none of it with a destructor.
struct JpegJob {
  const uint8_t* pixels;
  size_t stride;
  uint32_t width;
  uint32_t height;
  uint32_t channels;    // of the pixmap
  uint32_t components;  // of the file: 1, 3, or 4 (CMYK)
  bool alpha;
  bool convert;       // rows go through `scratch`, else straight from `pixels`
  uint8_t* scratch;   // one converted row
  int quality;
  MemorySink sink;
  JpegErrors errors;
};

// The first `components` samples of each pixel, with premultiplied colours
// laid over white when there is alpha.
void convert_row(const JpegJob& job, const uint8_t* in, uint8_t* out) {
  const uint32_t n = job.channels;
  const uint32_t k = job.components;
  for (uint32_t x = 0; x < job.width; ++x, in += n, out += k) {
    // Premultiplied ink over white paper is the ink as it is.
    const uint32_t lift = job.alpha && k != 4 ? 255u - in[n - 1] : 0u;
    for (uint32_t c = 0; c < k; ++c) out[c] = static_cast<uint8_t>(std::min<uint32_t>(255u, in[c] + lift));
  }
}

// Runs the library over the job; false with job.errors.message on failure.
bool run_encoder(JpegJob& job) {
  jpeg_compress_struct cinfo;
  cinfo.err = jpeg_std_error(&job.errors.base);
  job.errors.base.error_exit = on_error;
  job.errors.base.output_message = on_warning;
  job.errors.message[0] = '\0';
  if (setjmp(job.errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_sink::use_callbacks(job.sink);
  cinfo.dest = &job.sink.base;

  cinfo.image_width = job.width;
  cinfo.image_height = job.height;
  cinfo.input_components = static_cast<int>(job.components);
  const bool cmyk = job.components == 4;
  cinfo.in_color_space = job.components == 1 ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, job.quality, TRUE);
  // Luma against chroma: 2x2 subsamples the chroma, 1x1 keeps it whole.
  // A gray file has no chroma and keeps the library's 1x1. CMYK is coded
  // as YCCK, whose K is subsampled with the luma by the library's default.
  if (job.components >= 3) {
    const int factor = job.quality < kFullChromaQuality ? 2 : 1;
    cinfo.comp_info[0].h_samp_factor = factor;
    cinfo.comp_info[0].v_samp_factor = factor;
    if (cmyk) {
      cinfo.comp_info[3].h_samp_factor = factor;
      cinfo.comp_info[3].v_samp_factor = factor;
    }
  }
  // CMYK needs the Adobe marker, which tells its decoders the transform
  // and that the samples are stored as given (not inverted); JFIF has no
  // place for four components.
  cinfo.write_JFIF_header = cmyk ? FALSE : TRUE;
  cinfo.JFIF_major_version = 1;
  cinfo.JFIF_minor_version = 2;
  cinfo.density_unit = 0;
  cinfo.X_density = 1;
  cinfo.Y_density = 1;
  cinfo.write_Adobe_marker = cmyk ? TRUE : FALSE;
  cinfo.restart_interval = 0;
  cinfo.restart_in_rows = 0;
  cinfo.optimize_coding = FALSE;
  jpeg_start_compress(&cinfo, TRUE);

  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t first = cinfo.next_scanline;
    if (job.convert) {
      convert_row(job, job.pixels + first * job.stride, job.scratch);
      JSAMPROW row = job.scratch;
      jpeg_write_scanlines(&cinfo, &row, 1);
      continue;
    }
    // The library only reads its input rows; its interface is not const.
    JSAMPROW rows[kRowBatch];
    JDIMENSION count = 0;
    for (; count < kRowBatch && first + count < job.height; ++count) {
      rows[count] = const_cast<JSAMPROW>(job.pixels + (first + count) * job.stride);
    }
    jpeg_write_scanlines(&cinfo, rows, count);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// The output memory, released however the encoding ends.
struct SinkMemory {
  MemorySink* sink;
  ~SinkMemory() { std::free(sink->bytes); }
};

}  // namespace

Result<std::vector<uint8_t>> encode_pixmap_jpeg(const Pixmap& pixmap, int quality) {
  const uint32_t w = pixmap.width;
  const uint32_t h = pixmap.height;
  if (w < 1 || w > kMaxJpegSide || h < 1 || h > kMaxJpegSide) {
    return Error::invalid_argument("cannot store a " + std::to_string(w) + "x" + std::to_string(h) +
                                   " image as JPEG");
  }
  const uint32_t channels = pixmap.channels;
  const uint32_t colours = channels - (pixmap.alpha ? 1u : 0u);
  const bool gray = pixmap.kind.tag() == ColorKind::Tag::Gray;
  const bool cmyk = pixmap.kind.tag() == ColorKind::Tag::Cmyk;
  const uint32_t components = gray ? 1 : cmyk ? 4 : 3;
  if (channels < (pixmap.alpha ? 2u : 1u) || colours < components) {
    return Error::invalid_argument("cannot store a " + pixmap.kind.name() + " pixmap of " +
                                   std::to_string(channels) + " channels as JPEG");
  }
  const size_t row_bytes = size_t{w} * channels;
  size_t needed = 0;
  if (pixmap.stride < row_bytes || __builtin_mul_overflow(pixmap.stride, size_t{h} - 1, &needed) ||
      __builtin_add_overflow(needed, row_bytes, &needed) || pixmap.data.size() < needed) {
    return Error::invalid_argument("pixel buffer of " + std::to_string(pixmap.data.size()) +
                                   " bytes is smaller than its rows");
  }

  const bool convert = pixmap.alpha || channels != components;
  std::vector<uint8_t> scratch(convert ? size_t{w} * components : 0);
  JpegJob job{};
  job.pixels = pixmap.data.data();
  job.stride = pixmap.stride;
  job.width = w;
  job.height = h;
  job.channels = channels;
  job.components = components;
  job.alpha = pixmap.alpha;
  job.convert = convert;
  job.scratch = scratch.data();
  job.quality = std::clamp(quality, 1, 100);
  // A first guess of a tenth of the samples saves most regrowths of photos;
  // beyond the cap the doubling is cheap next to the encoding.
  job.sink.capacity = std::clamp(size_t{w} * h * components / 10, kFirstOutputBytes, kMaxFirstOutputBytes);
  job.sink.bytes = static_cast<JOCTET*>(std::malloc(job.sink.capacity));
  SinkMemory memory{&job.sink};
  if (job.sink.bytes == nullptr) return out_of_memory_error();
  if (!run_encoder(job)) return Error::codec(std::string("JPEG encoding failed: ") + job.errors.message);
  return std::vector<uint8_t>(job.sink.bytes, job.sink.bytes + job.sink.length);
}

}  // namespace kx
