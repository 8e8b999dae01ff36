// libjpeg reports errors by longjmp out of its own frames: the recoding
// runs in one function whose locals are all trivial, its output grows in
// malloc'd memory that the destination callbacks manage, and the buffers
// the C++ side owns are made before it starts.
#include "kx/writer/jpeg_blocks.h"

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <string>

#include "kx/render/contained_render.h"
#include "kx/render/image_stream.h"
#include "jpeg_memory_sink.h"

namespace kx {

namespace {

constexpr size_t kFirstOutputBytes = size_t{64} << 10;

// The libjpeg manager has to stay the first member: on_error casts the err pointer back to this
// struct to reach the jump buffer and the message.
struct BlockErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Must not return, since libjpeg counts on that. The text is formatted before the jump, while the
// codec object that holds its parameters is still alive.
[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<BlockErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings are dropped; the default handler would print them to stderr.
void on_warning(j_common_ptr) {}

struct BlockSource {
  jpeg_source_mgr base;
};

void source_init(j_decompress_ptr) {}
// The whole file is in memory: past its end come end-of-image markers.
boolean source_fill(j_decompress_ptr cinfo) {
  // Static, because libjpeg goes on reading from this buffer after the callback has returned.
  static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
  WARNMS(cinfo, JWRN_JPEG_EOF);
  cinfo->src->next_input_byte = kEnd;
  cinfo->src->bytes_in_buffer = 2;
  return TRUE;
}
// A skip may run past the end of the file. With 10 bytes left and 15 to skip, 5 remain; each
// refill supplies 2, so after three refills one byte is skipped and one is left.
void source_skip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto skip = static_cast<size_t>(count);
  while (skip > cinfo->src->bytes_in_buffer) {
    skip -= cinfo->src->bytes_in_buffer;
    source_fill(cinfo);
  }
  cinfo->src->next_input_byte += skip;
  cinfo->src->bytes_in_buffer -= skip;
}
void source_term(j_decompress_ptr) {}

using jpeg_sink::MemorySink;

// cos((2x + 1) u pi / 16) with the DCT's normalisation C(u) / 2.
const std::array<std::array<float, 8>, 8>& dct_basis() {
  // With this scaling the basis is orthonormal, so the same table serves for both the inverse and
  // the forward transform in repaint_block.
  static const std::array<std::array<float, 8>, 8> basis = [] {
    std::array<std::array<float, 8>, 8> b{};
    for (int u = 0; u < 8; ++u) {
      const double scale = u == 0 ? std::sqrt(0.125) : 0.5;
      for (int x = 0; x < 8; ++x) b[u][x] = static_cast<float>(scale * std::cos((2 * x + 1) * u * M_PI / 16));
    }
    return b;
  }();
  return basis;
}

// The block's samples painted where `covered`, coded again with `quant`.
void repaint_block(JCOEF* block, const uint16_t* quant, const uint8_t* covered, float fill) {
  const auto& b = dct_basis();
  // Samples are kept with 128 subtracted, as JPEG codes them. The inverse transform dequantises on
  // the way, and samples that are not covered are clamped to the 0 to 255 range a decoder would
  // show.
  float samples[64];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      float sum = 0;
      for (int v = 0; v < 8; ++v) {
        float row = 0;
        for (int u = 0; u < 8; ++u) row += b[u][x] * static_cast<float>(block[v * 8 + u]) * quant[v * 8 + u];
        sum += b[v][y] * row;
      }
      samples[y * 8 + x] = covered[y * 8 + x] ? fill - 128 : std::clamp(sum + 128, 0.0f, 255.0f) - 128;
    }
  }
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 8; ++u) {
      float sum = 0;
      for (int y = 0; y < 8; ++y) {
        float row = 0;
        for (int x = 0; x < 8; ++x) row += b[u][x] * samples[y * 8 + x];
        sum += b[v][y] * row;
      }
      // Rounding to the quantiser's steps means that the uncovered samples of this block come back
      // close to their old values, not identical.
      block[v * 8 + u] = static_cast<JCOEF>(std::lround(sum / quant[v * 8 + u]));
    }
  }
}

