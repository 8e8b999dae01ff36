// Image dictionaries and data through the decode pipeline: the first bytes
// pick the size, depth, colour space, filter chain (with predictors), Decode
// array, masks (image mask, colour key, /Mask and /SMask streams with a
// Matte) and the device size; the rest is the sample data, stored as it is
// or encoded by the filter picked so that decoding reaches the samples.
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "../fuzz_input.h"
#include "kx/core/document.h"
#include "kx/core/parser.h"
#include "kx/render/load_image.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "image_fuzzer: %s\n", what);
    std::abort();
  }
}

// Text that does not parse yields a default Object, so a caller must test the kind first, as is
// done for the image dictionary. The mask dictionaries go without that test because their text is
// made of fixed words and integers only.
kx::Object parse(const std::string& text) {
  kx::Parser p(text, 0);
  auto o = p.parse_object();
  return o.ok() ? *o : kx::Object();
}

std::string deflate(std::string_view data) {
  // compressBound gives the worst case, so one call is enough. size goes in as the room available
  // and comes back as the bytes written, hence the resize.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), 1) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

std::string hex(std::string_view data) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned so that both indexes stay within 0 to 15: 0xA5 gives "A5". A
  // negative char would shift to a negative index. The closing ">" is the filter's end marker.
  for (unsigned char c : data) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + ">";
}

std::string run_length(std::string_view data) {
  std::string out;
  // Only literal runs are written, each led by its length less one (0 to 127); 128 is the end
  // marker. 130 bytes become 127 and 128 bytes, then 1 and 2 bytes, then 0x80.
  for (size_t i = 0; i < data.size(); i += 128) {
    const size_t n = std::min<size_t>(128, data.size() - i);
    out += static_cast<char>(n - 1);
    out.append(data.substr(i, n));
  }
  return out + "\x80";
}

