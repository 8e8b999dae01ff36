// The pixels of a partly covered image blanked under redaction areas. The
// image is decoded as the renderer decodes it, its covered pixels set to the
// fill colour and the covered samples of its masks made transparent, and the
// result stored as a new image object; the old object is never changed, so
// other uses of it stay as they were.
#pragma once

#include <cstdint>
#include <optional>

#include "kx/annot/doc_provider.h"
#include "kx/annot/redaction.h"
#include "kx/core/content_parser.h"
#include "kx/core/object.h"
#include "kx/geometry.h"
#include "kx/result.h"

namespace kx {

// What a pixel redaction works from: the document, the areas in default user
// space, and the fill colour (none: black).
struct PixelRedaction {
  const DocProvider& provider;
  const RedactionAreas& areas;
  std::optional<FillColor> fill;
};

struct ImageRedaction {
  enum Outcome : uint8_t {
    // `replacement` names the new image XObject.
    Replaced,
    // No pixel centre of the image or of its masks lies in a quad.
    Unchanged,
    // The pixels cannot be read (or exceed the limits): the caller removes
    // the image and boxes its place.
    Undecodable,
  };
  Outcome outcome = Undecodable;
  ObjRef replacement;

  bool operator==(const ImageRedaction&) const = default;
};

// An image XObject drawn under `ctm` (the unit square of the matrix). Errors
// come only from storing the new objects.
Result<ImageRedaction> redact_image_pixels(const PixelRedaction& job, const Stream& image, const Matrix& ctm);

// An inline image as the content parser read it (keys as written, possibly
// abbreviated); named colour spaces are looked up in `resources`. A
// replacement is a new image XObject that the content then draws with Do.
Result<ImageRedaction> redact_inline_image_pixels(const PixelRedaction& job, const InlineImage& image,
                                                  const Dict& resources, const Matrix& ctm);

}  // namespace kx
