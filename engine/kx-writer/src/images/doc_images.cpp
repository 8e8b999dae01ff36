/*
 * Reads and creates the image objects of a PDF document. For reading, an object is resolved to its
 * stream, whose dictionary gives size, depth and component count, or whose data is decoded to a
 * pixmap. For adding, a file is sorted by its first bytes: a JPEG that readers can draw is stored
 * byte for byte, a PNG is first tried row by row, and the rest is decoded and handed to
 * add_image_pixels, which splits alpha off into a soft mask. Objects are added inside an
 * EditOpScope committed as the last step, so an error on the way returns with it uncommitted.
 */
#include "kx/writer/doc_images.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kx/core/page_ops.h"
#include "kx/render/load_image.h"
#include "kx/writer/image_file_decode.h"
#include "kx/writer/jpeg_pixmap.h"
#include "kx/writer/png_pixmap.h"
#include "png_image_streams.h"

namespace kx {

namespace {

constexpr std::string_view kAddImageLabel = "Add image";
// Longest side of an added raster, shared by the PNG row path and add_image_pixels. A JPEG stored
// as it is needs no such check, because its 16-bit size fields end at 65535.
constexpr uint32_t kMaxAddedSide = 65536;

Object name_object(std::string_view name) { return Object::from_name(Name::intern(name)); }

std::string size_text(int64_t width, int64_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// The resolved value under the key; null when absent or unreadable.
Object resolved_entry(const Document& doc, const Dict& dict, std::string_view key) {
  const Object* value = dict.get(key);
  if (!value) return Object();
  auto resolved = doc.resolve(*value);
  return resolved.ok() ? std::move(*resolved) : Object();
}

// Gives 0 for an entry that is absent, unreadable or not an integer. image_info relies on this: 0
// is outside both of its ranges, so a missing Width is an error and a missing BitsPerComponent
// becomes 8.
int64_t integer_entry(const Document& doc, const Dict& dict, std::string_view key) {
  return resolved_entry(doc, dict, key).as_int().value_or(0);
}

// Components per pixel as the colour space declares them. An absent, null or unparsable space
// counts as one component rather than as an error, so image_info can still report the size of such
// an image.
uint32_t colour_components(const Document& doc, const Dict& dict) {
  const Object* value = dict.get("ColorSpace");
  if (!value || resolved_entry(doc, dict, "ColorSpace").is_null()) return 1;
  auto space = ColorSpace::parse(doc, *value, nullptr);
  if (!space.ok()) return 1;
  switch (space->family()) {
    case ColorFamily::DeviceRGB:
    case ColorFamily::CalRGB:
    case ColorFamily::Lab: return 3;
    case ColorFamily::DeviceCMYK: return 4;
    case ColorFamily::DeviceN: return space->as<DeviceNSpace>()->n;
    default: return 1;
  }
}

// ===== JPEG pass-through =============================================================
struct JpegFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t components = 0;
  uint8_t marker = 0;
  uint8_t precision = 0;
  bool adobe = false;
};

// 0xC4, 0xC8 and 0xCC lie inside the frame range but are not frames: they are the Huffman table, a
// reserved code and the arithmetic conditioning table.
bool is_frame_marker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// Baseline, extended sequential and progressive Huffman frames of 8-bit
// samples: what every DCTDecode reader draws. A 12-bit, lossless,
// arithmetic or hierarchical frame kept as it is would be drawn white or
// refused by common readers, and DCTDecode has no way to say 12 bits.
bool readers_draw(const JpegFrame& frame) { return frame.marker <= 0xC2 && frame.precision == 8; }

// The first frame header and whether the file holds an Adobe APP14
// segment, from the marker segments alone. Entropy-coded data is walked
// like the rest: its 0xFF bytes are followed only by 0 or a restart or end
// marker, so no frame header or Adobe segment is ever read out of it.
Result<JpegFrame> walk_jpeg_markers(std::span<const uint8_t> d) {
  JpegFrame frame;
  bool found = false;
  // Starts after the two-byte start marker, which add_image_file has already matched. A file of at
  // least two bytes is a precondition, since d.size() - pos would wrap otherwise.
  size_t pos = 2;
  while (d.size() - pos >= 4) {
    if (d[pos] != 0xFF) {
      ++pos;
      continue;
    }
    const uint8_t marker = d[pos + 1];
    // These markers stand alone, with no length field behind them; reading one would take the next
    // bytes as a length and jump to a wrong place.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      pos += 2;
      continue;
    }
    // A marker may be preceded by any number of 0xFF fill bytes, so only one byte is stepped over
    // and the second 0xFF is tried as the start of the marker.
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    const size_t length = size_t{d[pos + 2]} << 8 | d[pos + 3];
    if (marker == 0xEE && d.size() - pos - 4 >= 5 && std::memcmp(d.data() + pos + 4, "Adobe", 5) == 0) {
      frame.adobe = true;
    }
    // Only the first frame header counts, but the walk goes on after it, because an Adobe segment
    // may still follow.
    if (is_frame_marker(marker) && !found) {
      if (d.size() - pos < 10) break;
      frame.marker = marker;
      frame.precision = d[pos + 4];
      frame.height = uint32_t{d[pos + 5]} << 8 | d[pos + 6];
      frame.width = uint32_t{d[pos + 7]} << 8 | d[pos + 8];
      frame.components = d[pos + 9];
      if (frame.width == 0 || frame.height == 0) {
        return Error::codec("JPEG without a size (DNL) is not supported");
      }
      if (frame.components != 1 && frame.components != 3 && frame.components != 4) {
        return Error::codec("JPEG with " + std::to_string(frame.components) + " components");
      }
      found = true;
    }
    // The length counts its own two bytes but not the marker's two. A stored length of 16
    // therefore moves pos by 18. The check below stops a length that points past the end before
    // the loop condition can wrap.
    pos += length + 2;
    if (pos > d.size()) break;
  }
  if (!found) return Error::codec("JPEG without a frame header");
  return frame;
}

// PNG, BMP and the JPEGs not kept as they are: decoded, then stored as
// straight-alpha pixels with Flate.
bool is_png(std::span<const uint8_t> file) {
  static constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  return file.size() >= 8 && std::equal(std::begin(kSignature), std::end(kSignature), file.begin());
}

// A PNG's rows go straight into its streams; the whole raster and its
// copies would take some three times the picture's size.
Result<std::optional<ObjRef>> add_png_rows(const Document& doc, std::span<const uint8_t> file) {
  KX_TRY_ASSIGN(std::optional<PngImageStreams> streams, png_image_streams(file, kMaxAddedSide));
  // An empty result is not an error: the caller then decodes the file as a whole raster instead.
  if (!streams) return std::optional<ObjRef>();
  EditOpScope op(doc, kAddImageLabel);
  // The mask is added first, since the image dictionary needs its reference before the image
  // itself is moved into the document.
  if (streams->mask) {
    KX_TRY_ASSIGN(ObjRef mask, doc.add_object(std::move(*streams->mask)));
    streams->image.stream_mut()->dict.set("SMask", Object::from_ref(mask));
  }
  KX_TRY_ASSIGN(ObjRef ref, doc.add_object(std::move(streams->image)));
  op.commit();
  return std::optional<ObjRef>(ref);
}

Result<ObjRef> add_decoded_file(const Document& doc, std::span<const uint8_t> file) {
  if (is_png(file)) {
    KX_TRY_ASSIGN(std::optional<ObjRef> added, add_png_rows(doc, file));
    if (added) return *added;
  }
  KX_TRY_ASSIGN(Pixmap pixmap, decode_image(file));
  // decode_image returns colour already multiplied by alpha, while a soft mask without a Matte
  // entry expects plain colour; left as it is, translucent pixels would be darkened twice.
  unpremultiply(pixmap);
  return add_image_pixels(doc, pixmap.width, pixmap.height, pixmap.channels, pixmap.data, pixmap.stride, false, 0);
}

Result<ObjRef> add_jpeg_file(const Document& doc, std::span<const uint8_t> file) {
  KX_TRY_ASSIGN(JpegFrame frame, walk_jpeg_markers(file));
  if (!readers_draw(frame)) return add_decoded_file(doc, file);
  // The dictionary comes with an RGB colour space, which the lines below replace by the one that
  // fits the component count.
  Dict dict = image_dictionary(frame.width, frame.height, false);
  const char* space = frame.components == 1 ? "DeviceGray" : frame.components == 3 ? "DeviceRGB" : "DeviceCMYK";
  dict.set("ColorSpace", name_object(space));
  dict.set("Filter", name_object("DCTDecode"));
  // Adobe files store CMYK inverted, so 255 means no ink. The Decode array 1 0 1 0 1 0 1 0 turns
  // each component back when the image is drawn, which leaves the JPEG bytes untouched.
  if (frame.components == 4 && frame.adobe) {
    Array decode;
    for (int i = 0; i < 4; ++i) {
      decode.push_back(Object::from_int(1));
      decode.push_back(Object::from_int(0));
    }
    dict.set("Decode", Object::from_array(std::move(decode)));
  }
  // Stored as it is, under its own filter: a new stream without
  // compression would drop the Filter entry.
  dict.set("Length", Object::from_int(static_cast<int64_t>(file.size())));
  Object stream = Object::from_stream(Stream{std::move(dict), SharedBytes::copy_of(file)});
  EditOpScope op(doc, kAddImageLabel);
  KX_TRY_ASSIGN(ObjRef ref, doc.add_object(std::move(stream)));
  op.commit();
  return ref;
}

}  // namespace