// The fill in the file's coded colour: YCbCr (from RGB) and YCCK (from
// CMYK as stored) as libjpeg converts them, other spaces as they are.
void coded_fill(J_COLOR_SPACE space, const uint8_t* fill, int components, float* out) {
  for (int c = 0; c < components; ++c) out[c] = fill[c];
  if (space != JCS_YCbCr && space != JCS_YCCK) return;
  // White shows the rule: RGB 255, 255, 255 gives Y 255 and both chroma values 128. For YCCK the
  // first three inks are inverted first, and the fourth value stays as copied above.
  float r = fill[0], g = fill[1], b = fill[2];
  if (space == JCS_YCCK) {
    r = 255.0f - r;
    g = 255.0f - g;
    b = 255.0f - b;
  }
  out[0] = 0.299f * r + 0.587f * g + 0.114f * b;
  out[1] = -0.168736f * r - 0.331264f * g + 0.5f * b + 128;
  out[2] = 0.5f * r - 0.418688f * g - 0.081312f * b + 128;
}

// Holds everything that must outlive the jump out of run_recoder: the output memory, the message
// and the mismatch flag. The caller owns the buffers behind the pointers.
struct BlockJob {
  const uint8_t* data;
  size_t size;
  uint32_t width;
  uint32_t height;
  const uint8_t* covered;
  const uint8_t* fill;
  size_t fill_count;
  uint8_t* plane;  // a flag a sample of one component at a time (room for the largest)
  bool mismatch;
  MemorySink sink;
  BlockErrors errors;
};

// Works on quantised coefficients and never decodes the picture as a whole, so blocks without a
// covered sample keep their coefficients exactly. On false, either mismatch is set or the message
// tells what libjpeg reported.
bool run_recoder(BlockJob& job) {
  jpeg_decompress_struct src;
  jpeg_compress_struct dst;
  BlockSource source;
  src.err = jpeg_std_error(&job.errors.base);
  // Both codec objects share one error manager, so an error in either of them lands at the same
  // setjmp.
  dst.err = src.err;
  job.errors.base.error_exit = on_error;
  job.errors.base.output_message = on_warning;
  job.errors.message[0] = '\0';
  // Read again after a longjmp: kept in memory.
  volatile bool dst_made = false;
  if (setjmp(job.errors.jump)) {
    // An error may come before the compressor is created, and destroying it then would work on
    // uninitialised memory.
    if (dst_made) jpeg_destroy_compress(&dst);
    jpeg_destroy_decompress(&src);
    return false;
  }
  jpeg_create_decompress(&src);
  source.base.next_input_byte = job.data;
  source.base.bytes_in_buffer = job.size;
  source.base.init_source = source_init;
  source.base.fill_input_buffer = source_fill;
  source.base.skip_input_data = source_skip;
  source.base.resync_to_restart = jpeg_resync_to_restart;
  source.base.term_source = source_term;
  src.src = &source.base;
  jpeg_read_header(&src, TRUE);
  // The cover is indexed by the caller's width and height, and one fill value is needed per
  // component, so the file has to agree with both. The painting arithmetic assumes 8-bit samples.
  if (src.image_width != job.width || src.image_height != job.height ||
      static_cast<size_t>(src.num_components) != job.fill_count || src.num_components > 4 || src.data_precision != 8) {
    job.mismatch = true;
    jpeg_destroy_decompress(&src);
    return false;
  }
  jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&src);
  float fill[4];
  coded_fill(src.jpeg_color_space, job.fill, src.num_components, fill);

  for (int ci = 0; ci < src.num_components; ++ci) {
    jpeg_component_info* comp = &src.comp_info[ci];
    if (comp->quant_table == nullptr) ERREXIT(&src, JERR_NO_QUANT_TABLE);
    const uint16_t* quant = comp->quant_table->quantval;
    // How many picture pixels one sample of this component spans in each direction. Halved chroma
    // gives 2, and a picture 17 pixels wide then has (17 + 1) / 2 = 9 samples a row.
    const uint32_t hs = static_cast<uint32_t>(src.max_h_samp_factor / comp->h_samp_factor);
    const uint32_t vs = static_cast<uint32_t>(src.max_v_samp_factor / comp->v_samp_factor);
    const uint32_t plane_w = (job.width + hs - 1) / hs;
    const uint32_t plane_h = (job.height + vs - 1) / vs;
    // Which samples of the component lie over a covered pixel.
    std::fill(job.plane, job.plane + size_t{plane_w} * plane_h, uint8_t{0});
    for (uint32_t y = 0; y < job.height; ++y) {
      const uint8_t* row = job.covered + size_t{y} * job.width;
      uint8_t* plane_row = job.plane + size_t{y / vs} * plane_w;
      for (uint32_t x = 0; x < job.width; ++x) {
        // One covered pixel is enough to mark a sample that it shares with others, so no covered
        // colour stays behind in subsampled chroma.
        if (row[x]) plane_row[x / hs] = 1;
      }
    }
    for (JDIMENSION by = 0; by < comp->height_in_blocks; ++by) {
      // Asks for one row of blocks with write access, so that changes are kept even when libjpeg
      // swaps the array out of memory.
      JBLOCKARRAY rows = (*src.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&src), coefficients[ci], by,
                                                         1, TRUE);
      for (JDIMENSION bx = 0; bx < comp->width_in_blocks; ++bx) {
        uint8_t covered[64];
        bool any = false;
        bool all = true;
        for (uint32_t y = 0; y < 8; ++y) {
          for (uint32_t x = 0; x < 8; ++x) {
            const uint32_t px = bx * 8 + x, py = by * 8 + y;
            // Samples past the picture's edge are never seen: painted too.
            const bool in_picture = px < plane_w && py < plane_h;
            const bool c = !in_picture || job.plane[size_t{py} * plane_w + px] != 0;
            covered[y * 8 + x] = c;
            // Padding alone does not make a block count as touched, but it does not keep an edge
            // block from being wholly covered either.
            any = any || (in_picture && c);
            all = all && c;
          }
        }
        if (!any) continue;
        JCOEF* block = rows[0][bx];
        if (all) {
          std::fill(block, block + 64, JCOEF{0});
          // A flat block needs only its first coefficient, which is 8 times the level-shifted
          // value. Fill 0 with quantiser 16 gives -128 x 8 / 16 = -64, which decodes to -64 x 16 /
          // 8 + 128 = 0.
          block[0] = static_cast<JCOEF>(std::lround((fill[ci] - 128) * 8 / quant[0]));
        } else {
          repaint_block(block, quant, covered, fill[ci]);
        }
      }
    }
  }

  jpeg_create_compress(&dst);
  dst_made = true;
  jpeg_sink::use_callbacks(job.sink);
  dst.dest = &job.sink.base;
  jpeg_copy_critical_parameters(&src, &dst);
  // Huffman tables are computed from the changed coefficients, at the price of an extra pass over
  // them.
  dst.optimize_coding = TRUE;
  // The arrays belong to the decompressor's memory, so it may be finished and destroyed only after
  // the compressor is done with them.
  jpeg_write_coefficients(&dst, coefficients);
  jpeg_finish_compress(&dst);
  jpeg_destroy_compress(&dst);
  jpeg_finish_decompress(&src);
  jpeg_destroy_decompress(&src);
  return true;
}