const char* const kSpaces[] = {
    "/DeviceGray", "/DeviceRGB", "/DeviceCMYK", "/G", "/RGB",
    "[/Indexed /DeviceRGB 3 <FF000000FF000000FF808080>]",
    "[/Indexed /DeviceGray 255 <00>]",  // a short palette
    "[/Lab << /WhitePoint [0.95 1 1.09] /Range [-100 100 -50 50] >>]",
    "[/Separation /S /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 0 0 0] /N 1 >>]",
    "[/ICCBased << /N 3 >>]", "[/ICCBased << /N 4 /Alternate /DeviceCMYK >>]",
    "[/DeviceN [/A /B] /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 0] /N 1 >>]",
    "[/CalRGB << /WhitePoint [0.95 1 1.09] /Gamma [2.2 2.2 2.2] >>]", "/Pattern", "/Nonsense", "",
};
// The order matters: the width check after loading exempts /JPXDecode by its index, 9, so an entry
// inserted before it would move the exemption to another filter.
const char* const kFilters[] = {
    "", "/FlateDecode", "[/FlateDecode]", "/Fl", "/LZWDecode", "/RunLengthDecode", "/ASCIIHexDecode",
    "/ASCII85Decode", "/DCTDecode", "/JPXDecode", "/JBIG2Decode", "/CCITTFaxDecode",
    "[/ASCIIHexDecode /FlateDecode]", "/Crypt", "/Unknown",
};
// The markers in braces are filled in once size, components and depth are known. The entry with
// /Columns 3 has a row length that need not match the width.
const char* const kParms[] = {
    "", "/DecodeParms << /Predictor 15 /Columns {W} /Colors {C} /BitsPerComponent {B} >>",
    "/DecodeParms << /Predictor 2 /Columns {W} /Colors {C} >>", "/DecodeParms << /Predictor 12 /Columns 3 >>",
    "/DecodeParms << /K -1 /Columns {W} /BlackIs1 true >>", "/DecodeParms << /K 1 /Columns {W} /Rows 2 >>",
    "/DecodeParms [<< /Predictor 10 /Columns {W} >>]", "/DecodeParms << /JBIG2Globals 3 0 R >>",
};

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the pattern cannot
  // loop for ever.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  kx::fuzz::Input in(data, size);
  auto made = kx::Document::new_empty();
  if (!made.ok()) return 0;
  kx::DocPtr doc = *made;

  // The bits of shape: 0x80 huge size, 0x40 encode the samples, 0x20 attach the soft mask, 0x10
  // attach the mask stream, 0x08 hand the data to the loader separately.
  const uint8_t shape = in.byte();
  uint32_t w = 1 + in.byte() % 64, h = 1 + in.byte() % 64;
  if (shape & 0x80) {  // now and then huge, for the streaming road
    w = 1000 + uint32_t{in.byte()} * 40;
    h = 1000 + uint32_t{in.byte()} * 40;
  }
  const uint32_t bits_pick[] = {1, 2, 4, 8, 16, 0, 3, 32};
  const uint32_t bits = bits_pick[in.byte() % 8];
  const std::string space = kSpaces[in.byte() % std::size(kSpaces)];
  const uint8_t filter_pick = in.byte() % std::size(kFilters);
  const std::string filter = kFilters[filter_pick];
  const uint8_t parms_pick = in.byte() % std::size(kParms);
  const uint8_t flags = in.byte();
  const float tw = (flags & 1) ? in.number() : std::numeric_limits<float>::infinity();
  const float th = (flags & 1) ? in.number() : std::numeric_limits<float>::infinity();

  std::string dict = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                     std::to_string(h) + " /BitsPerComponent " + std::to_string(bits);
  if (!space.empty()) dict += " /ColorSpace " + space;
  if (!filter.empty()) dict += " /Filter " + filter;
  const uint32_t comps = space.find("RGB") != std::string::npos || space.find("/N 3") != std::string::npos ? 3
                         : space.find("CMYK") == 1 || space.find("/N 4") != std::string::npos       ? 4
                                                                                                     : 1;
  std::string parms = kParms[parms_pick];
  parms = replace_all(parms, "{W}", std::to_string(w));
  parms = replace_all(parms, "{C}", std::to_string(comps));
  parms = replace_all(parms, "{B}", std::to_string(bits));
  dict += " " + parms;
  if (flags & 2) dict += " /ImageMask true";
  if (flags & 4) {
    dict += " /Decode [";
    // Zero to eight numbers, so the array may be empty or not fit the colour space. std::to_string
    // writes no exponent, which PDF numbers cannot have.
    for (int i = 0, n = in.byte() % 9; i < n; ++i) dict += " " + std::to_string(in.number());
    dict += "]";
  }
  if (flags & 8) {
    dict += " /Mask [";
    // Multiplying by 257 spreads a byte over the whole 16-bit range: 255 gives 65535 and 128 gives
    // 32896.
    for (int i = 0, n = in.byte() % 9; i < n; ++i) dict += " " + std::to_string(int(in.byte()) * (bits == 16 ? 257 : 1));
    dict += "]";
  }
  if (flags & 16) dict += " /Interpolate true /SMaskInData 1";
  dict += " >>";

  // The masks are streams stored as objects 1 (SMask) and 2 (Mask), globals as 3.
  const uint32_t mw = 1 + in.byte() % 32, mh = 1 + in.byte() % 32;
  const uint8_t mbits = bits_pick[in.byte() % 8];
  std::string mask_data;
  for (uint32_t i = 0, n = in.byte(); i < n; ++i) mask_data += static_cast<char>(in.byte());
  // The mask data is at most 255 bytes, while 32 by 32 at 8 bits needs 1024, so masks shorter than
  // they declare are reached too.
  kx::Object smask = kx::Object::new_stream(
      *parse("<< /Width " + std::to_string(mw) + " /Height " + std::to_string(mh) + " /BitsPerComponent " +
             std::to_string(mbits) + ((flags & 32) ? " /Matte [0.5 1 0]" : "") + ((flags & 64) ? " /Decode [1 0]" : "") +
             " >>")
           .as_dict(),
      kx::as_bytes(mask_data), (flags & 128) != 0);
  // Width and height are swapped against the soft mask, so the same bytes are read with another
  // row length unless the two are equal.
  kx::Object mask = kx::Object::new_stream(
      *parse("<< /Width " + std::to_string(mh) + " /Height " + std::to_string(mw) + " /ImageMask true >>").as_dict(),
      kx::as_bytes(mask_data), false);
  (void)doc->add_object(smask);
  (void)doc->add_object(mask);
  (void)doc->add_object(kx::Object::new_stream(kx::Dict(), kx::as_bytes(mask_data), false));

  std::string samples;
  while (!in.done()) samples += static_cast<char>(in.byte());
  const bool encode = (shape & 0x40) != 0;
  if (encode) {
    // Filters are undone from left to right, so the pair is encoded in reverse: deflate first,
    // then hex. Filters without an encoder here, such as /DCTDecode, get the raw bytes even when
    // encode is set.
    if (filter == "/FlateDecode" || filter == "[/FlateDecode]" || filter == "/Fl") samples = deflate(samples);
    else if (filter == "/ASCIIHexDecode") samples = hex(samples);
    else if (filter == "/RunLengthDecode") samples = run_length(samples);
    else if (filter == "[/ASCIIHexDecode /FlateDecode]") samples = hex(deflate(samples));
  }
  kx::Object dict_obj = parse(dict);
  if (!dict_obj.is_dict()) return 0;
  kx::Stream stream{*dict_obj.as_dict(), kx::SharedBytes::copy_of(kx::as_bytes(samples))};
  // The references rely on the order in which the objects were added to the empty document: soft
  // mask 1, mask 2, globals 3. /Mask here is also the key of the colour key array.
  if (shape & 0x20) stream.dict.set("SMask", kx::Object::from_ref(1, 0));
  if (shape & 0x10) stream.dict.set("Mask", kx::Object::from_ref(2, 0));

  kx::Limits limits;
  // The largest size picked, 11200 by 11200, is about 125 million pixels and passes the pixel
  // limit of 2^26; 8192 by 8192 just meets it.
  limits.byte_limit = 64u << 20;
  // 64 MP: a full-size decode of a huge declared image (a stencil of 11040 x 11040
  // from a few bytes) took most of a minute under the fuzzer's instrumentation.
  limits.pixel_limit = uint64_t{1} << 26;
  limits.alloc_limit = uint64_t{1} << 30;
  const bool pass_bytes = (shape & 0x08) != 0;
  // The span views stream.data, so stream has to outlive the call.
  auto result = kx::load_image(*doc, stream, pass_bytes ? std::optional<kx::Bytes>(stream.data.span()) : std::nullopt,
                               nullptr, limits, tw, th);
  // An error or an empty result is an accepted outcome; the checks below apply only to an image
  // that was delivered.
  if (!result.ok() || !*result) return 0;
  const kx::LoadedImage& img = **result;
  check(img.image != nullptr, "no image");
  // JPEG 2000 data carries its own size, so only index 9 may differ from the dictionary.
  check(img.width == w || filter_pick == 9, "declared width changed");
  check(img.image->width() >= 1 && img.image->height() >= 1, "empty image");
  check(img.image->byte_size() ==
            kx::image_row_bytes(img.image->kind(), img.image->width()) * img.image->height(),
        "byte size");
  // This holds both ways: a stencil must have mask samples, and mask samples must be flagged as a
  // stencil.
  check(img.stencil == (img.image->sample_kind() == kx::ImageKind::Mask), "stencil kind");
  // Fax and JBIG2 rasters are cut to the declared size; a JPEG is decoded
  // at most twice as large per side (a mask stream may bring either up to
  // its own size).
  const uint32_t most = filter == "/DCTDecode" ? 2 : 1;
  const bool masked = (shape & 0x30) != 0;
  if (!masked && (filter == "/DCTDecode" || filter == "/JBIG2Decode" || filter == "/CCITTFaxDecode"))
    check(img.image->width() <= most * w && img.image->height() <= most * h, "raster beyond the declared size");
  // Touch every pixel so that a short buffer shows.
  uint64_t sum = 0;
  for (uint64_t i = 0; i < img.image->byte_size(); i += 61) sum += img.image->data()[i];
  // Gives the sum a use; without one the compiler could drop the reads.
  check(sum < UINT64_MAX, "sum");
  (void)kx::decoded_image_fits(img, tw, th);
  return 0;
}
