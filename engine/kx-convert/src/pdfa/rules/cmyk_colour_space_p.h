// Whether a colour space, or a map of named colour spaces, paints in
// DeviceCMYK: shared by the object scan and the content reader.
#pragma once

#include "kx/core/document.h"

namespace kx::conversion::detail {

// A name or an array; references are followed when `doc` is given. True
// for DeviceCMYK itself (or /CMYK), and for the spaces whose colours end
// up in DeviceCMYK: an Indexed base, and a Separation or DeviceN
// alternate. ICCBased alternates and Pattern bases are not followed: an
// ICC space carries its own profile, and a pattern's colours are found
// where the pattern is painted.
bool colour_space_is_cmyk(const Document* doc, const Object& space);

// A /ColorSpace entry as it stands in an object: a colour space (an image,
// a shading) or a resource map of names to colour spaces, any of whose
// entries counts.
bool colour_space_entry_is_cmyk(const Document& doc, const Object& entry);

}  // namespace kx::conversion::detail
