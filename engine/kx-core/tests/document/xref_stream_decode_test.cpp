// Cross-reference streams are decoded as their rows are read, and no
// further than /Index (or /Size) and /W need: a few entries in front of a
// decompression bomb cost the entries, counted in decoded bytes.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "doc_test_files.h"
#include "kx/core/xref.h"

namespace kx {
namespace {

using test::deflate_then_zeros;

// Two digits a byte and a closing >, the end mark of ASCIIHexDecode. Reading through unsigned char
// keeps c >> 4 within 0 to 15; a negative char would index before the table.
std::string hex_of(const std::string& data) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : data) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out + ">";
}

// Rows of /W [1 4 2]: object n in use at offset 1000 + n.
std::string rows(uint32_t count) {
  std::string r;
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t offset = 1000 + n;
    r += '\x01';
    // High byte first: offset 1000 is 0x3E8, so object 0 gives the row 01 00 00 03 E8 00 00.
    for (int s = 24; s >= 0; s -= 8) r += static_cast<char>((offset >> s) & 255);
    // The length 2 is needed: a string built from the bare literal would stop at its first zero
    // byte and leave the row 2 bytes short.
    r += std::string("\0\0", 2);
  }
  return r;
}

// PNG "Up" rows of `width` bytes.
std::string png_up(const std::string& data, size_t width) {
  // prior starts as zeros, so the first row is stored as it is. After that it holds the raw bytes
  // of the row above, not the differences, because a decoder adds to bytes it has already
  // restored.
  std::string out, prior(width, '\0');
  for (size_t at = 0; at < data.size(); at += width) {
    // Each row gains a tag byte, 2 for Up, so ten 7-byte rows become 80 bytes.
    out += '\x02';
    for (size_t i = 0; i < width && at + i < data.size(); ++i) {
      out += static_cast<char>(data[at + i] - prior[i]);
      prior[i] = data[at + i];
    }
  }
  return out;
}

