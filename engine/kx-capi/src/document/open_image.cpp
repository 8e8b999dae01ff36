// kx_open_image: an image file as a new one-page document, the page as large
// as the image at the resolution the file records.
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/frame.h"
#include "document/doc_handles.h"
#include "document/image_resolution.h"
#include "document/open_limits.h"
#include "kx/core/document.h"
#include "kx/core/file_data.h"
#include "kx/writer/doc_images.h"

using kx::capi::Frame;

namespace {

// The shortest decimal text that reads back as the same float, never in
// exponent form, which content streams cannot hold.
void append_float(std::string& out, float v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (ec == std::errc()) out.append(buf, end);
}

// The side's pixel count times 72; 72 alone when the dictionary gives no
// usable count, so that the page still has a size.
double pixels_times_72(const kx::Dict& image, std::string_view key) {
  const kx::Object* value = image.get(key);
  const std::optional<double> n = value ? value->as_number() : std::nullopt;
  if (!n || !std::isfinite(*n)) return 72;
  const double whole = std::trunc(*n);
  return whole > 0 ? whole * 72 : 72;
}

kx::Status add_image_page(const kx::Document& doc, std::span<const uint8_t> file) {
  KX_TRY_ASSIGN(kx::ObjRef image, kx::add_image_file(doc, file));
  const kx::capi::ImageResolution dpi = kx::capi::image_resolution(file);
  auto dict = doc.object_dict(image.num);
  if (!dict.ok() || !dict.value()) return kx::Error::codec("image object missing");
  const auto width = static_cast<float>(pixels_times_72(**dict, "Width") / dpi.x_dpi);
  const auto height = static_cast<float>(pixels_times_72(**dict, "Height") / dpi.y_dpi);

  std::string content = "q ";
  append_float(content, width);
  content += " 0 0 ";
  append_float(content, height);
  content += " 0 0 cm /Im0 Do Q";
  KX_TRY_ASSIGN(kx::ObjRef stream,
                doc.add_stream(kx::Dict(), kx::Bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size()),
                               /*compress=*/false));
  kx::Dict xobjects;
  xobjects.set("Im0", kx::Object::from_ref(image));
  kx::Dict resources;
  resources.set("XObject", kx::Object::from_dict(std::move(xobjects)));
  kx::Dict page;
  page.set("Type", kx::Object::from_name(kx::Name::intern("Page")));
  page.set("MediaBox", kx::Object::from_rect(kx::Rect{0, 0, width, height}));
  page.set("Resources", kx::Object::from_dict(std::move(resources)));
  page.set("Contents", kx::Object::from_ref(stream));
  KX_TRY(doc.insert_page(0, kx::Object::from_dict(std::move(page))));
  // A document that was never anything else offers nothing to undo.
  doc.clear_history();
  return kx::ok_status();
}

}  // namespace

extern "C" {

KX_API int kx_open_image(const char* path, KxDocument** out) {
  return kx::capi::status_call([&](Frame&) -> kx::Status {
    KX_TRY(kx::capi::check_out(out));
    *out = nullptr;
    KX_TRY_ASSIGN(std::string_view file, kx::capi::required_text(path, "path"));
    KX_TRY_ASSIGN(kx::FileData data, kx::FileData::open(std::string(file)));
    KX_TRY_ASSIGN(kx::Bytes bytes, data.all());
    KX_TRY_ASSIGN(kx::DocPtr doc, kx::Document::new_empty(kx::capi::open_limits()));
    KX_TRY(add_image_page(*doc, bytes));
    *out = kx::capi::make_handle(std::move(doc), std::nullopt, std::string()).release();
    return kx::ok_status();
  });
}

}  // extern "C"