Result<Stream> image_stream(const Document& doc, const Object& object) {
  KX_TRY_ASSIGN(Object resolved, doc.resolve(object));
  const Stream* stream = resolved.as_stream();
  if (!stream) return Error::invalid_argument("not an image stream");
  return *stream;
}

Result<ImageInfo> image_info(const Document& doc, const Object& object) {
  KX_TRY_ASSIGN(Stream stream, image_stream(doc, object));
  const Dict& dict = stream.dict;
  const int64_t width = integer_entry(doc, dict, "Width");
  const int64_t height = integer_entry(doc, dict, "Height");
  // Sides are compared as 64-bit values, so the narrowing casts below cannot change them.
  auto bad_side = [](int64_t side) { return side < 1 || side > int64_t{UINT32_MAX}; };
  if (bad_side(width) || bad_side(height)) return Error::syntax("bad image size " + size_text(width, height));
  ImageInfo info{static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 1};
  // A stencil mask has one bit and one component by definition, so its BitsPerComponent and
  // ColorSpace entries are not consulted.
  if (resolved_entry(doc, dict, "ImageMask").as_bool().value_or(false)) return info;
  const int64_t bits = integer_entry(doc, dict, "BitsPerComponent");
  info.bits = bits >= 1 && bits <= 16 ? static_cast<uint32_t>(bits) : 8;
  info.components = colour_components(doc, dict);
  return info;
}

