// Gray conversion, the parts every stage of a page's conversion shares:
// the gray of a colour and of a pixel, the state of one run, and the
// conversion of content streams, shadings, resources, forms, images and
// patterns. Nothing here changes an
// object in place: converted copies are stored as new objects, so other
// users of the originals keep their colours.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kx/core/document.h"
#include "kx/core/object.h"
#include "kx/core/shared_bytes.h"
#include "kx/edit/kept_copies.h"
#include "kx/pixmap.h"
#include "kx/render/colour_convert.h"
#include "kx/render/colour_space.h"
#include "kx/render/function.h"
#include "kx/result.h"

namespace kx {

// The state of one conversion run (one page).
struct RecolorContext {
  const Document& doc;
  // Objects whose conversion is under way: the guard against cycles.
  std::vector<ObjRef> in_progress;
  // Each object converted and the reference of its gray copy, so that an
  // object several resources share is converted once; keyed by inherited
  // resources too (kept_copies.h). The run's own unless given (a page
  // rewrite passes those of its operation).
  std::shared_ptr<KeptObjectCopies> converted;
  // Shadings the renderer draws that kept their colour, each named with
  // why ("ShadingType 7 (object 26): ..."): the page's conversion fails.
  std::vector<std::string> shadings_left;

  explicit RecolorContext(const Document& document, std::shared_ptr<KeptObjectCopies> kept = nullptr)
      : doc(document), converted(kept ? std::move(kept) : std::make_shared<KeptObjectCopies>()) {}
  bool is_in_progress(ObjRef ref) const;
};

// (0.299 R + 0.587 G) + 0.114 B in floats, limited to 0..1.
float gray_level(const Rgb& rgb);

// A gray value as stored in a PDF number: rounded to four decimals, halves
// away from zero.
double round_gray(float gray);

// One byte a pixel, rows packed, of an 8-bit pixmap of 1 to 4 channels:
// (77 R + 150 G + 29 B + 128) >> 8 for colour (the first sample for gray),
// plus 255 - alpha when there is alpha (premultiplied colour over white).
std::vector<uint8_t> gray_samples(const Pixmap& pixmap);

// The value stored under `name` in the resources' ColorSpace dictionary;
// none when either is missing.
std::optional<Object> colour_space_from_resources(const Document& doc, const Dict& resources,
                                                  std::string_view name);
// The lookup of image XObjects, whose colour spaces never name resources.
std::optional<Object> no_named_colour_spaces(std::string_view name);

// The content with every colour operator and inline image turned gray:
// cs/CS select DeviceGray (Pattern spaces stay), sc/scn/SC/SCN, rg/RG and
// k/K become one gray level, inline images become 8-bit DeviceGray. The
// colour state is saved by q (at most 256 levels) and restored by Q.
// Operators with unusable operands and undecodable images stay as they
// are. Fails only as the content toolkit does: past kMaxContentEntries
// entries, or an operand nested too deep to write.
Result<std::string> recolor_content(RecolorContext& run, Bytes content, const Dict& resources);

// The function's outputs at `inputs`, through the space to RGB, as a gray
// level in 0..1.
float function_gray(const Function& function, const ColorSpace& space, std::span<const float> inputs);

// 256 gray bytes at t0 + (t1 - t0) i / 255.
std::array<uint8_t, 256> sample_function_gray(float t0, float t1, const Function& function, const ColorSpace& space);

// A gray copy of a shading (dictionary or stream) in ColorSpace DeviceGray,
// its Background (as the renderer reads it) one gray, else none; geometry
// kept. The colour function becomes a new sampled function stored as a new
// object: 33 x 33 samples over the Domain of a function-based shading, 256
// over the t range of an axial or radial one, 256 over the function's own
// domain for a mesh. A mesh without a function gets its data packed again
// (Flate) with one gray component a vertex, 8 bits (16 when its components
// had more), Decode [x range, y range, 0 1]; coordinates and flags as they
// were. None for a shading the renderer does not read (it draws nothing of
// it), which stays as it is; the error of a step that fails for one it
// reads.
Result<std::optional<Object>> recolor_shading(RecolorContext& run, const Dict& resources, const Object& shading);

// What to put in place of a shading entry as stored: for a reference, the
// reference of its gray copy (made and stored once per run; none on a
// cycle or a fetch failure); for a direct shading, the copy itself; none
// when the entry stays. A shading the renderer reads that gets no copy (the
// copy failed or could not be stored) is named in run.shadings_left.
std::optional<Object> recolor_shading_value(RecolorContext& run, const Object& entry, const Dict& resources);

// Forms and tiling patterns nested deeper than this keep their XObject and
// Pattern entries as they are.
inline constexpr uint32_t kMaxRecolorDepth = 12;

// A copy of the resources whose XObject, Shading and Pattern entries, and
// Font entries of Type 3 fonts, point at gray copies (each made and stored
// once per run), and whose uncoloured pattern spaces take a DeviceGray base
// (recolor_content converts their components to match). `depth` is 0 for a page's own resources, one more
// for each form or tiling pattern they are reached through. Entries that
// do not convert are kept as stored.
Dict recolor_resources(RecolorContext& run, const Dict& resources, uint32_t depth);

// A gray copy of an XObject stream: a form by recolor_form one level
// deeper, an image by recolor_image; none for anything else.
std::optional<Object> recolor_xobject(RecolorContext& run, const Dict& resources, uint32_t depth,
                                      const Object& object);

// A form (or tiling pattern) stream with gray content, converted resources
// of its own (the holding resources when it has none), a group of colour
// space DeviceGray, Flate-compressed. None when its data do not decode.
std::optional<Object> recolor_form(RecolorContext& run, const Stream& form, const Dict& resources, uint32_t depth);

// A gray copy of a Type 3 font dictionary: each glyph procedure converted
// by recolor_content under the font's Resources (the holding resources when
// it has none) and stored as a new stream, a procedure that does not
// convert kept; its own Resources converted one level deeper. None for
// other fonts and a Type 3 font without CharProcs.
std::optional<Object> recolor_type3_font(RecolorContext& run, const Dict& resources, uint32_t depth,
                                         const Object& object);

// A new 8-bit DeviceGray image of an image's own samples, masks not
// applied: JPEG at quality 85 for DCT or JPX data, else Flate. A soft mask
// and a stencil mask are kept as they are; a colour-key mask becomes a new
// soft mask. None for a stencil mask, an image already 8-bit DeviceGray,
// and one that fails to decode or encode.
std::optional<Object> recolor_image(const Document& doc, const Stream& image);

// A gray copy of a pattern: a tiling pattern by recolor_form one level
// deeper, a shading pattern with its shading converted; none otherwise.
std::optional<Object> recolor_pattern(RecolorContext& run, const Dict& resources, uint32_t depth,
                                      const Object& object);

}  // namespace kx
