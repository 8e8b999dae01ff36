/*
 * Checks how stream objects and DeflateWriter turn raw bytes into zlib data, and what new_stream
 * does to the dictionary it is given. The compression tests go both ways: inflate_all must restore
 * the input exactly, and in the two tests on large inputs the packed size must stay near that of a
 * one-pass compress2. Their input is one block of fixed pseudo-random noise repeated, so size
 * alone shows whether matches reach back over slice and part edges. The remaining tests cover
 * stored data and ownership of the bytes.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "kx/core/deflate_writer.h"
#include "kx/core/object.h"
#include "object_text.h"

namespace kx {
namespace {

std::string inflate_all(Bytes data) {
  // Zeroed fields matter before inflateInit: null zalloc and zfree select zlib's own allocator,
  // and next_in and avail_in are read there too.
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  std::string out;
  char chunk[4096];
  // next_in is not const by default in zlib, but inflate only reads through it.
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof(chunk);
    // Input cut short ends the loop with Z_BUF_ERROR rather than spinning, and the check for
    // Z_STREAM_END below then fails. A wrong checksum ends it with Z_DATA_ERROR.
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof(chunk) - z.avail_out);
  } while (rc == Z_OK);
  EXPECT_EQ(rc, Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

// Filter and DecodeParms describe an encoding the new data does not have, so new_stream must
// replace or remove them, while Type has to survive.
Dict dict_with_filter() {
  Dict d;
  d.set("Filter", Object::from_name(Name::intern("ASCIIHexDecode")));
  d.set("DecodeParms", Object::from_dict(Dict()));
  d.set("Type", Object::from_name(Name::intern("XObject")));
  return d;
}

TEST(NewStreamTest, CompressDeflatesAndSetsFilterAndLength) {
  std::string content;
  // 18 bytes a line makes 90000 bytes, so the size check below demands fewer than 9000.
  for (int i = 0; i < 5000; ++i) content += "0 0 m 100 100 l S\n";
  const Object s = Object::new_stream(dict_with_filter(), as_bytes(content), true);
  const Stream* st = s.as_stream();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->dict.get_name("Filter"), "FlateDecode");
  EXPECT_EQ(st->dict.get("DecodeParms"), nullptr);
  EXPECT_EQ(st->dict.get_int("Length"), static_cast<int64_t>(st->data.size()));
  EXPECT_EQ(st->dict.get_type(), "XObject");
  EXPECT_LT(st->data.size(), content.size() / 10);
  EXPECT_EQ(static_cast<uint8_t>(st->data.data()[0]), 0x78);  // zlib header
  EXPECT_EQ(inflate_all(st->data.span()), content);
}

// Large data is deflated in slices at once; the stream must still be one
// zlib stream (checksum included) and compress as well as one pass would:
// each slice reaches back into the one before it.
TEST(NewStreamTest, LargeDataDeflatesAsOneStream) {
  const size_t mib = size_t{1} << 20;
  // The block is shorter than deflate's 32 KiB window, so a repeat can be matched against the copy
  // just before it.
  std::string block(20 * 1024, '\0');
  uint32_t state = 7;
  for (char& c : block) {
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    // The fixed seed gives the same bytes on each run.
    c = static_cast<char>(state >> 24);
  }
  for (const size_t size : {4 * mib, 4 * mib + 1, 5 * mib + 12345}) {
    std::string content;
    content.reserve(size);
    while (content.size() < size) content.append(block, 0, std::min(block.size(), size - content.size()));
    const Object s = Object::new_stream(Dict(), as_bytes(content), true);
    const Stream* st = s.as_stream();
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->dict.get_name("Filter"), "FlateDecode") << size;
    EXPECT_EQ(inflate_all(st->data.span()), content) << size;
    // zlib in one pass stores the random block once; a slice cut off from
    // the data before it would store it again, 20 KiB at each cut.
    uLongf reference = compressBound(static_cast<uLong>(content.size()));
    std::vector<Bytef> packed(reference);
    // reference goes in as the buffer's capacity and comes back as the packed size.
    ASSERT_EQ(compress2(packed.data(), &reference, reinterpret_cast<const Bytef*>(content.data()),
                        static_cast<uLong>(content.size()), 6),
              Z_OK);
    // Storing the 20 KiB block once more exceeds the allowed tenth as long as the reference is
    // under 200 KiB.
    EXPECT_LT(st->data.size(), reference + reference / 10) << size;
  }
}

// Data handed over in parts makes the same zlib stream as the whole would:
// one checksum, and matches that reach back across the parts and batches.
TEST(DeflateWriterTest, PartsMakeOneStreamAsTheWhole) {
  const size_t mib = size_t{1} << 20;
  std::string block(20 * 1024, '\0');
  uint32_t state = 11;
  for (char& c : block) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  struct Case {
    const char* why;
    size_t size;
    size_t part;  // the size of each part handed over
  } cases[] = {
      {"nothing", 0, 1},
      {"one small part", 5000, 5000},
      {"byte by byte", 70000, 1},
      {"rows across two batches", 13 * mib + 7, 49152 + 3},
      {"one part longer than a batch", 9 * mib + 5, 9 * mib + 5},
  };
  for (const Case& c : cases) {
    std::string content;
    content.reserve(c.size);
    while (content.size() < c.size) content.append(block, 0, std::min(block.size(), c.size - content.size()));
    DeflateWriter writer;
    // With no content the loop never runs, so finish alone must produce a valid empty stream. The
    // last part may be shorter, since substr stops at the end.
    for (size_t at = 0; at < content.size(); at += c.part) {
      writer.append(as_bytes(std::string_view(content).substr(at, c.part)));
    }
    const std::optional<std::vector<uint8_t>> packed = writer.finish();
    ASSERT_TRUE(packed) << c.why;
    EXPECT_EQ(inflate_all(*packed), content) << c.why;
    uLongf reference = compressBound(static_cast<uLong>(content.size()));
    std::vector<Bytef> whole(reference);
    ASSERT_EQ(compress2(whole.data(), &reference, reinterpret_cast<const Bytef*>(content.data()),
                        static_cast<uLong>(content.size()), 6),
              Z_OK);
    // The extra 64 bytes serve the tiny cases: empty content packs to 8 bytes, where a tenth
    // rounds down to 0.
    EXPECT_LT(packed->size(), reference + reference / 10 + 64) << c.why;
  }
}

// Empty data stays unfiltered even when compression is asked for. The exact dictionary text also
// pins that Length follows the entries kept.
TEST(NewStreamTest, StoredDataDropsFilters) {
  struct Case {
    const char* name;
    std::string data;
    bool compress;
    const char* dict;
  } cases[] = {
      {"uncompressed", "BT ET", false, "<</Type /XObject /Length 5>>"},
      {"compress with empty data", "", true, "<</Type /XObject /Length 0>>"},
      {"empty uncompressed", "", false, "<</Type /XObject /Length 0>>"},
  };
  for (const auto& c : cases) {
    const Object s = Object::new_stream(dict_with_filter(), as_bytes(c.data), c.compress);
    EXPECT_EQ(testing_text::dict_text(s.as_stream()->dict), c.dict) << c.name;
    EXPECT_EQ(s.as_stream()->data.view(), c.data) << c.name;
  }
}

TEST(NewStreamTest, DataIsCopied) {
  std::string data = "abc";
  const Object s = Object::new_stream(Dict(), as_bytes(data), false);
  // Changing the source after construction shows whether the stream holds its own bytes.
  data[0] = 'x';
  EXPECT_EQ(s.as_stream()->data.view(), "abc");
}

}  // namespace
}  // namespace kx