// Points to the sink rather than to its bytes, because the buffer can move as the output grows;
// what gets freed is the final one.
struct SinkMemory {
  MemorySink* sink;
  ~SinkMemory() { std::free(sink->bytes); }
};

}  // namespace

Result<std::vector<uint8_t>> jpeg_paint_blocks(std::span<const uint8_t> jpeg, uint32_t width, uint32_t height,
                                               std::span<const uint8_t> covered, std::span<const uint8_t> fill) {
  const auto mismatch = [&] {
    return Error::invalid_argument("cover of " + std::to_string(width) + "x" + std::to_string(height) +
                                   " pixels or fill of " + std::to_string(fill.size()) +
                                   " values does not fit the JPEG");
  };
  if (width == 0 || height == 0 || covered.size() != size_t{width} * height || fill.empty() || fill.size() > 4) {
    return mismatch();
  }
  // A sample plane is at most the picture's size (padding aside).
  KX_TRY_ASSIGN(std::vector<uint8_t> plane, alloc_image_buffer(size_t{width} * height));
  // Zero-initialised, so the mismatch flag starts false.
  BlockJob job{};
  job.data = jpeg.data();
  job.size = jpeg.size();
  job.width = width;
  job.height = height;
  job.covered = covered.data();
  job.fill = fill.data();
  job.fill_count = fill.size();
  job.plane = plane.data();
  // Starts with a quarter more room than the input takes, but at least 64 KiB, so that growing is
  // rarely needed.
  job.sink.capacity = std::max(kFirstOutputBytes, jpeg.size() + jpeg.size() / 4);
  job.sink.bytes = static_cast<JOCTET*>(std::malloc(job.sink.capacity));
  SinkMemory memory{&job.sink};
  if (job.sink.bytes == nullptr) return out_of_memory_error();
  if (!run_recoder(job)) {
    if (job.mismatch) return mismatch();
    return Error::codec(std::string("JPEG recoding failed: ") + job.errors.message);
  }
  // The output is copied into the vector before the guard frees the malloc'd memory.
  return std::vector<uint8_t>(job.sink.bytes, job.sink.bytes + job.sink.length);
}

}  // namespace kx
