// Image XObjects turned gray from their own samples: masks are kept as
// masks rather than flattened into the samples, so the copy composites as
// the original did.
#include <algorithm>
#include <utility>

#include "kx/edit/image_rewrite.h"
#include "kx/edit/page_content.h"
#include "kx/edit/recolor.h"
#include "kx/writer/doc_images.h"

namespace kx {
namespace {

constexpr int kGrayJpegQuality = 85;

// Keys the gray copy takes over from the image, in this order.
constexpr std::string_view kKeptImageKeys[] = {"Interpolate", "Intent", "SMask", "Mask", "OC", "Name"};

Object resolved(const Document& doc, const Object* value) {
  if (!value) return Object();
  Result<Object> r = doc.resolve(*value);
  return r.ok() ? std::move(r).value() : Object();
}

// Gray of straight (not premultiplied) colour, one byte a pixel; the alpha
// goes to `alpha`. A pixel without coverage reads white.
std::vector<uint8_t> unpremultiplied_gray(const Pixmap& pixmap, std::vector<uint8_t>& alpha) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(pixmap.width) * pixmap.height);
  alpha.reserve(out.capacity());
  const uint32_t channels = pixmap.channels;
  for (uint32_t y = 0; y < pixmap.height; ++y) {
    const uint8_t* row = pixmap.data.data() + y * pixmap.stride;
    for (uint32_t x = 0; x < pixmap.width; ++x) {
      const uint8_t* p = row + static_cast<size_t>(x) * channels;
      const uint32_t a = p[channels - 1];
      const uint32_t base = channels > 2 ? (77u * p[0] + 150u * p[1] + 29u * p[2] + 128u) >> 8 : p[0];
      out.push_back(a == 0 ? 255 : static_cast<uint8_t>(std::min(255u, (base * 255u + a / 2) / a)));
      alpha.push_back(static_cast<uint8_t>(a));
    }
  }
  return out;
}

// A JPEG stays a JPEG, also behind a text encoding ([/ASCII85Decode
// /DCTDecode], as report generators write them): stored losslessly, its gray
// copy would be several times the original.
bool lossy_source(const Document& doc, const Dict& dict) {
  const std::vector<std::string> filters = image_filter_names(doc, dict);
  return std::any_of(filters.begin(), filters.end(),
                     [](const std::string& name) { return name == "DCTDecode" || name == "JPXDecode"; });
}

}  // namespace

std::optional<Object> recolor_image(const Document& doc, const Stream& image) {
  const Dict& dict = image.dict;
  if (resolved(doc, dict.get("ImageMask")).as_bool() == true) return std::nullopt;
  const bool has_soft_mask = dict.get("SMask") != nullptr;
  const bool colour_key = resolved(doc, dict.get("Mask")).is_array();

  // The base samples alone: a soft mask or stencil stays a mask of the
  // copy. A colour key (unless a soft mask overrides it) and alpha in JPX
  // data come out as alpha, which becomes the copy's own soft mask.
  Dict base = dict;
  base.remove("SMask");
  if (has_soft_mask || !colour_key) base.remove("Mask");
  if (has_soft_mask) base.remove("SMaskInData");
  Result<Pixmap> pixmap = decode_image_pixmap(doc, image.with_dict(std::move(base)), no_named_colour_spaces);
  if (!pixmap.ok()) return std::nullopt;
  if (pixmap->channels == 1 && !pixmap->alpha && resolved(doc, dict.get("ColorSpace")).is_name("DeviceGray")) {
    return std::nullopt;
  }

  std::vector<uint8_t> alpha;
  const std::vector<uint8_t> gray = pixmap->alpha ? unpremultiplied_gray(*pixmap, alpha) : gray_samples(*pixmap);
  const bool jpeg = lossy_source(doc, dict);
  Result<Object> encoded =
      image_stream_from_pixels(pixmap->width, pixmap->height, 1, gray, jpeg, kGrayJpegQuality);
  if (!encoded.ok() || !encoded->is_stream()) return std::nullopt;

  std::optional<Object> new_soft_mask;
  if (!alpha.empty() && std::any_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a < 255; })) {
    Result<Object> mask = image_stream_from_pixels(pixmap->width, pixmap->height, 1, alpha, false, 0);
    if (!mask.ok()) return std::nullopt;
    Result<ObjRef> stored = doc.add_object(std::move(mask).value());
    if (!stored.ok()) return std::nullopt;
    new_soft_mask = Object::from_ref(*stored);
  }

  Dict out = encoded->as_stream()->dict;
  for (std::string_view key : kKeptImageKeys) {
    if (key == "SMask" && new_soft_mask) {
      out.set(key, *new_soft_mask);
      continue;
    }
    const Object* value = dict.get(key);
    if (!value || (key == "Mask" && colour_key)) continue;
    out.set(key, *value);
  }
  const Bytes stored = encoded->as_stream()->data.span();
  return stream_with_length(std::move(out), std::vector<uint8_t>(stored.begin(), stored.end()));
}

}  // namespace kx
