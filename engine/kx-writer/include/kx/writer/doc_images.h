// Image XObjects of a document: their properties, their pixels as a plain
// pixmap, and new ones made from an image file or from 8-bit samples. They
// live in the writer because adding an image needs the writer's Flate
// streams and its straight-alpha conversion as well as the render
// component's image pipeline, and the writer sits above both.
#pragma once

#include <cstdint>
#include <span>

#include "kx/core/document.h"
#include "kx/core/object.h"
#include "kx/pixmap.h"
#include "kx/render/colour_space.h"
#include "kx/result.h"

namespace kx {

struct ImageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t components = 0;
  uint32_t bits = 0;
};

// The stream the object stands for (resolved), else the invalid-argument
// error "not an image stream".
Result<Stream> image_stream(const Document& doc, const Object& object);

// Width, height, colour components and bits per component as the image's
// dictionary declares them (a stencil mask is one component of one bit).
Result<ImageInfo> image_info(const Document& doc, const Object& object);

// The image decoded at full size with its masks: gray (1 channel), RGB (3),
// or RGB with premultiplied alpha (4); a stencil mask gives 1 channel, 0
// where it paints. `lookup` resolves colour spaces given by name.
Result<Pixmap> decode_image_pixmap(const Document& doc, const Stream& image, const ColorSpaceLookup& lookup);

// image_stream, then decode_image_pixmap with a lookup that finds nothing.
Result<Pixmap> image_pixmap(const Document& doc, const Object& object);

// Type, Subtype, Width, Height, ColorSpace (DeviceGray or DeviceRGB) and
// BitsPerComponent 8, in that order.
Dict image_dictionary(uint32_t width, uint32_t height, bool gray);

// An image stream of packed 8-bit gray (1 channel) or RGB samples: with
// `jpeg` encoded by encode_pixmap_jpeg at `quality` under DCTDecode (its
// errors returned), else Flate-compressed.
Result<Object> image_stream_from_pixels(uint32_t width, uint32_t height, uint32_t channels, Bytes samples,
                                        bool jpeg, int quality);

// A new image XObject of gray (1), RGB (3) or RGBA (4 channels) rows,
// `stride` bytes apart (0: packed), stored as JPEG at `quality` or with
// Flate; a non-opaque alpha becomes a Flate gray soft mask either way. One
// undo step "Add image"; an encoder failure adds nothing.
Result<ObjRef> add_image_pixels(const Document& doc, uint32_t width, uint32_t height, uint32_t channels,
                                std::span<const uint8_t> samples, uint64_t stride, bool jpeg, int quality);

// A new image XObject of an image file. A baseline, extended or progressive
// JPEG of 8-bit samples is kept byte for byte under DCTDecode; any other
// JPEG frame (12-bit, lossless, arithmetic, hierarchical), which readers
// of DCTDecode cannot be relied on to draw, is decoded like a PNG or BMP
// and stored as add_image_pixels does with Flate, or refused with the
// decoder's error. One undo step "Add image"; a failure leaves the
// document untouched.
Result<ObjRef> add_image_file(const Document& doc, std::span<const uint8_t> file);

}  // namespace kx
