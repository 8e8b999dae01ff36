#include "kx/convert/pdfa/icc_profile.h"

#include "icc_bytes_p.h"

namespace kx::conversion {

std::vector<uint8_t> icc_xyz_tag(double x, double y, double z) {
  std::vector<uint8_t> out;
  out.reserve(20);
  put_signature(out, "XYZ ");
  put_u32(out, 0);
  put_s15f16(out, x);
  put_s15f16(out, y);
  put_s15f16(out, z);
  return out;
}

std::vector<uint8_t> icc_desc_tag(std::string_view text) {
  // Longer texts are cut rather than refused: the tag has no failure path.
  text = text.substr(0, 254);
  std::vector<uint8_t> out;
  out.reserve(text.size() + 91);
  put_signature(out, "desc");
  put_u32(out, 0);
  put_u32(out, static_cast<uint32_t>(text.size() + 1));  // counts the final 0
  put_signature(out, text);
  put_u8(out, 0);
  put_u32(out, 0);  // Unicode language code
  put_u32(out, 0);  // Unicode count: no Unicode text
  put_u16(out, 0);  // ScriptCode code
  put_u8(out, 0);  // ScriptCode count
  put_zeros(out, 67);  // the fixed-size ScriptCode string
  return out;
}

std::vector<uint8_t> icc_text_tag() {
  constexpr std::string_view notice = "No copyright, use freely";
  std::vector<uint8_t> out;
  out.reserve(notice.size() + 9);
  put_signature(out, "text");
  put_u32(out, 0);
  put_signature(out, notice);
  put_u8(out, 0);
  return out;
}

}  // namespace kx::conversion
