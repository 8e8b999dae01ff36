/*
 * Checks the byte-level helpers for writing streams: zlib compression, object streams, filter
 * entries, cross-reference field widths, and the fingerprint and hash functions. Compressed data
 * is verified by a round trip, with sample_data as input and zlib's own uncompress behind
 * inflate_all as the independent decoder. Where the format fixes the bytes, the tests compare
 * exact text or header values.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "kx/writer/file_fingerprint.h"
#include "kx/writer/object_writer.h"
#include "kx/writer/stream_output.h"
#include "kx/writer/zlib_compress.h"

namespace kx {
namespace {

// The buffer is one byte larger than expected. Output that is a byte too long therefore still fits
// and shows up as a difference, and an empty input still gets a real buffer.
std::vector<uint8_t> inflate_all(const std::vector<uint8_t>& z, size_t expected) {
  std::vector<uint8_t> out(expected + 1);
  uLongf len = out.size();
  EXPECT_EQ(uncompress(out.data(), &len, z.data(), z.size()), Z_OK);
  out.resize(len);
  return out;
}

// Of each 251 bytes the first 200 cycle through the letters a to g and the other 51 are noise, so
// the data is partly compressible. The seed is fixed, so two calls with the same n return equal
// data and tests may call it again for the expected value.
std::vector<uint8_t> sample_data(size_t n) {
  std::vector<uint8_t> data(n);
  std::mt19937 rng(7);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i % 251 < 200 ? 'a' + i % 7 : rng());
  return data;
}

TEST(ZlibCompress, AnyZlibDecoderRestoresTheInput) {
  // The sizes sit on the edges: nothing, one byte, exactly one piece, one byte into a second
  // piece, and 2 MiB.
  for (size_t n : {size_t{0}, size_t{1}, size_t{1000}, kDeflatePieceSize, kDeflatePieceSize + 1, size_t{2} << 20}) {
    const std::vector<uint8_t> data = sample_data(n);
    // Level 0 stores without compressing, and 12 lies past zlib's own top level of 9.
    for (int level : {0, 6, 12}) {
      EXPECT_EQ(inflate_all(zlib_compress(data, level), n), data) << n << " at level " << level;
      // Pieces joined by sync flushes, with the Adler-32 combined.
      EXPECT_EQ(inflate_all(zlib_compress_pieces(data, level), n), data) << n << " in pieces at " << level;
    }
  }
}

TEST(ZlibCompress, HeaderNamesTheLevel) {
  const std::vector<uint8_t> data = sample_data(100);
  struct Case {
    int level;
    uint8_t flags;
  };
  // The top two bits of the flags name the level class, and the low five make the two header bytes
  // a multiple of 31. For level 6, 0x789C is 30876, or 31 * 996, and 0x9C >> 6 is class 2.
  for (const Case c : {Case{1, 0x01}, Case{3, 0x5E}, Case{6, 0x9C}, Case{9, 0xDA}}) {
    const std::vector<uint8_t> z = zlib_compress_pieces(data, c.level);
    EXPECT_EQ(z[0], 0x78);
    EXPECT_EQ(z[1], c.flags) << c.level;
  }
  // The empty input: header, one empty final block, Adler-32 of nothing.
  const std::vector<uint8_t> empty = zlib_compress_pieces({}, 6);
  // Adler-32 starts at 1, so the checksum of no data is 1, stored with the high byte first.
  EXPECT_EQ(std::vector<uint8_t>(empty.end() - 4, empty.end()), (std::vector<uint8_t>{0, 0, 0, 1}));
}

TEST(StreamOutput, ObjectStreamLayout) {
  const ObjStmMember members[] = {{12, "<</A 1>>"}, {13, "[1 2]"}};
  const StreamText plain = build_object_stream(members, false);
  // /First is the length of the index line: "12 0 13 9 " and its line feed are 11 bytes. Member 13
  // starts at 9 because the 8 bytes of member 12 are followed by a line feed.
  EXPECT_EQ(plain.dict, "<</Type/ObjStm/N 2/First 11>>");
  const std::string data(plain.data.begin(), plain.data.end());
  EXPECT_EQ(data, "12 0 13 9 \n<</A 1>>\n[1 2]\n");
  const StreamText packed = build_object_stream(members, true);
  EXPECT_EQ(packed.dict, "<</Type/ObjStm/N 2/First 11/Filter/FlateDecode>>");
  EXPECT_EQ(inflate_all(packed.data, plain.data.size()), plain.data);
}

TEST(StreamOutput, CompressesOnlyUnfilteredData) {
  Dict filtered;
  filtered.set("Length", Object::from_int(3));
  filtered.set("Filter", Object::new_name("DCTDecode"));
  // Compression is requested, but the data already has a filter and passes through unchanged.
  // /Length is left out of the returned dictionary.
  Result<StreamText> kept = stream_for_output(filtered, {1, 2, 3}, true);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept->dict, "<</Filter/DCTDecode>>");
  EXPECT_EQ(kept->data, (std::vector<uint8_t>{1, 2, 3}));
  Result<StreamText> packed = stream_for_output(Dict(), sample_data(500), true);
  ASSERT_TRUE(packed.ok());
  EXPECT_EQ(packed->dict, "<</Filter/FlateDecode>>");
  EXPECT_EQ(inflate_all(packed->data, 500), sample_data(500));
}

TEST(StreamOutput, FilterChains) {
  const Name flate = Name::intern("FlateDecode");
  const Name dct = Name::intern("DCTDecode");
  Dict parms;
  parms.set("Predictor", Object::from_int(12));
  struct Case {
    std::vector<Name> names;
    std::vector<Object> parms;
    const char* filter;
    const char* decode_parms;
  };
  // A single filter is written as a bare name and several as an array. Parameters that are all
  // null are left out, and a list shorter than the filters is written as it is, without padding.
  const Case cases[] = {
      {{}, {}, nullptr, nullptr},
      {{flate}, {Object::from_dict(parms)}, "/FlateDecode", "<</Predictor 12>>"},
      {{flate}, {Object::null()}, "/FlateDecode", nullptr},
      {{flate, dct}, {Object::null(), Object::null()}, "[/FlateDecode/DCTDecode]", nullptr},
      {{flate, dct}, {Object::from_dict(parms)}, "[/FlateDecode/DCTDecode]", "[<</Predictor 12>>]"},
  };
  for (const Case& c : cases) {
    Dict d;
    // Stale entries are planted first, so the row without filters proves that both keys are
    // removed and not just left unset.
    d.set("Filter", Object::new_name("Old"));
    d.set("DecodeParms", Object::from_int(1));
    set_stream_filters(d, c.names, c.parms);
    auto text = [](const Object* o) { return o ? *serialize_object(*o) : std::string("(absent)"); };
    EXPECT_EQ(text(d.get("Filter")), c.filter ? c.filter : "(absent)");
    EXPECT_EQ(text(d.get("DecodeParms")), c.decode_parms ? c.decode_parms : "(absent)");
  }
}

TEST(StreamOutput, FieldWidths) {
  // Zero still takes one byte. After that the width grows at each power of 256: 65535 fits in two
  // bytes, 65536 needs three.
  EXPECT_EQ(xref_field_width(0), 1u);
  EXPECT_EQ(xref_field_width(255), 1u);
  EXPECT_EQ(xref_field_width(256), 2u);
  EXPECT_EQ(xref_field_width(65535), 2u);
  EXPECT_EQ(xref_field_width(65536), 3u);
  EXPECT_EQ(xref_field_width(UINT64_MAX), 8u);
}

TEST(FileFingerprint, SamplesLargeInputs) {
  std::vector<uint8_t> data = sample_data(200000);
  const auto id = file_fingerprint(data);
  EXPECT_EQ(file_fingerprint(data), id);
  // 200000 / 65536 = 3: byte 1 is not sampled, byte 3 is.
  data[1] ^= 1;
  EXPECT_EQ(file_fingerprint(data), id);
  // Byte 1 stays flipped from the step above, so the change in the fingerprint comes from byte 3.
  data[3] ^= 1;
  EXPECT_NE(file_fingerprint(data), id);
  // FNV-1a of the eight zero bytes of an empty input's length.
  const auto empty = file_fingerprint({});
  // Starts at the FNV offset basis. XOR with a zero byte changes nothing, so each of the eight
  // bytes leaves just the multiplication by the prime.
  uint64_t a = 0xcbf29ce484222325ull;
  for (int i = 0; i < 8; ++i) a *= 0x100000001b3ull;
  // The hash fills the first eight bytes of the fingerprint with the high byte first: i = 0 shifts
  // by 56, i = 7 by 0.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(empty[i], static_cast<uint8_t>(a >> (56 - 8 * i)));
}

TEST(HashBytes, EqualBytesEqualHashes) {
  const std::vector<uint8_t> a = sample_data(1000);
  std::vector<uint8_t> b = a;
  EXPECT_EQ(hash_bytes(a), hash_bytes(b));
  // The second argument acts as a seed, so equal bytes under different seeds must differ.
  EXPECT_NE(hash_bytes(a, 1), hash_bytes(a, 2));
  // The first byte, the last of the first sixteen, and the last of all, so that a skipped start or
  // tail would be noticed.
  for (size_t i : {size_t{0}, size_t{15}, size_t{999}}) {
    b = a;
    b[i] ^= 0x10;
    EXPECT_NE(hash_bytes(a), hash_bytes(b)) << i;
  }
  // One input is a prefix of the other, so the extra byte at the end has to count.
  EXPECT_NE(hash_bytes(Bytes(a.data(), 17)), hash_bytes(Bytes(a.data(), 18)));
}

}  // namespace
}  // namespace kx