Result<Pixmap> decode_image_pixmap(const Document& doc, const Stream& image, const ColorSpaceLookup& lookup) {
  constexpr float kFull = std::numeric_limits<float>::infinity();
  KX_TRY_ASSIGN(std::optional<LoadedImage> loaded,
                load_image(doc, image, std::nullopt, lookup, doc.limits(), kFull, kFull));
  if (!loaded || !loaded->image) return Error::syntax("image could not be loaded");
  const DecodedImage& decoded = *loaded->image;
  // A mask is recognised by sample_kind, the form its rows are handed out in, not by kind, which
  // tells how the raster is stored.
  const bool mask = decoded.sample_kind() == ImageKind::Mask;
  const uint32_t channels = static_cast<uint32_t>(image_kind_bytes(decoded.sample_kind()));
  const uint64_t row = uint64_t{decoded.width()} * channels;
  const uint64_t needed = row * decoded.height();
  // The loop copies a full row for each line, so a shorter raster would be read past its end.
  // MaskBits is exempt because the byte count of its storage is not that of its samples;
  // sample_row is given scratch for such rows.
  if (decoded.kind() != ImageKind::MaskBits && decoded.byte_size() < needed) {
    return Error::codec("short image raster");
  }
  std::vector<uint8_t> samples(needed);
  std::vector<uint8_t> scratch;
  for (uint32_t y = 0; y < decoded.height(); ++y) {
    const uint8_t* source = decoded.sample_row(y, scratch);
    uint8_t* out = samples.data() + y * row;
    std::memcpy(out, source, row);
    // Coverage to the samples of a gray picture: painted pixels are dark.
    if (mask) {
      for (uint64_t i = 0; i < row; ++i) out[i] = static_cast<uint8_t>(255 - out[i]);
    }
  }
  const ColorKind kind = channels == 1 ? ColorKind::gray() : ColorKind::rgb();
  return Pixmap::from_data(std::move(samples), decoded.width(), decoded.height(), kind, channels == 4);
}

Result<Pixmap> image_pixmap(const Document& doc, const Object& object) {
  KX_TRY_ASSIGN(Stream stream, image_stream(doc, object));
  return decode_image_pixmap(doc, stream, nullptr);
}

Dict image_dictionary(uint32_t width, uint32_t height, bool gray) {
  Dict dict;
  dict.set("Type", name_object("XObject"));
  dict.set("Subtype", name_object("Image"));
  dict.set("Width", Object::from_int(width));
  dict.set("Height", Object::from_int(height));
  dict.set("ColorSpace", name_object(gray ? "DeviceGray" : "DeviceRGB"));
  dict.set("BitsPerComponent", Object::from_int(8));
  return dict;
}