// A file holding one cross-reference stream object at offset 9.
std::string stream_file(const std::string& keys, const std::string& data) {
  // The header line is 9 bytes long with its line feed, which puts the object at the offset the
  // tests pass in. /Length counts the encoded bytes.
  return "%PDF-1.7\n5 0 obj\n<< /Type /XRef /W [1 4 2] " + keys + " /Length " + std::to_string(data.size()) +
         " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

TEST(XrefStreamDecode, DecodesOnlyTheRowsItNeeds) {
  constexpr uint64_t kBomb = uint64_t{32} << 20;
  const std::string ten = rows(10);
  const std::string bomb = deflate_then_zeros(ten, kBomb);
  // The hex case relies on this bound: its first filter can put out no more than the compressed
  // stream, under 64 KiB, and deflate adds 70 bytes of rows.
  ASSERT_LT(bomb.size(), 64u << 10);
  struct Case {
    const char* why;
    std::string keys;
    std::string data;
    size_t entries;
    uint64_t most_decoded;  // bytes all filters may produce
  };
  // A row is 7 bytes, so 10 rows need 70 and the 4 rows of /Index [0 2 100 2] need 28. With PNG
  // rows, deflate yields 80 bytes and the predictor 70, which fits in 240. One column of 7 colors
  // has no left neighbor, so the TIFF case can use the plain rows.
  const Case cases[] = {
      {"10 entries, then 32 MiB of zeros", "/Size 10 /Filter /FlateDecode", bomb, 10, 70},
      {"/Index asks for 4 rows", "/Size 10 /Index [0 2 100 2] /Filter /FlateDecode", bomb, 4, 28},
      {"PNG predictor 12", "/Size 10 /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 7 >>",
       deflate_then_zeros(png_up(ten, 7), kBomb), 10, 3 * 80},
      {"a row of 16 MiB as /Columns says", "/Size 10 /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 16777216 >>",
       deflate_then_zeros(png_up(ten, 7), kBomb), 10, 3 * 80},
      {"TIFF predictor", "/Size 10 /Filter /FlateDecode /DecodeParms << /Predictor 2 /Colors 7 /Columns 1 >>", bomb, 10,
       3 * 70},
      {"hex, then deflate", "/Size 10 /Filter [/AHx /Fl]", hex_of(bomb), 10, 64 * 1024 + 70},
      {"fewer rows than /Size", "/Size 1000 /Filter /FlateDecode", deflate_then_zeros(ten, 0), 10, 70},
  };
  for (const Case& c : cases) {
    const std::string file = stream_file(c.keys, c.data);
    Result<XrefSection> section = Xref::read_stream_section(as_bytes(file), 9, Limits{});
    ASSERT_TRUE(section.ok()) << c.why << ": " << section.error().to_string();
    // Just the count is compared here, because the 16 MiB /Columns case does not match the 7-byte
    // rows its data was filtered with and cannot give back the offsets.
    ASSERT_EQ(section->entries.size(), c.entries) << c.why;
    EXPECT_LE(section->decoded_bytes, c.most_decoded) << c.why;
    std::cout << c.why << ": " << section->decoded_bytes << " bytes decoded\n";
    EXPECT_EQ(section->trailer.get("W") != nullptr, true) << c.why;
  }
  // The entries themselves, through the predictor.
  const std::string file = stream_file("/Size 10 /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 7 >>",
                                       deflate_then_zeros(png_up(ten, 7), kBomb));
  Result<XrefSection> section = Xref::read_stream_section(as_bytes(file), 9, Limits{});
  ASSERT_TRUE(section.ok());
  for (uint32_t n = 0; n < 10; ++n) {
    EXPECT_EQ(section->entries[n].first, n);
    EXPECT_EQ(section->entries[n].second, XrefEntry::in_use(1000 + n, 0));
  }
}

TEST(XrefStreamDecode, LimitsAndErrors) {
  const std::string bomb = deflate_then_zeros(rows(10), uint64_t{1} << 20);
  Limits small;
  // The ten rows take 70 bytes, so a limit of 50 stops them, while 100 lets them through although
  // 1 MiB of zeros follows.
  small.byte_limit = 50;
  Limits enough;
  enough.byte_limit = 100;
  struct Case {
    const char* why;
    std::string keys;
    Limits limits;
    std::string error;  // empty: opens
  };
  const Case cases[] = {
      {"rows past the byte limit", "/Size 10 /Filter /FlateDecode", small, "decoded stream too large"},
      {"rows within the byte limit, data beyond it", "/Size 10 /Filter /FlateDecode", enough, ""},
      {"a subsection above the count limit", "/Size 10 /Index [0 9000000] /Filter /FlateDecode", Limits{},
       "xref stream subsection too large"},
      {"an unknown filter", "/Size 10 /Filter /NoSuchDecode", Limits{}, "unknown filter NoSuchDecode"},
      {"an image filter", "/Size 10 /Filter /DCTDecode", Limits{}, "image filter DCTDecode must be decoded by kx-codecs"},
  };
  for (const Case& c : cases) {
    const std::string file = stream_file(c.keys, bomb);
    Result<XrefSection> section = Xref::read_stream_section(as_bytes(file), 9, c.limits);
    if (c.error.empty()) {
      ASSERT_TRUE(section.ok()) << c.why << ": " << section.error().to_string();
      EXPECT_EQ(section->entries.size(), 10u) << c.why;
    } else {
      ASSERT_FALSE(section.ok()) << c.why;
      EXPECT_EQ(section.error().message(), c.error) << c.why;
    }
  }
}

// The whole open: a document whose only cross-reference stream hides a bomb
// behind its entries opens from them, without a repair.
TEST(XrefStreamDecode, BombBehindTheEntriesOpens) {
  std::string file = "%PDF-1.7\n";
  const uint32_t catalog = static_cast<uint32_t>(file.size());
  file += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  const uint32_t pages = static_cast<uint32_t>(file.size());
  file += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  const uint32_t xref = static_cast<uint32_t>(file.size());
  std::string table;
  // Row n must describe object n, so the order here is fixed. Offset 0 marks object 0 as free, and
  // the last row points at the xref stream itself, whose offset is known before its data is
  // compressed.
  for (uint32_t offset : {0u, catalog, pages, xref}) {
    table += offset == 0 ? '\0' : '\x01';
    for (int s = 24; s >= 0; s -= 8) table += static_cast<char>((offset >> s) & 255);
    table += std::string("\0\0", 2);
  }
  const std::string data = deflate_then_zeros(table, uint64_t{32} << 20);
  file += "3 0 obj\n<< /Type /XRef /W [1 4 2] /Size 4 /Root 1 0 R /Filter /FlateDecode /Length " +
          std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  Result<std::unique_ptr<Source>> source = test::open_bytes(file);
  ASSERT_TRUE(source.ok()) << source.error().to_string();
  // A repair by scanning could find these objects too, so a successful open alone would not show
  // that the stream was read.
  EXPECT_FALSE((*source)->repaired());
  EXPECT_EQ((*source)->last_xref().kind, 1u);
  ASSERT_TRUE((*source)->catalog().ok());
}

}  // namespace
}  // namespace kx
