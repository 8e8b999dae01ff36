// Reducing the resolution of the images a document's pages draw: each image
// drawn sharper than a target is shrunk by a whole factor in its own colour
// space (then by area to the target, where the factor falls short of it) and
// stored again under its own object number, as one undoable step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/object.h"
#include "kx/edit/image_pass_progress.h"
#include "kx/result.h"

namespace kx {

inline constexpr std::string_view kRewriteImagesLabel = "Rewrite images";
// The error of a pass whose progress callback asked it to stop.
inline constexpr std::string_view kRewriteImagesStopped = "rewriting images stopped";

// The image's filter names in order: the resolved Filter when it is a name,
// the names in it when it is an array (other items skipped), else none.
std::vector<std::string> image_filter_names(const Document& doc, const Dict& dict);

// The reduction factor for an image drawn at `resolution` dpi against the
// target: floor(resolution / target) when 2 or more, else 2 when the image
// is sharper than 1.5 x target, else 0 (left alone).
uint32_t image_reduction_factor(float resolution, uint32_t target);

// Every indirect image whose sharpest placement on any page exceeds `dpi`
// (see image_reduction_factor) is decoded to its 8-bit samples, shrunk by
// the box filter (then, where that whole factor leaves it sharper than
// `dpi`, resampled by area to the largest size that is not) and
// re-encoded: JPEG at `quality` (clamped to 1..100) when it was DCT or JPX
// data of 1 or 3 components, Flate otherwise. Its colour
// space, Decode, soft mask and stencil mask stay; a colour-key mask, or the
// alpha of JPX data, becomes a shrunk soft mask. An image is replaced only
// when its new data (with a new soft mask) is smaller. Images that are
// masks, 1-bit, 16-bit, Indexed, CCITT or JBIG2 are left alone, as is any
// that fails to decode or encode. JPEG and JPEG 2000 images of more than
// 4 Mi pixels (without a colour key or JPEG 2000 opacity) are decoded at the
// reduced size nearest above the target and shrunk from it, their full-size
// samples never held; a progressive JPEG's scans past its 128th are not
// read. One step "Rewrite images"; the count of images replaced, or invalid
// argument "dpi must be positive" for 0.
Result<uint64_t> rewrite_images(const Document& doc, uint32_t dpi, int quality);

// The same, telling `progress` (on this thread) done of total images to
// reduce before each and once at the end, and again every 10 ms or so
// within a long decode. When it returns false the pass stops at the
// decoder's next question (between the scans of a JPEG, the tiles of a
// JPEG 2000 image) and fails with kRewriteImagesStopped, the document as
// it was.
Result<uint64_t> rewrite_images(const Document& doc, uint32_t dpi, int quality, const ImagePassProgress& progress);

}  // namespace kx
