// The entry on byte strings made by hand: locating the data, the signature
// repair, the SIZ header and the canvas clamp.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "kx/codecs/jpx.h"

namespace kx {
namespace {
namespace jpx_entry_test {

using Bytes = std::vector<uint8_t>;

// Appends big-endian, the byte order of both SIZ fields and box lengths: 800 becomes 0, 0, 3,
// 0x20.
void put32(Bytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// SOC and a SIZ segment for one canvas; `csiz` components.
Bytes codestream(uint32_t xsiz, uint32_t ysiz, uint32_t xo = 0, uint32_t yo = 0, uint16_t csiz = 1,
                 uint8_t ssiz = 7) {
  // The SIZ length counts itself but not its marker: 38 fixed bytes plus 3 per component, so 41
  // for one component.
  Bytes b{0xFF, 0x4F, 0xFF, 0x51, 0, static_cast<uint8_t>(38 + 3 * csiz), 0, 0};
  // The tile size repeats xsiz and ysiz and the tile offset is zero, so with a zero origin a
  // single tile covers the canvas.
  for (uint32_t v : {xsiz, ysiz, xo, yo, xsiz, ysiz, 0u, 0u}) put32(b, v);
  b.push_back(static_cast<uint8_t>(csiz >> 8));
  b.push_back(static_cast<uint8_t>(csiz));
  // At least one component record, so that a Csiz of 0 is still 45 bytes.
  for (uint16_t c = 0; c < std::clamp<uint16_t>(csiz, 1, 4); ++c) b.insert(b.end(), {ssiz, 1, 1});
  // The string ends with SIZ: no coding parameters or tile data follow, so it suits header reading
  // but not a full decode.
  return b;
}

// The length includes the 8 header bytes, so empty content gives 8. `type` must point to at least
// four characters.
Bytes box(const char* type, const Bytes& content) {
  Bytes b;
  put32(b, static_cast<uint32_t>(content.size() + 8));
  b.insert(b.end(), type, type + 4);
  return cat({b, content});
}

const Bytes kSignature{0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};

// Height is written before width, the reverse of the argument order; swapping the two puts would
// transpose every header built here.
Bytes ihdr(uint32_t width, uint32_t height) {
  Bytes c;
  put32(c, height);
  put32(c, width);
  c.insert(c.end(), {0, 1, 7, 7, 0, 0});
  return box("ihdr", c);
}

// Without `header` the file has no jp2h box at all, which leaves SIZ as the sole source of the
// size.
Bytes jp2(const Bytes& cs, std::optional<std::pair<uint32_t, uint32_t>> header = std::nullopt) {
  Bytes out = kSignature;
  if (header) out = cat({out, box("jp2h", ihdr(header->first, header->second))});
  return cat({out, box("jp2c", cs)});
}

TEST(JpxEntryTest, LocateData) {
  const Bytes cs = codestream(10, 10);
  struct Case {
    Bytes data;
    long offset;  // -1: not found
    const char* why;
  };
  // The 4092 row puts the four start bytes at offsets 4092 to 4095, the last that fit in 4096
  // bytes.
  const Case cases[] = {
      {cs, 0, "bare codestream"},
      {jp2(cs), 0, "JP2 file"},
      {cat({Bytes(100, 0x20), cs}), 100, "leading garbage is skipped"},
      {cat({Bytes(4092, 0x20), cs}), 4092, "the start ends at byte 4096"},
      {cat({Bytes(5000, 0x20), cs}), -1, "beyond the search window"},
      {cat({Bytes(20, 0x20), jp2(cs)}), 20, "signature box after garbage"},
      {{0xFF, 0x4F, 0xFF}, -1, "three bytes"},
  };
  for (const Case& c : cases) {
    auto r = locate_jpx_data(c.data);
    if (c.offset < 0) {
      ASSERT_FALSE(r) << c.why;
      EXPECT_EQ(r.error().message(), "JPX: no JP2 signature or codestream found");
    } else {
      ASSERT_TRUE(r) << c.why;
      // The result is a view into the input, so subtracting the pointers gives the offset found.
      EXPECT_EQ(r->data() - c.data.data(), c.offset) << c.why;
    }
  }
}

TEST(JpxEntryTest, RepairSignature) {
  const Bytes cs = codestream(10, 10);
  Bytes damaged = jp2(cs);
  // Changes the signature box's length from 12 to 16 and leaves its type and content intact.
  damaged[3] = 0x10;
  auto repaired = repair_jp2_signature(damaged);
  ASSERT_TRUE(repaired);
  // Comparing the whole file shows that the repair restores the length and touches nothing else.
  EXPECT_EQ(*repaired, jp2(cs));
  EXPECT_FALSE(repair_jp2_signature(jp2(cs))) << "a sound box";
  // A codestream start in the garbage before the damaged box comes first.
  const Bytes garbage{0x01, 0xFF, 0x4F, 0xFF, 0x51, 0x02};
  EXPECT_FALSE(repair_jp2_signature(cat({garbage, damaged})));
  EXPECT_FALSE(repair_jp2_signature(cs));
}

TEST(JpxEntryTest, ReadHeader) {
  // The size is extent minus origin: 110 - 10 = 100 and 70 - 20 = 50. The 300 components are
  // reported as 255. In 0x8B the top bit marks signed samples and the low seven bits hold depth
  // minus one, so 11 gives 12.
  auto h = read_jpx_header(codestream(110, 70, 10, 20, 300, 0x8B));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->width, 100u);
  EXPECT_EQ(h->height, 50u);
  EXPECT_EQ(h->components, 255u);
  EXPECT_EQ(h->bit_depth, 12u);
  auto in_jp2 = read_jpx_header(jp2(codestream(30, 20)));
  ASSERT_TRUE(in_jp2);
  EXPECT_EQ(in_jp2->width, 30u);

  struct Case {
    Bytes data;
    const char* message;
  };
  // One byte less than the smallest complete SIZ, 45 bytes with one component.
  Bytes short44 = codestream(10, 10);
  short44.resize(44);
  const Case cases[] = {
      {short44, "JPX: missing SIZ marker"},
      {codestream(10, 10, 10, 0), "JPX: invalid SIZ"},
      {codestream(10, 10, 0, 0, 0), "JPX: invalid SIZ"},
      {cat({kSignature, box("jp2h", ihdr(1, 1))}), "JPX: no codestream box"},
      {Bytes(10, 0), "JPX: no JP2 signature or codestream found"},
  };
  for (const Case& c : cases) {
    auto r = read_jpx_header(c.data);
    ASSERT_FALSE(r) << c.message;
    EXPECT_EQ(r.error().message(), c.message);
  }
}

TEST(JpxEntryTest, CanvasClamp) {
  using Clamp = std::optional<JpxCanvas>;
  struct Case {
    Bytes data;
    std::optional<std::pair<uint32_t, uint32_t>> declared;
    Clamp expected;
    const char* why;
  };
  // 4000x4000 is 16 million samples: above four times 1000x1000, so clamped, but equal to four
  // times 2000x2000, so left alone. When an ihdr is present, it is compared with SIZ instead and
  // the declared size is ignored.
  const Case cases[] = {
      {codestream(4000, 4000), std::pair{1000u, 1000u}, JpxCanvas{1000, 1000}, "over four times the declared area"},
      {codestream(4000, 4000), std::pair{2000u, 2000u}, std::nullopt, "exactly four times"},
      {codestream(4000, 4000), std::nullopt, std::nullopt, "nothing declared"},
      {codestream(4000, 4000), std::pair{0u, 1000u}, std::nullopt, "declared width 0"},
      {jp2(codestream(1000, 600), std::pair{800u, 600u}), std::pair{1000u, 600u}, JpxCanvas{800, 600},
       "ihdr smaller than SIZ, whatever is declared"},
      {jp2(codestream(1000, 600), std::pair{1000u, 600u}), std::pair{10u, 10u}, std::nullopt,
       "ihdr as large as SIZ decides"},
  };
  for (const Case& c : cases) {
    JpxParams params;
    params.declared_size = c.declared;
    EXPECT_EQ(jpx_canvas_clamp(c.data, params), c.expected) << c.why;
  }
}

}  // namespace jpx_entry_test
}  // namespace
}  // namespace kx
