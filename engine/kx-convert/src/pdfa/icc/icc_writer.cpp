#include "kx/convert/pdfa/icc_profile.h"

#include "icc_bytes_p.h"

namespace kx::conversion {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kTableEntrySize = 12;

size_t round_up4(size_t n) { return (n + 3) & ~size_t{3}; }

void put_header(std::vector<uint8_t>& out, uint32_t size, std::array<char, 4> profile_class,
                std::array<char, 4> colour_space) {
  put_u32(out, size);
  put_u32(out, 0);  // preferred CMM
  put_u32(out, 0x02100000);  // version 2.1.0
  put_signature(out, profile_class);
  put_signature(out, colour_space);
  put_signature(out, "XYZ ");
  // A fixed creation date keeps the profile the same bytes on every build.
  for (const uint16_t field : {2026, 1, 1, 0, 0, 0}) put_u16(out, field);
  put_signature(out, "acsp");
  put_zeros(out, 24);  // platform, flags, manufacturer, model, attributes
  put_u32(out, 0);  // perceptual intent
  put_s15f16(out, 0.9642);  // D50 illuminant
  put_s15f16(out, 1.0);
  put_s15f16(out, 0.8249);
  put_zeros(out, 48);  // creator, profile ID, reserved
}

}  // namespace

std::vector<uint8_t> write_icc_profile(std::array<char, 4> profile_class, std::array<char, 4> colour_space,
                                       std::span<const IccTag> tags) {
  // Tags with equal data share the block of the first of them.
  std::vector<size_t> block_of(tags.size());
  std::vector<size_t> offset(tags.size());
  size_t end = kHeaderSize + 4 + kTableEntrySize * tags.size();
  for (size_t i = 0; i < tags.size(); ++i) {
    block_of[i] = i;
    for (size_t j = 0; j < i; ++j) {
      if (block_of[j] == j && tags[j].data == tags[i].data) {
        block_of[i] = j;
        break;
      }
    }
    if (block_of[i] == i) {
      offset[i] = end;
      end = round_up4(end + tags[i].data.size());
    } else {
      offset[i] = offset[block_of[i]];
    }
  }

  std::vector<uint8_t> out;
  out.reserve(end);
  put_header(out, static_cast<uint32_t>(end), profile_class, colour_space);
  put_u32(out, static_cast<uint32_t>(tags.size()));
  for (size_t i = 0; i < tags.size(); ++i) {
    put_signature(out, tags[i].signature);
    put_u32(out, static_cast<uint32_t>(offset[i]));
    put_u32(out, static_cast<uint32_t>(tags[i].data.size()));
  }
  for (size_t i = 0; i < tags.size(); ++i) {
    if (block_of[i] != i) continue;
    out.resize(offset[i], 0);  // the gap left by the previous block
    out.insert(out.end(), tags[i].data.begin(), tags[i].data.end());
  }
  out.resize(end, 0);
  return out;
}

}  // namespace kx::conversion
