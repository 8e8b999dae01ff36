/*
 * Runs libpng over a span in memory and turns its error jumps into return values. png_open must
 * come first; rows are then pulled by one of the two row functions, and after a failure
 * png_error_of reads the text that png_fail left in the source. The header and row functions each
 * set their own jump target, since jumping into a function that has returned is undefined.
 */
#include "png_reading.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kx {

namespace {

// What the PNG decoder may allocate for one chunk.
constexpr png_alloc_size_t kPngChunkLimit = png_alloc_size_t{64} << 20;

void png_read_bytes(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // pos grows only after this check, so the subtraction cannot wrap; png_error does not return, so
  // a short read never reaches the copy.
  if (length > source->data.size() - source->pos) png_error(png, "unexpected end of data");
  std::memcpy(out, source->data.data() + source->pos, length);
  source->pos += length;
}

void png_fail(png_structp png, png_const_charp message) {
  auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
  // Copied before the jump, which abandons the frames that may hold the text; longer messages are
  // cut to 199 characters.
  std::snprintf(source->message, sizeof source->message, "%s", message ? message : "decoder error");
  png_longjmp(png, 1);
}

void png_quiet(png_structp, png_const_charp) {}

bool png_read_header(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_palette_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_strip_16(png);
  png_set_interlace_handling(png);
  // Makes the reported channels and row size follow the conversions above: 10 pixels of 16-bit
  // RGBA go from 80 bytes to 40.
  png_read_update_info(png, info);
  return true;
}

}  // namespace

Status png_open(PngReader& reader, PngSource& source) {
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, png_fail, png_quiet);
  if (!reader.png) return Error::codec("PNG: the decoder could not be made");
  reader.info = png_create_info_struct(reader.png);
  if (!reader.info) return Error::codec("PNG: the decoder could not be made");
  png_set_read_fn(reader.png, &source, png_read_bytes);
  png_set_chunk_malloc_max(reader.png, kPngChunkLimit);
  if (!png_read_header(reader.png, reader.info)) return png_error_of(source);
  return ok_status();
}

bool png_read_rows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

bool png_read_next_row(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

Error png_error_of(const PngSource& source) { return Error::codec(std::string("PNG: ") + source.message); }

}  // namespace kx