// Expects tightly packed samples with one or three channels; alpha must have been split off
// before. The quality matters only for JPEG. The object is returned without being added, so the
// caller can still set SMask on it.
Result<Object> image_stream_from_pixels(uint32_t width, uint32_t height, uint32_t channels, Bytes samples,
                                        bool jpeg, int quality) {
  Dict dict = image_dictionary(width, height, channels == 1);
  if (!jpeg) return Object::new_stream(std::move(dict), samples, true);
  const ColorKind kind = channels == 1 ? ColorKind::gray() : ColorKind::rgb();
  KX_TRY_ASSIGN(Pixmap pixmap,
                Pixmap::from_data(std::vector<uint8_t>(samples.begin(), samples.end()), width, height, kind, false));
  KX_TRY_ASSIGN(std::vector<uint8_t> encoded, encode_pixmap_jpeg(pixmap, quality));
  // The bytes are already encoded, so the filter and length are written by hand and the stream is
  // built directly, as for a JPEG file that is passed through.
  dict.set("Filter", name_object("DCTDecode"));
  dict.set("Length", Object::from_int(static_cast<int64_t>(encoded.size())));
  return Object::from_stream(Stream{std::move(dict), SharedBytes::adopt(std::move(encoded))});
}

// Accepts gray, RGB or straight-alpha RGBA rows. A stride of 0 means that the rows follow each
// other without padding.
Result<ObjRef> add_image_pixels(const Document& doc, uint32_t width, uint32_t height, uint32_t channels,
                                std::span<const uint8_t> samples, uint64_t stride, bool jpeg, int quality) {
  if (width < 1 || width > kMaxAddedSide || height < 1 || height > kMaxAddedSide) {
    return Error::invalid_argument("bad image size " + size_text(width, height));
  }
  if (channels != 1 && channels != 3 && channels != 4) {
    return Error::invalid_argument("images need 1, 3 or 4 channels (got " + std::to_string(channels) + ")");
  }
  const uint64_t row = uint64_t{width} * channels;
  if (stride == 0) stride = row;
  // Divided rather than multiplied: stride x (height - 1) may not fit.
  if (stride < row || samples.size() < row || (height > 1 && (samples.size() - row) / (height - 1) < stride)) {
    return Error::invalid_argument("image data is shorter than height x stride");
  }

  // The last row needs no padding, so the size required is stride x (height - 1) + row. For 2x3
  // RGB pixels with stride 8 that is 22 bytes: (22 - 6) / 2 gives 8 and passes, while 21 bytes
  // give 7 and are refused. This check also bounds the buffers below by what the caller really
  // supplied.
  const uint32_t colour = channels == 4 ? 3 : channels;
  std::vector<uint8_t> pixels(uint64_t{width} * height * colour);
  std::vector<uint8_t> alpha(channels == 4 ? uint64_t{width} * height : 0);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = samples.data() + y * stride;
    uint8_t* out = pixels.data() + uint64_t{y} * width * colour;
    if (channels != 4) {
      std::memcpy(out, in, row);
      continue;
    }
    uint8_t* a = alpha.data() + uint64_t{y} * width;
    for (uint32_t x = 0; x < width; ++x, in += 4, out += 3) {
      std::memcpy(out, in, 3);
      a[x] = in[3];
    }
  }
  // A picture whose alpha is 255 throughout gets no mask object at all.
  const bool translucent = std::any_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a != 255; });

  EditOpScope op(doc, kAddImageLabel);
  KX_TRY_ASSIGN(Object image, image_stream_from_pixels(width, height, colour, pixels, jpeg, quality));
  if (translucent) {
    // The mask is a gray image of the same size, compressed with Flate even when the colour goes
    // to JPEG, so the alpha values stay exact.
    KX_TRY_ASSIGN(ObjRef mask, doc.add_stream(image_dictionary(width, height, true), alpha, true));
    image.stream_mut()->dict.set("SMask", Object::from_ref(mask));
  }
  KX_TRY_ASSIGN(ObjRef ref, doc.add_object(std::move(image)));
  op.commit();
  return ref;
}

Result<ObjRef> add_image_file(const Document& doc, std::span<const uint8_t> file) {
  if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8) return add_jpeg_file(doc, file);
  return add_decoded_file(doc, file);
}

}  // namespace kx
