// The image decode pipeline: one image XObject, or an inline image wrapped
// into a stream, to pixels the canvas draws (gray, RGB, premultiplied RGBA
// or stencil coverage) with its soft mask, Matte, colour-key mask and Decode
// array applied. Huge images are reduced for the device size they are drawn
// at while they decode (row by row, or by the JPX and DCT codecs).
#pragma once

#include <optional>

#include "kx/core/object.h"
#include "kx/limits.h"
#include "kx/render/colour_space.h"
#include "kx/render/function.h"
#include "kx/render/loaded_image.h"
#include "kx/render/render_monitor.h"
#include "kx/result.h"

namespace kx {

class Document;

// Decodes the image `stream`. `encoded`, when given, stands for the
// stream's stored data (the same bytes, borrowed from the file); for an
// image those bytes cannot serve (a stencil, an image small enough for the
// whole decode, or one whose filter does not stream) nothing is decoded
// and the answer is an empty optional (declined): call again without them.
// `target_width` and `target_height` are the device pixels the image
// covers; a value that is not finite and above 0 disables reduction along
// that axis (+infinity for full resolution). A render's `monitor`, when
// given, is polled by the long codec decodes of the image and its masks:
// once it asks to stop, they fail with their stop error. A render's
// `budget`, when given, bounds the tint transforms its colours are
// converted through (see convert_rows_to_rgb).
Result<std::optional<LoadedImage>> load_image(const Document& doc, const Stream& stream,
                                              std::optional<Bytes> encoded, const ColorSpaceLookup& lookup,
                                              const Limits& limits, float target_width, float target_height,
                                              RenderMonitor* monitor = nullptr, EvalBudget* budget = nullptr);

// Whether an image loaded earlier is fine enough for a draw at the targets:
// a copy coarser than the reduction this draw would choose does not fit.
bool decoded_image_fits(const LoadedImage& loaded, float target_width, float target_height);

}  // namespace kx
