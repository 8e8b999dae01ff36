// Whether a document paints in DeviceCMYK anywhere, which a PDF/A file
// with an sRGB output intent must then map through an ICC space.
#pragma once

#include "kx/core/document.h"

namespace kx::conversion {

// True at the first sign of DeviceCMYK use: colour space entries and
// resource colour spaces (an Indexed base included), page, form and tiling
// pattern content, inline images and four-number annotation colours.
bool uses_device_cmyk(const Document& doc);

// True when the content sets a CMYK colour (k, K, cs or CS of DeviceCMYK)
// or draws an inline image in DeviceCMYK (written as /CMYK or in full).
bool content_uses_device_cmyk(Bytes content);
// The same, with the names that cs, CS and an inline image's /CS select
// looked up in the resources' /ColorSpace map as well.
bool content_uses_device_cmyk(const Document& doc, Bytes content, const Dict& resources);

}  // namespace kx::conversion
